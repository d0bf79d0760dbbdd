// The squelch columns driven through the editor loop: typed tones and codes, the two lists, the
// partner switch-off, the ZEPO and MORVA refusals, erased channels and every way to cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/cdisp.h"
#include "radio/tables.h"
#include "tests/channel/grid_fixture.h"

namespace {

// Zero-based index into CHDATA, so this is the third channel. The screen row follows from
// GRID_TOP_ROW + CH, and walk_to presses Down this many times to reach it.
constexpr int CH = 2;                          // the channel under test (screen row 10)
// LOOK and FIELD are markers, not keys. script_keys puts them between the real key codes, and Flow
// turns each into a screen check instead of sending it to the keyboard. Their values must stay
// different from the key codes that a case can type.
constexpr std::uint16_t LOOK = 0xFFFF;         // look at the open list: which entry is highlighted
constexpr std::uint16_t FIELD = 0xFFFE;        // look at the typed entry over the grid cell

// Where a list box stands on the screen and how its entries are laid out. The four edges are
// 1-based screen positions that include the frame. Entries run left to right and then down, so
// entry k is in column k % columns and row k / columns. One cursor step up or down therefore moves
// the index by `columns`, and one step sideways moves it by 1.
struct ListLayout {
    const char* const* table;
    int count, left, top, right, bottom, columns, cell_width, title_column;
    const char* title;
    const char* help;   // line 2 of the list's key help
};

// Four cells of 7 plus the two frame columns fill the 30 columns from 28 to 57, and rows 9 to 20
// hold the 12 lines. The last line has only entries 44 to 46, which decides the wraps: going up
// from 2 lands on 2 + 11 * 4 = 46, but from 3 that sum would be 47, past the end, so the highlight
// stops one line higher at 43.
const ListLayout TONE_LIST = {CTC_STR, CTC_COUNT, 28, 8, 57, 21, 4, 7, 31, " Tone Select ",
                              "Cursor keys Select CTCSS Decoder"};
// Eight cells of 5 plus the frame fill the 42 columns from 20 to 61, and 13 lines of 8 hold
// entries 0 to 103 with no gap. Going up from 5 thus wraps to 5 + 12 * 8 = 101 in the same column,
// without the short-line case of the tone list.
const ListLayout CODE_LIST = {DCS_STR, DCS_COUNT, 20, 8, 61, 22, 8, 5, 23, " Code Select ",
                              "Cursor keys Select DCS Decoder"};

// Columns 3 and 5 take tones. The other columns used in the cases, 4, 6 and 25, take codes, so one
// test of the column is enough to choose the list, the entry width and the key help.
bool is_tone_column(int col) { return col == 3 || col == 5; }

std::string keyhelp_line(int line)
{
    std::string text = con_text(42, 2 + line, 38);
    // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The list's highlighted entry, after checking the box around it and every entry in its cell.
int highlighted(const ListLayout& list)
{
    EXPECT_EQ(con_text(list.title_column, list.top, 13), list.title);
    // Two opposite corners are enough to pin both the position and the size of the box.
    EXPECT_EQ(con_cell(list.left, list.top).ch, 0xDA);
    EXPECT_EQ(con_cell(list.right, list.bottom).ch, 0xD9);
    EXPECT_EQ(keyhelp_line(1), list.help);
    // The bottom bar must offer the undo key while the list is open. The typed entry is checked
    // for the same text in Flow.
    EXPECT_EQ(con_text(71, 25, 10), "8Undo     ");
    // Stays -1 if no entry is highlighted. No case expects -1 in its looks, so a list without a
    // highlight fails the later comparison.
    int found = -1;
    for (int k = 0; k < list.count; ++k) {
        int x = list.left + list.cell_width * (k % list.columns) + 2;
        int y = list.top + k / list.columns + 1;
        EXPECT_EQ(con_text(x, y, static_cast<int>(std::string(list.table[k]).size())), list.table[k]) << "entry " << k;
        // Only the first character's attribute is read, and it stands for the whole entry. The
        // colours are the reverse of what one may expect: the highlighted entry has ATTR_NORMAL
        // and the others have ATTR_REVERSE.
        std::uint8_t attr = con_cell(x, y).attr;
        if (attr == ATTR_NORMAL) {
            EXPECT_EQ(found, -1) << "two entries highlighted";
            found = k;
        } else {
            EXPECT_EQ(attr, ATTR_REVERSE) << "entry " << k;
        }
    }
    return found;
}

// Used as the whole set-up of a case, or called first inside a longer one, when the channel must
// not be erased. Set-ups that leave it out test the erased state on purpose.
void live(ChannelRecord& c) { c.erased = 0; }

// One row of the table. The defaults let a row name only what matters to it, but designated
// initializers must follow the order of the fields here, so a new field has to go where the rows
// can still list theirs in order. The hooks are plain function pointers, which means that their
// lambdas cannot capture anything.
struct Case {
    const char* name = "";
    int col = 3;                                  // 3 cdec, 4 ddec, 5 cenc, 6 denc, 25 msdcs
    // Runs on the live model before the editor starts. What it changes is part of the expected
    // starting state and need not be repeated in `expect`.
    void (*setup)(ChannelRecord&) = nullptr;      // the channel starts erased, as channels 2 to 16 do
    void (*ahead)() = nullptr;                    // keys typed ahead in one go, before `keys`
    const char* keys = "";                        // see script_keys
    // Applied to a copy of the channel taken after `setup`, so it lists just what the keys should
    // change. A field that it does not mention must keep its value.
    void (*expect)(ChannelRecord&) = nullptr;     // the changes; nullptr: the channel is unchanged
    // The number of entries must match the number of "?" in `keys`, because the two lists are
    // compared whole. The same holds for `fields` and "!".
    std::vector<int> looks = {};                  // highlighted entry at each "?"
    std::vector<std::string> fields = {};         // entry text at each "!"
    // Compared over its own length only, so a short text needs its padding: "off  " also proves
    // that the two cells after the word are blank.
    const char* cell = "";                        // the column's cell once the editor is back
};

// GoogleTest prints a parameter through this operator. Without it a failing case would be reported
// as a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Digits, "." and the space are typed as they are; N Enter, X Esc, Q F8, B Backspace, U D L R
// the cursor keys; "?" looks at the open list, "!" at the typed entry.
std::vector<std::uint16_t> script_keys(const char* keys)
{
    // For example "1!00N" becomes the character 1, FIELD, two zeros and Enter, so the entry is
    // looked at after its first digit. The upper-case letters in the switch are taken as commands
    // and cannot be typed as text in a case.
    std::vector<std::uint16_t> out;
    for (const char* p = keys; *p; ++p) {
        switch (*p) {
        case 'N': out.push_back(KEY_ENTER); break;
        case 'X': out.push_back(KEY_ESC); break;
        case 'Q': out.push_back(KEY_F8); break;
        case 'B': out.push_back(KEY_BS); break;
        case 'U': out.push_back(KEY_UP); break;
        case 'D': out.push_back(KEY_DOWN); break;
        case 'L': out.push_back(KEY_LEFT); break;
        case 'R': out.push_back(KEY_RIGHT); break;
        case '?': out.push_back(LOOK); break;
        case '!': out.push_back(FIELD); break;
        default: out.push_back(kbd_char_code(*p)); break;
        }
    }
    return out;
}

// What a cell shows when another setting puts its column out of use, in the screen's own character
// codes: three cells in a code column, five in a tone column. An erased channel can show dashes
// instead, as MorvaErasedChannelRefusesTypedCode expects.
const char* const DOTS3 = "\xF9\xF9\xF9";
const char* const DOTS5 = "\xF9\xF9\xF9\xF9\xF9";

// clang-format off
const Case CASES[] = {
    // Typed tones.
    {.name = "ToneExactHitStoresWithoutList", .col = 3, .setup = live, .keys = "1!00N",
     .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 12; }, .fields = {"1  . "}, .cell = "100.0"},
    {.name = "PointStartsTheFraction", .col = 3, .setup = live, .keys = "88.!5N",
     .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 8; }, .fields = {"088. "}, .cell = " 88.5"},
    {.name = "ToneBelowFirstOpensListOnFirst", .col = 3, .setup = live, .keys = "1N?N",
     .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 0; }, .looks = {0}, .cell = " 67.0"},
    {.name = "ToneAboveLastOpensListOnLast", .col = 3, .setup = live, .keys = "255N?N",
     .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 46; }, .looks = {46}, .cell = "254.1"},
    {.name = "AppendedToneOpensOnAscendingNeighbour", .col = 3, .setup = live, .keys = "1598N?DDDR?N",
     .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 39; }, .looks = {26, 39}, .cell = "159.8"},
    {.name = "ToneTieGoesToLowerNeighbour", .col = 3, .setup = live, .keys = "70.6N?X",
     .looks = {1}, .cell = "off  "},
    {.name = "LastAppendedToneIsAnExactHit", .col = 5, .setup = live, .keys = "2541!N",
     .expect = [](ChannelRecord& c) { c.cenc = 1; c.cenc_tone = 46; }, .fields = {"254.1"}, .cell = "254.1"},
    {.name = "EnterOpensToneListOnStoredTone", .col = 5, .setup = [](ChannelRecord& c) { live(c); c.cenc_tone = 20; },
     .keys = "N?X", .looks = {20}, .cell = "off  "},
    // Tone list wraps: 4 x 12 cells, the last row holds three.
    {.name = "ToneListUpFrom2WrapsTo46", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.cdec_tone = 2; },
     .keys = "N?U?N", .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 46; }, .looks = {2, 46}, .cell = "254.1"},
    {.name = "ToneListUpFrom3WrapsTo43", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.cdec_tone = 3; },
     .keys = "NU?N", .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 43; }, .looks = {43}, .cell = "199.5"},
    {.name = "ToneListDownFrom44WrapsTo0", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.cdec_tone = 44; },
     .keys = "ND?N", .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 0; }, .looks = {0}, .cell = " 67.0"},
    {.name = "ToneListRightFrom46WrapsTo0AndLeftBack", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.cdec_tone = 46; },
     .keys = "NR?L?N", .expect = [](ChannelRecord& c) { c.cdec = 1; }, .looks = {0, 46}, .cell = "254.1"},
    // Typed codes.
    {.name = "CodeExactHitStoresWithoutList", .col = 4, .setup = live, .keys = "02!3N",
     .expect = [](ChannelRecord& c) { c.ddec = 1; c.ddec_code = 0; }, .fields = {"02 "}, .cell = "023"},
    {.name = "CodeFilledOnTheRightOpensListOnNearest", .col = 4, .setup = live, .keys = "23N?N",
     .expect = [](ChannelRecord& c) { c.ddec = 1; c.ddec_code = 37; }, .looks = {37}, .cell = "226"},
    {.name = "CodeTieGoesToLowerNeighbour", .col = 6, .setup = live, .keys = "024N?X", .looks = {0}, .cell = "off"},
    {.name = "Digits8And9AreIgnored", .col = 6, .setup = [](ChannelRecord& c) { live(c); c.denc_code = 9; },
     .keys = "8908!9754N", .expect = [](ChannelRecord& c) { c.denc = 1; c.denc_code = 103; }, .fields = {"0  "},
     .cell = "754"},
    {.name = "EnterOpensCodeListOnStoredCode", .col = 4, .setup = [](ChannelRecord& c) { live(c); c.ddec_code = 50; },
     .keys = "N?X", .looks = {50}, .cell = "off"},
    // Code list wraps: 8 x 13 cells, all filled.
    {.name = "CodeListUpFrom0WrapsTo96", .col = 4, .setup = live, .keys = "NU?N",
     .expect = [](ChannelRecord& c) { c.ddec = 1; c.ddec_code = 96; }, .looks = {96}, .cell = "703"},
    {.name = "CodeListUpFrom5WrapsTo101", .col = 4, .setup = [](ChannelRecord& c) { live(c); c.ddec_code = 5; },
     .keys = "NU?N", .expect = [](ChannelRecord& c) { c.ddec = 1; c.ddec_code = 101; }, .looks = {101}, .cell = "734"},
    {.name = "CodeListDownFrom100WrapsTo4", .col = 6, .setup = [](ChannelRecord& c) { live(c); c.denc_code = 100; },
     .keys = "ND?N", .expect = [](ChannelRecord& c) { c.denc = 1; c.denc_code = 4; }, .looks = {4}, .cell = "032"},
    {.name = "CodeListLeftFrom0WrapsTo103AndRightBack", .col = 6, .setup = live, .keys = "NL?R?N",
     .expect = [](ChannelRecord& c) { c.denc = 1; }, .looks = {103, 0}, .cell = "023"},
    // Type-ahead: a typed entry takes it, a list drops it once when it opens.
    {.name = "TypedEntryKeepsTypeAhead", .col = 3, .setup = live,
     .ahead = [] { kbd_script_typeahead({kbd_char_code('1'), kbd_char_code('0'), kbd_char_code('0'), KEY_ENTER}); },
     .keys = "", .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 12; }, .cell = "100.0"},
    {.name = "ToneListDropsTypeAhead", .col = 3, .setup = live,
     .ahead = [] { kbd_script_typeahead({KEY_ENTER, KEY_DOWN, KEY_ENTER}); }, .keys = "?X", .looks = {0}, .cell = "off  "},
    {.name = "CodeListDropsTypeAheadAfterEntry", .col = 4, .setup = live,
     .ahead = [] { kbd_script_typeahead({kbd_char_code('2'), kbd_char_code('3'), KEY_ENTER, KEY_DOWN, KEY_ENTER}); },
     .keys = "?X", .looks = {37}, .cell = "off"},
    // One side holds a tone or a code, never both: the one switched on last wins.
    {.name = "CtcssSpaceSwitchesDcsDecoderOff", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.ddec = 1; c.ddec_code = 5; },
     .keys = " ", .expect = [](ChannelRecord& c) { c.cdec = 1; c.ddec = 0; }, .cell = " 67.0"},
    {.name = "TypedToneSwitchesDcsDecoderOff", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.ddec = 1; },
     .keys = "100N", .expect = [](ChannelRecord& c) { c.cdec = 1; c.cdec_tone = 12; c.ddec = 0; }, .cell = "100.0"},
    {.name = "DcsCodeSwitchesCtcssDecoderOff", .col = 4, .setup = [](ChannelRecord& c) { live(c); c.cdec = 1; c.cdec_tone = 7; },
     .keys = "023N", .expect = [](ChannelRecord& c) { c.ddec = 1; c.cdec = 0; }, .cell = "023"},
    {.name = "DcsSpaceSwitchesCtcssDecoderOff", .col = 4, .setup = [](ChannelRecord& c) { live(c); c.cdec = 1; },
     .keys = " ", .expect = [](ChannelRecord& c) { c.ddec = 1; c.cdec = 0; }, .cell = "023"},
    {.name = "CtcssSpaceSwitchesDcsEncoderOff", .col = 5, .setup = [](ChannelRecord& c) { live(c); c.denc = 1; c.cenc_tone = 12; },
     .keys = " ", .expect = [](ChannelRecord& c) { c.cenc = 1; c.denc = 0; }, .cell = "100.0"},
    {.name = "DcsListSwitchesCtcssEncoderOff", .col = 6, .setup = [](ChannelRecord& c) { live(c); c.cenc = 1; },
     .keys = "NRN", .expect = [](ChannelRecord& c) { c.denc = 1; c.denc_code = 1; c.cenc = 0; }, .cell = "025"},
    {.name = "SwitchingOffLeavesThePartnerOn", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.cdec = 1; c.ddec = 1; },
     .keys = " ", .expect = [](ChannelRecord& c) { c.cdec = 0; }, .cell = "off  "},
    // ZEPO takes a side's CTCSS over; the side's DCS code can still be chosen but not switched off.
    {.name = "ZepoRxRefusesEveryCtcssDecoderKey", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.zepomode = 1; },
     .keys = " 100NN", .cell = DOTS5},
    {.name = "ZepoRxStillRestoresErasedChannel", .col = 3, .setup = [](ChannelRecord& c) { c.zepomode = 1; },
     .keys = "5", .expect = [](ChannelRecord& c) { c.erased = 0; }, .cell = DOTS5},
    {.name = "ZepoRxRefusesDcsDecoderSpace", .col = 4, .setup = [](ChannelRecord& c) { live(c); c.zepomode = 1; c.ddec = 1; },
     .keys = " ", .cell = "023"},
    {.name = "ZepoRxTakesDcsDecoderCode", .col = 4, .setup = [](ChannelRecord& c) { live(c); c.zepomode = 1; c.cdec = 1; },
     .keys = "754N", .expect = [](ChannelRecord& c) { c.ddec = 1; c.ddec_code = 103; c.cdec = 0; }, .cell = "754"},
    {.name = "ZepoTxRefusesCtcssEncoderKeys", .col = 5, .setup = [](ChannelRecord& c) { live(c); c.zepomode = 2; },
     .keys = " 1N", .cell = DOTS5},
    {.name = "ZepoTxRefusesDcsEncoderSpace", .col = 6, .setup = [](ChannelRecord& c) { live(c); c.zepomode = 2; c.denc = 1; },
     .keys = " ", .cell = "023"},
    {.name = "ZepoTxLeavesDecoderFree", .col = 3, .setup = [](ChannelRecord& c) { live(c); c.zepomode = 2; },
     .keys = " ", .expect = [](ChannelRecord& c) { c.cdec = 1; }, .cell = " 67.0"},
    // A MORVA master/slave channel uses the code of column 25 instead of its own two.
    {.name = "MorvaRefusesDcsDecoder", .col = 4, .setup = [](ChannelRecord& c) { live(c); c.mstslv = 1; c.cdec = 1; },
     .keys = " 023NN", .cell = DOTS3},
    {.name = "MorvaRefusesDcsEncoder", .col = 6, .setup = [](ChannelRecord& c) { live(c); c.mstslv = 1; c.denc_code = 5; },
     .keys = " 1N", .cell = DOTS3},
    {.name = "MorvaErasedChannelRefusesTypedCode", .col = 4, .setup = [](ChannelRecord& c) { c.mstslv = 1; },
     .keys = "023NN", .cell = "---"},
    {.name = "MorvaErasedChannelRestoredBySpace", .col = 6, .setup = [](ChannelRecord& c) { c.mstslv = 1; },
     .keys = " ", .expect = [](ChannelRecord& c) { c.erased = 0; }, .cell = DOTS3},
    {.name = "MsdcsTakesTypedCodeUnderMorva", .col = 25, .setup = [](ChannelRecord& c) { live(c); c.mstslv = 1; },
     .keys = "0!25N", .expect = [](ChannelRecord& c) { c.msdcs = 1; }, .fields = {"0  "}, .cell = "025"},
    {.name = "MsdcsListUnderMorva", .col = 25, .setup = [](ChannelRecord& c) { live(c); c.mstslv = 1; c.msdcs = 10; },
     .keys = "N?D?N", .expect = [](ChannelRecord& c) { c.msdcs = 18; }, .looks = {10, 18}, .cell = "116"},
    {.name = "MsdcsTypedCodeRestoresErasedChannel", .col = 25, .setup = [](ChannelRecord& c) { c.mstslv = 1; },
     .keys = "754N", .expect = [](ChannelRecord& c) { c.erased = 0; c.msdcs = 103; }, .cell = "754"},
    {.name = "MsdcsRefusesWithoutMaster", .col = 25, .setup = live, .keys = "025NN ", .cell = DOTS3},
    {.name = "MsdcsRefusesUnderLkTn", .col = 25, .setup = [](ChannelRecord& c) { live(c); c.mstslv = 2; },
     .keys = "025NN", .cell = DOTS3},
    {.name = "MsdcsSpaceOnlyRestoresErasedChannel", .col = 25, .setup = [](ChannelRecord& c) { c.msdcs = 4; },
     .keys = " ", .expect = [](ChannelRecord& c) { c.erased = 0; }, .cell = DOTS3},
    // An erased channel: the space only restores it; an accepted value restores it too.
    {.name = "ErasedCtcssSpaceOnlyRestores", .col = 3, .keys = " ", .expect = [](ChannelRecord& c) { c.erased = 0; },
     .cell = "off  "},
    {.name = "ErasedDcsSpaceOnlyRestores", .col = 4, .keys = " ", .expect = [](ChannelRecord& c) { c.erased = 0; },
     .cell = "off"},
    {.name = "ErasedSecondSpaceToggles", .col = 5, .keys = "  ",
     .expect = [](ChannelRecord& c) { c.erased = 0; c.cenc = 1; }, .cell = " 67.0"},
    {.name = "ErasedChannelTakesTypedTone", .col = 3, .keys = "100N",
     .expect = [](ChannelRecord& c) { c.erased = 0; c.cdec = 1; c.cdec_tone = 12; }, .cell = "100.0"},
    {.name = "ErasedChannelTakesListedCode", .col = 6, .keys = "NN",
     .expect = [](ChannelRecord& c) { c.erased = 0; c.denc = 1; }, .cell = "023"},
    // Cancelling changes nothing, not even the erased state.
    {.name = "ToneListEscCancels", .col = 3, .keys = "N?DX", .looks = {0}, .cell = "---.-"},
    {.name = "CodeListF8Cancels", .col = 4, .keys = "23NDQ", .cell = "---"},
    {.name = "ToneEntryEscCancels", .col = 5, .keys = "12X", .cell = "---.-"},
    {.name = "ToneEntryF8Cancels", .col = 3, .setup = live, .keys = "1Q", .cell = "off  "},
    {.name = "CodeEntryBackspaceAtFirstCancels", .col = 6, .keys = "2B!B", .fields = {"   "}, .cell = "---"},
    {.name = "MsdcsListEscCancels", .col = 25, .setup = [](ChannelRecord& c) { c.mstslv = 1; c.msdcs = 7; },
     .keys = "N?RX", .looks = {7}, .cell = "---"},
};
// clang-format on

class ToneEdit : public GridTest, public ::testing::WithParamInterface<Case> {};

// Keys that put the cursor on (col, CH). They move along channel 1 (index 0), whose columns
// are all live; column 25 is reached by wrapping left, so channel 1 is made a MORVA master.
std::vector<std::uint16_t> walk_to(int col)
{
    std::vector<std::uint16_t> keys;
    if (col == 25) {
        // This writes to the model, so the function must be called before the expected state is
        // copied. Otherwise channel 1 would look as if the editor had changed it.
        CHDATA[0].mstslv = 1;
        // The cursor starts in column 0, so a single step left wraps to the last column that is in
        // use.
        keys.push_back(KEY_LEFT);
    } else {
        for (int i = 0; i < col; ++i) keys.push_back(KEY_RIGHT);
    }
    // The moves down come last because the channel under test may be erased or have columns out of
    // use, which could alter the steps sideways.
    for (int i = 0; i < CH; ++i) keys.push_back(KEY_DOWN);
    return keys;
}

// Runs one row of CASES. The model and the expected result are prepared first, then keys and
// checks are queued in order, and nothing happens on the screen until run_cedit starts the editor.
// The queued checks run inside the loop as the script reaches them, and the collected results are
// compared after the editor has returned.
TEST_P(ToneEdit, Flow)
{
    const Case& c = GetParam();
    // Must stay ahead of the copy into `expected`, since for column 25 it also sets mstslv of
    // channel 1.
    std::vector<std::uint16_t> walk = walk_to(c.col);
    if (c.setup) c.setup(CHDATA[CH]);

    // All channels are copied, not just the one under test, so a key that changes a neighbour by
    // mistake is noticed too.
    ChannelRecord expected[NUM_CHANNELS];
    for (int i = 0; i < NUM_CHANNELS; ++i) expected[i] = CHDATA[i];
    if (c.expect) c.expect(expected[CH]);

    // Picked by the column even for cases that never open a list, because the checks below capture
    // it by reference.
    const ListLayout& list = is_tone_column(c.col) ? TONE_LIST : CODE_LIST;
    // The entry covers five cells for a tone, such as "1  . ", and three for a code, such as "02
    // ".
    const int field_width = is_tone_column(c.col) ? 5 : 3;
    const char* entry_help = is_tone_column(c.col) ? "0...9, [.] Enter character" : "0...7 Enter character";
    // Filled by the queued checks through references. They must live until run_cedit has returned,
    // as it is the call that runs those checks.
    std::vector<int> looks;
    std::vector<std::string> fields;

    for (auto key : walk) kbd_script_key(key);
    // Comes after the walk, so that the typed-ahead keys meet the cursor on the cell under test,
    // and before `keys`, which then act on whatever the type-ahead has left open.
    if (c.ahead) c.ahead();
    for (auto key : script_keys(c.keys)) {
        if (key == LOOK) {
            // Queued between the keys around it, so it sees the list as the key before it left it.
            // In "1598N?DDDR?N" the first look finds 26; three steps down of 4 and one to the
            // right give 26 + 12 + 1 = 39 for the second.
            kbd_script_check([&] { looks.push_back(highlighted(list)); });
        } else if (key == FIELD) {
            kbd_script_check([&] {
                // Taken with its blanks, because the gaps show where the digits went: "1  . " has
                // a digit in the first place and the point already standing in the fourth.
                fields.push_back(con_text(grid_screen_column(c.col), GRID_TOP_ROW + CH, field_width));
                EXPECT_EQ(keyhelp_line(1), entry_help);
                EXPECT_EQ(con_text(71, 25, 10), "8Undo     ");
            });
        } else {
            kbd_script_key(key);
        }
    }
    // Declared outside the check so that the two pictures can be compared after the editor has
    // closed.
    std::string grid_before_redraw, grid_redrawn;
    // Runs after the last key of the case and before the F8 and Y that run_cedit adds, while the
    // grid is still on the screen.
    kbd_script_check([&] {
        EXPECT_EQ(con_text(grid_screen_column(c.col), GRID_TOP_ROW + CH, static_cast<int>(std::string(c.cell).size())),
                  c.cell);
        // Nothing of a list box or an entry is left: a full redraw of the grid changes no cell.
        for (int y = GRID_TOP_ROW; y < GRID_TOP_ROW + NUM_CHANNELS; ++y) grid_before_redraw += con_text(1, y, 80);
        // The first picture has to be complete before this call, since the redraw would wipe out
        // any remains of a box and hide the error. Only the text is compared, not the attributes.
        dsp_chall();
        for (int y = GRID_TOP_ROW; y < GRID_TOP_ROW + NUM_CHANNELS; ++y) grid_redrawn += con_text(1, y, 80);
    });
    // The list is empty because the keys are queued already. The call adds the quit keys behind
    // them, runs the loop and checks that the script was used up.
    run_cedit({});

    // Covers refusals and cancelled entries as well: without an `expect` hook the copy still holds
    // the starting state, so any stored value, switched-off partner or restored channel shows up
    // here.
    for (int i = 0; i < NUM_CHANNELS; ++i) EXPECT_EQ(CHDATA[i], expected[i]) << "channel index " << i;
    // Comparing whole vectors checks the order and the count together, so a look that never ran
    // fails just as a wrong entry does.
    EXPECT_EQ(looks, c.looks);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(grid_before_redraw, grid_redrawn);
}

// The case name becomes part of the test name, so names must be unique and consist of letters,
// digits and underscores only. GoogleTest rejects others when it registers the tests.
INSTANTIATE_TEST_SUITE_P(Grid, ToneEdit, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

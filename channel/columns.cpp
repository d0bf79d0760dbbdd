// The grid's column table, the texts of its values and the access to a column's value.
#include "channel/columns.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "channel/editors.h"
#include "radio/chrules.h"
#include "radio/freq.h"
#include "radio/tables.h"

namespace {

// Writes `value` and blanks up to `width` characters, then the NUL.
void pad(char* text, const char* value, int width)
{
    // strnlen stops at `width`, so a longer text is cut rather than run past its cell, and a
    // shorter one is not read beyond its NUL. With width 5, "off" gives n = 3.
    std::size_t n = strnlen(value, static_cast<std::size_t>(width));
    std::memcpy(text, value, n);
    // The rest of the cell is blanked, so "off" in a five-cell column becomes "off" and two
    // blanks. When n equals `width` this writes nothing.
    std::memset(text + n, ' ', static_cast<std::size_t>(width) - n);
    // The NUL lands one past the cell, so `text` needs room for width + 1 characters.
    // rows_complete_and_in_order holds each width below CELL_TEXT for this reason.
    text[width] = '\0';
}

// ---- The texts the grid shows (grid_), the listing prints (printed_) and a CSV cell holds
// (csv_) where no table of texts gives them

void grid_chno(const ChannelRecord& ch, char* t) { std::snprintf(t, CELL_TEXT, "%02d", ch.chno % 100); }
// Right-aligned in the three cells of the column: 5 becomes two blanks and "5", and 255 fills the
// cell. column_value takes the leading blanks off again for a CSV cell.
void grid_sqlofst(const ChannelRecord& ch, char* t) { std::snprintf(t, CELL_TEXT, "%3d", ch.sqlofst); }

void grid_txpwrlv(const ChannelRecord& ch, char* t)
{
    // The table entry is in tenths of a watt, and txpwr_level supplies the index instead of the
    // raw byte being used here.
    int power = TXPWR[txpwr_level(ch)];
    // An entry of 25 splits into 25 / 10 % 10 = 2 and 25 % 10 = 5, giving "2.5". The % 10 on the
    // whole watts holds the text to the three cells of the column, since a format function's text
    // is not padded or cut by column_text.
    std::snprintf(t, CELL_TEXT, "%01d.%01d", power / 10 % 10, power % 10);
}

// The watts, and the level where another level has the same watts: "2.5 (level 2)".
std::string csv_txpwrlv(const ChannelRecord& ch)
{
    char text[CELL_TEXT];
    grid_txpwrlv(ch, text);
    // The same level that grid_txpwrlv used for the watts, so the number in the brackets and the
    // watts before it describe one table entry.
    const int level = txpwr_level(ch);
    // The suffix is added only when the watts are ambiguous; otherwise the cell holds the bare
    // watts. The result can be longer than the grid cell, which is why it is built as a string and
    // not in a CELL_TEXT buffer.
    return power_level_shared(level) ? std::string(text) + " (level " + std::to_string(level) + ")" : text;
}

// Quarter seconds: bits 2-3 are the seconds, bits 0-1 the quarters.
void grid_pritmr(const ChannelRecord& ch, char* t) { std::snprintf(t, CELL_TEXT, "%01d.%02d", (ch.pritmr >> 2) & 3, (ch.pritmr & 3) * 25); }

void grid_mtone(const ChannelRecord& ch, char* t)
{
    // Masking with 1 keeps the index to the first two entries whatever the byte holds: a stored 3
    // picks entry 1.
    int tone = MTONEFQ[ch.mtone & 1];
    // The entry is in tenths, so 10500 would show as "1050.0". The whole part is blank-filled to
    // four places and limited to four digits by % 10000, which keeps the text at the column's
    // width of 6.
    std::snprintf(t, CELL_TEXT, "%4d.%01d", tone / 10 % 10000, tone % 10);
}

// The listing prints the receive frequency's MHz blank-filled, the transmit frequency's as the grid.
void printed_rxf(const ChannelRecord& ch, char* t) { std::snprintf(t, CELL_TEXT, "%s", mhz_text(ch.rxf, ' ').c_str()); }

void printed_txpwrlv(const ChannelRecord& ch, char* t)
{
    // This differs from grid_txpwrlv in keeping the whole watts uncut: an entry of 125 would print
    // "12.5" here and "2.5" in the grid. Entries below 100 come out the same in both.
    int power = TXPWR[txpwr_level(ch)];
    std::snprintf(t, CELL_TEXT, "%01d.%01d", power / 10, power % 10);
}

// The listing prints a side's stored CTCSS tone even where ZEPO has taken the side over.
bool prints_stored(const ChannelRecord&) { return true; }

// Indexed by the mode value, in which bit 0 stands for the receive side and bit 1 for the transmit
// side, so 3 is "trx". The trailing blanks fill the cell; column_value drops them, so the mode is
// called "rx" elsewhere.
const char* const ZEPOMODE_TEXT[] = {"off", "rx ", "tx ", "trx"};
// Value 0 is the long interval and 1 the short one, so the texts do not rise with the value. The
// order follows the stored byte and cannot be sorted.
const char* const ZEPOINT_TEXT[] = {"55", "25"};
const char* const DCSTYPE_TEXT[] = {" A ", " B "};
const char* const DDECTYPE_TEXT[] = {"Fixed", "Auto "};
const char* const WIDE_TEXT[] = {" N ", " W "};
const char* const MOD_TEXT[] = {"Mono", "Mix "};
// This column's values start at 1, so entry 0 belongs to value 1. column_text subtracts the row's
// `lo` before indexing: 3 becomes index 2, "both".
const char* const MICCTRL_TEXT[] = {"Ext ", "Int ", "both"};
const char* const EXTCTRL_TEXT[] = {"off", "rx ", "on "};
// The order is that of the stored values 0 to 2, and MSTSLV_MODES below must keep the same order.
const char* const MSTSLV_TEXT[] = {"off  ", "MORVA", "LkTn "};

// Entry for entry this matches ZEPOMODE_TEXT: value 2 is "tx " there and "in ZEPO tx mode" here. A
// mode added to one array needs its entry in the other and a higher `hi` in the row.
constexpr ModeText ZEPOMODE_MODES[] = {{"without ZEPO", ""},
                                       {"in ZEPO rx mode", "which keys the receive side with DCS"},
                                       {"in ZEPO tx mode", "which keys the transmit side with DCS"},
                                       {"in ZEPO trx mode", "which keys both sides with DCS"}};
constexpr ModeText MSTSLV_MODES[] = {{"without a master/slave mode", ""},
                                     {"in MORVA mode", "which sends msdcs in place of the channel's own DCS codes"},
                                     {"in LkTn mode", "which sends the master tone"}};

// The first member is the `key` of a mode column and the second one of its texts without the
// padding, the form column_value gives. Renaming a key or changing a mode's text means changing
// these strings as well, as the compiler does not link them.
constexpr AppliesWith TONE_WITHOUT_ZEPO = {"zepomode", "off", "to use a tone"};
constexpr AppliesWith OWN_DCS_WITHOUT_MORVA = {"mstslv", "off", "to use the channel's own DCS code"};
// Mode "trx" lets the interval apply too, since it also has the transmit bit set; the row has room
// for one value and names the plain "tx".
constexpr AppliesWith ZEPOINT_WITH_ZEPO_TX = {"zepomode", "tx", "to use the ZEPO interval"};
constexpr AppliesWith MTONE_WITH_LKTN = {"mstslv", "LkTn", "to send the master tone"};
constexpr AppliesWith MSDCS_WITH_MORVA = {"mstslv", "MORVA", "to send the master DCS code"};

// ---- The rules of the columns whose value does more than store itself

Refusal rule_rxf(ChannelRecord& ch, std::int32_t hz) { return set_rx_freq(ch, hz, BAND); }
Refusal rule_txf(ChannelRecord& ch, std::int32_t hz) { return set_tx_freq(ch, hz, BAND); }

// The side is a template argument so that one body yields two plain functions, for RX_SIDE and
// TX_SIDE, that fit the two-argument `set` pointer of a row. The row's `side` and the argument of
// its rule must name the same side.
template <const SquelchSide& SIDE>
Refusal rule_tone(ChannelRecord& ch, std::int32_t v)
{
    // -1 stands for "off", as column_get reports it, while 0 is the first tone of the list; the
    // test is therefore for a negative value and not for zero. column_set has already held v to
    // -1..CTC_COUNT - 1 before the cast to a byte.
    return v < 0 ? switch_ctcss(ch, SIDE, 0) : choose_tone(ch, SIDE, static_cast<std::uint8_t>(v));
}

template <const SquelchSide& SIDE>
Refusal rule_code(ChannelRecord& ch, std::int32_t v)
{
    // The DCS twin of rule_tone, with the same meaning of -1: 0 chooses the first code of DCS_STR,
    // -1 switches DCS off for this side.
    return v < 0 ? switch_dcs(ch, SIDE, 0) : choose_code(ch, SIDE, static_cast<std::uint8_t>(v));
}

// Adapts set_zepomode to the `set` pointer. The mode needs a rule instead of a plain store because
// it decides what other columns apply and hold.
Refusal rule_zepomode(ChannelRecord& ch, std::int32_t v)
{
    set_zepomode(ch, static_cast<std::uint8_t>(v));
    // The change reports no refusal of its own; a value outside 0..3 has been turned away by
    // column_set before this is called.
    return Refusal::NONE;
}

// Same shape as rule_zepomode, for the master/slave mode; column_set limits v to 0..2 first.
Refusal rule_mstslv(ChannelRecord& ch, std::int32_t v)
{
    set_mstslv(ch, static_cast<std::uint8_t>(v));
    return Refusal::NONE;
}

// The tildes enclose the names of keys within the text, so they come in pairs around each key.
constexpr KeyHelp KEYHELP_FREQ = {"~[SPACE]~ Erase/Restore Channel", "~0...9~ Input Frequency",
                                  "~[.]~ Enter 100kHz Digit..."};
// The first line is left empty instead of moving the others up, so the input lines stay where they
// are when the cursor goes from channel 1 to another.
constexpr KeyHelp KEYHELP_FIRST_FREQ = {"", "~0...9~ Input Frequency", "~[.]~ Enter 100kHz Digit..."};

// The listing's headings where they are not the grid's titles.
constexpr ColumnTitle HEADING_ENCRYPT = {{"Encry", -1}, {"Ption", -1}};
// The grid's title reads "Ctrl" and starts one cell further left; this heading has its own
// capitals and no shift.
constexpr ColumnTitle HEADING_MICCTRL = {{"MIC", 0}, {"CTRL", 0}};

// The limits are typed into the text and not taken from CTC_STR, so a change at either end of the
// tone list must be made here as well. "off" is named because these columns have a flag; the text
// of msdcs, which has none, leaves it out.
constexpr const char* CTC_EXPECTS = "off or a CTCSS tone of the list (67.0 to 254.1)";
constexpr const char* DCS_EXPECTS = "off or a DCS code of the list (023 to 754)";

}  // namespace

// clang-format off
constexpr GridColumn CH_COLUMNS[GRID_COLUMNS] = {
    {.key = "chno", .title = {{"", 0}, {"Ch", 0}}, .position = 3, .width = 2, .erased_text = "--",
     .format = grid_chno,
     .editfunc = edit_chno, .helpkey = "chedit_chno",
     .keyhelp = {"~[SPACE]~ Erase/Restore Channel", "", ""}, .keyhelp_first = &KEYHELP_BLANK,
     .print = {.table = 1, .erased = "--  ", .gap = 2}},
    {.key = "rxf", .title = {{"", 0}, {"Rx Freq.", 0}}, .position = 7, .width = 9, .erased_text = "---.-----",
     .frequency = &ChannelRecord::rxf, .set = rule_rxf, .refused = "RX Frequency is not valid.",
     .editfunc = edit_freq, .helpkey = "chedit_rxf", .keyhelp = KEYHELP_FREQ, .keyhelp_first = &KEYHELP_FIRST_FREQ,
     .print = {.table = 1, .erased = "---.-----  ", .gap = 2, .format = printed_rxf}},
    {.key = "txf", .title = {{"", 0}, {"Tx Freq.", 0}}, .position = 18, .width = 9, .erased_text = "---.-----",
     .frequency = &ChannelRecord::txf, .set = rule_txf, .refused = "TX Frequency is not valid.",
     .editfunc = edit_freq, .helpkey = "chedit_txf", .keyhelp = KEYHELP_FREQ, .keyhelp_first = &KEYHELP_FIRST_FREQ,
     .print = {.table = 1, .erased = "---.-----  ", .gap = 2}},
    {.key = "cdec", .title = {{"Decoders", 1}, {"CTCSS", 0}}, .position = 29, .width = 5, .erased_text = "---.-",
     .field = &ChannelRecord::cdec_tone, .flag = &ChannelRecord::cdec, .side = &RX_SIDE, .lo = 0, .hi = CTC_COUNT - 1, .texts = CTC_STR,
     .other = OTHER_WRAP, .applies = cdec_applies, .applies_with = &TONE_WITHOUT_ZEPO, .set = rule_tone<RX_SIDE>, .space = Step::TOGGLE,
     .editfunc = edit_ctcss, .helpkey = "chedit_cdec",
     .keyhelp = {"~[SPACE]~ CTCSS Decoder ON/OFF", "~0...9~ ~[.]~ Input Frequency", "~[Enter]~ Display Tone List"},
     .print = {.table = 1, .erased = "---.- ", .gap = 1, .applies = prints_stored}, .expects = CTC_EXPECTS},
    {.key = "ddec", .title = {{"", 0}, {"DCS", 0}}, .position = 35, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::ddec_code, .flag = &ChannelRecord::ddec, .side = &RX_SIDE, .lo = 0, .hi = DCS_COUNT - 1, .texts = DCS_STR,
     .other = OTHER_WRAP, .applies = own_dcs_applies, .applies_with = &OWN_DCS_WITHOUT_MORVA, .set = rule_code<RX_SIDE>, .space = Step::TOGGLE,
     .editfunc = edit_dcs, .helpkey = "chedit_ddec",
     .keyhelp = {"~[SPACE]~ DCS Decoder ON/OFF", "~0...7~ Input Code", "~[Enter]~ Display Code List"},
     .print = {.table = 1, .erased = "---  ", .gap = 2}, .expects = DCS_EXPECTS},
    {.key = "cenc", .title = {{"Encoders", 1}, {"CTCSS", 0}}, .position = 40, .width = 5, .erased_text = "---.-",
     .field = &ChannelRecord::cenc_tone, .flag = &ChannelRecord::cenc, .side = &TX_SIDE, .lo = 0, .hi = CTC_COUNT - 1, .texts = CTC_STR,
     .other = OTHER_WRAP, .applies = cenc_applies, .applies_with = &TONE_WITHOUT_ZEPO, .set = rule_tone<TX_SIDE>, .space = Step::TOGGLE,
     .editfunc = edit_ctcss, .helpkey = "chedit_cenc",
     .keyhelp = {"~[SPACE]~ CTCSS Encoder ON/OFF", "~0...9~, ~[.]~ Input Frequency", "~[Enter]~ Display Tone List"},
     .print = {.table = 1, .erased = "---.- ", .gap = 1, .applies = prints_stored}, .expects = CTC_EXPECTS},
    {.key = "denc", .title = {{"", 0}, {"DCS", 0}}, .position = 46, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::denc_code, .flag = &ChannelRecord::denc, .side = &TX_SIDE, .lo = 0, .hi = DCS_COUNT - 1, .texts = DCS_STR,
     .other = OTHER_WRAP, .applies = own_dcs_applies, .applies_with = &OWN_DCS_WITHOUT_MORVA, .set = rule_code<TX_SIDE>, .space = Step::TOGGLE,
     .editfunc = edit_dcs, .helpkey = "chedit_denc",
     .keyhelp = {"~[SPACE]~ DCS Encoder ON/OFF", "~0...7~ Input Code", "~[Enter]~ Display Code List"},
     .print = {.table = 1, .erased = "---  ", .gap = 2}, .expects = DCS_EXPECTS},
    {.key = "zepomode", .title = {{"ZEPO", 1}, {"mod", 0}}, .position = 51, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::zepomode, .lo = 0, .hi = 3, .texts = ZEPOMODE_TEXT, .other = 0, .mode = true, .mode_texts = ZEPOMODE_MODES,
     .set = rule_zepomode,
     .space = Step::UP, .editfunc = edit_select, .helpkey = "chedit_zepomode",
     .keyhelp = {"~[SPACE]~ Select ZEPO Mode", "", ""},
     .print = {.table = 1, .erased = "--- ", .gap = 1, .other = 3}},
    // The listing prints the interval where ZEPO keys the transmit side (bit 1), a narrower test
    // than the grid's for modes above 3, which only an image can bring.
    {.key = "zepoint", .title = {{"", 0}, {"Int", 0}}, .position = 55, .width = 2, .erased_text = "--",
     .field = &ChannelRecord::zepoint, .lo = 0, .hi = 1, .texts = ZEPOINT_TEXT, .other = 1, .applies = zepoint_applies,
     .applies_with = &ZEPOINT_WITH_ZEPO_TX,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_zepoint",
     .keyhelp = {"~[SPACE]~ Toggle ZEPO Tx Interval", "        25sec/55sec", ""},
     .print = {.table = 1, .erased = "--  ", .gap = 2, .applies = zepo_tx}},
    {.key = "dcstype", .title = {{"DCS", 0}, {"Type", 0}}, .position = 59, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::dcstype, .lo = 0, .hi = 1, .texts = DCSTYPE_TEXT, .other = 1,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_dcstype",
     .keyhelp = {"~[SPACE]~ Toggle DCS Type A/B", "", ""},
     .print = {.table = 1, .erased = "---  ", .gap = 2}},
    {.key = "ddectype", .title = {{"DDec", 0}, {"Type", 0}}, .position = 64, .width = 5, .erased_text = "-----",
     .field = &ChannelRecord::ddectype, .lo = 0, .hi = 1, .texts = DDECTYPE_TEXT, .other = 1,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_ddectype",
     .keyhelp = {"~[SPACE]~ Toggle DCS Dec Type", "        Auto/Fixed", ""},
     .print = {.table = 1, .erased = "-----  ", .gap = 2}},
    {.key = "sqlofst", .title = {{"Sql", 0}, {"Ofst", -1}}, .position = 71, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::sqlofst, .lo = 0, .hi = 255, .format = grid_sqlofst,
     .space = Step::UP, .backspace = Step::DOWN, .editfunc = edit_sqlofst, .helpkey = "chedit_sqlofst",
     .keyhelp = {"~[SPACE]~ Increment Level", "~[BS]~ Decrement Level", "~0...9~ Input Level"},
     .print = {.table = 1, .erased = "---  ", .gap = 2}, .expects = "a number from 0 to 255"},
    {.key = "encrypt", .title = {{"Encry", -1}, {"ption", -1}}, .position = 76, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::encrypt, .lo = 0, .hi = 1, .texts = ONOFF_STR, .other = OTHER_LOW_BIT,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_encrypt",
     .keyhelp = {"~[SPACE]~ Toggle Encryption ON/OFF", "", ""},
     .print = {.table = 1, .erased = "---", .gap = 0, .heading = &HEADING_ENCRYPT}},

    {.key = "wide", .title = {{"", 0}, {"W/N", 0}}, .position = 81, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::wide, .lo = 0, .hi = 1, .texts = WIDE_TEXT, .other = 1,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_wide",
     .keyhelp = {"~[SPACE]~ Toggle FM mode Wide/Narrow", "", ""},
     .print = {.table = 2, .erased = "---  ", .gap = 2}},
    {.key = "mod", .title = {{"MOD", 0}, {"In", 0}}, .position = 86, .width = 4, .erased_text = "----",
     .field = &ChannelRecord::mod, .lo = 0, .hi = 1, .texts = MOD_TEXT, .other = 1,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_mod",
     .keyhelp = {"~[SPACE]~ Toggle MOD input Mix/Mono", "", ""},
     .print = {.table = 2, .erased = "---  ", .gap = 1}},
    {.key = "mblmon", .title = {{"MBL", 0}, {"Moni", 0}}, .position = 92, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::mblmon, .lo = 0, .hi = 1, .texts = ONOFF_STR, .other = OTHER_LOW_BIT,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_mblmon",
     .keyhelp = {"~[SPACE]~ Toggle MBL Monitor ON/OFF", "", ""},
     .print = {.table = 2, .erased = "---  ", .gap = 2}},
    // Level 0 is the strongest, so space steps the shown power up by stepping the index down.
    {.key = "txpwrlv", .title = {{"Tx", 0}, {"Pwr", 0}}, .position = 97, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::txpwrlv, .lo = 0, .hi = 3, .format = grid_txpwrlv, .repair = repair_txpwrlv,
     .space = Step::DOWN, .backspace = Step::UP, .editfunc = edit_step, .helpkey = "chedit_txpwrlv",
     .keyhelp = {"~[SPACE]~, ~[BS]~ Select Tx Power.", "", ""},
     .print = {.table = 2, .erased = "-.-  ", .gap = 2, .format = printed_txpwrlv}, .csv_text = csv_txpwrlv},
    {.key = "trunk", .title = {{"Trunk", -1}, {"-ing", -1}}, .position = 102, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::trunk, .lo = 0, .hi = 1, .texts = ONOFF_STR, .other = OTHER_LOW_BIT,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_trunk",
     .keyhelp = {"~[SPACE]~ Toggle Trunking ON/OFF", "", ""},
     .print = {.table = 2, .erased = "---  ", .gap = 2}},
    {.key = "cblip", .title = {{"Cour", 0}, {"Blip", 0}}, .position = 107, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::cblip, .lo = 0, .hi = 1, .texts = ONOFF_STR, .other = OTHER_LOW_BIT,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_cblip",
     .keyhelp = {"~[SPACE]~ Toggle Courtesy Blip ON/OFF", "", ""},
     .print = {.table = 2, .erased = "---  ", .gap = 2}},
    {.key = "mblmic", .title = {{"MBL", 0}, {"MIC", 0}}, .position = 112, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::mblmic, .lo = 0, .hi = 1, .texts = ONOFF_STR, .other = OTHER_LOW_BIT,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_mblmic",
     .keyhelp = {"~[SPACE]~ Toggle MBL Mic ON/OFF", "", ""},
     .print = {.table = 2, .erased = "---  ", .gap = 2}},
    {.key = "micctrl", .title = {{"MIC", 0}, {"Ctrl", -1}}, .position = 117, .width = 4, .erased_text = "----",
     .field = &ChannelRecord::micctrl, .lo = 1, .hi = 3, .texts = MICCTRL_TEXT, .other = 1,
     .space = Step::UP, .editfunc = edit_step, .helpkey = "chedit_micctrl",
     .keyhelp = {"~[SPACE]~ Toggle Mic Control", "        External/Internal/Both", ""},
     .print = {.table = 2, .erased = "----  ", .gap = 2, .heading = &HEADING_MICCTRL}},
    {.key = "extctrl", .title = {{"EXT.R", -1}, {"Ctrl", -1}}, .position = 122, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::extctrl, .lo = 0, .hi = 2, .texts = EXTCTRL_TEXT, .other = 0,
     .space = Step::UP, .editfunc = edit_step, .helpkey = "chedit_extctrl",
     .keyhelp = {"~[SPACE]~ Select Ext.Radio Control", "", ""},
     .print = {.table = 2, .erased = "---  ", .gap = 2, .other = 2}},
    {.key = "pritmr", .title = {{"Pri", 0}, {"Timer", 0}}, .position = 127, .width = 4, .erased_text = "-.--",
     .field = &ChannelRecord::pritmr, .lo = 0, .hi = 12, .format = grid_pritmr,
     .space = Step::UP, .backspace = Step::DOWN, .editfunc = edit_step, .helpkey = "chedit_pritmr",
     .keyhelp = {"~[SPACE]~, ~[BS]~ Select Priority Timer", "", ""},
     .print = {.table = 2, .erased = "-.--  ", .gap = 2}},
    {.key = "mtone", .title = {{"Master", 0}, {"Tone", 1}}, .position = 133, .width = 6, .erased_text = "----.-",
     .field = &ChannelRecord::mtone, .lo = 0, .hi = 1, .format = grid_mtone, .applies = mtone_applies, .applies_with = &MTONE_WITH_LKTN,
     .space = Step::TOGGLE, .editfunc = edit_step, .helpkey = "chedit_mtone",
     .keyhelp = {"~[SPACE]~ Select Master Tone", "", ""},
     .print = {.table = 2, .erased = "----.-  ", .gap = 2}},
    {.key = "mstslv", .title = {{"Master/Slave", -1}, {"Mode", 0}}, .position = 141, .width = 5, .erased_text = "-----",
     .field = &ChannelRecord::mstslv, .lo = 0, .hi = 2, .texts = MSTSLV_TEXT, .other = 0, .mode = true, .mode_texts = MSTSLV_MODES,
     .set = rule_mstslv,
     .space = Step::UP, .editfunc = edit_select, .helpkey = "chedit_mstslv",
     .keyhelp = {"~[SPACE]~ Select Master/Slave mode", "", ""},
     .print = {.table = 2, .erased = "-----  ", .gap = 2}},
    {.key = "msdcs", .title = {{"", 0}, {"DCS", 0}}, .position = 148, .width = 3, .erased_text = "---",
     .field = &ChannelRecord::msdcs, .lo = 0, .hi = DCS_COUNT - 1, .texts = DCS_STR, .other = OTHER_WRAP,
     .applies = msdcs_applies, .applies_with = &MSDCS_WITH_MORVA, .editfunc = edit_msdcs, .helpkey = "chedit_msdcs",
     .keyhelp = {"~0...7~ Input Code", "~[Enter]~ Display Code List", ""},
     .print = {.table = 2, .erased = "---    ", .gap = 0, .not_applicable = "\xf9\xf9\xf9             "},
     .expects = "a DCS code of the list (023 to 754)"},
};
// clang-format on

namespace {

// A row left out at the end would be zero-filled, a row out of place would break the order of
// the positions or the tables; neither compiles. (Whether each value has a text is a test: the
// sanitizer build cannot compare the addresses of functions and tables at compile time.)
constexpr bool rows_complete_and_in_order()
{
    // The rows are walked in order because some tests compare a row with the one before it. Being
    // constexpr, the function costs nothing at run time; a false result stops the build at the
    // static_assert.
    for (int col = 0; col < GRID_COLUMNS; ++col) {
        const GridColumn& c = CH_COLUMNS[col];
        // A zero-filled row is caught by its null `key`; the other three pointers are members that
        // have no default and would be silently null if a row left them out.
        if (!c.key || !c.erased_text || !c.helpkey || !c.print.erased) return false;
        // This keeps hi - lo + 1 at 1 or more, and column_text divides by that count for
        // OTHER_WRAP. Rows that leave both at 0, such as the frequencies, pass.
        if (c.hi < c.lo) return false;
        // Positions must rise strictly, so two columns cannot start in the same cell. The test of
        // `col` comes first so that row -1 is not read, which would not be a constant expression.
        if (col > 0 && c.position <= CH_COLUMNS[col - 1].position) return false;
        // A width of 15 is the largest that passes: with its NUL it fills a CELL_TEXT buffer of
        // 16.
        if (c.width <= 0 || c.width >= CELL_TEXT) return false;
        // The table number may go from 1 to 2 but not back, so the columns of each listing table
        // stand together in the array.
        if (c.print.table < 1 || c.print.table > 2 || (col > 0 && c.print.table < CH_COLUMNS[col - 1].print.table))
            return false;
    }
    return true;
}
static_assert(rows_complete_and_in_order(), "CH_COLUMNS needs one complete row per grid column, in order");

}  // namespace

// The channel number, column 0, is left out, which makes the size GRID_COLUMNS - 1. Applying the
// cells in plain grid order would let a tone be refused because of a ZEPO mode that a later cell
// of the same row switches off.
const std::array<int, GRID_COLUMNS - 1>& import_order()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and later calls cost no new work.
    static const std::array<int, GRID_COLUMNS - 1> order = [] {
        std::array<int, GRID_COLUMNS - 1> o{};
        std::size_t n = 0;
        // Two passes over the columns, modes first, each in grid order. A column matches exactly
        // one pass, so all 25 places are filled: zepomode (7) and mstslv (24) come first, then 1
        // to 6, 8 to 23 and 25.
        for (bool modes : {true, false})
            for (int col = 1; col < GRID_COLUMNS; ++col)
                if (CH_COLUMNS[col].mode == modes) o[n++] = col;
        return o;
    }();
    return order;
}

// The kinds of column are tried in a fixed order: frequency, own format, switched-off flag, table
// of texts. `text` must have CELL_TEXT characters, not just width + 1, as that is the limit the
// format functions write to.
void column_text(int col, const ChannelRecord& ch, char* text, int other)
{
    const GridColumn& c = CH_COLUMNS[col];
    // This must come before `field` is read: a frequency row has no `field`, and going through a
    // null member pointer is undefined.
    if (c.frequency) {
        pad(text, mhz_text(ch.*c.frequency).c_str(), c.width);
        return;
    }
    // The function writes the finished cell, so its text must have the column's width by itself.
    // The channel number is also handled here, and it has no `field` for the code below.
    if (c.format) {
        c.format(ch, text);
        return;
    }
    // The stored tone or code is ignored while the flag is off, though the byte keeps it. The word
    // is not in the tables of tones and codes, so it is written here.
    if (c.flag && !(ch.*c.flag)) {
        pad(text, "off", c.width);
        return;
    }
    // The caller's choice is settled before it is compared with the other marks. A stored zepomode
    // of 7 shows the text of 0, "off", in the grid, while the listing's row asks for 3 and so gets
    // "trx".
    if (other == OTHER_AS_GRID) other = c.other;
    const int v = ch.*c.field;
    const int count = c.hi - c.lo + 1;
    // Right for a value within lo..hi; the cases below replace it where a stored byte may lie
    // outside. For micctrl, with lo = 1, a stored 2 gives index 1, "Int ".
    int index = v - c.lo;
    // The low bit and the modulo are applied to values in range too, where they change nothing as
    // long as `lo` is 0; a row using either mark must start at 0. In the last case `other` is a
    // value and not an index: a stored micctrl of 0 takes 1 - 1 = 0, "Ext ".
    if (other == OTHER_LOW_BIT)
        index = v & 1;
    else if (other == OTHER_WRAP)
        index = v % count;
    else if (v < c.lo || v > c.hi)
        index = other - c.lo;
    pad(text, c.texts[index], c.width);
}

std::string column_value(int col, const ChannelRecord& ch)
{
    // The zero fill guarantees a NUL for strnlen below, whichever branch of column_text fills the
    // buffer.
    char text[CELL_TEXT] = {};
    column_text(col, ch, text);
    std::string value(text, strnlen(text, static_cast<std::size_t>(CH_COLUMNS[col].width)));
    // Right-aligned numbers and centred texts lose their leading blanks: " A " becomes "A ". For a
    // cell of blanks the search returns npos, and erase then empties the string.
    value.erase(0, value.find_first_not_of(' '));
    // On an emptied string the search returns npos, and npos + 1 wraps to 0, so the erase starts
    // at 0 and does nothing harmful.
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

// `level` indexes the table directly and must be 0 to 3.
bool power_level_shared(int level)
{
    // The level is skipped against itself, since it would match every time. The stored integers
    // are compared, so no rounding is involved.
    for (int other = 0; other < 4; ++other)
        if (other != level && TXPWR[other] == TXPWR[level]) return true;
    return false;
}

// A row without a test applies in any mode; the null check also keeps the call from going through
// a null pointer.
bool column_applies(int col, const ChannelRecord& ch) { return !CH_COLUMNS[col].applies || CH_COLUMNS[col].applies(ch); }

std::int32_t column_get(int col, const ChannelRecord& ch)
{
    const GridColumn& c = CH_COLUMNS[col];
    if (c.frequency) return ch.*c.frequency;
    // A byte is 0 to 255, so -1 cannot be mistaken for a stored value. For a switched-off tone it
    // hides the index still held in the field, and column_set accepts the same -1 back.
    if (!c.field || (c.flag && !(ch.*c.flag))) return -1;
    return ch.*c.field;
}

ChannelRecord column_with(int col, const ChannelRecord& ch, std::int32_t value)
{
    const GridColumn& c = CH_COLUMNS[col];
    // Work is done on a copy, so a value can be tried and shown without touching the caller's
    // record.
    ChannelRecord with = ch;
    if (c.frequency) {
        with.*c.frequency = value;
        return with;
    }
    if (!c.field) return with;
    // Index 0 is a real tone or code and turns the flag on; a negative value turns it off.
    if (c.flag) with.*c.flag = value >= 0 ? 1 : 0;
    // With a negative value the byte keeps its old index, so switching a tone off in the copy does
    // not lose which tone it was.
    if (value >= 0) with.*c.field = static_cast<std::uint8_t>(value);
    return with;
}

Refusal column_set(int col, ChannelRecord& ch, std::int32_t value)
{
    const GridColumn& c = CH_COLUMNS[col];
    // Asked before the range, so a value that is also out of range is reported as not applicable,
    // and a rule does not run on a column its modes exclude.
    if (!column_applies(col, ch)) return Refusal::NOT_APPLICABLE;
    // Frequency rows have no `field` and skip this test; their limits are left to the rule, which
    // is given BAND.
    if (c.field) {
        // For cdec the accepted values are -1 to CTC_COUNT - 1; for micctrl, which has no flag,
        // they are 1 to 3 and -1 is refused.
        const int lowest = c.flag ? -1 : c.lo;   // -1: the flag off
        if (value < lowest || value > c.hi) return Refusal::OUT_OF_RANGE;
    }
    // A rule does the storing itself, and its answer goes back unchanged; the plain store below is
    // not reached.
    if (c.set) return c.set(ch, value);
    if (!c.field) return Refusal::OUT_OF_RANGE;   // the channel number: no editor sets it
    // Nothing is lost in the cast: the range test has passed, and the highest `hi` of the rows
    // without a rule that use plain numbers is 255, for sqlofst.
    ch.*c.field = static_cast<std::uint8_t>(value);
    return Refusal::NONE;
}

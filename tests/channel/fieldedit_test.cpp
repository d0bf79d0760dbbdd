// The option columns 7 to 24 driven through the editor loop: steps and toggles with their
// conditions, the ZEPO and master/slave choices with their side effects, the squelch offset
// entry, and what an erased channel does with each key.
#include "grid_fixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// The step table also sends a bare 0x0020, which must toggle a field just as this key does.
constexpr std::uint16_t SPACE = KEY_SPACE;
std::uint16_t ch(char c) { return kbd_char_code(c); }

// Column indices of the grid.
enum Col {
    // Numbering runs on from 7 without gaps, so ZEPOINT is 8, SQLOFST 11, TXPWRLV 16 and MSTSLV
    // 24. The order has to match CH_COLUMNS, because all_columns() indexes that table with these
    // values and go_to() counts cursor steps towards them.
    ZEPOMODE = 7, ZEPOINT, DCSTYPE, DDECTYPE, SQLOFST, ENCRYPT, WIDE, MOD, MBLMON, TXPWRLV, TRUNK,
    CBLIP, MBLMIC, MICCTRL, EXTCTRL, PRITMR, MTONE, MSTSLV,
};

// Holds the navigation apart from the test parameter, so that both the table-driven FieldEdit and
// the plain screen tests below can use it.
class FieldEditScreen : public GridTest {
protected:
    // Scripts the cursor keys from the loop's start (channel 0, column 0) to column `col` of
    // channel `row`: down to channel `via`, right along it (jumping what it skips), then down.
    static void go_to(int col, int row, int via)
    {
        // The loop starts on channel 0, so `via` presses reach channel `via` while the cursor is
        // still in column 0.
        for (int i = 0; i < via; ++i) kbd_script_key(KEY_DOWN);
        int x = 0;
        // Ends when the cursor has reached `col`. The limit of 26 presses, one for each column,
        // stops the search when `col` is skipped on this channel and could not be reached by going
        // round. The assertion leaves just this function, so the calling test carries on after it
        // fails.
        for (int presses = 0; x != col; ++presses) {
            ASSERT_LT(presses, 26) << "column " << col << " is skipped on channel " << via;
            // Follows the editor's own move to the right: one column on, 25 wrapping to 0, and on
            // again past skipped cells. One press may therefore cover several columns: with ZEPO
            // off, column 8 is skipped and a single press goes from 7 to 9. The skip test reads
            // the model at scripting time, so a case's set-up must have run before go_to().
            do x = x + 1 == 26 ? 0 : x + 1;
            while (chdata_skip(x, via));
            kbd_script_key(KEY_RIGHT);
        }
        // Moving down reaches a cell that moving right would jump over. The cases named "still"
        // use this: they go right along channel 0, where the field applies, then down to channel
        // 1, where it does not.
        for (int i = via; i < row; ++i) kbd_script_key(KEY_DOWN);
    }
};

// One run of the loop: set the model up, move to the cell, type; then every channel must equal
// its state after set-up with the expected changes made to channel `row`. Set-ups hold only
// states that the encoding at the loop's start leaves as they are.
struct KeyCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within its suite.
    std::string name;
    int col;
    int row;
    int via;                            // channel the cursor moves right along; -1: `row`
    // A plain function pointer, so the lambdas in the tables cannot capture anything. The model is
    // changed when the test runs, not when the table is built; nullptr keeps the fixture's
    // defaults.
    void (*setup)();
    // Sent in order once the cursor stands on the cell.
    std::vector<std::uint16_t> keys;
    void (*expect)(ChannelRecord& ch);  // the changes to channel `row`; nullptr: none
    // Its length also sets how many characters are read from the screen, so trailing spaces count,
    // and a text shorter than the cell checks just the beginning.
    const char* cell;                   // the cell's text afterwards; nullptr: not checked
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The fields in which two records differ, for the failure message.
std::string differences(const ChannelRecord& got, const ChannelRecord& want)
{
    // Stays empty when the listed fields agree.
    std::string out;
    // Both values are passed as long, so one lambda serves fields of different integer types and
    // prints bytes as numbers rather than characters.
    auto field = [&](const char* name, long a, long b) {
        if (a != b) out += std::string(" ") + name + "=" + std::to_string(a) + " (want " + std::to_string(b) + ")";
    };
#define FIELD(f) field(#f, got.f, want.f)
    // Equality is decided by the record's own operator==, not by this list. A field added to
    // ChannelRecord needs an entry here too, or a mismatch in it would be reported without a name.
    FIELD(erased); FIELD(chno); FIELD(trunk); FIELD(cblip); FIELD(mblmon); FIELD(mblmic); FIELD(micctrl);
    FIELD(dcstype); FIELD(ddectype); FIELD(mstslv); FIELD(extctrl); FIELD(pritmr); FIELD(mtone);
    FIELD(zepomode); FIELD(zepoint); FIELD(txpwrlv); FIELD(cdec); FIELD(cdec_tone); FIELD(ddec);
    FIELD(ddec_code); FIELD(cenc); FIELD(cenc_tone); FIELD(denc); FIELD(denc_code); FIELD(rxf); FIELD(txf);
    FIELD(wide); FIELD(encrypt); FIELD(mod); FIELD(rxmark); FIELD(reserved); FIELD(sqlofst); FIELD(msdcs);
#undef FIELD
    return out;
}

class FieldEdit : public FieldEditScreen, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FieldEdit, ChangesExactlyTheExpectedFields)
{
    const KeyCase& c = GetParam();
    // Set-up comes before the copy below, so the values it stores are part of the expected state
    // and not counted as changes.
    if (c.setup) c.setup();
    ChannelRecord want[NUM_CHANNELS];
    for (int i = 0; i < NUM_CHANNELS; ++i) want[i] = CHDATA[i];
    // Applied to the copy of the edited channel alone; the other channels must come out as they
    // were after set-up.
    if (c.expect) c.expect(want[c.row]);

    go_to(c.col, c.row, c.via < 0 ? c.row : c.via);
    for (auto key : c.keys) kbd_script_key(key);
    // Looked at before quitting: the quit question encodes the image, which normalises the model.
    ChannelRecord got[NUM_CHANNELS];
    // Filled in by the check, which runs inside run_cedit(). Capturing these locals by reference
    // works because that call returns before this function does.
    std::string cell;
    kbd_script_check([&] {
        for (int i = 0; i < NUM_CHANNELS; ++i) got[i] = CHDATA[i];
        if (c.cell) cell = cell_of(c.col, c.row, static_cast<int>(std::string(c.cell).size()));
    });
    run_cedit({});

    // Covers the whole table and not just the edited row, so a key that writes to a neighbouring
    // channel fails as well.
    for (int i = 0; i < NUM_CHANNELS; ++i)
        EXPECT_TRUE(got[i] == want[i]) << "channel index " << i << ":" << differences(got[i], want[i]);
    if (c.cell) {
        EXPECT_EQ(cell, c.cell);
    }
}

// clang-format off
const KeyCase STEP_CASES[] = {
    {"dcstype_space_toggles", DCSTYPE, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.dcstype = 1; }, " B "},
    {"any_key_with_space_character", DCSTYPE, 0, -1, nullptr, {0x0020}, [](ChannelRecord& c) { c.dcstype = 1; }, " B "},
    {"ddectype_toggles_back", DDECTYPE, 0, -1, nullptr, {SPACE, SPACE}, nullptr, "Fixed"},
    {"ddectype_to_auto", DDECTYPE, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.ddectype = 1; }, "Auto "},
    {"encrypt_on", ENCRYPT, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.encrypt = 1; }, "on "},
    {"toggle_of_even_value_gives_1", ENCRYPT, 0, -1, [] { CHDATA[0].encrypt = 2; }, {SPACE},
     [](ChannelRecord& c) { c.encrypt = 1; }, "on "},
    {"toggle_of_odd_value_gives_0", TRUNK, 0, -1, [] { CHDATA[0].trunk = 3; }, {SPACE},
     [](ChannelRecord& c) { c.trunk = 0; }, "off"},
    {"wide_to_narrow", WIDE, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.wide = 0; }, " N "},
    {"mod_to_mono", MOD, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.mod = 0; }, "Mono"},
    {"mblmon_on", MBLMON, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.mblmon = 1; }, "on "},
    {"trunk_on", TRUNK, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.trunk = 1; }, "on "},
    {"cblip_on", CBLIP, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.cblip = 1; }, "on "},
    {"mblmic_on", MBLMIC, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.mblmic = 1; }, "on "},

    {"txpwr_space_on_0_wraps_to_3", TXPWRLV, 0, -1, [] { CHDATA[0].txpwrlv = 0; }, {SPACE},
     [](ChannelRecord& c) { c.txpwrlv = 3; }, "0.5"},
    {"txpwr_space_steps_power_up", TXPWRLV, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.txpwrlv = 2; }, "1.0"},
    {"txpwr_bs_on_3_wraps_to_0", TXPWRLV, 0, -1, nullptr, {KEY_BS}, [](ChannelRecord& c) { c.txpwrlv = 0; }, "5.0"},
    {"txpwr_bs_steps_power_down", TXPWRLV, 0, -1, [] { CHDATA[0].txpwrlv = 1; }, {KEY_BS},
     [](ChannelRecord& c) { c.txpwrlv = 2; }, "1.0"},
    {"pritmr_space_on_12_wraps_to_0", PRITMR, 0, -1, [] { CHDATA[0].pritmr = 12; }, {SPACE},
     [](ChannelRecord& c) { c.pritmr = 0; }, "0.00"},
    {"pritmr_bs_on_0_wraps_to_12", PRITMR, 0, -1, nullptr, {KEY_BS}, [](ChannelRecord& c) { c.pritmr = 12; }, "3.00"},
    {"pritmr_space_steps_a_quarter", PRITMR, 0, -1, [] { CHDATA[0].pritmr = 5; }, {SPACE},
     [](ChannelRecord& c) { c.pritmr = 6; }, "1.50"},
    {"pritmr_above_12_comes_back", PRITMR, 0, -1, [] { CHDATA[0].pritmr = 14; }, {SPACE},
     [](ChannelRecord& c) { c.pritmr = 0; }, "0.00"},
    {"micctrl_ext_to_int", MICCTRL, 0, -1, [] { CHDATA[0].micctrl = 1; }, {SPACE},
     [](ChannelRecord& c) { c.micctrl = 2; }, "Int "},
    {"micctrl_int_to_both", MICCTRL, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.micctrl = 3; }, "both"},
    {"micctrl_both_to_ext", MICCTRL, 0, -1, [] { CHDATA[0].micctrl = 3; }, {SPACE},
     [](ChannelRecord& c) { c.micctrl = 1; }, "Ext "},
    {"micctrl_stored_0_steps_to_1", MICCTRL, 0, -1, [] { CHDATA[0].micctrl = 0; }, {SPACE},
     [](ChannelRecord& c) { c.micctrl = 1; }, "Ext "},
    {"extctrl_cycles_off_rx_on_off", EXTCTRL, 0, -1, [] { CHDATA[0].extctrl = 0; }, {SPACE, SPACE, SPACE},
     [](ChannelRecord& c) { c.extctrl = 0; }, "off"},
    {"extctrl_off_to_rx", EXTCTRL, 0, -1, [] { CHDATA[0].extctrl = 0; }, {SPACE},
     [](ChannelRecord& c) { c.extctrl = 1; }, "rx "},
    {"extctrl_on_to_off", EXTCTRL, 0, -1, nullptr, {SPACE}, [](ChannelRecord& c) { c.extctrl = 0; }, "off"},

    // Conditional fields: the cursor reaches the cell along a channel where it applies.
    {"zepoint_toggles_with_zepo_tx", ZEPOINT, 0, -1, [] { CHDATA[0].zepomode = 2; }, {SPACE},
     [](ChannelRecord& c) { c.zepoint = 1; }, "25"},
    {"zepoint_toggles_with_zepo_trx", ZEPOINT, 0, -1, [] { CHDATA[0].zepomode = 3; CHDATA[0].zepoint = 1; }, {SPACE},
     [](ChannelRecord& c) { c.zepoint = 0; }, "55"},
    {"zepoint_still_with_zepo_rx", ZEPOINT, 1, 0,
     [] { CHDATA[0].zepomode = 2; CHDATA[1].erased = 0; CHDATA[1].zepomode = 1; }, {SPACE}, nullptr, "\xF9\xF9"},
    {"mtone_toggles_with_lktn", MTONE, 0, -1, [] { CHDATA[0].mstslv = 2; }, {SPACE},
     [](ChannelRecord& c) { c.mtone = 0; }, " 832.5"},
    {"mtone_still_with_morva", MTONE, 1, 0,
     [] { CHDATA[0].mstslv = 2; CHDATA[1].erased = 0; CHDATA[1].mstslv = 1; }, {SPACE}, nullptr, nullptr},
    {"mtone_still_with_master_slave_off", MTONE, 1, 0,
     [] { CHDATA[0].mstslv = 2; CHDATA[1].erased = 0; }, {SPACE}, nullptr, nullptr},

    // Squelch offset: steps and the typed entry.
    {"sqlofst_space_on_255_wraps_to_0", SQLOFST, 0, -1, [] { CHDATA[0].sqlofst = 255; }, {SPACE},
     [](ChannelRecord& c) { c.sqlofst = 0; }, "  0"},
    {"sqlofst_bs_on_0_wraps_to_255", SQLOFST, 0, -1, nullptr, {KEY_BS}, [](ChannelRecord& c) { c.sqlofst = 255; }, "255"},
    {"sqlofst_space_steps_up", SQLOFST, 0, -1, [] { CHDATA[0].sqlofst = 9; }, {SPACE},
     [](ChannelRecord& c) { c.sqlofst = 10; }, " 10"},
    {"sqlofst_7_enter", SQLOFST, 0, -1, nullptr, {ch('7'), KEY_ENTER}, [](ChannelRecord& c) { c.sqlofst = 7; }, "  7"},
    {"sqlofst_two_digits_right_aligned", SQLOFST, 0, -1, nullptr, {ch('4'), ch('2'), KEY_ENTER},
     [](ChannelRecord& c) { c.sqlofst = 42; }, " 42"},
    {"sqlofst_999_limited_to_255", SQLOFST, 0, -1, nullptr, {ch('9'), ch('9'), ch('9'), KEY_ENTER},
     [](ChannelRecord& c) { c.sqlofst = 255; }, "255"},
    {"sqlofst_1234_keeps_last_three", SQLOFST, 0, -1, nullptr, {ch('1'), ch('2'), ch('3'), ch('4'), KEY_ENTER},
     [](ChannelRecord& c) { c.sqlofst = 234; }, "234"},
    {"sqlofst_5_bs_enter_gives_0", SQLOFST, 0, -1, [] { CHDATA[0].sqlofst = 42; }, {ch('5'), KEY_BS, KEY_ENTER},
     [](ChannelRecord& c) { c.sqlofst = 0; }, "  0"},
    {"sqlofst_bs_retypes_a_place", SQLOFST, 0, -1, nullptr, {ch('1'), ch('2'), KEY_BS, ch('5'), KEY_ENTER},
     [](ChannelRecord& c) { c.sqlofst = 15; }, " 15"},
    {"sqlofst_bs_at_first_place_cancels", SQLOFST, 0, -1, [] { CHDATA[0].sqlofst = 42; }, {ch('5'), KEY_BS, KEY_BS},
     nullptr, " 42"},
    {"sqlofst_esc_cancels", SQLOFST, 0, -1, [] { CHDATA[0].sqlofst = 42; }, {ch('1'), ch('2'), KEY_ESC}, nullptr, " 42"},
    {"sqlofst_f8_cancels", SQLOFST, 0, -1, [] { CHDATA[0].sqlofst = 42; }, {ch('1'), KEY_F8}, nullptr, " 42"},
    {"sqlofst_f1_keeps_the_entry", SQLOFST, 0, -1, nullptr, {ch('1'), KEY_F1, KEY_ESC, ch('2'), KEY_ENTER},
     [](ChannelRecord& c) { c.sqlofst = 12; }, " 12"},
    {"sqlofst_letters_ignored_in_entry", SQLOFST, 0, -1, nullptr, {ch('1'), ch('x'), ch('.'), ch('2'), KEY_ENTER},
     [](ChannelRecord& c) { c.sqlofst = 12; }, " 12"},
    {"sqlofst_digit_restores_and_opens", SQLOFST, 1, -1, nullptr, {ch('4'), ch('2'), KEY_ENTER},
     [](ChannelRecord& c) { c.erased = 0; c.sqlofst = 42; }, " 42"},
    {"sqlofst_digit_restores_even_when_cancelled", SQLOFST, 1, -1, [] { CHDATA[1].sqlofst = 9; }, {ch('4'), KEY_ESC},
     [](ChannelRecord& c) { c.erased = 0; }, "  9"},
};

// The first space already shows the next choice, Enter accepts it, and Esc or F8 brings the old
// one back. Accepting ZEPO with receive (1 or 3) turns cdec off and ddec on; with transmit (2 or
// 3) it does the same to cenc and denc. Either one clears MORVA (1) but leaves LkTn (2), while off
// touches nothing else. Accepting counts even when the value is unchanged: from 1, four spaces
// pass 2, 3 and 0 back to 1, and Enter still moves the decoder to DCS.
const KeyCase SELECTION_CASES[] = {
    {"zepo_esc_undoes_the_cycle", ZEPOMODE, 0, -1, nullptr, {SPACE, SPACE, SPACE, SPACE, KEY_ESC}, nullptr, "off"},
    {"zepo_f8_undoes", ZEPOMODE, 0, -1, nullptr, {SPACE, KEY_F8}, nullptr, "off"},
    {"zepo_rx_switches_decoder_to_dcs_and_drops_morva", ZEPOMODE, 0, -1,
     [] { CHDATA[0].cdec = 1; CHDATA[0].mstslv = 1; CHDATA[0].cenc = 1; }, {SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.zepomode = 1; c.cdec = 0; c.ddec = 1; c.mstslv = 0; }, "rx "},
    {"zepo_tx_switches_encoder_to_dcs", ZEPOMODE, 0, -1, [] { CHDATA[0].cenc = 1; CHDATA[0].cdec = 1; },
     {SPACE, SPACE, KEY_ENTER}, [](ChannelRecord& c) { c.zepomode = 2; c.cenc = 0; c.denc = 1; }, "tx "},
    {"zepo_trx_switches_both_sides", ZEPOMODE, 0, -1, [] { CHDATA[0].cdec = 1; CHDATA[0].cenc = 1; },
     {SPACE, SPACE, SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.zepomode = 3; c.cdec = 0; c.ddec = 1; c.cenc = 0; c.denc = 1; }, "trx"},
    {"zepo_reaccepted_reapplies", ZEPOMODE, 0, -1, [] { CHDATA[0].zepomode = 1; CHDATA[0].cdec = 1; },
     {SPACE, SPACE, SPACE, SPACE, KEY_ENTER}, [](ChannelRecord& c) { c.cdec = 0; c.ddec = 1; }, "rx "},
    {"zepo_lktn_coexists", ZEPOMODE, 0, -1, [] { CHDATA[0].mstslv = 2; }, {SPACE, SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.zepomode = 2; c.denc = 1; }, "tx "},
    {"zepo_off_keeps_dcs_codes", ZEPOMODE, 0, -1, [] { CHDATA[0].zepomode = 3; CHDATA[0].ddec = CHDATA[0].denc = 1; },
     {SPACE, KEY_ENTER}, [](ChannelRecord& c) { c.zepomode = 0; }, "off"},
    {"zepo_off_keeps_morva", ZEPOMODE, 0, -1, [] { CHDATA[0].mstslv = 1; }, {SPACE, SPACE, SPACE, SPACE, KEY_ENTER},
     nullptr, "off"},
    {"zepo_out_of_range_steps_to_off", ZEPOMODE, 0, -1, [] { CHDATA[0].zepomode = 7; }, {SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.zepomode = 0; }, "off"},
    {"zepo_f1_keeps_the_loop", ZEPOMODE, 0, -1, nullptr, {SPACE, KEY_F1, KEY_ESC, SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.zepomode = 2; c.denc = 1; }, "tx "},
    {"morva_clears_zepo_and_keeps_forced_encoder", MSTSLV, 0, -1, [] { CHDATA[0].zepomode = 2; CHDATA[0].denc = 1; },
     {SPACE, KEY_ENTER}, [](ChannelRecord& c) { c.mstslv = 1; c.zepomode = 0; }, "MORVA"},
    {"lktn_keeps_zepo", MSTSLV, 0, -1, [] { CHDATA[0].zepomode = 2; }, {SPACE, SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.mstslv = 2; }, "LkTn "},
    {"mstslv_cycle_back_to_off", MSTSLV, 0, -1, [] { CHDATA[0].mstslv = 2; }, {SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.mstslv = 0; }, "off  "},
    {"mstslv_esc_undoes", MSTSLV, 0, -1, nullptr, {SPACE, SPACE, KEY_ESC}, nullptr, "off  "},
    {"mstslv_out_of_range_steps_to_off", MSTSLV, 0, -1, [] { CHDATA[0].mstslv = 9; }, {SPACE, KEY_ENTER},
     [](ChannelRecord& c) { c.mstslv = 0; }, "off  "},
};
// clang-format on

// Every column with the keys it takes.
struct ColumnKeys {
    int col;
    const char* name;
    // Keys that change a live channel's field or restore an erased one. The squelch offset's
    // digits are left out, since they also open an entry; the step table covers them.
    std::vector<std::uint16_t> accepted;
};

std::vector<ColumnKeys> all_columns()
{
    std::vector<ColumnKeys> columns;
    for (int col = ZEPOMODE; col <= MSTSLV; ++col) {
        std::vector<std::uint16_t> accepted = {SPACE};
        // These three hold a number that backspace steps backwards. The other columns toggle or
        // cycle with space alone.
        if (col == SQLOFST || col == TXPWRLV || col == PRITMR) accepted.push_back(KEY_BS);
        // The table's key goes into the generated test names, so it has to be usable in a
        // GoogleTest name.
        columns.push_back({col, CH_COLUMNS[col].key, accepted});
    }
    return columns;
}

// ZEPO tx makes the interval column reachable, LkTn the master tone (the two cannot be stored
// together: the image keeps only the ZEPO mode).
void zepo_tx() { CHDATA[0].zepomode = 2; }
void lktn() { CHDATA[0].mstslv = 2; }

// Sends the ignored keys one after another to a live cell in a single test per column. With no
// expected change, a key that altered the model would show up as a difference.
std::vector<KeyCase> ignored_key_cases()
{
    std::vector<KeyCase> cases;
    for (const auto& c : all_columns()) {
        std::vector<std::uint16_t> keys = {ch('a'), ch('Z'), KEY_ENTER, KEY_ESC, KEY_TAB, KEY_DEL, ch('.')};
        // On the squelch offset a digit would open the entry, and the keys after it would go
        // there.
        if (c.col != SQLOFST) keys.push_back(ch('5'));
        // A single accepted key means space alone, so backspace has to be ignored as well.
        if (c.accepted.size() == 1) keys.push_back(KEY_BS);
        // The set-up makes the column reachable for go_to(): the master tone needs LkTn and the
        // interval needs ZEPO tx. The remaining columns work with either.
        cases.push_back({std::string("ignores_other_keys_") + c.name, c.col, 0, -1, c.col == MTONE ? lktn : zepo_tx,
                         keys, nullptr, nullptr});
    }
    return cases;
}

// An erased channel comes back with its old values on an accepted key, and only then; other
// keys leave it erased.
std::vector<KeyCase> erased_cases()
{
    std::vector<KeyCase> cases;
    // Channel index 1 is erased by default. The values are chosen to differ from the defaults, so
    // a restore that reset the record would be noticed.
    auto old_values = [] {
        CHDATA[1].zepomode = 2;
        CHDATA[1].sqlofst = 9;
    };
    for (const auto& c : all_columns()) {
        // A separate test for each accepted key, because a second key would already act on a live
        // channel. The first must not step the field: the squelch offset stays 9 for both space
        // and backspace. The cursor moves along the erased channel itself, so even the master tone
        // has to be reachable there although master/slave is off.
        for (auto key : c.accepted)
            cases.push_back({std::string("erased_") + c.name + (key == KEY_BS ? "_bs" : "_space") + "_only_restores",
                             c.col, 1, -1, old_values, {key}, [](ChannelRecord& r) { r.erased = 0; }, nullptr});
        std::vector<std::uint16_t> ignored = {ch('a'), KEY_ENTER, KEY_ESC};
        // A digit on the squelch offset restores the channel and opens the entry, so it is no
        // ignored key there.
        if (c.col != SQLOFST) ignored.push_back(ch('5'));
        // The single dash compares just the first character, which fits the erased text of every
        // column whatever its width.
        cases.push_back({std::string("erased_") + c.name + "_ignored_keys_keep_it_erased", c.col, 1, -1, old_values,
                         ignored, nullptr, "-"});
    }
    return cases;
}

// Without this the tests would be numbered by their position in the table, and adding a case would
// rename those after it.
std::string case_name(const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; }

// The four suites run the same test body; the prefix keeps their names apart, so a case name has
// to be unique only within its own table.
INSTANTIATE_TEST_SUITE_P(Steps, FieldEdit, ::testing::ValuesIn(STEP_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Selections, FieldEdit, ::testing::ValuesIn(SELECTION_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(IgnoredKeys, FieldEdit, ::testing::ValuesIn(ignored_key_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Erased, FieldEdit, ::testing::ValuesIn(erased_cases()), case_name);

// The selection cell while the loop runs: blinking value, its own key help and bar.
struct SelectionScreen {
    const char* name;
    int col;
    int x;                                // screen column of the cell
    const char* help_line;                // second key-help line during the loop
    // One full round from the default. The last text is the starting value again, which shows that
    // the choice wraps.
    std::vector<const char*> texts;       // shown after each space
    const char* after;                    // the cell after Esc
};

TEST_F(FieldEditScreen, SelectionBlinksTheChoiceInTheCell)
{
    const SelectionScreen cases[] = {
        {"zepo", ZEPOMODE, 51, "[SPACE] Select ZEPO Mode", {"rx ", "tx ", "trx", "off"}, "off"},
        {"master/slave", MSTSLV, 67, "[SPACE] Select Master/Slave mode", {"MORVA", "LkTn ", "off  "}, "off  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one test, so the model is reset by hand; the fixture does that only
        // between tests.
        init_chdata();
        go_to(c.col, 0, 0);
        // The texts of a case are padded to the same width, so this one length serves for all of
        // them.
        const int width = static_cast<int>(std::string(c.after).size());
        for (const char* text : c.texts) {
            kbd_script_key(SPACE);
            // `text` and `width` are copied because the check runs later, in run_cedit(), when
            // these loop variables are gone. `c` may be a reference, since it refers into `cases`,
            // which outlives the run.
            kbd_script_check([&c, text, width] {
                EXPECT_EQ(cells(c.x, 8, width), text);
                for (int i = 0; i < width; ++i) EXPECT_EQ(con_cell(c.x + i, 8).attr, ATTR_BLINK);
                EXPECT_EQ(cells(42, 2, 10), "[Esc] Undo");
                EXPECT_EQ(cells(42, 3, static_cast<int>(std::string(c.help_line).size())), c.help_line);
                EXPECT_EQ(cells(42, 4, 22), "[Enter] Accept Entry  ");
                EXPECT_EQ(cells(2, 25, 4), "Help");
                EXPECT_EQ(cells(72, 25, 4), "Undo");
            });
        }
        kbd_script_key(KEY_ESC);
        kbd_script_check([&c, width] {
            EXPECT_EQ(cells(c.x, 8, width), c.after);
            // Reverse instead of blinking shows that Esc ended the selection and returned control
            // to the grid.
            EXPECT_EQ(con_cell(c.x, 8).attr, ATTR_REVERSE);   // the loop's cursor again
        });
        // Taken after the scripting but before the run: so far the keys are just queued and the
        // model is untouched.
        ChannelRecord before = CHDATA[0];
        run_cedit({});
        EXPECT_TRUE(CHDATA[0] == before);
    }
}

// The selection reads with the command wait: keys typed ahead while the cell was drawn are
// dropped, so a burst of spaces counts as one step.
TEST_F(FieldEditScreen, SelectionDropsKeysTypedAhead)
{
    go_to(ZEPOMODE, 0, 0);
    // Three counted steps would give trx (3); the expected 1 is rx, the result of a single step.
    kbd_script_typeahead({SPACE, SPACE, SPACE});
    // Scripted apart from the burst, because typed ahead it would be dropped along with the
    // surplus spaces.
    kbd_script_key(KEY_ENTER);
    run_cedit({});
    EXPECT_EQ(CHDATA[0].zepomode, 1);
}

// The squelch entry reads with the plain wait: what was typed ahead is all taken.
TEST_F(FieldEditScreen, SquelchEntryKeepsKeysTypedAhead)
{
    go_to(SQLOFST, 0, 0);
    // The first digit opens the entry and is its first character. If the wait dropped keys here,
    // the 2 and Enter would be lost and 12 could not be stored.
    kbd_script_typeahead({ch('1'), ch('2'), KEY_ENTER});
    run_cedit({});
    EXPECT_EQ(CHDATA[0].sqlofst, 12);
}

TEST_F(FieldEditScreen, SquelchEntryShowsTheTypedPlaces)
{
    struct Shown {
        char key;
        const char* text;
        int cursor_x;
    };
    // Digits fill the cell from the left, and the cursor stands on the next free place: column 72
    // after one digit, 73 after two. It stays on 73, the last place, when the cell is full. A
    // fourth digit then pushes out the first, so 123 followed by 4 shows 234.
    const Shown steps[] = {{'1', "1  ", 72}, {'2', "12 ", 73}, {'3', "123", 73}, {'4', "234", 73}};
    go_to(SQLOFST, 0, 0);
    for (const auto& s : steps) {
        kbd_script_key(ch(s.key));
        // `s` is copied, so the check does not depend on the loop variable when it runs later.
        kbd_script_check([s] {
            EXPECT_EQ(cells(71, 8, 3), s.text);
            // The entry is drawn in the normal attribute, not in the reverse of the grid's cursor,
            // and the screen cursor marks the place instead.
            EXPECT_EQ(con_cell(71, 8).attr, ATTR_NORMAL);
            EXPECT_EQ(con_wherex(), s.cursor_x);
            EXPECT_EQ(con_wherey(), 8);
            EXPECT_EQ(con_get_cursor_shape(), 1);
            EXPECT_EQ(cells(42, 2, 33), "[Esc] Undo  [BS] Delete character");
            EXPECT_EQ(cells(42, 3, 21), "0...9 Enter character");
            EXPECT_EQ(cells(72, 25, 4), "Undo");
        });
    }
    // The entry is full, so backspace removes the digit under the cursor: 234 becomes 23 and the
    // cursor stays on column 73, now an empty place.
    kbd_script_key(KEY_BS);
    kbd_script_check([] {
        EXPECT_EQ(cells(71, 8, 3), "23 ");
        EXPECT_EQ(con_wherex(), 73);
    });
    kbd_script_key(KEY_ENTER);
    kbd_script_check([] {
        // Once accepted, the number is drawn by the grid again, right-aligned, and the cursor
        // shape goes back from 1 to 0.
        EXPECT_EQ(cells(71, 8, 3), " 23");
        EXPECT_EQ(con_get_cursor_shape(), 0);
    });
    run_cedit({});
    EXPECT_EQ(CHDATA[0].sqlofst, 23);
}

}  // namespace

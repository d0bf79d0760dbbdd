// The form mechanism through the three real forms: the cursor walk, each field's entry with its
// completion and limits, and one radio write per stored value in the factory forms.
#include <ostream>
#include <string>

#include "radio/model.h"
#include "settings_fixture.h"

namespace {

// ---- Cursor walk ----

struct WalkCase {
    const char* name;
    const Form* form;
    // Start and target are positions in the form's field table. Headings and placeholders count as
    // positions too, although the cursor never stops on them.
    int from;
    std::uint16_t key;
    int to;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// No fixture is needed: form_step works out the target from the form, the position and the key,
// and returns it.
class CursorWalk : public ::testing::TestWithParam<WalkCase> {};

// Left and Right follow the table order and skip what cannot be edited: Right from 0 of the common
// form gives 2, as 1 is a heading. Up and Down stay in a column and go on to the neighbouring one
// at its end, so Down from 14 gives 5, the top of column 1. Past the last field the walk wraps to
// the first.
TEST_P(CursorWalk, LandsOnTheNextField)
{
    const WalkCase& c = GetParam();
    EXPECT_EQ(form_step(*c.form, c.from, c.key), c.to);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, CursorWalk, ::testing::Values(
    WalkCase{"common_right_skips_heading",       &COMMON_FORM_DEF,   0,  KEY_RIGHT, 2},
    WalkCase{"common_right_skips_placeholder",   &COMMON_FORM_DEF,   2,  KEY_RIGHT, 4},
    WalkCase{"common_right_to_timer",            &COMMON_FORM_DEF,   4,  KEY_RIGHT, 5},
    WalkCase{"common_left_wraps_to_last",        &COMMON_FORM_DEF,   0,  KEY_LEFT,  15},
    WalkCase{"common_up_wraps_to_last",          &COMMON_FORM_DEF,   0,  KEY_UP,    15},
    WalkCase{"common_up_from_top_of_column_1",   &COMMON_FORM_DEF,   5,  KEY_UP,    14},
    WalkCase{"common_down_to_top_of_column_1",   &COMMON_FORM_DEF,   14, KEY_DOWN,  5},
    WalkCase{"common_down_wraps_to_first",       &COMMON_FORM_DEF,   15, KEY_DOWN,  0},
    WalkCase{"enviro_up_wraps",                  &ENVIRO_FORM_DEF,   0,  KEY_UP,    9},
    WalkCase{"enviro_down_wraps",                &ENVIRO_FORM_DEF,   9,  KEY_DOWN,  0},
    WalkCase{"enviro_down_skips_heading",        &ENVIRO_FORM_DEF,   0,  KEY_DOWN,  2},
    WalkCase{"enviro_up_skips_heading",          &ENVIRO_FORM_DEF,   5,  KEY_UP,    3},
    WalkCase{"txp_right_high_to_low",            &TXPLEVEL_FORM_DEF, 4,  KEY_RIGHT, 6},
    WalkCase{"txp_right_low_to_watt_row_0",      &TXPLEVEL_FORM_DEF, 6,  KEY_RIGHT, 16},
    WalkCase{"txp_left_watt_row_0_to_low",       &TXPLEVEL_FORM_DEF, 16, KEY_LEFT,  6},
    WalkCase{"txp_up_wraps_to_last",             &TXPLEVEL_FORM_DEF, 4,  KEY_UP,    31},
    WalkCase{"txp_up_from_top_of_column_2",      &TXPLEVEL_FORM_DEF, 6,  KEY_UP,    29},
    WalkCase{"txp_up_from_first_high_byte",      &TXPLEVEL_FORM_DEF, 17, KEY_UP,    28},
    WalkCase{"txp_down_skips_headings",          &TXPLEVEL_FORM_DEF, 28, KEY_DOWN,  17},
    WalkCase{"txp_down_wraps_past_heading",      &TXPLEVEL_FORM_DEF, 31, KEY_DOWN,  4},
    WalkCase{"txp_down_in_watt_column",          &TXPLEVEL_FORM_DEF, 20, KEY_DOWN,  24}
));
// clang-format on

// ---- Entries of each field ----

struct FieldCase {
    const char* name;
    std::uint16_t (*form)();
    // Changes the model before the form opens, for example to select the other band; nullptr keeps
    // the defaults.
    void (*setup)();
    std::vector<std::uint16_t> keys;   // from the form's start field; Esc closing the form follows
    // Looks at the model after the form has closed. A plain function pointer, so the lambdas in
    // the table cannot capture anything.
    bool (*check)();
    // Zero for the common form, whose values are stored in the model only. The other two forms
    // write once for each stored value, even when that value moves its partner as well.
    int writes;                        // radio writes the keys cause
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Runs a whole form for each case, with the simulated radio of the fixture counting the writes.
class FieldEntry : public SettingsTest, public ::testing::WithParamInterface<FieldCase> {};

// Numbers outside a field's range are either limited or refused. The master interval turns 50 into
// 120 and 999 into 300, and a timer entry of 99999 is stored as 65535. A VHF squelch frequency of
// 175.0 is refused and leaves the old 1630 in place, with no write. Frequencies and watts are held
// in tenths, so 6.0 W is 60 and is limited to 50.
TEST_P(FieldEntry, StoresWhatItsEntryAllows)
{
    const FieldCase& c = GetParam();
    DEALER = FACTORY = 1;
    // Runs after the two flags are set and before the form opens, so the form starts from the
    // changed values.
    if (c.setup) c.setup();
    script(c.keys);
    // Closes the form. When a case cancels an entry with Esc, that key ends only the entry, so
    // this one is still needed.
    kbd_script_key(KEY_ESC);
    c.form();
    // A leftover key would mean that the form closed earlier than the case intended, and the
    // checks below would then judge the wrong run.
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_TRUE(c.check());
    // One write per step, not per visit to a field: Space three times and Backspace once take the
    // hysteresis from 10 to 13 and back to 12, which makes four writes. Cancelled entries and
    // ignored keys add none.
    EXPECT_EQ(radio.sim.writes, c.writes);
}

// Short names that keep the key lists in the table readable. Text in those lists stands for one
// key per character.
constexpr std::uint16_t L = KEY_LEFT, R = KEY_RIGHT, D = KEY_DOWN, SP = KEY_SPACE, BS = KEY_BS, EN = KEY_ENTER;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, FieldEntry, ::testing::Values(
    FieldCase{"try_counter_zero_stores_1", edit_common, nullptr, keys({L, L, L, "0", EN}),
              [] { return TRYCNT == 1; }, 0},
    FieldCase{"timer_five_nines_stores_65535", edit_common, nullptr, keys({R, R, R, "99999", EN}),
              [] { return ETXTIME == 65535; }, 0},
    FieldCase{"timer_keeps_last_five_digits", edit_common, nullptr, keys({R, R, R, "123456", EN}),
              [] { return ETXTIME == 23456; }, 0},
    FieldCase{"timer_ignores_space_bs_letters", edit_common, nullptr, keys({R, R, R, SP, BS, "a"}),
              [] { return ETXTIME == 200; }, 0},
    FieldCase{"timer_entry_cancelled", edit_common, nullptr, keys({R, R, R, "12", KEY_ESC, "3", BS, BS}),
              [] { return ETXTIME == 200; }, 0},
    FieldCase{"master_interval_50_stores_120", edit_common, nullptr, keys({L, "50", EN}),
              [] { return MSTINT == 120; }, 0},
    FieldCase{"master_interval_999_stores_300", edit_common, nullptr, keys({L, "999", EN}),
              [] { return MSTINT == 300; }, 0},
    FieldCase{"master_interval_in_range", edit_common, nullptr, keys({L, "250", EN}),
              [] { return MSTINT == 250; }, 0},
    FieldCase{"toggles_flip_with_space_and_bs", edit_common, nullptr, keys({SP, R, BS, R, SP, SP}),
              [] { return PTT1 == 0 && PTT2 == 0 && PREEMP == 0; }, 0},
    FieldCase{"serial_padded_with_blanks", edit_enviro, nullptr, keys({"12345", EN}),
              [] { return std::string(SERIAL) == "12345     "; }, 1},
    FieldCase{"serial_entry_cancelled", edit_enviro, nullptr, keys({"12", KEY_F8}),
              [] { return std::string(SERIAL) == "1234567890"; }, 0},
    FieldCase{"vhf_squelch_175_refused", edit_enviro, [] { BAND = 1; }, keys({D, "1750", EN, SP}),
              [] { return SQFHI[1] == 1630 && SQFLW[1] == 1605; }, 0},
    FieldCase{"vhf_squelch_174_accepted", edit_enviro, [] { BAND = 1; }, keys({D, "1740", EN}),
              [] { return SQFHI[1] == 1740 && SQFLW[1] == 1605 && SQFHI[0] == 5000; }, 1},
    FieldCase{"squelch_one_digit_is_400_refused", edit_enviro, nullptr, keys({D, "4", EN, SP}),
              [] { return SQFHI[0] == 5000; }, 0},
    FieldCase{"squelch_high_below_low_sets_both", edit_enviro, [] { SQFLW[0] = 4800; }, keys({D, "46", EN}),
              [] { return SQFHI[0] == 4600 && SQFLW[0] == 4600; }, 1},
    FieldCase{"squelch_low_above_high_sets_both", edit_enviro, nullptr, keys({D, D, "5100", EN}),
              [] { return SQFHI[0] == 5100 && SQFLW[0] == 5100; }, 1},
    FieldCase{"threshold_255_space_wraps_to_0", edit_enviro, [] { SQTHI[0] = 255; }, keys({KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, SP}),
              [] { return SQTHI[0] == 0; }, 1},
    FieldCase{"hysteresis_0_bs_wraps_to_255", edit_enviro, [] { SQHSTL[0] = 0; }, keys({KEY_UP, BS}),
              [] { return SQHSTL[0] == 255; }, 1},
    FieldCase{"every_step_is_one_write", edit_enviro, nullptr, keys({KEY_UP, SP, SP, SP, BS}),
              [] { return SQHSTL[0] == 12; }, 4},
    FieldCase{"level_entry_above_255_stores_255", edit_enviro, nullptr, keys({KEY_UP, KEY_UP, "300", EN}),
              [] { return SQADJL[0] == 255; }, 1},
    FieldCase{"level_entry_one_digit", edit_enviro, nullptr, keys({KEY_UP, KEY_UP, "7", EN}),
              [] { return SQADJL[0] == 7; }, 1},
    FieldCase{"level_other_keys_no_write", edit_enviro, nullptr, keys({KEY_UP, "a", L, R, EN}),
              [] { return SQHSTL[0] == 10; }, 0},
    FieldCase{"watt_60_limited_to_50", edit_txplevel, [] { TXPWR[0] = 10; }, keys({R, R, "6.0", EN}),
              [] { return TXPWR[0] == 50; }, 1},
    FieldCase{"watt_point_5", edit_txplevel, nullptr, keys({R, R, ".5", EN}),
              [] { return TXPWR[0] == 5; }, 1},
    FieldCase{"watt_point_only_stores_2", edit_txplevel, nullptr, keys({R, R, ".", EN}),
              [] { return TXPWR[0] == 2; }, 1},
    FieldCase{"watt_cancelled", edit_txplevel, nullptr, keys({R, R, "1", BS, BS}),
              [] { return TXPWR[0] == 50; }, 0},
    FieldCase{"watt_shared_by_both_bands", edit_txplevel, [] { BAND = 1; }, keys({R, R, D, "1", EN}),
              [] { return TXPWR[1] == 10; }, 1},
    FieldCase{"power_byte_of_current_band_only", edit_txplevel, [] { BAND = 1; }, keys({R, R, R, SP}),
              [] { return TPLHI[4] == 126 && TPLHI[0] == 90; }, 1},
    FieldCase{"power_byte_entry", edit_txplevel, nullptr, keys({L, "42", EN}),
              [] { return TPLLW[3] == 42; }, 1},
    FieldCase{"tx_power_high_below_low", edit_txplevel, nullptr, keys({"4500", EN}),
              [] { return TXPFHI[0] == 4500 && TXPFLW[0] == 4500; }, 1},
    FieldCase{"tx_power_low_above_high", edit_txplevel, nullptr, keys({R, "5050", EN}),
              [] { return TXPFHI[0] == 5050 && TXPFLW[0] == 5050; }, 1}
));
// clang-format on

class FormScreen : public SettingsTest {};

// The low frequency may not lie above the high one, so storing 510.0 as the low value raises the
// high value from 500.0 to 510.0. The test makes sure that the changed partner is redrawn at once,
// although the cursor is not on it.
TEST_F(FormScreen, PartnerFrequencyIsRedrawnWhenItFollows)
{
    FACTORY = DEALER = 1;
    // Two steps down from the serial number reach the low frequency. The digits 5100 need no
    // point, since the entry steps over it.
    script(keys({KEY_DOWN, KEY_DOWN, "5100", KEY_ENTER}));
    // Queued before the closing Esc, so it sees the form still open after the entry has been
    // stored.
    kbd_script_check([] {
        EXPECT_EQ(con_text(13, 11, 16), "High:   510.0MHz");
        // The partner keeps the reverse attribute of a field that is not current; redrawing it
        // must not make it look selected.
        EXPECT_EQ(con_cell(21, 11).attr, ATTR_REVERSE);
        EXPECT_EQ(con_text(13, 12, 16), "Low:    510.0MHz");
        EXPECT_EQ(con_cell(21, 12).attr, ATTR_NORMAL);   // the current field
    });
    kbd_script_key(KEY_ESC);
    edit_enviro();
}

}  // namespace

// The TX power level form: the two TX power frequencies of the current band and its table of power
// setting bytes, four power rows by three frequency columns, headed by the watts of each row (one
// set for both bands). Like the hardware environment, only factory mode edits, with write-through.
#include <cstdint>

#include "settings/editors.h"
#include "settings/fields.h"

namespace {

// Shared by the two frequency fields and the four watt fields, whose values are typed with a
// decimal point.
const KeyHelp KEYHELP_DECIMAL = {{"~[Esc]~ Return to Hardware Editor", "~0...9~, ~[.]~ Enter character", ""}};
// For the twelve power setting bytes, which can be stepped as well as typed.
const KeyHelp KEYHELP_BYTE = {
    {"~[Esc]~ Return to Hardware Editor", "~[SPACE]~, ~[BS]~ Increment/Decrement", "~0...9~ Input value"}};
const KeyHelp KEYHELP_VIEW = {{"~[Esc]~ Return to Hardware Editor", "", ""}};

// The row is a template argument because an edit function in a FORM_FIELD receives nothing but the
// key. Each power row therefore gets a function of its own, and the table has to pair edit_watt<N>
// with dsp_watt<N> for the cursor to change the value it stands on.
template <int ROW>
void edit_watt(std::uint16_t key)
{
    const std::int16_t v = input_watt(key);
    // A key that does not open the entry ends here just as a cancelled entry does: TXPWR stays as
    // it was, SENDREQ is not raised and no radio write is asked for.
    if (v < 0) return;
    // The value is in tenths of a watt, so 2.5 W is stored as 25. The highest entry, 50, fits the
    // byte, and the negative cancel result must be sorted out before the cast, which would turn -1
    // into 255.
    TXPWR[ROW] = static_cast<std::uint8_t>(v);
    // Without this flag the new watts would stay in memory only, since the form writes the radio
    // only when it finds the flag set.
    SENDREQ = 1;
}

// clang-format off
const FORM_FIELD TXPLEVEL_FORM[32] = {
    {36, 11, dsp_heading,               nullptr,                                 "Tx Power Freuency     ", nullptr},
    {44, 11, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {54, 11, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {64, 11, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {38, 12, dsp_band_freq<TXPFHI>,     edit_freq_pair<TXPFHI, TXPFLW, true>,    "High: ",                 &KEYHELP_DECIMAL},
    {44, 12, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {54, 12, dsp_band_freq<TXPFLW>,     edit_freq_pair<TXPFHI, TXPFLW, false>,   "Low:  ",                 &KEYHELP_DECIMAL},
    {64, 12, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {36, 14, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {44, 14, dsp_heading,               nullptr,                                 "         B a n d",       nullptr},
    {54, 14, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {64, 14, nullptr,                   nullptr,                                 nullptr,                  nullptr},
    {36, 15, dsp_heading,               nullptr,                                 "Pwr",                    nullptr},
    {44, 15, dsp_heading,               nullptr,                                 " High",                  nullptr},
    {54, 15, dsp_heading,               nullptr,                                 " Middle",                nullptr},
    {64, 15, dsp_heading,               nullptr,                                 "  Low",                  nullptr},
    // Power rows 0 to 3: the watts, then the bytes of the High, Middle and Low columns.
    {36, 16, dsp_watt<0>,               edit_watt<0>,                            "",                       &KEYHELP_DECIMAL},
    {44, 16, dsp_power_level<TPLHI, 0>, edit_power_level<TPLHI, 0>,              "",                       &KEYHELP_BYTE},
    {54, 16, dsp_power_level<TPLMD, 0>, edit_power_level<TPLMD, 0>,              "",                       &KEYHELP_BYTE},
    {64, 16, dsp_power_level<TPLLW, 0>, edit_power_level<TPLLW, 0>,              "",                       &KEYHELP_BYTE},
    {36, 17, dsp_watt<1>,               edit_watt<1>,                            "",                       &KEYHELP_DECIMAL},
    {44, 17, dsp_power_level<TPLHI, 1>, edit_power_level<TPLHI, 1>,              "",                       &KEYHELP_BYTE},
    {54, 17, dsp_power_level<TPLMD, 1>, edit_power_level<TPLMD, 1>,              "",                       &KEYHELP_BYTE},
    {64, 17, dsp_power_level<TPLLW, 1>, edit_power_level<TPLLW, 1>,              "",                       &KEYHELP_BYTE},
    {36, 18, dsp_watt<2>,               edit_watt<2>,                            "",                       &KEYHELP_DECIMAL},
    {44, 18, dsp_power_level<TPLHI, 2>, edit_power_level<TPLHI, 2>,              "",                       &KEYHELP_BYTE},
    {54, 18, dsp_power_level<TPLMD, 2>, edit_power_level<TPLMD, 2>,              "",                       &KEYHELP_BYTE},
    {64, 18, dsp_power_level<TPLLW, 2>, edit_power_level<TPLLW, 2>,              "",                       &KEYHELP_BYTE},
    {36, 19, dsp_watt<3>,               edit_watt<3>,                            "",                       &KEYHELP_DECIMAL},
    {44, 19, dsp_power_level<TPLHI, 3>, edit_power_level<TPLHI, 3>,              "",                       &KEYHELP_BYTE},
    {54, 19, dsp_power_level<TPLMD, 3>, edit_power_level<TPLMD, 3>,              "",                       &KEYHELP_BYTE},
    {64, 19, dsp_power_level<TPLLW, 3>, edit_power_level<TPLLW, 3>,              "",                       &KEYHELP_BYTE},
};

// No command here opens another form, hence the null open pointers. F5 is limited to edit mode, so
// it does nothing outside factory mode. Esc and F3 go back one level, while F8 adds bit 0x80,
// which also closes the form this one was opened from.
const FormCommand TXPLEVEL_COMMANDS[] = {
    {KEY_ESC, FormAction::CLOSE,           nullptr, false},
    {KEY_F3,  FormAction::CLOSE,           nullptr, false},
    {KEY_F1,  FormAction::HELP,            nullptr, false},
    {KEY_F5,  FormAction::READ_RADIO,      nullptr, true},
    {KEY_F8,  FormAction::CLOSE_TO_CHEDIT, nullptr, false},
};
// clang-format on

}  // namespace

// The table has 32 entries in 4 columns, so 8 grid rows: the power rows are grid rows 4 to 7, and
// the Low byte of power row 2 is entry (4 + 2) x 4 + 3 = 27. The placeholders keep this arithmetic
// true; dropping one would shift every later entry into another column. The form starts on entry
// 4, the High frequency, because the entries before it cannot be edited. From there Right skips
// placeholder 5 and reaches entry 6, and Down passes 8 and 12 to reach 16. With -1 as the view
// field, nothing edits outside factory mode.
const Form TXPLEVEL_FORM_DEF = {
    TXPLEVEL_FORM, 4, 4,
    33, 9, 76, 21, " TX Power Level ",
    MOVES_ALL, true, factory_mode, -1,
    &LABELS_TXPOWER, &LABELS_TXPOWER, &KEYHELP_VIEW,
    "edit_enviro", TXPLEVEL_COMMANDS, nullptr,
};

// The signature matches FormCommand::open, so a command table can open this form directly. The
// result must be passed on unchanged, or the caller would miss bit 0x80 and stay open after F8.
std::uint16_t edit_txplevel() { return run_form(TXPLEVEL_FORM_DEF); }

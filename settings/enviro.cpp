// The hardware environment form (serial number and the squelch calibration of the current band)
// and the version box. Only factory mode edits here, and then every stored value is written to the
// radio at once.
#include <cstdint>

#include "platform/console.h"
#include "screen/frames.h"
#include "screen/saved.h"
#include "settings/editors.h"
#include "settings/fields.h"

namespace {

// These help texts follow the cursor: the field table points at one for each field that can be
// edited, and the form shows it when that field becomes current.
const KeyHelp KEYHELP_SERIAL = {{"~[Esc]~ Return to Common Editor", "~0...9~ Input Serial No.", ""}};
const KeyHelp KEYHELP_FREQ = {{"~[Esc]~ Return to Common Editor", "~0...9~, ~[.]~ Enter character", ""}};
const KeyHelp KEYHELP_LEVEL = {
    {"~[Esc]~ Return to Common Editor", "~[SPACE]~, ~[BS]~ Increment/Decrement", "~0...9~ Input value"}};
// Shown outside factory mode, where no field is current and so there is no field help to take.
const KeyHelp KEYHELP_VIEW = {{"~[Esc]~ Return to Common Editor", "", ""}};

// clang-format off
const FORM_FIELD ENVIRO_FORM[10] = {
    {10,  8, dsp_serial,             input_serial,                         "Serial No.: ",           &KEYHELP_SERIAL},
    {10, 10, dsp_heading,            nullptr,                              "Squelch Frequency     ", nullptr},
    {13, 11, dsp_band_freq<SQFHI>,   edit_freq_pair<SQFHI, SQFLW, true>,   "High:   ",               &KEYHELP_FREQ},
    {13, 12, dsp_band_freq<SQFLW>,   edit_freq_pair<SQFHI, SQFLW, false>,  "Low:    ",               &KEYHELP_FREQ},
    {10, 14, dsp_heading,            nullptr,                              "Squelch Threshold     ", nullptr},
    {13, 15, dsp_band_level<SQTHI>,  edit_band_level<SQTHI>,               "High:   ",               &KEYHELP_LEVEL},
    {13, 16, dsp_band_level<SQTMD>,  edit_band_level<SQTMD>,               "Middle: ",               &KEYHELP_LEVEL},
    {13, 17, dsp_band_level<SQTLW>,  edit_band_level<SQTLW>,               "Low:    ",               &KEYHELP_LEVEL},
    {10, 19, dsp_band_level<SQADJL>, edit_band_level<SQADJL>,              "Squelch W/N Adj.:   ",   &KEYHELP_LEVEL},
    {10, 20, dsp_band_level<SQHSTL>, edit_band_level<SQHSTL>,              "Squelch Hysteresis: ",   &KEYHELP_LEVEL},
};

// The last column marks a command as available in edit mode alone. Reading the radio is such a
// command; elsewhere F5 finds no entry and does nothing.
const FormCommand ENVIRO_COMMANDS[] = {
    {KEY_ESC, FormAction::CLOSE,           nullptr,       false},
    {KEY_F2,  FormAction::CLOSE,           nullptr,       false},
    {KEY_F1,  FormAction::HELP,            nullptr,       false},
    {KEY_F3,  FormAction::OPEN,            edit_txplevel, false},
    {KEY_F5,  FormAction::READ_RADIO,      nullptr,       true},
    {KEY_F7,  FormAction::OPEN,            dsp_version,   false},
    {KEY_F8,  FormAction::CLOSE_TO_CHEDIT, nullptr,       false},
};
// clang-format on

}  // namespace

// One column of fields, so Up and Down are enough to move. The -1 is the current field outside
// factory mode: none is highlighted and no key reaches an edit function. There is no closing check
// here; a band changed by a radio read is caught when the common form closes.
const Form ENVIRO_FORM_DEF = {
    ENVIRO_FORM, 1, 0,
    7, 6, 40, 22, " HARDWARE ENVIRONMENT ",
    MOVES_UP_DOWN, true, factory_mode, -1,
    &LABELS_ENVIRO_FACTORY, &LABELS_ENVIRO, &KEYHELP_VIEW,
    "edit_enviro", ENVIRO_COMMANDS, nullptr,
};

std::uint16_t edit_enviro() { return run_form(ENVIRO_FORM_DEF); }

// Shows the version box until Esc or F8. VERINFO holds the version times 100, so 104 prints as
// 1.04.
std::uint16_t dsp_version()
{
    // Must come before the drawing: it keeps the cells underneath and sets the full-screen window
    // that the positions below count from.
    SavedArea* area = save_text(27, 11, 53, 17);
    dsp_box(27, 11, 53, 17, 1, 0);
    con_gotoxy(30, 11);
    con_puts(" Version Info ");
    con_gotoxy(30, 13);
    con_puts("Radio Name : KMT-2600");
    con_gotoxy(30, 15);
    con_printf("ROM Version :   %2d.%02d", VERINFO / 100, VERINFO % 100);
    // The key labels and help are replaced and not put back here; the form that opened the box
    // draws both again after its OPEN command.
    dsp_funckey(LABELS_VERSION);
    dsp_keyhelp({{"~[Esc]~ Return to Hardware Editor", "", ""}});
    std::uint16_t key;
    do key = wait_command_key();
    while (key != KEY_ESC && key != KEY_F8);
    load_text(area);
    // F8 closes the whole chain: the bit makes the environment form close, and its result then
    // closes the common form.
    return key == KEY_F8 ? FORM_TO_CHEDIT : 0;
}

// The common data form: PTT states, emphasis, external audio levels, the band, the PC's COM port
// and the trunking timers. Edits in dealer and factory mode; otherwise only the port switches.
#include <algorithm>
#include <cstdint>

#include "link/pc98sys.h"
#include "screen/saved.h"
#include "settings/editors.h"
#include "settings/fields.h"

namespace {

const KeyHelp KEYHELP_TOGGLE = {{"~[Esc]~ Return to Ch Editor", "~[SPACE]~ Increment or Toggle", "~[BS]~ Decrement or Toggle"}};
const KeyHelp KEYHELP_TIMER = {{"~[Esc]~ Return to Ch Editor", "~0...9~ Enter character.", ""}};
const KeyHelp KEYHELP_PORT_ONLY = {{"~[Esc]~ Return to Ch Editor", "", ""}};

// The port is a setting of the PC side: the old one is closed (and its device released for other
// programs) and the new one opened at once; whether it opens is found out by the next exchange.
void edit_com_port(std::uint16_t key)
{
    if (!key_is_space(key) && key != KEY_BS) return;
    rs232c_close_port();
    COM_PORT = static_cast<std::int16_t>(1 - COM_PORT);
    rs232c_open_port();
}

void edit_mstint(std::uint16_t key)
{
    if (const std::int32_t v = input_value(key, 3)) MSTINT = static_cast<std::int16_t>(std::clamp(v, MSTINT_LOWEST, MSTINT_HIGHEST));
}

}  // namespace

// clang-format off
const FORM_FIELD COMMON_FORM[16] = {
    {17, 12, dsp_pair<LOW_HIGH, PTT1>,     edit_toggle<PTT1>,    "PTT1 State:     ",      &KEYHELP_TOGGLE},
    {41, 12, dsp_heading,                  nullptr,              "<Trunking Data>",       nullptr},
    {17, 13, dsp_pair<LOW_HIGH, PTT2>,     edit_toggle<PTT2>,    "PTT2 State:     ",      &KEYHELP_TOGGLE},
    {41, 13, nullptr,                      nullptr,              nullptr,                 nullptr},
    {17, 14, dsp_pair<OFF_ON, PREEMP>,     edit_toggle<PREEMP>,  "Pre-Emphasis:   ",      &KEYHELP_TOGGLE},
    {41, 14, dsp_millis<ETXTIME>,          edit_timer<ETXTIME>,  "E-TX Time:         ",   &KEYHELP_TIMER},
    {17, 15, dsp_pair<OFF_ON, DEEMP>,      edit_toggle<DEEMP>,   "De-Emphasis:    ",      &KEYHELP_TOGGLE},
    {41, 15, dsp_millis<PTT2DT>,           edit_timer<PTT2DT>,   "PTT2 Detect Time:  ",   &KEYHELP_TIMER},
    {17, 16, dsp_pair<LOW_HIGH, EXTMCLV>,  edit_toggle<EXTMCLV>, "EXT MIC Level:  ",      &KEYHELP_TOGGLE},
    {41, 16, dsp_millis<CWAIT>,            edit_timer<CWAIT>,    "Connect Wait Time: ",   &KEYHELP_TIMER},
    {17, 17, dsp_pair<LOW_HIGH, EXTMDLV>,  edit_toggle<EXTMDLV>, "EXT MOD Level:  ",      &KEYHELP_TOGGLE},
    {41, 17, dsp_millis<PTTWAIT>,          edit_timer<PTTWAIT>,  "Waiting Time:      ",   &KEYHELP_TIMER},
    {17, 18, dsp_pair<UHF_VHF, BAND>,      edit_toggle<BAND>,    "Band:           ",      &KEYHELP_TOGGLE},
    {41, 18, dsp_count<TRYCNT>,            edit_timer<TRYCNT>,   "Try Counter:       ",   &KEYHELP_TIMER},
    {17, 19, dsp_pair<COM_PORTS, COM_PORT>, edit_com_port,       "COM Port:       ",      &KEYHELP_TOGGLE},
    {41, 19, dsp_seconds<MSTINT>,          edit_mstint,          "Master Interval:     ", &KEYHELP_TIMER},
};

const FormCommand COMMON_COMMANDS[] = {
    {KEY_ESC, FormAction::CLOSE,     nullptr,     false},
    {KEY_F8,  FormAction::CLOSE,     nullptr,     false},
    {KEY_F1,  FormAction::HELP,      nullptr,     false},
    {KEY_F2,  FormAction::OPEN,      edit_enviro, false},
    {KEY_F7,  FormAction::DATA_DUMP, nullptr,     false},
};
// clang-format on

namespace {

std::uint8_t OPENING_BAND = 0;

int dealer_or_factory() { return DEALER || FACTORY; }

// The band decides the range of every channel frequency, so a change (also one brought by a read
// from the radio in the hardware environment form) stands only when the user accepts that the
// channel frequencies go back to the band default.
std::uint16_t band_check(std::uint16_t result)
{
    if (BAND == OPENING_BAND) return result;
    if (check_box("NOTE!! Changing the band invalidate all channel frequencies. These will be changed to "
                  "the band default. ok?",
                  2))
        return result | FORM_BAND_CHANGED;
    BAND = OPENING_BAND;
    return result;
}

}  // namespace

const Form COMMON_FORM_DEF = {
    COMMON_FORM, 2, 0,
    15, 10, 70, 21, " EDIT COMMON DATA ",
    MOVES_ALL, false, dealer_or_factory, 14,
    &LABELS_COMMON, &LABELS_COMMON, &KEYHELP_PORT_ONLY,
    "edit_common", COMMON_COMMANDS, band_check,
};

std::uint16_t edit_common()
{
    OPENING_BAND = BAND;
    return run_form(COMMON_FORM_DEF);
}

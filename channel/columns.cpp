// The grid's column table and the formatters of its cells.
#include "channel/columns.h"

#include <cstdio>
#include <cstring>

#include "channel/editors.h"
#include "radio/chrules.h"
#include "radio/tables.h"

namespace {

// Writes exactly `width` characters of `value` and the NUL.
void copy(char* text, const char* value, int width)
{
    std::memcpy(text, value, static_cast<std::size_t>(width));
    text[width] = '\0';
}

// Frequencies show as MHz to 10 Hz; the last hertz digit is never shown.
void freq_text(std::int32_t f, char* text)
{
    std::snprintf(text, CELL_TEXT, "%03ld.%05ld", static_cast<long>(f / 1000000), static_cast<long>(f % 1000000 / 10));
}

void onoff_text(std::uint8_t flag, char* text) { copy(text, ONOFF_STR[flag & 1], 3); }

using Ch = const ChannelRecord&;

void v_chno(Ch ch, char* t) { std::snprintf(t, CELL_TEXT, "%02d", ch.chno % 100); }
void v_rxf(Ch ch, char* t) { freq_text(ch.rxf, t); }
void v_txf(Ch ch, char* t) { freq_text(ch.txf, t); }
void v_cdec(Ch ch, char* t) { copy(t, ch.cdec ? CTC_STR[ch.cdec_tone % CTC_COUNT] : "off  ", 5); }
void v_ddec(Ch ch, char* t) { copy(t, ch.ddec ? DCS_STR[ch.ddec_code % DCS_COUNT] : "off", 3); }
void v_cenc(Ch ch, char* t) { copy(t, ch.cenc ? CTC_STR[ch.cenc_tone % CTC_COUNT] : "off  ", 5); }
void v_denc(Ch ch, char* t) { copy(t, ch.denc ? DCS_STR[ch.denc_code % DCS_COUNT] : "off", 3); }

void v_zepomode(Ch ch, char* t)
{
    static const char* const TEXT[4] = {"off", "rx ", "tx ", "trx"};
    copy(t, ch.zepomode <= ZEPO_TRX ? TEXT[ch.zepomode] : "off", 3);
}

void v_zepoint(Ch ch, char* t) { copy(t, ch.zepoint ? "25" : "55", 2); }
void v_dcstype(Ch ch, char* t) { copy(t, ch.dcstype ? " B " : " A ", 3); }
void v_ddectype(Ch ch, char* t) { copy(t, ch.ddectype ? "Auto " : "Fixed", 5); }
void v_sqlofst(Ch ch, char* t) { std::snprintf(t, CELL_TEXT, "%3d", ch.sqlofst); }
void v_encrypt(Ch ch, char* t) { onoff_text(ch.encrypt, t); }
void v_wide(Ch ch, char* t) { copy(t, ch.wide ? " W " : " N ", 3); }
void v_mod(Ch ch, char* t) { copy(t, ch.mod ? "Mix " : "Mono", 4); }
void v_mblmon(Ch ch, char* t) { onoff_text(ch.mblmon, t); }

void v_txpwrlv(Ch ch, char* t)
{
    int power = TXPWR[txpwr_level(ch)];
    std::snprintf(t, CELL_TEXT, "%01d.%01d", power / 10 % 10, power % 10);
}

void v_trunk(Ch ch, char* t) { onoff_text(ch.trunk, t); }
void v_cblip(Ch ch, char* t) { onoff_text(ch.cblip, t); }
void v_mblmic(Ch ch, char* t) { onoff_text(ch.mblmic, t); }
void v_micctrl(Ch ch, char* t) { copy(t, ch.micctrl == 3 ? "both" : ch.micctrl == 2 ? "Int " : "Ext ", 4); }
void v_extctrl(Ch ch, char* t) { copy(t, ch.extctrl == 2 ? "on " : ch.extctrl == 1 ? "rx " : "off", 3); }

// Quarter seconds: bits 2-3 are the seconds, bits 0-1 the quarters.
void v_pritmr(Ch ch, char* t) { std::snprintf(t, CELL_TEXT, "%01d.%02d", (ch.pritmr >> 2) & 3, (ch.pritmr & 3) * 25); }

void v_mtone(Ch ch, char* t)
{
    int tone = MTONEFQ[ch.mtone & 1];
    std::snprintf(t, CELL_TEXT, "%4d.%01d", tone / 10 % 10000, tone % 10);
}

void v_mstslv(Ch ch, char* t)
{
    copy(t, ch.mstslv == MSTSLV_MORVA ? "MORVA" : ch.mstslv == MSTSLV_LKTN ? "LkTn " : "off  ", 5);
}

void v_msdcs(Ch ch, char* t) { copy(t, DCS_STR[ch.msdcs % DCS_COUNT], 3); }

constexpr KeyHelp KEYHELP_FREQ = {"~[SPACE]~ Erase/Restore Channel", "~0...9~ Input Frequency",
                                  "~[.]~ Enter 100kHz Digit..."};
constexpr KeyHelp KEYHELP_FIRST_FREQ = {"", "~0...9~ Input Frequency", "~[.]~ Enter 100kHz Digit..."};

}  // namespace

// clang-format off
constexpr GridColumn CH_COLUMNS[GRID_COLUMNS] = {
    // key       position width erased      applies          formatter    repair          help key               editor
    //   key help, key help on channel 1
    {"chno",        3,  2, "--",        nullptr,         v_chno,      nullptr,        "chedit_chno",         edit_chno,
        {"~[SPACE]~ Erase/Restore Channel", "", ""}, &KEYHELP_BLANK},
    {"rxf",         7,  9, "---.-----", nullptr,         v_rxf,       nullptr,        "chedit_rxf",          edit_rxf,
        KEYHELP_FREQ, &KEYHELP_FIRST_FREQ},
    {"txf",        18,  9, "---.-----", nullptr,         v_txf,       nullptr,        "chedit_txf",          edit_txf,
        KEYHELP_FREQ, &KEYHELP_FIRST_FREQ},
    {"cdec",       29,  5, "---.-",     cdec_applies,    v_cdec,      nullptr,        "chedit_cdec",         edit_cdec,
        {"~[SPACE]~ CTCSS Decoder ON/OFF", "~0...9~ ~[.]~ Input Frequency", "~[Enter]~ Display Tone List"}, nullptr},
    {"ddec",       35,  3, "---",       own_dcs_applies, v_ddec,      nullptr,        "chedit_ddec",         edit_ddec,
        {"~[SPACE]~ DCS Decoder ON/OFF", "~0...7~ Input Code", "~[Enter]~ Display Code List"}, nullptr},
    {"cenc",       40,  5, "---.-",     cenc_applies,    v_cenc,      nullptr,        "chedit_cenc",         edit_cenc,
        {"~[SPACE]~ CTCSS Encoder ON/OFF", "~0...9~, ~[.]~ Input Frequency", "~[Enter]~ Display Tone List"}, nullptr},
    {"denc",       46,  3, "---",       own_dcs_applies, v_denc,      nullptr,        "chedit_denc",         edit_denc,
        {"~[SPACE]~ DCS Encoder ON/OFF", "~0...7~ Input Code", "~[Enter]~ Display Code List"}, nullptr},
    {"zepomode",   51,  3, "---",       nullptr,         v_zepomode,  nullptr,        "chedit_zepomode",     edit_zepomode,
        {"~[SPACE]~ Select ZEPO Mode", "", ""}, nullptr},
    {"zepoint",    55,  2, "--",        zepoint_applies, v_zepoint,   nullptr,        "chedit_zepoint",      edit_zepoint,
        {"~[SPACE]~ Toggle ZEPO Tx Interval", "        25sec/55sec", ""}, nullptr},
    {"dcstype",    59,  3, "---",       nullptr,         v_dcstype,   nullptr,        "chedit_dcstype",      edit_dcstype,
        {"~[SPACE]~ Toggle DCS Type A/B", "", ""}, nullptr},
    {"ddectype",   64,  5, "-----",     nullptr,         v_ddectype,  nullptr,        "chedit_ddectype",     edit_ddectype,
        {"~[SPACE]~ Toggle DCS Dec Type", "        Auto/Fixed", ""}, nullptr},
    {"sqlofst",    71,  3, "---",       nullptr,         v_sqlofst,   nullptr,        "chedit_sqlofst",      edit_sqlofst,
        {"~[SPACE]~ Increment Level", "~[BS]~ Decrement Level", "~0...9~ Input Level"}, nullptr},
    {"encrypt",    76,  3, "---",       nullptr,         v_encrypt,   nullptr,        "chedit_encrypt",      edit_encrypt,
        {"~[SPACE]~ Toggle Encryption ON/OFF", "", ""}, nullptr},
    {"wide",       81,  3, "---",       nullptr,         v_wide,      nullptr,        "chedit_wide",         edit_wide,
        {"~[SPACE]~ Toggle FM mode Wide/Narrow", "", ""}, nullptr},
    {"mod",        86,  4, "----",      nullptr,         v_mod,       nullptr,        "chedit_mod",          edit_mod,
        {"~[SPACE]~ Toggle MOD input Mix/Mono", "", ""}, nullptr},
    {"mblmon",     92,  3, "---",       nullptr,         v_mblmon,    nullptr,        "chedit_mblmon",       edit_mblmon,
        {"~[SPACE]~ Toggle MBL Monitor ON/OFF", "", ""}, nullptr},
    {"txpwrlv",    97,  3, "---",       nullptr,         v_txpwrlv,   repair_txpwrlv, "chedit_txpwrlv",      edit_txpwrlv,
        {"~[SPACE]~, ~[BS]~ Select Tx Power.", "", ""}, nullptr},
    {"trunk",     102,  3, "---",       nullptr,         v_trunk,     nullptr,        "chedit_trunk",        edit_trunk,
        {"~[SPACE]~ Toggle Trunking ON/OFF", "", ""}, nullptr},
    {"cblip",     107,  3, "---",       nullptr,         v_cblip,     nullptr,        "chedit_cblip",        edit_cblip,
        {"~[SPACE]~ Toggle Courtesy Blip ON/OFF", "", ""}, nullptr},
    {"mblmic",    112,  3, "---",       nullptr,         v_mblmic,    nullptr,        "chedit_mblmic",       edit_mblmic,
        {"~[SPACE]~ Toggle MBL Mic ON/OFF", "", ""}, nullptr},
    {"micctrl",   117,  4, "----",      nullptr,         v_micctrl,   nullptr,        "chedit_micctrl",      edit_micctrl,
        {"~[SPACE]~ Toggle Mic Control", "        External/Internal/Both", ""}, nullptr},
    {"extctrl",   122,  3, "---",       nullptr,         v_extctrl,   nullptr,        "chedit_extctrl",      edit_extctrl,
        {"~[SPACE]~ Select Ext.Radio Control", "", ""}, nullptr},
    {"pritmr",    127,  4, "-.--",      nullptr,         v_pritmr,    nullptr,        "chedit_pritmr",       edit_pritmr,
        {"~[SPACE]~, ~[BS]~ Select Priority Timer", "", ""}, nullptr},
    {"mtone",     133,  6, "----.-",    mtone_applies,   v_mtone,     nullptr,        "chedit_mtone",        edit_mtone,
        {"~[SPACE]~ Select Master Tone", "", ""}, nullptr},
    {"mstslv",    141,  5, "-----",     nullptr,         v_mstslv,    nullptr,        "chedit_mstslv",       edit_mstslv,
        {"~[SPACE]~ Select Master/Slave mode", "", ""}, nullptr},
    {"msdcs",     148,  3, "---",       msdcs_applies,   v_msdcs,     nullptr,        "chedit_msdcs",        edit_msdcs,
        {"~0...7~ Input Code", "~[Enter]~ Display Code List", ""}, nullptr},
};
// clang-format on

namespace {

// A row left out at the end would be zero-filled, a row out of place would break the order of
// the positions; neither compiles.
constexpr bool rows_complete_and_in_order()
{
    for (int col = 0; col < GRID_COLUMNS; ++col) {
        const GridColumn& c = CH_COLUMNS[col];
        if (!c.key || !c.erased_text || !c.dspfunc || !c.helpkey) return false;
        if (col > 0 && c.position <= CH_COLUMNS[col - 1].position) return false;
        if (c.width <= 0 || c.width >= CELL_TEXT) return false;
    }
    return true;
}
static_assert(rows_complete_and_in_order(), "CH_COLUMNS needs one complete row per grid column, in order");

}  // namespace

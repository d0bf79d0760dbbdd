// Drawing the channel grid from the column table: titles, cells, rows and the two halves.
#include "channel/cdisp.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "radio/tables.h"
#include "screen/frames.h"

namespace {

constexpr std::uint8_t DOT = 0xF9;
constexpr std::size_t CELL_TEXT = 16;   // room for any value text; the cell shows `width` of it   // code page 437 small centred dot: the field does not apply

// Frequencies show as MHz to 10 Hz; the last hertz digit is never shown.
void freq_text(std::int32_t f, char* text)
{
    std::snprintf(text, CELL_TEXT, "%03ld.%05ld", static_cast<long>(f / 1000000), static_cast<long>(f % 1000000 / 10));
}

void copy(char* text, const char* value, int width) { std::memcpy(text, value, static_cast<std::size_t>(width)); }

void v_chno(ChannelRecord& ch, char* t) { std::snprintf(t, CELL_TEXT, "%02d", ch.chno % 100); }
void v_rxf(ChannelRecord& ch, char* t) { freq_text(ch.rxf, t); }
void v_txf(ChannelRecord& ch, char* t) { freq_text(ch.txf, t); }
void v_cdec(ChannelRecord& ch, char* t) { copy(t, ch.cdec ? CTC_STR[ch.cdec_tone % CTC_COUNT] : "off  ", 5); }
void v_ddec(ChannelRecord& ch, char* t) { copy(t, ch.ddec ? DCS_STR[ch.ddec_code % DCS_COUNT] : "off", 3); }
void v_cenc(ChannelRecord& ch, char* t) { copy(t, ch.cenc ? CTC_STR[ch.cenc_tone % CTC_COUNT] : "off  ", 5); }
void v_denc(ChannelRecord& ch, char* t) { copy(t, ch.denc ? DCS_STR[ch.denc_code % DCS_COUNT] : "off", 3); }

void v_zepomode(ChannelRecord& ch, char* t)
{
    static const char* const TEXT[4] = {"off", "rx ", "tx ", "trx"};
    copy(t, ch.zepomode <= 3 ? TEXT[ch.zepomode] : "off", 3);
}

void v_zepoint(ChannelRecord& ch, char* t) { copy(t, ch.zepoint ? "25" : "55", 2); }
void v_dcstype(ChannelRecord& ch, char* t) { copy(t, ch.dcstype ? " B " : " A ", 3); }
void v_ddectype(ChannelRecord& ch, char* t) { copy(t, ch.ddectype ? "Auto " : "Fixed", 5); }
void v_sqlofst(ChannelRecord& ch, char* t) { std::snprintf(t, CELL_TEXT, "%3d", ch.sqlofst); }
void v_encrypt(ChannelRecord& ch, char* t) { copy(t, ONOFF_STR[ch.encrypt & 1], 3); }
void v_wide(ChannelRecord& ch, char* t) { copy(t, ch.wide ? " W " : " N ", 3); }
void v_mod(ChannelRecord& ch, char* t) { copy(t, ch.mod ? "Mix " : "Mono", 4); }
void v_mblmon(ChannelRecord& ch, char* t) { copy(t, ONOFF_STR[ch.mblmon & 1], 3); }

// Only an image can bring a level above 3; the power table has four entries.
void v_txpwrlv(ChannelRecord& ch, char* t)
{
    if (ch.txpwrlv > 3) ch.txpwrlv = 0;
    int power = TXPWR[ch.txpwrlv];
    std::snprintf(t, CELL_TEXT, "%01d.%01d", power / 10 % 10, power % 10);
}

void v_trunk(ChannelRecord& ch, char* t) { copy(t, ONOFF_STR[ch.trunk & 1], 3); }
void v_cblip(ChannelRecord& ch, char* t) { copy(t, ONOFF_STR[ch.cblip & 1], 3); }
void v_mblmic(ChannelRecord& ch, char* t) { copy(t, ONOFF_STR[ch.mblmic & 1], 3); }
void v_micctrl(ChannelRecord& ch, char* t) { copy(t, ch.micctrl == 3 ? "both" : ch.micctrl == 2 ? "Int " : "Ext ", 4); }
void v_extctrl(ChannelRecord& ch, char* t) { copy(t, ch.extctrl == 2 ? "on " : ch.extctrl == 1 ? "rx " : "off", 3); }

// Quarter seconds: bits 2-3 are the seconds, bits 0-1 the quarters.
void v_pritmr(ChannelRecord& ch, char* t) { std::snprintf(t, CELL_TEXT, "%01d.%02d", (ch.pritmr >> 2) & 3, (ch.pritmr & 3) * 25); }

void v_mtone(ChannelRecord& ch, char* t)
{
    int tone = MTONEFQ[ch.mtone & 1];
    std::snprintf(t, CELL_TEXT, "%4d.%01d", tone / 10 % 10000, tone % 10);
}

void v_mstslv(ChannelRecord& ch, char* t) { copy(t, ch.mstslv == 1 ? "MORVA" : ch.mstslv == 2 ? "LkTn " : "off  ", 5); }
void v_msdcs(ChannelRecord& ch, char* t) { copy(t, DCS_STR[ch.msdcs % DCS_COUNT], 3); }

// ZEPO takes a side over with DCS; MORVA master/slave replaces the channel's own DCS codes.
bool zepo_rx(const ChannelRecord& ch) { return ch.zepomode & 1; }
bool zepo_tx(const ChannelRecord& ch) { return ch.zepomode & 2; }
bool morva(const ChannelRecord& ch) { return ch.mstslv == 1; }
bool no_zepo_tx(const ChannelRecord& ch) { return ch.zepomode < 2; }
bool not_lktn(const ChannelRecord& ch) { return ch.mstslv != 2; }
bool not_morva(const ChannelRecord& ch) { return ch.mstslv != 1; }

const char* const TITLES[2][2] = {
    {"                            Decoders   Encoders   ZEPO   DCS  DDec   Sql Encry",
     " Ch  Rx Freq.   Tx Freq.   CTCSS DCS  CTCSS DCS  mod Int Type Type  Ofst ption"},
    {"          MOD   MBL  Tx  Trunk Cour MBL  MIC EXT.R Pri   Master Master/Slave  ",
     " Ch  W/N  In    Moni Pwr -ing  Blip MIC Ctrl Ctrl  Timer  Tone   Mode   DCS   "},
};

constexpr int RIGHT_SCROLL = 74;

void blank_run(int x, int y, int count)
{
    con_gotoxy(x, y);
    for (int i = 0; i < count; ++i) con_putch(' ');
}

}  // namespace

// clang-format off
const GridColumn CH_COLUMNS[GRID_COLUMNS] = {
    // key         position width erased       not applicable  value
    {"chno",        3,  2, "--",        nullptr,    v_chno},
    {"rxf",         7,  9, "---.-----", nullptr,    v_rxf},
    {"txf",        18,  9, "---.-----", nullptr,    v_txf},
    {"cdec",       29,  5, "---.-",     zepo_rx,    v_cdec},
    {"ddec",       35,  3, "---",       morva,      v_ddec},
    {"cenc",       40,  5, "---.-",     zepo_tx,    v_cenc},
    {"denc",       46,  3, "---",       morva,      v_denc},
    {"zepomode",   51,  3, "---",       nullptr,    v_zepomode},
    {"zepoint",    55,  2, "--",        no_zepo_tx, v_zepoint},
    {"dcstype",    59,  3, "---",       nullptr,    v_dcstype},
    {"ddectype",   64,  5, "-----",     nullptr,    v_ddectype},
    {"sqlofst",    71,  3, "---",       nullptr,    v_sqlofst},
    {"encrypt",    76,  3, "---",       nullptr,    v_encrypt},
    {"wide",       81,  3, "---",       nullptr,    v_wide},
    {"mod",        86,  4, "----",      nullptr,    v_mod},
    {"mblmon",     92,  3, "---",       nullptr,    v_mblmon},
    {"txpwrlv",    97,  3, "---",       nullptr,    v_txpwrlv},
    {"trunk",     102,  3, "---",       nullptr,    v_trunk},
    {"cblip",     107,  3, "---",       nullptr,    v_cblip},
    {"mblmic",    112,  3, "---",       nullptr,    v_mblmic},
    {"micctrl",   117,  4, "----",      nullptr,    v_micctrl},
    {"extctrl",   122,  3, "---",       nullptr,    v_extctrl},
    {"pritmr",    127,  4, "-.--",      nullptr,    v_pritmr},
    {"mtone",     133,  6, "----.-",    not_lktn,   v_mtone},
    {"mstslv",    141,  5, "-----",     nullptr,    v_mstslv},
    {"msdcs",     148,  3, "---",       not_morva,  v_msdcs},
};
// clang-format on

int grid_screen_column(int col)
{
    if (col == 0) return CH_COLUMNS[0].position;
    return CH_COLUMNS[col].position - SCROLL;
}

void dsp_title()
{
    con_window(1, 1, CON_COLS, CON_ROWS);
    con_set_attr(ATTR_BRIGHT);
    int half = EDITID == 1 ? 1 : 0;
    for (int line = 0; line < 2; ++line) {
        con_gotoxy(2, 6 + line);
        con_puts(TITLES[half][line]);
    }
}

void dsp_chdata(int col, int row, int highlight)
{
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= NUM_CHANNELS) return;
    con_set_attr(highlight ? ATTR_REVERSE : ATTR_NORMAL);
    const GridColumn& column = CH_COLUMNS[col];
    ChannelRecord& ch = CHDATA[row];
    char text[CELL_TEXT] = {};
    if (ch.erased) {
        std::memcpy(text, column.erased_text, static_cast<std::size_t>(column.width));
    } else if (column.not_applicable && column.not_applicable(ch)) {
        std::memset(text, DOT, static_cast<std::size_t>(column.width));
    } else {
        char value[CELL_TEXT] = {};
        column.value(ch, value);
        std::memcpy(text, value, static_cast<std::size_t>(column.width));
    }
    con_gotoxy(grid_screen_column(col), GRID_TOP_ROW + row);
    con_puts(text);
}

void dsp_chline(int row)
{
    if (row < 0 || row >= NUM_CHANNELS) return;
    if (EDITID == 1) {
        dsp_chdata(0, row, 0);
        for (int col = RTOP; col < GRID_COLUMNS; ++col) dsp_chdata(col, row, 0);
    } else {
        for (int col = 0; col <= LEND; ++col) dsp_chdata(col, row, 0);
    }
}

void dsp_chall()
{
    for (int row = 0; row < NUM_CHANNELS; ++row) dsp_chline(row);
}

void dsp_chleft()
{
    con_set_attr(ATTR_NORMAL);
    EDITID = 0;
    SCROLL = 0;
    dsp_chframe(0);
    dsp_title();
    con_set_attr(ATTR_NORMAL);
    for (int row = 0; row < NUM_CHANNELS; ++row) {
        blank_run(2, GRID_TOP_ROW + row, 74);
        for (int col = 0; col < RTOP; ++col) dsp_chdata(col, row, 0);
    }
}

void dsp_chright()
{
    con_set_attr(ATTR_NORMAL);
    EDITID = 1;
    SCROLL = RIGHT_SCROLL;
    dsp_chframe(1);
    dsp_title();
    con_set_attr(ATTR_NORMAL);
    for (int row = 0; row < NUM_CHANNELS; ++row) {
        blank_run(6, GRID_TOP_ROW + row, 74);
        dsp_chdata(0, row, 0);
        for (int col = RTOP; col < GRID_COLUMNS; ++col) dsp_chdata(col, row, 0);
    }
}

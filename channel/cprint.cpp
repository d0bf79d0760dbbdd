// Page 2 of the listing: CH DATA 1 and CH DATA 2, sixteen rows each, from a table of printed
// fields per table, and the print command of the channel editor.
#include "channel/cprint.h"

#include "platform/printer.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "screen/keys.h"
#include "screen/saved.h"
#include "settings/common.h"

namespace {

// 0xF9, the small centred dot of code page 437: the field does not apply to the channel.
#define DOTS2 "\xf9\xf9"
#define DOTS3 "\xf9\xf9\xf9"
#define DOTS6 "\xf9\xf9\xf9\xf9\xf9\xf9"

// Codes beyond the tables (only a damaged image brings them) show as the grid shows them.
const char* tone_text(std::uint8_t index) { return CTC_STR[index % CTC_COUNT]; }
const char* code_text(std::uint8_t index) { return DCS_STR[index % DCS_COUNT]; }
const char* on_off(std::uint8_t value) { return ONOFF_STR[value & 1]; }

void print_freq(PrnStream* prn, const char* format, std::int32_t f)
{
    prn_printf(prn, format, static_cast<long>(f / 1000000), static_cast<long>(f % 1000000 / 10));
}

// One printed field: the channel record and its row position (0 to 15).
using PrintField = void (*)(PrnStream* prn, const ChannelRecord& ch, int row);

// A squelch side's CTCSS column prints the stored tone even where ZEPO has taken the side
// over; its DCS column prints dots under MORVA whatever ddec and denc hold.
void print_tone(PrnStream* p, const ChannelRecord& ch, const SquelchSide& side)
{
    if (ch.*side.ctcss)
        prn_printf(p, "%s ", tone_text(ch.*side.tone));
    else
        prn_puts(p, "off   ");
}

void print_code(PrnStream* p, const ChannelRecord& ch, const SquelchSide& side)
{
    if (!own_dcs_applies(ch))
        prn_puts(p, DOTS3 "  ");
    else if (ch.*side.dcs)
        prn_printf(p, "%s  ", code_text(ch.*side.code));
    else
        prn_puts(p, "off  ");
}

// CH DATA 1, numbered by the stored channel number.
const PrintField CH_DATA_1[] = {
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_printf(p, "%02d  ", ch.chno); },
    [](PrnStream* p, const ChannelRecord& ch, int) { print_freq(p, "%3ld.%05ld  ", ch.rxf); },
    [](PrnStream* p, const ChannelRecord& ch, int) { print_freq(p, "%03ld.%05ld  ", ch.txf); },
    [](PrnStream* p, const ChannelRecord& ch, int) { print_tone(p, ch, RX_SIDE); },
    [](PrnStream* p, const ChannelRecord& ch, int) { print_code(p, ch, RX_SIDE); },
    [](PrnStream* p, const ChannelRecord& ch, int) { print_tone(p, ch, TX_SIDE); },
    [](PrnStream* p, const ChannelRecord& ch, int) { print_code(p, ch, TX_SIDE); },
    [](PrnStream* p, const ChannelRecord& ch, int) {
        static const char* const MODE[4] = {"off ", "rx  ", "tx  ", "trx "};
        prn_puts(p, MODE[ch.zepomode < 3 ? ch.zepomode : 3]);
    },
    // The interval prints where ZEPO keys the transmit side (bit 1), a narrower test than the
    // grid's for modes above 3, which only an image can bring.
    [](PrnStream* p, const ChannelRecord& ch, int) {
        prn_puts(p, !zepo_tx(ch) ? DOTS2 "  " : ch.zepoint ? "25  " : "55  ");
    },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_puts(p, ch.dcstype ? " B   " : " A   "); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_puts(p, ch.ddectype ? "Auto   " : "Fixed  "); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_printf(p, "%3d  ", ch.sqlofst); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_puts(p, on_off(ch.encrypt)); },
};

// CH DATA 2, numbered by row position.
const PrintField CH_DATA_2[] = {
    [](PrnStream* p, const ChannelRecord&, int row) { prn_printf(p, "%02d  ", row + 1); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_puts(p, ch.wide ? " W   " : " N   "); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_puts(p, ch.mod ? "Mix  " : "Mono "); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_printf(p, "%s  ", on_off(ch.mblmon)); },
    [](PrnStream* p, const ChannelRecord& ch, int) {
        int power = TXPWR[txpwr_level(ch)];
        prn_printf(p, "%01d.%01d  ", power / 10, power % 10);
    },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_printf(p, "%s  ", on_off(ch.trunk)); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_printf(p, "%s  ", on_off(ch.cblip)); },
    [](PrnStream* p, const ChannelRecord& ch, int) { prn_printf(p, "%s  ", on_off(ch.mblmic)); },
    [](PrnStream* p, const ChannelRecord& ch, int) {
        prn_puts(p, ch.micctrl == 3 ? "both  " : ch.micctrl == 2 ? "Int   " : "Ext   ");
    },
    [](PrnStream* p, const ChannelRecord& ch, int) {
        prn_puts(p, ch.extctrl == 0 ? "off  " : ch.extctrl == 1 ? "rx   " : "on   ");
    },
    // Quarter seconds: bits 2-3 are the seconds, bits 0-1 the quarters.
    [](PrnStream* p, const ChannelRecord& ch, int) {
        prn_printf(p, "%1d.%02d  ", (ch.pritmr & 0x0C) / 4, (ch.pritmr & 3) * 25);
    },
    [](PrnStream* p, const ChannelRecord& ch, int) {
        if (!mtone_applies(ch)) {
            prn_puts(p, DOTS6 "  ");
            return;
        }
        int tone = MTONEFQ[ch.mtone & 1];
        prn_printf(p, "%4d.%01d  ", tone / 10, tone % 10);
    },
    [](PrnStream* p, const ChannelRecord& ch, int) {
        prn_puts(p, morva(ch) ? "MORVA  " : lktn(ch) ? "LkTn   " : "off    ");
    },
    [](PrnStream* p, const ChannelRecord& ch, int) {
        prn_puts(p, msdcs_applies(ch) ? code_text(ch.msdcs) : DOTS3 "             ");
    },
};

// An erased channel prints dashes in the columns of its fields.
const char ERASED_1[] = "--  ---.-----  ---.-----  ---.- ---  ---.- ---  --- --  ---  -----  ---  ---";
const char ERASED_2[] = "--  ---  ---  ---  -.-  ---  ---  ---  ----  ---  -.--  ----.-  -----  ---    ";

template <std::size_t N>
void print_table(PrnStream* prn, const PrintField (&fields)[N], const char* erased)
{
    for (int row = 0; row < NUM_CHANNELS && !prn_failed(prn); ++row) {
        const ChannelRecord& ch = CHDATA[row];
        if (ch.erased) {
            prn_puts(prn, erased);
        } else {
            for (PrintField field : fields) field(prn, ch, row);
        }
        prn_puts(prn, "\n");
    }
}

// The printer counts as ready when it is selected and reports no time-out, I/O error or lack of
// paper.
bool printer_ready(std::uint8_t status)
{
    return (status & (PRN_TIMEOUT | PRN_IO_ERROR | PRN_OUT_OF_PAPER)) == 0 && (status & PRN_SELECTED);
}

}  // namespace

int prn_chdata(PrnStream* prn)
{
    prn_puts(prn, "\x1b@\x1bP");   // ESC/P: initialise, then 10 characters per inch
    prn_printf(prn, "---%s", EDITNAME.c_str());
    prn_puts(prn, "---------------------------------------------------Page  2\n\n");

    prn_puts(prn, "   CH DATA 1\n\n");
    prn_puts(prn, "                           Decoders   Encoders   ZEPO   DCS  DDec   Sql Encry\n");
    prn_puts(prn, "Ch  Rx Freq.   Tx Freq.   CTCSS DCS  CTCSS DCS  mod Int Type Type  Ofst Ption\n\n");
    print_table(prn, CH_DATA_1, ERASED_1);
    prn_puts(prn, "\n---------------------------------------------------------------------------\n\n");

    prn_puts(prn, "   CH DATA 2\n\n");
    prn_puts(prn, "         MOD  MBL  Tx  Trunk Cour MBL  MIC  EXT.R Pri   Master Master/Slave \n");
    prn_puts(prn, "Ch  W/N  In   Moni Pwr -ing  Blip MIC  CTRL Ctrl  Timer  Tone   Mode   DCS  \n\n");
    print_table(prn, CH_DATA_2, ERASED_2);
    prn_puts(prn, "\x0c\x04");

    return prn_failed(prn) ? -1 : 0;
}

int prn_listing(PrnStream* prn)
{
    if (prn_common(prn) != 0) return -1;
    return prn_chdata(prn);
}

int print_listing(const std::string& target)
{
    PrnStream* prn = prn_open(target);
    if (!prn) return -1;
    int printed = prn_listing(prn);
    int closed = prn_close(prn);
    return printed == 0 && closed == 0 ? 0 : -1;
}

void print_out()
{
    dsp_keyhelp(KEYHELP_BLANK);
    if (!check_box("Channel Data will be printed. Is printer ready?", 2)) return;
    const std::string target = prn_target();
    if (!printer_ready(prn_status(target)) || print_listing(target) != 0)
        check_box("Oops, Printer not ready! Please try again.", 0);
}

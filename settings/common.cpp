// Page 1 of the listing, written for an ESC/P printer from the model as it stands.
#include "settings/common.h"

#include "platform/charset.h"
#include "platform/printer.h"
#include "radio/model.h"
#include "settings/fields.h"

namespace {

// The page prints the two-state values with the texts the common data form shows.
const char* two_state(const char* const (&texts)[2], std::uint8_t value) { return texts[value ? 1 : 0]; }

// Squelch and TX power frequencies are held in 0.1 MHz.
void print_mhz(PrnStream* prn, const char* label, int tenths, const char* end)
{
    // Splits the value in whole numbers, so 1465 prints as 146.5MHz. The caller's end text closes
    // the line and can add the blank lines after a block.
    prn_printf(prn, "          %s      %3d.%01dMHz%s", label, tenths / 10, tenths % 10, end);
}

void print_threshold(PrnStream* prn, const char* label, std::uint8_t value)
{
    // The same byte goes out twice, so 165 prints as 165(A5h).
    prn_printf(prn, "          %s      %3d(%02Xh)\n", label, value, value);
}

}  // namespace

// The lines go out in page order with no look at each result; prn_failed is asked once at the end,
// so after a failure part way the rest of the page is still run through before -1 comes back.
int prn_common(PrnStream* prn)
{
    // Only the calibration of the band the radio is set to is printed.
    const int band = BAND ? 1 : 0;

    // The order counts: ESC @ resets the printer's modes, so a pitch chosen before it would be
    // lost.
    prn_puts(prn, "\x1b@\x1bP");   // ESC/P: initialise, then 10 characters per inch
    prn_printf(prn, "---%s", name_for_cp437(EDITNAME).c_str());
    prn_puts(prn, "---------------------------------------------------Page  1\n\n");

    prn_puts(prn, "   HARDWARE ENVIRONMENT\n\n");
    // The precision of 10 ends the read after ten characters even when no terminator follows them;
    // the width pads a shorter number.
    prn_printf(prn, "     %s     %-10.10s\n", "Serial No.: ", SERIAL);
    prn_puts(prn, "\n");
    prn_printf(prn, "     %s\n", "Squelch Frequency     ");
    print_mhz(prn, "High:   ", SQFHI[band], "\n");
    print_mhz(prn, "Low:    ", SQFLW[band], "\n");
    prn_puts(prn, "\n");
    prn_printf(prn, "     %s\n", "Squelch Threshold     ");
    print_threshold(prn, "High:   ", SQTHI[band]);
    print_threshold(prn, "Middle: ", SQTMD[band]);
    print_threshold(prn, "Low:    ", SQTLW[band]);
    prn_puts(prn, "\n");
    prn_printf(prn, "     Squelch W/N\n      Adjust Level:     %3d(%02xh)\n\n", SQADJL[band], SQADJL[band]);
    prn_printf(prn, "     Squelch \n      Hysteresys Level: %3d(%02xh)\n", SQHSTL[band], SQHSTL[band]);
    prn_puts(prn, "\n");
    prn_printf(prn, "     %s\n", "Tx Power Freuency     ");
    print_mhz(prn, "High:   ", TXPFHI[band], "\n");
    print_mhz(prn, "Low:    ", TXPFLW[band], "\n\n\n");

    prn_puts(prn, "     Tx Power Level\n\n");
    prn_puts(prn, "                      B a n d\n");
    prn_puts(prn, "      Pwr      High    Middle    Low\n");
    for (int r = 0; r < 4; ++r) {
        // The level tables hold four rows for UHF, then four for VHF, so VHF row 2 is entry 4 + 2
        // = 6. TXPWR is indexed by the row alone: both bands share its watts.
        int i = band * 4 + r;
        prn_printf(prn, "     %01d.%01dW    %3d(%02xh) %3d(%02xh) %3d(%02xh)\n", TXPWR[r] / 10, TXPWR[r] % 10,
                   TPLHI[i], TPLHI[i], TPLMD[i], TPLMD[i], TPLLW[i], TPLLW[i]);
    }
    prn_puts(prn, "\n\n\n");

    prn_puts(prn, "   COMMON DATA\n\n");
    // two_state takes every non-zero byte as index 1, so a stored 5 prints High instead of reading
    // past the two texts.
    prn_printf(prn, "        %s   %s\n", "PTT1 State:     ", two_state(LOW_HIGH, PTT1));
    prn_printf(prn, "        %s   %s\n", "PTT2 State:     ", two_state(LOW_HIGH, PTT2));
    prn_printf(prn, "        %s   %s\n", "Pre-Emphasis:   ", two_state(OFF_ON, PREEMP));
    prn_printf(prn, "        %s   %s\n", "De-Emphasis:    ", two_state(OFF_ON, DEEMP));
    prn_printf(prn, "        %s   %s\n", "EXT MIC Level:  ", two_state(LOW_HIGH, EXTMCLV));
    prn_printf(prn, "        %s   %s\n", "EXT MOD Level:  ", two_state(LOW_HIGH, EXTMDLV));
    prn_printf(prn, "        %s   %s\n", "Band:           ", two_state(UHF_VHF, BAND));
    prn_puts(prn, "\n\n\n");

    prn_puts(prn, "   TRUNKING DATA\n\n");
    prn_printf(prn, "        %s%5d(ms)\n", "E-TX Time:         ", static_cast<int>(ETXTIME));
    prn_printf(prn, "        %s%5d(ms)\n", "PTT2 Detect Time:  ", static_cast<int>(PTT2DT));
    prn_printf(prn, "        %s%5d(ms)\n", "Connect Wait Time: ", static_cast<int>(CWAIT));
    prn_printf(prn, "        %s%5d(ms)\n", "Waiting Time:      ", static_cast<int>(PTTWAIT));
    prn_printf(prn, "        %s%5d\n", "Try Counter:       ", static_cast<int>(TRYCNT));
    prn_printf(prn, "        %s%3d(s)\n", "Master Interval:     ", MSTINT);
    prn_puts(prn, "\n");
    // The form feed ejects the sheet, so what is printed next starts on a new one.
    prn_puts(prn, "\x0c");

    return prn_failed(prn) ? -1 : 0;
}

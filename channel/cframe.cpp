// The main screen's captions and status values.
#include "channel/cframe.h"

#include <string>

#include "platform/console.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "screen/frames.h"

// Puts up only boxes and captions; the status values and the grid stay undrawn until cedit() fills
// them in.
void cedit_box()
{
    dsp_com_frame();
    dsp_chframe(EDITID);
    con_set_attr(ATTR_REVERSE);
    put_text(8, 1, "EEPROM DATA EDITOR <KT-58>");
    put_text(57, 1, "KEY HELP");
}

void dsp_com_data(int blank)
{
    con_set_attr(ATTR_NORMAL);
    if (blank) {
        // Each run of spaces is as wide as the value it wipes, such as 12 for the name and 10 for
        // the serial number.
        put_text(2, 3, "Edit:       " + std::string(12, ' '));
        put_text(2, 4, "Serial No.: " + std::string(10, ' '));
        put_text(26, 3, "Band:     " + std::string(4, ' '));
        put_text(26, 4, "COM Port: " + std::string(4, ' '));
        return;
    }
    put_text(2, 3, "Edit:       ");
    // The label takes 12 characters from column 2, so the name starts at 14.
    put_name(14, 3, fit_name(EDITNAME, 12));
    put_text(2, 4, "Serial No.: " + fit_name(SERIAL, 10));
    put_text(26, 3, std::string("Band:     ") + band_name(BAND));
    // COM_PORT counts from 0, so 0 shows as COM1.
    put_text(26, 4, "COM Port: COM" + std::to_string(COM_PORT + 1));
}

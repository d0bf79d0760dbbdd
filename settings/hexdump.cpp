// The two-page view of the EEPROM hex dump.
#include "settings/hexdump.h"

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "radio/dump.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/saved.h"

namespace {

constexpr int BOX_LEFT = 10, BOX_TOP = 8, BOX_RIGHT = 71, BOX_BOTTOM = 23;
constexpr int TEXT_COLUMN = 12, HEADING_ROW = 9, FIRST_ROW = 10;

void put_line(int row, const std::string& text)
{
    con_gotoxy(TEXT_COLUMN, row);
    con_puts(text.c_str());
}

void dsp_dump_page(int page, const DumpSums& sums)
{
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 0);
    con_gotoxy(13, BOX_TOP);
    con_puts(" EEPROM HEX DUMP ");
    con_gotoxy(47, BOX_BOTTOM);
    con_puts(page == 0 ? " Push a key to continue " : " Push a key to previous ");
    put_line(HEADING_ROW, dump_heading());
    const int first = page == 0 ? 0 : DUMP_PAGE0_ROWS;
    const int rows = page == 0 ? DUMP_PAGE0_ROWS : DUMP_PAGE1_ROWS;
    // The row number counts through the whole image, not the page, so the second page starts at
    // DUMP_PAGE0_ROWS and carries on where the first one stopped.
    for (int r = 0; r < rows; ++r) put_line(FIRST_ROW + r, dump_row(CLONEBUFF, first + r, sums));
    if (page == 1) {
        put_line(FIRST_ROW + rows, dump_rule());
        put_line(FIRST_ROW + rows + 1, dump_sum_line(sums));
    }
}

}  // namespace

void data_dump()
{
    SavedArea* area = save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
    // CLONEBUFF has to be filled before the sums are taken, because both the sums and the rows of
    // each page are read from it. It is encoded once, so turning pages does not encode the model
    // again.
    encode_clone(CLONEBUFF, 1);
    const DumpSums sums = dump_sums(CLONEBUFF);
    // The exclusive or flips page between 0 and 1 without end; Esc is tested only after a page is
    // drawn.
    for (int page = 0;; page ^= 1) {
        dsp_dump_page(page, sums);
        if (wait_command_key() == KEY_ESC) break;
    }
    load_text(area);
}

// The EEPROM hex dump: its lines and sums, and the two-page view.
#include "radio/dump.h"

#include <cstdio>

#include "platform/console.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/saved.h"

namespace {

constexpr int LAST_BYTE = CLONE_RADIO_SIZE - 1;   // checksum 1: the last byte the radio holds

constexpr int BOX_LEFT = 10, BOX_TOP = 8, BOX_RIGHT = 71, BOX_BOTTOM = 23;
constexpr int TEXT_COLUMN = 12, HEADING_ROW = 9, FIRST_ROW = 10;

std::uint8_t byte_at(const std::uint8_t* image, int offset) { return offset > LAST_BYTE ? 0 : image[offset]; }

// The 16 cells with the extra blank after the eighth, then "| " and the sum.
std::string cells_line(const char* lead, const std::uint8_t* values, bool blank_from_end, int first_offset,
                       std::uint8_t sum)
{
    std::string line = lead;
    char cell[8];
    for (int c = 0; c < DUMP_COLUMNS; ++c) {
        if (blank_from_end && first_offset + c > LAST_BYTE)
            line += "   ";
        else {
            std::snprintf(cell, sizeof cell, "%02X ", values[c]);
            line += cell;
        }
        if (c == 7) line += ' ';
    }
    std::snprintf(cell, sizeof cell, "| %02X", sum);
    return line + cell;
}

}  // namespace

DumpSums dump_sums(const std::uint8_t* image)
{
    DumpSums sums{};
    for (int r = 0; r < DUMP_ROWS; ++r) {
        for (int c = 0; c < DUMP_COLUMNS; ++c) {
            const std::uint8_t b = byte_at(image, r * DUMP_COLUMNS + c);
            sums.row[r] = static_cast<std::uint8_t>(sums.row[r] + b);
            sums.column[c] = static_cast<std::uint8_t>(sums.column[c] + b);
        }
        sums.total = static_cast<std::uint8_t>(sums.total + sums.row[r]);
    }
    return sums;
}

std::string dump_heading() { return "Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum"; }

std::string dump_row(const std::uint8_t* image, int row, const DumpSums& sums)
{
    const int offset = row * DUMP_COLUMNS;
    std::uint8_t values[DUMP_COLUMNS];
    for (int c = 0; c < DUMP_COLUMNS; ++c) values[c] = byte_at(image, offset + c);
    char lead[8];
    std::snprintf(lead, sizeof lead, "%03X: ", offset);
    return cells_line(lead, values, true, offset, sums.row[row]);
}

std::string dump_rule() { return std::string(54, '-') + "+---"; }

std::string dump_sum_line(const DumpSums& sums) { return cells_line("Sum: ", sums.column, false, 0, sums.total); }

void data_dump()
{
    SavedArea* area = save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
    encode_clone(CLONEBUFF, 1);
    const DumpSums sums = dump_sums(CLONEBUFF);

    auto put = [](int row, const std::string& text) {
        con_gotoxy(TEXT_COLUMN, row);
        con_puts(text.c_str());
    };
    for (int page = 0;; page ^= 1) {
        dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 0);
        con_gotoxy(13, BOX_TOP);
        con_puts(" EEPROM HEX DUMP ");
        con_gotoxy(47, BOX_BOTTOM);
        con_puts(page == 0 ? " Push a key to continue " : " Push a key to previous ");
        put(HEADING_ROW, dump_heading());
        const int first = page == 0 ? 0 : DUMP_PAGE0_ROWS;
        const int rows = page == 0 ? DUMP_PAGE0_ROWS : DUMP_PAGE1_ROWS;
        for (int r = 0; r < rows; ++r) put(FIRST_ROW + r, dump_row(CLONEBUFF, first + r, sums));
        if (page == 1) {
            put(FIRST_ROW + rows, dump_rule());
            put(FIRST_ROW + rows + 1, dump_sum_line(sums));
        }
        if (wait_command_key() == KEY_ESC) break;
    }
    load_text(area);
}

// The EEPROM hex dump's lines and sums.
#include "radio/dump.h"

#include <cstdio>

#include "radio/model.h"

namespace {

constexpr int LAST_BYTE = CLONE_RADIO_SIZE - 1;   // checksum 1: the last byte the radio holds

// The grid has 384 cells but the radio form ends at offset 352, so the rest count as 0 even where
// the file form holds bytes.
std::uint8_t byte_at(const std::uint8_t* image, int offset) { return offset > LAST_BYTE ? 0 : image[offset]; }

// The 16 cells with the extra blank after the eighth, then "| " and the sum.
std::string cells_line(const char* lead, const std::uint8_t* values, bool blank_from_end, int first_offset,
                       std::uint8_t sum)
{
    std::string line = lead;
    char cell[8];
    for (int c = 0; c < DUMP_COLUMNS; ++c) {
        // Three blanks match the width of a printed cell and keep the sum aligned. Row 22 starts
        // at offset 352, so it shows one cell and 15 blanks; row 23 is all blank.
        if (blank_from_end && first_offset + c > LAST_BYTE)
            line += "   ";
        else {
            std::snprintf(cell, sizeof cell, "%02X ", values[c]);
            line += cell;
        }
        if (c == 7) line += ' ';
    }
    // A five-character lead, 48 for the cells and the extra blank make 54, which puts the bar
    // 55th, under the plus sign of dump_rule.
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
            // The cast keeps the sum modulo 256: F0 plus 20 gives 10.
            sums.row[r] = static_cast<std::uint8_t>(sums.row[r] + b);
            sums.column[c] = static_cast<std::uint8_t>(sums.column[c] + b);
        }
        // Adding the wrapped row sums gives the same total as adding every byte, since both are
        // modulo 256.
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

// The EEPROM hex dump: the radio form of the clone image byte by byte as the radio's EEPROM holds
// it, 16 bytes a row with a sum per row, a sum per column and a grand total (all modulo 256),
// shown on two pages (settings/hexdump). The lines and sums are pure functions of an image.
#pragma once

#include <cstdint>
#include <string>

constexpr int DUMP_COLUMNS = 16;
constexpr int DUMP_PAGE0_ROWS = 13;                           // offsets 0x000 to 0x0CF
constexpr int DUMP_PAGE1_ROWS = 11;                           // offsets 0x0D0 to 0x17F
constexpr int DUMP_ROWS = DUMP_PAGE0_ROWS + DUMP_PAGE1_ROWS;

struct DumpSums {
    std::uint8_t row[DUMP_ROWS];
    std::uint8_t column[DUMP_COLUMNS];
    std::uint8_t total;
};

// Sums over the radio form (bytes 0 to 352; the offsets above count as 0) of `image`.
DumpSums dump_sums(const std::uint8_t* image);

// The 58-character lines of the dump, the "|" always the 55th character.
std::string dump_heading();
std::string dump_row(const std::uint8_t* image, int row, const DumpSums& sums);
std::string dump_rule();
std::string dump_sum_line(const DumpSums& sums);

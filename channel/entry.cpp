// The channel frequency entry, on the toolkit's line entry.
#include "channel/entry.h"

#include <string>

#include "radio/freq.h"
#include "screen/lineedit.h"

int input_chfreq(const char* help_key, std::int32_t& frequency, int column, int row, std::uint16_t key)
{
    // The entry holds three whole digits: a value from an image beyond 999 MHz keeps its last three.
    const std::string src = mhz_text(frequency % 1000000000);
    char text[16];
    if (line_entry(ENTRY_CHFREQ, help_key, column, row, key, text, src.c_str())) return 1;
    std::int32_t n = 0;
    for (int i = 0; i < 9; ++i)
        if (i != 3) n = n * 10 + (text[i] - '0');
    frequency = n * 10;
    return 0;
}

// The channel frequency entry, on the toolkit's line entry.
#include "channel/entry.h"

#include <cstdio>

#include "screen/lineedit.h"

int input_chfreq(const char* help_key, std::int32_t& frequency, int column, int row, std::uint16_t key)
{
    char src[16];
    std::snprintf(src, sizeof src, "%03ld.%05ld", static_cast<long>(frequency / 1000000 % 1000),
                  static_cast<long>(frequency % 1000000 / 10));
    char text[16];
    if (line_entry(ENTRY_CHFREQ, help_key, column, row, key, text, src)) return 1;
    std::int32_t n = 0;
    for (int i = 0; i < 9; ++i)
        if (i != 3) n = n * 10 + (text[i] - '0');
    frequency = n * 10;
    return 0;
}

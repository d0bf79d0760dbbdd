// Text from outside as a terminal may show it.
#include "radio/escape.h"

#include <cstdio>

std::string escaped_bytes(std::string_view value)
{
    std::string out;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

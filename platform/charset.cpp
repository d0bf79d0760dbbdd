// UTF-8 file names: decoding, the cells a character takes, code page 437 for the printer.
#include "platform/charset.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <cstring>

#include "platform/cp437.h"

namespace {

bool ASKED = false;
bool UTF8 = false;
// The locale the widths are asked in: the environment's, also when the program's own locale is
// still "C" (the batch commands never set one).
locale_t WIDTHS = static_cast<locale_t>(nullptr);

void use_locale(const char* name)
{
    locale_t made = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (WIDTHS) freelocale(WIDTHS);
    WIDTHS = made;
    UTF8 = made && std::strcmp(nl_langinfo_l(CODESET, made), "UTF-8") == 0;
    ASKED = true;
}

int width_of(char32_t code)
{
    const locale_t before = uselocale(WIDTHS);
    const int w = wcwidth(static_cast<wchar_t>(code));
    uselocale(before);
    return w;
}

// Characters of no width that are no combining mark: they would move or hide what follows on
// a terminal (zero-width spaces and joiners, the direction marks and overrides, the byte-order
// mark, the invisible operators, tags).
bool invisible(char32_t c)
{
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || c == 0x061C || c == 0x180E || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0xE0001 && c <= 0xE007F);
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The UTF-8 character at `at`: its length (0 when the bytes are none) and code.
std::size_t decode(std::string_view s, std::size_t at, char32_t& code)
{
    const auto b0 = static_cast<unsigned char>(s[at]);
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;   // the bounds of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        code = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        code = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;    // overlong
        if (b0 == 0xED) high = 0x9F;   // the surrogates of UTF-16
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        code = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;    // overlong
        if (b0 == 0xF4) high = 0x8F;   // beyond U+10FFFF
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if (!continuation(b) || (i == 1 && (b < low || b > high))) return 0;
        code = code << 6 | (b & 0x3F);
    }
    return n;
}

}  // namespace

bool names_utf8()
{
    if (!ASKED) use_locale("");
    return UTF8;
}

void names_utf8_set(bool on) { use_locale(on ? "C.UTF-8" : "C"); }

NameChar name_char(std::string_view name, std::size_t at)
{
    const auto b0 = static_cast<unsigned char>(name[at]);
    if (b0 >= 0x20 && b0 < 0x7F) return {1, b0, 1};
    const NameChar byte{1, 0, 1};
    if (b0 < 0x80 || !names_utf8()) return byte;
    char32_t code = 0;
    const std::size_t n = decode(name, at, code);
    if (n == 0) return byte;
    const int cells = width_of(code);
    if (cells < 0 || cells > 2 || (cells == 0 && (at == 0 || invisible(code)))) return byte;
    return {n, code, cells};
}

std::size_t name_cells(std::string_view text)
{
    std::size_t cells = 0;
    for (std::size_t at = 0; at < text.size();) {
        const NameChar c = name_char(text, at);
        cells += static_cast<std::size_t>(c.cells);
        at += c.bytes;
    }
    return cells;
}

std::size_t name_char_end(std::string_view text, std::size_t at)
{
    if (at >= text.size()) return text.size();
    at += name_char(text, at).bytes;
    while (at < text.size()) {
        const NameChar c = name_char(text, at);
        if (c.cells != 0) break;
        at += c.bytes;
    }
    return at;
}

std::size_t name_char_start(std::string_view text, std::size_t at)
{
    std::size_t start = 0;
    for (std::size_t next = 0; next < at && next < text.size(); next = name_char_end(text, next)) start = next;
    return start;
}

std::size_t name_prefix(std::string_view text, std::size_t cells)
{
    std::size_t at = 0, used = 0;
    while (at < text.size()) {
        const std::size_t end = name_char_end(text, at);
        const std::size_t w = name_cells(text.substr(at, end - at));
        if (used + w > cells) break;
        used += w;
        at = end;
    }
    return at;
}

std::string name_for_cp437(std::string_view name)
{
    if (!names_utf8()) return std::string(name);
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        const NameChar c = name_char(name, at);
        const auto b = static_cast<unsigned char>(name[at]);
        if (c.code == 0)
            // A control character would be a command to the printer.
            out += b < 0x20 || b == 0x7F ? '?' : static_cast<char>(b);
        else if (c.code < 0x80)
            out += static_cast<char>(c.code);
        else
            out += static_cast<char>(cp437_from_unicode(c.code));
        at += c.bytes;
    }
    return out;
}

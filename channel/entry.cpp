// The grid's typed numbers: the fixed-format entry field and the channel frequency entry.
#include "channel/entry.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"

namespace {

constexpr int FIELD_MAX = 16;


struct Field {
    char text[FIELD_MAX + 1];
    int width;
    int point;   // index of the point, -1 for none
    int pos;
};

void put_digit(Field& f, char digit)
{
    if (f.pos == f.width) {
        // Full: everything moves one place left across the point, which stays where it is.
        char digits[FIELD_MAX];
        int n = 0;
        for (int i = 0; i < f.width; ++i)
            if (i != f.point) digits[n++] = f.text[i];
        for (int i = 0, j = 1; i < f.width; ++i)
            if (i != f.point) f.text[i] = j < n ? digits[j++] : ' ';
        f.pos = f.width - 1;
        if (f.pos == f.point) --f.pos;   // a point in the last place is never overwritten
    }
    f.text[f.pos++] = digit;
    if (f.pos == f.point) ++f.pos;
}

void complete(Field& f, int dot)
{
    if (f.point >= 0 && f.pos < f.point) {
        // Digits typed before the point become the last whole-number digits.
        int typed = f.pos;
        int shift = f.point - typed;
        std::memmove(f.text + shift, f.text, static_cast<std::size_t>(typed));
        std::memset(f.text, '0', static_cast<std::size_t>(shift));
        f.pos = dot;
    }
    for (int i = f.pos; i < f.width; ++i)
        if (i != f.point) f.text[i] = '0';
}

void rebuild_whole_part(Field& f, int dot, const char* src)
{
    char text[FIELD_MAX + 1];
    std::memset(text, ' ', static_cast<std::size_t>(f.width));
    text[f.width] = 0;
    text[f.point] = '.';
    for (int j = dot - 2; j >= 0; --j) {
        if (f.pos > 0) {
            if (--f.pos == f.point) --f.pos;
            text[j] = f.text[f.pos];
        } else {
            text[j] = src[j];
        }
    }
    std::memcpy(f.text, text, sizeof text);
    f.pos = dot;
}

}  // namespace

const KeyHelp KEYHELP_DECIMAL_ENTRY = {
    "~[Esc]~ Undo  ~[BS]~ Delete character", "~0...9~, ~[.]~ Enter character", "~[Enter]~ Accept Entry"};

int input_field(const char* help_key, int column, int row, std::uint16_t key, int width, int dot,
                int octal, char* dst, const char* src)
{
    if (width < 1 || width > FIELD_MAX) return 1;
    if (dot < 0 || dot > width) dot = 0;
    Field f{};
    f.width = width;
    f.point = dot > 0 ? dot - 1 : -1;
    std::memset(f.text, ' ', static_cast<std::size_t>(width));
    if (f.point >= 0) f.text[f.point] = '.';

    con_set_attr(ATTR_NORMAL);
    if ((key & 0xFF) == '.' && f.point >= 0) {
        std::memcpy(f.text, src, static_cast<std::size_t>(dot));
        f.pos = dot;
    } else {
        f.text[0] = static_cast<char>(key & 0xFF);
        f.pos = 1;
        if (f.pos == f.point) ++f.pos;
    }

    for (;;) {
        cursor_disp(0);
        con_set_attr(ATTR_NORMAL);
        con_window(1, 1, CON_COLS, CON_ROWS);
        con_gotoxy(column, row);
        con_puts(f.text);
        con_gotoxy(column + (f.pos < width - 1 ? f.pos : width - 1), row);
        cursor_disp(1);

        std::uint16_t k = wait_plain_key();
        char ch = static_cast<char>(k & 0xFF);
        if (key_is_digit(k)) {
            if (octal && ch > '7') continue;
            put_digit(f, ch);
        } else if (k == KEY_BS) {
            if (f.pos == 0) break;
            if (--f.pos == f.point) --f.pos;
            if (f.pos < 0) break;
            f.text[f.pos] = ' ';
        } else if (k == KEY_ESC || k == KEY_F8) {
            break;
        } else if (k == KEY_F1) {
            dsp_help(help_key);
        } else if (k == KEY_ENTER) {
            complete(f, dot);
            cursor_disp(0);
            std::memcpy(dst, f.text, static_cast<std::size_t>(width));
            dst[width] = 0;
            return 0;
        } else if (ch == '.' && f.point >= 0) {
            rebuild_whole_part(f, dot, src);
        }
    }
    cursor_disp(0);
    return 1;
}

int input_chfreq(const char* help_key, std::int32_t& frequency, int column, int row, std::uint16_t key)
{
    dsp_funckey(LABELS_ENTRY);
    dsp_keyhelp(KEYHELP_DECIMAL_ENTRY);
    char src[16];
    std::snprintf(src, sizeof src, "%03ld.%05ld", static_cast<long>(frequency / 1000000 % 1000),
                  static_cast<long>(frequency % 1000000 / 10));
    char text[16];
    if (input_field(help_key, column, row, key, 9, 4, 0, text, src)) return 1;
    std::int32_t n = 0;
    for (int i = 0; i < 9; ++i)
        if (i != 3) n = n * 10 + (text[i] - '0');
    frequency = n * 10;
    return 0;
}

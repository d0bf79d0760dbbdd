// Figures that need the editor's own code rather than its terminal output:
//   kt58_bench moves KEYS   the least bytes any terminal update could send for each key, where KEYS
//                           are letters R (right), L (left), D (down), U (up) pressed in the grid
//                           after start-up; one line per key: changed cells, runs, attribute
//                           changes, least bytes; then the same for the whole screen
//   kt58_bench codec        encodes and decodes per second, file form and radio form
// bench/bench.py runs both beside the real editor on a pseudo-terminal and prints the ratios.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "channel/cedit.h"
#include "channel/cframe.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "radio/change.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "standins/keyscript.h"

namespace {

using Screen = std::vector<ConCell>;

Screen grab()
{
    Screen s(CON_COLS * CON_ROWS);
    con_gettext(1, 1, CON_COLS, CON_ROWS, s.data());
    return s;
}

int utf8_length(std::uint8_t ch)
{
    const char32_t u = CP437_UNICODE[ch];
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

int digits(int n) { return n < 10 ? 1 : 2; }

struct Cost {
    int cells = 0, runs = 0, attrs = 0, bytes = 0;
};

// The least a terminal update needs for the cells that differ from `old` (every cell when `old`
// is empty): each changed cell's glyph in UTF-8, one cursor address "ESC [ row ; col H" per run of
// changed cells in a row, and one shortest attribute change "ESC [ n m" (4 bytes) wherever a
// changed cell's attribute differs from the one sent before it.
Cost least_update(const Screen& old, const Screen& now)
{
    Cost cost;
    int last_attr = -1;
    for (int y = 0; y < CON_ROWS; ++y) {
        bool in_run = false;
        for (int x = 0; x < CON_COLS; ++x) {
            const ConCell& cell = now[y * CON_COLS + x];
            if (!old.empty() && old[y * CON_COLS + x] == cell) {
                in_run = false;
                continue;
            }
            ++cost.cells;
            cost.bytes += utf8_length(cell.ch);
            if (!in_run) {
                ++cost.runs;
                cost.bytes += 4 + digits(y + 1) + digits(x + 1);
                in_run = true;
            }
            if (cell.attr != last_attr) {
                ++cost.attrs;
                cost.bytes += 4;
                last_attr = cell.attr;
            }
        }
    }
    return cost;
}

void print_cost(const char* what, const Cost& c)
{
    std::printf("%s %d %d %d %d\n", what, c.cells, c.runs, c.attrs, c.bytes);
}

int moves(const char* keys)
{
    con_reset();
    reset_model();
    kbd_script_begin();
    cedit_box();
    init_chdata();
    set_chg_buff();

    Screen before;
    kbd_script_check([&] {
        // A full repaint: every cell, one cursor address per row.
        before = grab();
        print_cost("screen", least_update({}, before));
    });
    for (const char* k = keys; *k; ++k) {
        const std::uint16_t key = *k == 'R' ? KEY_RIGHT : *k == 'L' ? KEY_LEFT : *k == 'D' ? KEY_DOWN : KEY_UP;
        kbd_script_key(key);
        kbd_script_check([&] {
            const Screen now = grab();
            print_cost("move", least_update(before, now));
            before = now;
        });
    }
    kbd_script_keys({KEY_F8, kbd_char_code('y')});
    cedit();
    kbd_script_end();
    return 0;
}

template <typename F> double per_second(F&& f)
{
    using clock = std::chrono::steady_clock;
    long count = 0;
    const auto start = clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 1000; ++i) f();
        count += 1000;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (elapsed < 0.5);
    return count / elapsed;
}

int codec()
{
    reset_model();
    std::uint8_t file[CLONE_SIZE], radio[CLONE_SIZE];
    encode_clone(file, 0);
    encode_clone(radio, 1);
    std::printf("encode_file %.0f\n", per_second([&] { encode_clone(CLONEBUFF, 0); }));
    std::printf("encode_radio %.0f\n", per_second([&] { encode_clone(CLONEBUFF, 1); }));
    std::printf("decode_file %.0f\n", per_second([&] { decode_clone(file, 0); }));
    std::printf("decode_radio %.0f\n", per_second([&] { decode_clone(radio, 1); }));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "moves") == 0) return moves(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "codec") == 0) return codec();
    std::fputs("usage: kt58_bench moves KEYS | kt58_bench codec\n", stderr);
    return 2;
}

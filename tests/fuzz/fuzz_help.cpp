// Fuzz target: the help file reader, the section index and the viewer on any file contents.
// The input is the help file. Its first byte picks the key asked for (an indexed section, or one
// the index does not hold) and how the user answers the prompts (Enter, F1, Esc or other keys).
// Rules checked: every index entry names a header line at its position; the viewer ends, and
// gives back the screen, window, attribute, cursor and cursor shape it found.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/console.h"
#include "platform/process.h"
#include "radio/model.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "standins/keyscript.h"
#include "standins/standins.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr const char* FILE_NAME = "fuzz.hlp";

std::string& temp_dir()
{
    static std::string dir;
    return dir;
}

void remove_temp_dir()
{
    std::remove((temp_dir() + "/" + FILE_NAME).c_str());
    rmdir(temp_dir().c_str());
}

const std::string& help_path()
{
    static const std::string path = [] {
        // The file is written anew for every input: memory-backed /dev/shm where there is one.
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/kt58_fuzz_help.XXXXXX";
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        temp_dir() = pattern;
        std::atexit(remove_temp_dir);
        return pattern + "/" + FILE_NAME;
    }();
    return path;
}

struct ScreenState {
    ConCell cells[CON_COLS * CON_ROWS];
    int window[4], attr, x, y, shape;
    bool operator==(const ScreenState& o) const
    {
        return std::equal(std::begin(cells), std::end(cells), std::begin(o.cells)) &&
               std::equal(std::begin(window), std::end(window), std::begin(o.window)) &&
               attr == o.attr && x == o.x && y == o.y && shape == o.shape;
    }
};

ScreenState screen_state()
{
    ScreenState s{};
    con_gettext(1, 1, CON_COLS, CON_ROWS, s.cells);
    con_get_window(s.window[0], s.window[1], s.window[2], s.window[3]);
    s.attr = con_get_attr();
    s.x = con_wherex();
    s.y = con_wherey();
    s.shape = con_get_cursor_shape();
    return s;
}

// A screen that is not blank, in a window that is not the whole screen, so that restoring
// anything from the wrong place shows.
void draw_background()
{
    static const auto cells = [] {
        std::array<ConCell, CON_COLS * CON_ROWS> all{};
        for (int i = 0; i < CON_COLS * CON_ROWS; ++i)
            all[i] = {static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i * 7)};
        return all;
    }();
    con_reset();
    con_puttext(1, 1, CON_COLS, CON_ROWS, cells.data());
    con_window(3, 4, 60, 20);
    con_set_attr(0x1E);
    con_gotoxy(7, 5);
    con_cursor_shape(2);
}

void check_index(const std::uint8_t* data, std::size_t size)
{
    int entries = 0;
    for (const HelpIndexEntry* e = HELP_INDEX; !e->name.empty(); ++e, ++entries) {
        FUZZ_CHECK(entries < HELP_INDEX_MAX);
        FUZZ_CHECK(e->position >= 0 && static_cast<std::size_t>(e->position) < size);
        // A header line may start with control characters: the reader drops them.
        FUZZ_CHECK(e->position == 0 || data[e->position - 1] == '\n');
        std::size_t at = static_cast<std::size_t>(e->position);
        while (at < size && data[at] < 0x20 && data[at] != '\t' && data[at] != '\n') ++at;
        FUZZ_CHECK(at < size && data[at] == ':');
        FUZZ_CHECK(e->name != "page");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t choice = size ? data[0] : 0;
    std::FILE* file = std::fopen(help_path().c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    FUZZ_CHECK(std::fclose(file) == 0);

    reset_model();
    proc_set_start_dir(temp_dir());
    HELP_FILE_NAME = FILE_NAME;
    load_help_index();
    check_index(data, size);

    std::string key = "no such section";
    const int wanted = choice & 0x1F;
    int entries = 0;
    while (entries < HELP_INDEX_MAX && !HELP_INDEX[entries].name.empty()) ++entries;
    if (entries && wanted < 28) key = HELP_INDEX[wanted % entries].name;

    // Each page break and the final prompt take one key: a page break comes at most once per
    // ":page" line (as the reader sees it, without control characters) and once per 16 lines.
    // A stray key before each answer shows that the prompts ignore what they do not know.
    static const std::uint16_t answers[4] = {KEY_ENTER, KEY_F1, KEY_ESC, KEY_ENTER};
    const std::uint16_t answer = answers[choice >> 6 & 3];
    const bool stray = choice >> 5 & 1;
    kbd_script_begin();
    std::size_t prompts = 2, lines = 0;
    std::string line;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            ++lines;
            if (line == ":page") ++prompts;
            line.clear();
        } else if (data[i] >= 0x20 || data[i] == '\t') {
            line += static_cast<char>(data[i]);
        }
    }
    prompts += lines / 16;
    for (std::size_t i = 0; i < prompts; ++i) {
        if (stray) kbd_script_key(static_cast<std::uint16_t>(0x1E61 + i % 7));
        kbd_script_key(answer);
    }
    draw_background();
    const ScreenState before = screen_state();
    dsp_help(key.c_str());
    FUZZ_CHECK(screen_state() == before);
    kbd_script_end();
    clear_help_index();
    return 0;
}

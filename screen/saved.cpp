// Saved screen areas under pop-ups, and the centred message and question box.
#include "screen/saved.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/frames.h"
#include "screen/keys.h"

// One allocation: these fields, then the rectangle's cells row by row.
struct alignas(ConCell) SavedArea {
    std::uint8_t left, top, right, bottom;
    std::int16_t cursor;
    std::uint8_t win_left, win_top, win_right, win_bottom;
    std::uint8_t attr;
    std::uint8_t cur_x, cur_y;

    ConCell* cells() { return reinterpret_cast<ConCell*>(this + 1); }
};

namespace {

constexpr const char* PROMPTS[3] = {
    " Push a key ",
    " Push [Y], or other key to continue ",
    " Push [Y], or other key to cancel ",
};

constexpr int TEXT_MAX_WIDTH = 68, TEXT_MAX_LINES = 10;
constexpr int CENTRE_COLUMN = 41, CENTRE_ROW = 13;

std::uint8_t u8(int v) { return static_cast<std::uint8_t>(v); }

int OUTSTANDING = 0;   // areas saved and not yet given back

}  // namespace

SavedArea* save_text(int left, int top, int right, int bottom)
{
    fix_rect(left, top, right, bottom);
    // The record covers one column more on each side than the pop-up asked for.
    if (left > 1) --left;
    if (right < CON_COLS) ++right;

    const std::size_t count = static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1);
    void* raw = ::operator new(sizeof(SavedArea) + count * sizeof(ConCell), std::nothrow);
    if (!raw) return nullptr;

    int wl, wt, wr, wb;
    con_get_window(wl, wt, wr, wb);
    auto* area = new (raw) SavedArea{u8(left), u8(top), u8(right), u8(bottom),
                                     static_cast<std::int16_t>(cursor_type()),
                                     u8(wl), u8(wt), u8(wr), u8(wb),
                                     con_get_attr(), u8(con_wherex()), u8(con_wherey())};
    cursor_disp(0);
    con_gettext(left, top, right, bottom, area->cells());
    con_window(1, 1, CON_COLS, CON_ROWS);
    ++OUTSTANDING;
    return area;
}

void load_text(SavedArea* area)
{
    if (!area) return;
    con_puttext(area->left, area->top, area->right, area->bottom, area->cells());
    con_window(area->win_left, area->win_top, area->win_right, area->win_bottom);
    con_set_attr(area->attr);
    con_gotoxy(area->cur_x, area->cur_y);
    cursor_disp(area->cursor);
    area->~SavedArea();
    ::operator delete(area);
    --OUTSTANDING;
}

int saved_area_count() { return OUTSTANDING; }

int check_box(const char* message, int mode)
{
    if (mode < 0 || mode > 2) mode = 0;
    if (!message) message = "";
    const char* prompt = PROMPTS[mode];
    // Laid out by cells: a file name in the message may take more bytes than cells.
    const std::vector<ConCell> text = name_cells_of(message, ATTR_REVERSE);
    const int length = static_cast<int>(text.size());
    auto blank_at = [&](int i) { return i < length && text[static_cast<std::size_t>(i)].ch == ' '; };
    const int prompt_length = static_cast<int>(std::strlen(prompt));

    // The narrowest area of whole lines that holds the text, never narrower than the prompt
    // needs on the frame; then the first line break is moved onto a word boundary.
    int w = prompt_length + 4, n = 1;
    while (w * n < length + 2) {
        w += 2;
        if (w > TEXT_MAX_WIDTH) {
            w = prompt_length + 4;
            ++n;
        }
    }
    while (length > w) {
        if (blank_at(w - 1) || blank_at(w) || w >= TEXT_MAX_WIDTH) break;
        w += 2;
    }
    if (n > TEXT_MAX_LINES) n = TEXT_MAX_LINES;

    const int left = CENTRE_COLUMN - w / 2, top = CENTRE_ROW - n / 2;
    const int right = left + w - 1, bottom = top + n - 1;

    SavedArea* saved = save_text(left - 3, top - 2, right + 3, bottom + 2);
    cursor_disp(0);
    con_set_attr(ATTR_REVERSE);
    for (int y = top - 2; y <= bottom + 2; ++y)
        for (int x = left - 3; x <= right + 3; ++x) con_put_cell(x, y, {' ', ATTR_REVERSE});
    dsp_box(left - 1, top - 1, right + 1, bottom + 1, 2, 0);

    con_window(left, top, right, bottom);
    con_gotoxy(1, 1);
    for (const ConCell& cell : text) con_putcell(cell);
    con_window(1, 1, CON_COLS, CON_ROWS);
    con_gotoxy(right - 1 - prompt_length, bottom + 1);
    con_puts(prompt);

    const std::uint16_t key = wait_command_key();
    const int answer = mode != 0 && std::toupper(key & 0xFF) == 'Y' ? 1 : 0;
    load_text(saved);
    return answer;
}

void link_error_box() { check_box(LINK_FAILURE_MESSAGE, 0); }

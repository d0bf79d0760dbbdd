// The screen array with its window, attribute and cursor, and the choice of presenter.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

// Indexed row first from 0, while the functions take x and y from 1, so cell (x, y) is SCREEN[y -
// 1][x - 1]. Drawing changes only this array; the terminal sees it at con_present.
ConCell SCREEN[CON_ROWS][CON_COLS];
// Inclusive screen coordinates from 1. con_window refuses a rectangle that leaves the screen,
// which is why the window loops index SCREEN without a check.
int WIN_LEFT = 1, WIN_TOP = 1, WIN_RIGHT = CON_COLS, WIN_BOTTOM = CON_ROWS;
std::uint8_t ATTR = 0x07;
int CUR_X = 1, CUR_Y = 1;   // relative to the window
int SHAPE = 1;
int VIDEO_MODE = CON_MODE_STARTUP;
bool USE_TERMINAL = false;

bool on_screen(int x, int y) { return x >= 1 && x <= CON_COLS && y >= 1 && y <= CON_ROWS; }

void blank_screen()
{
    for (auto& row : SCREEN)
        for (auto& cell : row) cell = {' ', 0x07};
}

// Index y, counted from 0, is the row below row y. In a window of one row the loop does nothing
// and the row is only blanked.
void scroll_window_up()
{
    for (int y = WIN_TOP; y < WIN_BOTTOM; ++y)
        for (int x = WIN_LEFT; x <= WIN_RIGHT; ++x) SCREEN[y - 1][x - 1] = SCREEN[y][x - 1];
    for (int x = WIN_LEFT; x <= WIN_RIGHT; ++x) SCREEN[WIN_BOTTOM - 1][x - 1] = {' ', ATTR};
}

// Keeps the column. In a window with rows 5 to 10, CUR_Y 6 is screen row 10, so the text scrolls
// and the cursor stays.
void line_feed()
{
    if (WIN_TOP + CUR_Y - 1 < WIN_BOTTOM)
        ++CUR_Y;
    else
        scroll_window_up();
}

}  // namespace

// Only records the choice: the terminal is entered when con_set_video_mode gets a mode other than
// CON_MODE_STARTUP.
void con_use_terminal()
{
    USE_TERMINAL = true;
    // An end by a signal gives the terminal back as the normal end does.
    proc_set_terminal_restore([] { con_set_video_mode(CON_MODE_STARTUP); }, con_emergency_restore);
}
void con_use_headless() { USE_TERMINAL = false; }
bool con_is_terminal() { return USE_TERMINAL && term_active(); }

// Leaves USE_TERMINAL as chosen.
void con_reset()
{
    if (term_active()) term_leave();
    blank_screen();
    WIN_LEFT = 1, WIN_TOP = 1, WIN_RIGHT = CON_COLS, WIN_BOTTOM = CON_ROWS;
    ATTR = 0x07;
    CUR_X = CUR_Y = 1;
    SHAPE = 1;
    VIDEO_MODE = CON_MODE_STARTUP;
}

int con_get_video_mode() { return VIDEO_MODE; }

// ATTR and the cursor shape survive a mode change. False means term_enter failed; the screen is
// blank and VIDEO_MODE set by then.
bool con_set_video_mode(int mode)
{
    // Setting a mode clears the screen, as the BIOS did.
    blank_screen();
    WIN_LEFT = 1, WIN_TOP = 1, WIN_RIGHT = CON_COLS, WIN_BOTTOM = CON_ROWS;
    CUR_X = CUR_Y = 1;
    VIDEO_MODE = mode;
    if (!USE_TERMINAL) return true;
    if (mode == CON_MODE_STARTUP) {
        if (term_active()) term_leave();
        return true;
    }
    return term_active() || term_enter();
}

// A rectangle that does not fit is ignored whole, and window and cursor stay as they were.
void con_window(int left, int top, int right, int bottom)
{
    if (left < 1 || top < 1 || right > CON_COLS || bottom > CON_ROWS || left > right || top > bottom)
        return;
    WIN_LEFT = left, WIN_TOP = top, WIN_RIGHT = right, WIN_BOTTOM = bottom;
    CUR_X = CUR_Y = 1;
}

void con_get_window(int& left, int& top, int& right, int& bottom)
{
    left = WIN_LEFT, top = WIN_TOP, right = WIN_RIGHT, bottom = WIN_BOTTOM;
}

void con_set_attr(std::uint8_t attr) { ATTR = attr; }
std::uint8_t con_get_attr() { return ATTR; }

void con_gotoxy(int x, int y)
{
    if (x < 1 || y < 1 || x > WIN_RIGHT - WIN_LEFT + 1 || y > WIN_BOTTOM - WIN_TOP + 1) return;
    CUR_X = x, CUR_Y = y;
}

int con_wherex() { return CUR_X; }
int con_wherey() { return CUR_Y; }

void con_clrscr()
{
    for (int y = WIN_TOP; y <= WIN_BOTTOM; ++y)
        for (int x = WIN_LEFT; x <= WIN_RIGHT; ++x) SCREEN[y - 1][x - 1] = {' ', ATTR};
    CUR_X = CUR_Y = 1;
}

// A line feed does not return to column 1, so a new line needs "\r\n". Other control bytes are
// drawn as glyphs.
void con_putch(std::uint8_t ch)
{
    if (ch == '\r') {
        CUR_X = 1;
        return;
    }
    if (ch == '\n') {
        line_feed();
        return;
    }
    con_putcell({ch, ATTR});
}

// The cell's own attribute is replaced by the current one; con_put_cell keeps it.
void con_putcell(ConCell cell)
{
    cell.attr = ATTR;
    // Both origins count from 1, hence the 2: with WIN_LEFT 10 and CUR_X 3 the screen column is
    // 12, index 11.
    SCREEN[WIN_TOP + CUR_Y - 2][WIN_LEFT + CUR_X - 2] = cell;
    // The wrap comes at once, so a character in the window's last cell scrolls it. con_put_cell
    // and con_puttext can fill that cell without scrolling.
    if (WIN_LEFT + CUR_X - 1 < WIN_RIGHT) {
        ++CUR_X;
    } else {
        CUR_X = 1;
        line_feed();
    }
}

void con_puts(const char* text)
{
    for (const char* p = text; *p; ++p) con_putch(static_cast<std::uint8_t>(*p));
}

void con_printf(const char* format, ...)
{
    // Longer output is cut to 511 characters and the terminator.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    con_puts(buffer);
}

// Screen coordinates, not the window's. The caller's array needs a place for every cell of the
// rectangle, those off the screen included, which are stored as blanks.
void con_gettext(int left, int top, int right, int bottom, ConCell* cells)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) *cells++ = on_screen(x, y) ? SCREEN[y - 1][x - 1] : ConCell{' ', 0x07};
}

void con_puttext(int left, int top, int right, int bottom, const ConCell* cells)
{
    // The pointer also advances past cells off the screen, so a block from con_gettext goes back
    // in step.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, ++cells)
            if (on_screen(x, y)) SCREEN[y - 1][x - 1] = *cells;
}

ConCell con_cell(int x, int y) { return on_screen(x, y) ? SCREEN[y - 1][x - 1] : ConCell{0, 0}; }

void con_put_cell(int x, int y, ConCell cell)
{
    if (on_screen(x, y)) SCREEN[y - 1][x - 1] = cell;
}

// Stops at the right edge, so the result can be shorter than count.
std::string con_text(int x, int y, int count)
{
    std::string text;
    for (int i = 0; i < count && on_screen(x + i, y); ++i) text += static_cast<char>(SCREEN[y - 1][x + i - 1].ch);
    return text;
}

namespace {

// Example: U+2500 takes the three-byte branch and becomes E2 94 80.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string con_utf8_text(int x, int y, int count)
{
    std::string text;
    for (int i = 0; i < count && on_screen(x + i, y); ++i) {
        const ConCell& cell = SCREEN[y - 1][x + i - 1];
        // The left half already gave the whole character. When the range starts on a right half,
        // that cell gives its code page 437 glyph instead; i > 0 also keeps the index from going
        // below 0.
        if (cell.wide == CON_WIDE_RIGHT && i > 0 && SCREEN[y - 1][x + i - 2].wide == CON_WIDE_LEFT) continue;
        if (cell.text[0] == 0) {
            append_utf8(text, CP437_UNICODE[cell.ch]);
            continue;
        }
        for (char32_t c : cell.text)
            if (c) append_utf8(text, c);
    }
    return text;
}

void con_cursor_shape(int type) { SHAPE = (type >= 0 && type <= 2) ? type : 0; }
int con_get_cursor_shape() { return SHAPE; }

void con_present()
{
    if (!USE_TERMINAL || !term_active()) return;
    // The cursor goes out in screen coordinates, converted from the window's.
    term_push(SCREEN, WIN_LEFT + CUR_X - 1, WIN_TOP + CUR_Y - 1, SHAPE);
}

void con_emergency_restore() { term_emergency_restore(); }

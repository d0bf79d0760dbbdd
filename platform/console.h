// The PC text screen: 80x25 cells of code page 437 characters with attribute bytes, held in memory.
// Drawing writes into the array; a presenter shows it (the terminal through ncursesw, or nothing at
// all for the tests, which read the cells back).
#pragma once

#include <cstdint>
#include <string>

#include "platform/cells.h"

// Video modes as the DOS program saw them: the mode found at start and the 80x25 grey-scale text
// mode the editor runs in. Entering CON_MODE_BW80 takes over the terminal; going back releases it.
constexpr int CON_MODE_STARTUP = 0;
constexpr int CON_MODE_BW80 = 2;

// Presenter choice, made once before the video mode is set. Headless is the default until
// con_use_terminal() is called, so tests never touch the real terminal.
void con_use_terminal();
void con_use_headless();
bool con_is_terminal();

// Headless reset for tests: blank screen in 0x07, full window, attribute 0x07, cursor at (1,1),
// cursor type 1, video mode CON_MODE_STARTUP.
void con_reset();

int con_get_video_mode();
// False when the terminal cannot be taken over (standard input or output is not a terminal).
bool con_set_video_mode(int mode);

// Window in screen coordinates, 1-based and inclusive. An invalid rectangle is ignored.
void con_window(int left, int top, int right, int bottom);
void con_get_window(int& left, int& top, int& right, int& bottom);

void con_set_attr(std::uint8_t attr);
std::uint8_t con_get_attr();

// Cursor position relative to the window's top-left cell (1,1); a position outside is ignored.
void con_gotoxy(int x, int y);
int con_wherex();
int con_wherey();

// Clears the window with blanks in the current attribute and homes the cursor.
void con_clrscr();

// Text output at the cursor: wraps at the window's right edge, '\r' to column 1, '\n' one row
// down, scrolls the window up below its last row. Every other byte is a glyph of code page 437.
void con_putch(std::uint8_t ch);
// The same for a cell made beforehand (a character of a name), in the current attribute.
void con_putcell(ConCell cell);
void con_puts(const char* text);
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Rectangle copies in screen coordinates (clamped by the caller), row by row.
void con_gettext(int left, int top, int right, int bottom, ConCell* cells);
void con_puttext(int left, int top, int right, int bottom, const ConCell* cells);

// Direct cell access in screen coordinates; window, attribute and cursor are not touched.
ConCell con_cell(int x, int y);
void con_put_cell(int x, int y, ConCell cell);

// The characters of a screen row from column `from` for `count` cells, as code page 437 bytes.
std::string con_text(int x, int y, int count);
// The same as the terminal shows them, in UTF-8: a wide character once, for its two cells.
std::string con_utf8_text(int x, int y, int count);

// Cursor shape: 0 hidden, 1 underline, 2 block.
void con_cursor_shape(int type);
int con_get_cursor_shape();

// Sends the cells that changed since the last push to the terminal. The waits of keyboard and
// clock call it; drawing never does.
void con_present();

// Restores the terminal if the video mode was set, with only what is safe in a signal handler.
void con_emergency_restore();

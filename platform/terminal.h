// Inside the platform layer only: the ncursesw presenter and the terminal's key input, used by
// console.cpp and keyboard.cpp.
#pragma once

#include <cstdint>

#include "platform/cells.h"

// Takes over the terminal (raw mode, keypad, no echo, escape delay) and forgets what it showed,
// so the next push sends every cell. False when standard input or output is not a terminal.
bool term_enter();
// Gives the terminal back as it was before term_enter, cursor visible.
void term_leave();
bool term_active();
// The same from a signal handler, with only what is safe there: the terminal modes saved by
// term_enter and the sequences it prepared. Does nothing when the terminal is not taken over.
void term_emergency_restore();

// Shows the screen array: only the cells that changed since the last push, then the cursor at
// screen cell (x, y) in the given shape (0 hidden).
void term_push(const ConCell (&cells)[CON_ROWS][CON_COLS], int cursor_x, int cursor_y, int shape);

// Next key from the terminal translated to its PC code, or 0 when no complete key is waiting.
// Never waits longer than the escape delay. A resize is handled here (redraw) and yields 0.
std::uint16_t term_read_key();

// For the platform's one wait (platform/wait): the descriptor the terminal's input arrives on,
// a pending resize (a SIGWINCH that curses has not turned into KEY_RESIZE yet), and the end of
// the program when the terminal itself has gone.
int term_input_fd();
bool term_size_changed();
[[noreturn]] void term_gone();

// Placeholder presenter until the ncursesw one lands: no terminal is ever taken over.
#include "platform/terminal.h"

bool term_enter() { return false; }
void term_leave() {}
bool term_active() { return false; }
void term_push(const ConCell (&)[CON_ROWS][CON_COLS], int, int, int) {}
std::uint16_t term_read_key() { return 0; }
bool term_wait_input(int) { return false; }

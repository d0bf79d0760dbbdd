// The fixed geography of the main screen and the drawing primitives of every pop-up: the status
// frame, the channel frame of either grid half, framed boxes and the cursor shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

constexpr std::uint8_t ATTR_NORMAL = 0x07;    // light grey on black
constexpr std::uint8_t ATTR_REVERSE = 0x70;   // black on light grey
constexpr std::uint8_t ATTR_BRIGHT = 0x0F;    // white on black
constexpr std::uint8_t ATTR_BLINK = 0xF0;     // black on light grey, blinking

void dsp_com_frame();
void dsp_chframe(int half);
void dsp_box(int left, int top, int right, int bottom, int style, int divider);
void fix_rect(int& left, int& top, int& right, int& bottom);

// Writes the bytes of text as glyphs straight into the cells from (x, y) in the current attribute:
// no wrapping, scrolling or control characters, so a file name shows as it is.
void put_text(int x, int y, const std::string& text);

// Writes text that holds file names the same way, but in a UTF-8 terminal each UTF-8 character of
// it is shown as itself, in as many cells as it takes (platform/charset); outside one, and for
// text that is ASCII, exactly as put_text.
void put_name(int x, int y, const std::string& text);
// The cells text that holds file names is made of, as put_name shows them.
std::vector<ConCell> name_cells_of(const std::string& text, std::uint8_t attr);

// Left-aligned in exactly `width` cells; a longer name is cut with "~" between two characters so
// that it cannot run into the next field (Linux file names are not bound to 8.3). What is stored
// stays the real name.
std::string fit_name(const std::string& name, std::size_t width);
// Text cut to at most `width` cells between characters and filled with blanks to exactly `width`.
std::string fit_text(const std::string& text, std::size_t width);

// 0 hidden, 1 underline, 2 block; anything else is taken as 0. Remembered for save_text.
void cursor_disp(int type);
int cursor_type();

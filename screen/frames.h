// The fixed geography of the main screen and the drawing primitives of every pop-up: the status
// frame, the channel frame of either grid half, framed boxes and the cursor shape.
#pragma once

#include <cstdint>

constexpr std::uint8_t ATTR_NORMAL = 0x07;    // light grey on black
constexpr std::uint8_t ATTR_REVERSE = 0x70;   // black on light grey
constexpr std::uint8_t ATTR_BRIGHT = 0x0F;    // white on black
constexpr std::uint8_t ATTR_BLINK = 0xF0;     // black on light grey, blinking

void cedit_box();
void dsp_com_frame();
void dsp_chframe(int half);
void dsp_com_data(int blank);
void dsp_box(int left, int top, int right, int bottom, int style, int divider);
void fix_rect(int& left, int& top, int& right, int& bottom);

// 0 hidden, 1 underline, 2 half block; anything else is taken as 0. Remembered for save_text.
void cursor_disp(int type);
int cursor_type();

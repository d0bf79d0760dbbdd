// The main screen's frames, framed boxes and the cursor shape.
#include "screen/frames.h"

#include <algorithm>
#include <string>

#include "platform/charset.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace {

// Code page 437 line characters.
constexpr std::uint8_t D_TL = 0xC9, D_H = 0xCD, D_TR = 0xBB, D_V = 0xBA, D_BL = 0xC8, D_BR = 0xBC;
constexpr std::uint8_t D_T_DOWN = 0xCB, D_T_UP = 0xCA, D_T_RIGHT = 0xCC, D_T_LEFT = 0xB9;
constexpr std::uint8_t S_DIV_LEFT = 0xC3, S_DIV_RIGHT = 0xB4;

struct LineSet {
    std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};
constexpr LineSet SINGLE_LINES = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr LineSet DOUBLE_LINES = {D_TL, D_H, D_TR, D_V, D_BL, D_BR};

// The channel frame's open side shows which half of the grid is on screen.
struct ChannelFrame {
    std::uint8_t top_first, top_last;   // row 5, columns 1 and 80
    std::uint8_t side_first, side_last; // rows 6-23, columns 1 and 80
    std::uint8_t bottom_first, bottom_last;   // row 24, columns 1 and 80
};
constexpr ChannelFrame LEFT_HALF_FRAME = {D_T_RIGHT, D_T_UP, D_V, ' ', D_BL, D_H};
constexpr ChannelFrame RIGHT_HALF_FRAME = {D_T_UP, D_T_LEFT, ' ', D_V, D_H, D_BR};

constexpr int STATUS_DIVIDER = 41;

// Writes straight into the cells in the current attribute, so that a frame reaching row 25 or
// column 80 never makes the console wrap or scroll.
void put(int x, int y, std::uint8_t ch) { con_put_cell(x, y, {ch, con_get_attr()}); }

void put_run(int x, int y, std::uint8_t ch, int count)
{
    for (int i = 0; i < count; ++i) put(x + i, y, ch);
}

void select_full_screen() { con_window(1, 1, CON_COLS, CON_ROWS); }

}  // namespace

void put_text(int x, int y, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) put(x + static_cast<int>(i), y, static_cast<std::uint8_t>(text[i]));
}

std::vector<ConCell> name_cells_of(const std::string& text, std::uint8_t attr)
{
    std::vector<ConCell> cells;
    cells.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const NameChar c = name_char(text, at);
        const auto byte = static_cast<std::uint8_t>(text[at]);
        at += c.bytes;
        if (c.code < 0x80) {
            cells.push_back({byte, attr});
        } else if (c.cells == 0) {
            // A combining mark goes with the character before it; a third one is left out.
            ConCell& base = cells.back().wide == CON_WIDE_RIGHT ? cells[cells.size() - 2] : cells.back();
            if (base.text[0] == 0 && base.ch >= 0x20 && base.ch < 0x7F) base.text[0] = base.ch;
            if (base.text[0] == 0) continue;   // a code page 437 glyph takes no marks
            for (char32_t& mark : base.text)
                if (mark == 0) {
                    mark = c.code;
                    break;
                }
        } else {
            ConCell cell{cp437_from_unicode(c.code), attr};
            cell.text[0] = c.code;
            if (c.cells == 2) {
                cell.wide = CON_WIDE_LEFT;
                cells.push_back(cell);
                cell = ConCell{' ', attr};
                cell.wide = CON_WIDE_RIGHT;
            }
            cells.push_back(cell);
        }
    }
    return cells;
}

void put_name(int x, int y, const std::string& text)
{
    for (const ConCell& cell : name_cells_of(text, con_get_attr())) con_put_cell(x++, y, cell);
}

std::string fit_text(const std::string& text, std::size_t width)
{
    std::string s = text.substr(0, name_prefix(text, width));
    s.append(width - name_cells(s), ' ');
    return s;
}

std::string fit_name(const std::string& name, std::size_t width)
{
    if (name_cells(name) <= width) return fit_text(name, width);
    return fit_text(name.substr(0, name_prefix(name, width - 1)) + "~", width);
}

void cursor_disp(int type)
{
    if (type < 0 || type > 2) type = 0;
    con_cursor_shape(type);
}

// The console keeps the shape; it starts as the underline after con_reset and at start-up.
int cursor_type() { return con_get_cursor_shape(); }

void fix_rect(int& left, int& top, int& right, int& bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, CON_COLS);
    bottom = std::min(bottom, CON_ROWS);
}

void dsp_com_frame()
{
    cursor_disp(0);
    select_full_screen();
    con_set_attr(ATTR_NORMAL);
    put(1, 1, D_TL);
    put_run(2, 1, D_H, CON_COLS - 2);
    put(STATUS_DIVIDER, 1, D_T_DOWN);
    put(CON_COLS, 1, D_TR);
    for (int y = 2; y <= 4; ++y) {
        put(1, y, D_V);
        put(STATUS_DIVIDER, y, D_V);
        put(CON_COLS, y, D_V);
    }
}

void dsp_chframe(int half)
{
    const ChannelFrame& f = half == 1 ? RIGHT_HALF_FRAME : LEFT_HALF_FRAME;
    cursor_disp(0);
    select_full_screen();
    con_set_attr(ATTR_NORMAL);
    put(1, 5, f.top_first);
    put_run(2, 5, D_H, CON_COLS - 2);
    put(STATUS_DIVIDER, 5, D_T_UP);
    put(CON_COLS, 5, f.top_last);
    for (int y = 6; y <= 23; ++y) {
        put(1, y, f.side_first);
        put(CON_COLS, y, f.side_last);
    }
    put(1, 24, f.bottom_first);
    put_run(2, 24, D_H, CON_COLS - 2);
    put(CON_COLS, 24, f.bottom_last);
}

void dsp_box(int left, int top, int right, int bottom, int style, int divider)
{
    cursor_disp(0);
    fix_rect(left, top, right, bottom);
    select_full_screen();

    const int w = std::max(right - left - 1, 0);
    const LineSet& lines = style >= 2 ? DOUBLE_LINES : SINGLE_LINES;
    con_set_attr(style ? ATTR_REVERSE : ATTR_NORMAL);

    auto row = [&](int y, std::uint8_t first, std::uint8_t fill, std::uint8_t last) {
        put(left, y, first);
        put_run(left + 1, y, fill, w);
        put(left + 1 + w, y, last);
    };

    row(top, lines.top_left, lines.horizontal, lines.top_right);
    const int sides_end = divider ? bottom - 2 : bottom;
    int y = top + 1;
    for (; y < sides_end; ++y) row(y, lines.vertical, ' ', lines.vertical);
    // The divider and the row under it are single lines in every style.
    if (divider) {
        if (y < bottom) row(y++, S_DIV_LEFT, SINGLE_LINES.horizontal, S_DIV_RIGHT);
        if (y < bottom) row(y++, SINGLE_LINES.vertical, ' ', SINGLE_LINES.vertical);
    }
    row(bottom, lines.bottom_left, lines.horizontal, lines.bottom_right);
}

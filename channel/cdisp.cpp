// Drawing the channel grid from the column table: titles, cells, rows and the two halves.
#include "channel/cdisp.h"

#include <cstring>

#include "platform/console.h"
#include "screen/frames.h"

namespace {

// Taken off a column's stored position while the right half shows: a position of 80 would land on
// screen column 6.
constexpr int RIGHT_SCROLL = 74;
constexpr int TITLE_LEFT = 2;     // the title rows fill screen columns 2 to 79
constexpr int TITLE_WIDTH = 78;

// Column 0 belongs to both halves, so the channel numbers stay in view whichever half EDITID
// selects.
bool in_half(int col) { return col == 0 || (EDITID == 1 ? col >= RTOP : col <= LEND); }

// Index 0 of the line is screen column 2. Characters that fall outside 0 to 77 are dropped one by
// one, so a title shifted past either edge is clipped.
void put_title(char* line, int col, const TitleText& title)
{
    const int at = grid_screen_column(col) + title.shift - TITLE_LEFT;
    for (int k = 0; title.text[k] && at + k < TITLE_WIDTH; ++k)
        if (at + k >= 0) line[at + k] = title.text[k];
}

void blank_run(int x, int y, int count)
{
    con_gotoxy(x, y);
    for (int i = 0; i < count; ++i) con_putch(' ');
}

}  // namespace

int grid_screen_column(int col)
{
    if (col == 0) return CH_COLUMNS[0].position;
    return CH_COLUMNS[col].position - SCROLL;
}

void dsp_title()
{
    con_window(1, 1, CON_COLS, CON_ROWS);
    con_set_attr(ATTR_BRIGHT);
    char lines[2][TITLE_WIDTH + 1];
    // Each row starts as spaces and is written whole, which wipes the titles of the other half.
    for (auto& line : lines) {
        std::memset(line, ' ', TITLE_WIDTH);
        line[TITLE_WIDTH] = '\0';
    }
    for (int col = 0; col < GRID_COLUMNS; ++col) {
        if (!in_half(col)) continue;
        put_title(lines[0], col, CH_COLUMNS[col].title.top);
        put_title(lines[1], col, CH_COLUMNS[col].title.bottom);
    }
    for (int line = 0; line < 2; ++line) {
        con_gotoxy(TITLE_LEFT, 6 + line);
        con_puts(lines[line]);
    }
}

// Drawing can change the model: a column's repair gets the channel record itself before the text
// is formed. Erased is tested first, so such a channel is never repaired here.
void dsp_chdata(int col, int row, int highlight)
{
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= NUM_CHANNELS) return;
    con_set_attr(highlight ? ATTR_REVERSE : ATTR_NORMAL);
    const GridColumn& column = CH_COLUMNS[col];
    ChannelRecord& ch = CHDATA[row];
    char text[CELL_TEXT] = {};
    if (ch.erased) {
        std::memcpy(text, column.erased_text, static_cast<std::size_t>(column.width));
    } else if (!column_applies(col, ch)) {
        std::memset(text, NOT_APPLICABLE_MARK, static_cast<std::size_t>(column.width));
    } else {
        if (column.repair) column.repair(ch);
        column_text(col, ch, text);
    }
    con_gotoxy(grid_screen_column(col), GRID_TOP_ROW + row);
    con_puts(text);
}

void dsp_chline(int row)
{
    if (row < 0 || row >= NUM_CHANNELS) return;
    for (int col = 0; col < GRID_COLUMNS; ++col)
        if (in_half(col)) dsp_chdata(col, row, 0);
}

// Redraws the cells of the current half in place, without frame, titles or blanking.
void dsp_chall()
{
    for (int row = 0; row < NUM_CHANNELS; ++row) dsp_chline(row);
}

void dsp_chleft()
{
    con_set_attr(ATTR_NORMAL);
    // Set before any drawing, because the titles and cells take their half from EDITID and their
    // offset from SCROLL.
    EDITID = 0;
    SCROLL = 0;
    dsp_chframe(0);
    dsp_title();
    // dsp_title leaves the bright attribute set, and blank_run writes with the current one.
    con_set_attr(ATTR_NORMAL);
    for (int row = 0; row < NUM_CHANNELS; ++row) {
        blank_run(2, GRID_TOP_ROW + row, 74);
        for (int col = 0; col < RTOP; ++col) dsp_chdata(col, row, 0);
    }
}

void dsp_chright()
{
    con_set_attr(ATTR_NORMAL);
    EDITID = 1;
    SCROLL = RIGHT_SCROLL;
    dsp_chframe(1);
    dsp_title();
    con_set_attr(ATTR_NORMAL);
    for (int row = 0; row < NUM_CHANNELS; ++row) {
        // Covers screen columns 6 to 79, where the left half blanks 2 to 75.
        blank_run(6, GRID_TOP_ROW + row, 74);
        dsp_chdata(0, row, 0);
        for (int col = RTOP; col < GRID_COLUMNS; ++col) dsp_chdata(col, row, 0);
    }
}

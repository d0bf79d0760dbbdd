// The column table against the grid it drives: every row complete, each cell under its title and
// clear of its neighbours inside its half of the frame, and every formatter as wide as its cell.
#include "grid_fixture.h"

#include <cstring>
#include <string>

namespace {

class ColumnTable : public GridTest {};

TEST_F(ColumnTable, EveryRowIsComplete)
{
    for (int col = 0; col < GRID_COLUMNS; ++col) {
        const GridColumn& c = CH_COLUMNS[col];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(std::string(c.helpkey), std::string("chedit_") + c.key);
        EXPECT_NE(c.editfunc, nullptr);
        for (const char* line : c.keyhelp.line) EXPECT_NE(line, nullptr);
        EXPECT_EQ(std::strlen(c.erased_text), static_cast<std::size_t>(c.width));
        // A value is a frequency, or a byte shown by its texts or its formatter, not both.
        EXPECT_EQ((c.frequency ? 1 : 0) + (c.texts ? 1 : 0) + (c.format ? 1 : 0), 1);
        EXPECT_TRUE(!c.texts || c.field);
        EXPECT_EQ(c.flag != nullptr, c.side != nullptr);
    }
}

// Each half from its own drawing: the cell's first screen column and its width must fall inside
// the frame (columns 2 to 79), after the previous cell of the half, and under a title.
TEST_F(ColumnTable, CellsStandUnderTheirTitlesWithoutOverlap)
{
    for (int half = 0; half < 2; ++half) {
        half ? dsp_chright() : dsp_chleft();
        std::string titles = cells(1, 6, 80) + "|" + cells(1, 7, 80);
        int previous_end = 1;
        for (int col = 0; col < GRID_COLUMNS; ++col) {
            bool shown = col == 0 || (half == 0 ? col <= LEND : col >= RTOP);
            if (!shown) continue;
            const GridColumn& c = CH_COLUMNS[col];
            SCOPED_TRACE(c.key);
            int x = grid_screen_column(col);
            EXPECT_GT(x, previous_end);
            EXPECT_LE(x + c.width - 1, 79);
            previous_end = x + c.width - 1;
            std::string over = cells(x, 6, c.width) + cells(x, 7, c.width);
            EXPECT_NE(over.find_first_not_of(' '), std::string::npos) << "no title above screen column " << x;
        }
    }
}

// Records at the edges of every field's range, and beyond where only an image can bring a value.
TEST_F(ColumnTable, FormattersWriteExactlyTheCellWidth)
{
    ChannelRecord low{};
    ChannelRecord high{};
    std::memset(&high, 0xFF, sizeof high);
    high.rxf = high.txf = 999990000;
    ChannelRecord typical = CHDATA[0];
    typical.cdec = typical.ddec = typical.cenc = typical.denc = 1;
    typical.cdec_tone = 46, typical.ddec_code = 103, typical.sqlofst = 255, typical.pritmr = 12;
    for (const ChannelRecord& ch : {low, high, typical}) {
        for (int col = 0; col < GRID_COLUMNS; ++col) {
            const GridColumn& c = CH_COLUMNS[col];
            SCOPED_TRACE(c.key);
            char text[CELL_TEXT];
            std::memset(text, '#', sizeof text);
            column_text(col, ch, text);
            EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(c.width)) << text;
        }
    }
}

}  // namespace

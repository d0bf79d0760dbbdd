// The main screen's frames, framed boxes and the cursor shape, cell by cell.
#include "screen/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

namespace {

// A comparison with this value covers both character and attribute, so a cell that was blanked or
// merely recoloured fails it too.
constexpr ConCell BACKGROUND = {'.', 0x1E};

// Console contents, window, attribute and cursor shape outlive a test, so the fixture resets the
// console on both sides of each one.
class FramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        con_reset();
        // A background that no drawing produces, so that untouched cells can be told apart.
        for (int y = 1; y <= CON_ROWS; ++y)
            for (int x = 1; x <= CON_COLS; ++x) con_put_cell(x, y, BACKGROUND);
    }
    void TearDown() override { con_reset(); }

    // Returns a copy of the whole screen, so a snapshot stays valid for comparison after later
    // drawing.
    static std::vector<ConCell> screen()
    {
        std::vector<ConCell> cells(CON_ROWS * CON_COLS);
        con_gettext(1, 1, CON_COLS, CON_ROWS, cells.data());
        return cells;
    }

    // Packs the four edges into vectors so that one failure message shows them all.
    static void expect_full_window()
    {
        int l, t, r, b;
        con_get_window(l, t, r, b);
        EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 1, 80, 25}));
    }
};

struct Cell {
    int x, y;
    std::uint8_t ch;
};

TEST_F(FramesTest, StatusFrame)
{
    // A small window is set first so that the test fails if the frame is drawn relative to the
    // current window, or if that window is left in place.
    con_window(5, 5, 20, 10);
    dsp_com_frame();
    const std::vector<Cell> cells = {
        {1, 1, 0xC9}, {2, 1, 0xCD}, {40, 1, 0xCD}, {41, 1, 0xCB}, {42, 1, 0xCD}, {79, 1, 0xCD}, {80, 1, 0xBB},
        {1, 2, 0xBA}, {41, 2, 0xBA}, {80, 2, 0xBA}, {1, 4, 0xBA}, {41, 4, 0xBA}, {80, 4, 0xBA},
    };
    for (const Cell& c : cells) EXPECT_EQ(con_cell(c.x, c.y), (ConCell{c.ch, ATTR_NORMAL})) << c.x << "," << c.y;
    // No bottom line of its own, and the panes are not cleared.
    EXPECT_EQ(con_cell(2, 2), BACKGROUND);
    // Row 5 belongs to the channel frame, which supplies the line closing this frame from below.
    EXPECT_EQ(con_cell(1, 5), BACKGROUND);
    EXPECT_EQ(cursor_type(), 0);
    EXPECT_EQ(con_get_attr(), ATTR_NORMAL);
    expect_full_window();
}

// The expected character at one position for each half of the channel grid; right_half applies to
// half 1, left_half to the other values tested.
struct HalfCell {
    int x, y;
    std::uint8_t left_half, right_half;
};

// The blanks mark the open side: column 80 for the left half and column 1 for the right, on rows 6
// to 23.
const std::vector<HalfCell> CHANNEL_FRAME = {
    {1, 5, 0xCC, 0xCA},   {2, 5, 0xCD, 0xCD},   {40, 5, 0xCD, 0xCD},  {41, 5, 0xCA, 0xCA},
    {79, 5, 0xCD, 0xCD},  {80, 5, 0xCA, 0xB9},  {1, 6, 0xBA, ' '},    {1, 23, 0xBA, ' '},
    {80, 6, ' ', 0xBA},   {80, 23, ' ', 0xBA},  {1, 24, 0xC8, 0xCD},  {2, 24, 0xCD, 0xCD},
    {41, 24, 0xCD, 0xCD}, {79, 24, 0xCD, 0xCD}, {80, 24, 0xCD, 0xBC},
};

TEST_F(FramesTest, ChannelFrameShowsTheHalfByItsOpenSide)
{
    // The screen is not reset between passes. Half 2 follows half 1, so the side drawn at column
    // 80 must be overwritten with blanks again, not just left undrawn. The values 2 and -1 must
    // give the same frame as 0.
    for (int half : {0, 1, 2, -1}) {
        SCOPED_TRACE("half " + std::to_string(half));
        dsp_chframe(half);
        for (const HalfCell& c : CHANNEL_FRAME)
            EXPECT_EQ(con_cell(c.x, c.y), (ConCell{half == 1 ? c.right_half : c.left_half, ATTR_NORMAL}))
                << c.x << "," << c.y;
        EXPECT_EQ(con_cell(2, 6), BACKGROUND);    // the inside is left alone
        EXPECT_EQ(con_cell(79, 23), BACKGROUND);
        EXPECT_EQ(con_cell(1, 25), BACKGROUND);
        EXPECT_EQ(cursor_type(), 0);
    }
}

TEST_F(FramesTest, BoxStyles)
{
    // The rows below fill this by position, so the field order must match them: attribute, top
    // left, horizontal, top right, vertical, bottom left, bottom right.
    struct Style {
        int style;
        std::uint8_t attr, tl, h, tr, v, bl, br;
    };
    const std::vector<Style> styles = {
        {0, ATTR_NORMAL, 0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
        {1, ATTR_REVERSE, 0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
        {2, ATTR_REVERSE, 0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
        {5, ATTR_REVERSE, 0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE("style " + std::to_string(s.style));
        // Each style is drawn over the previous box, so the blank interior checks also prove that
        // the earlier contents, including the "x" written below, are cleared.
        dsp_box(10, 5, 20, 8, s.style, 0);
        EXPECT_EQ(con_cell(10, 5), (ConCell{s.tl, s.attr}));
        EXPECT_EQ(con_cell(11, 5), (ConCell{s.h, s.attr}));
        EXPECT_EQ(con_cell(19, 5), (ConCell{s.h, s.attr}));
        EXPECT_EQ(con_cell(20, 5), (ConCell{s.tr, s.attr}));
        for (int y = 6; y <= 7; ++y) {
            EXPECT_EQ(con_cell(10, y), (ConCell{s.v, s.attr}));
            // The interior is columns 11 to 19, hence 9 blanks between sides at 10 and 20.
            EXPECT_EQ(con_text(11, y, 9), std::string(9, ' '));
            EXPECT_EQ(con_cell(15, y).attr, s.attr);
            EXPECT_EQ(con_cell(20, y), (ConCell{s.v, s.attr}));
        }
        EXPECT_EQ(con_cell(10, 8), (ConCell{s.bl, s.attr}));
        EXPECT_EQ(con_cell(20, 8), (ConCell{s.br, s.attr}));
        EXPECT_EQ(con_cell(9, 5), BACKGROUND);
        EXPECT_EQ(con_cell(21, 8), BACKGROUND);
        EXPECT_EQ(con_cell(10, 9), BACKGROUND);
        // Text written right after the box comes out in the box's colours.
        con_gotoxy(12, 6);
        con_puts("x");
        EXPECT_EQ(con_cell(12, 6), (ConCell{'x', s.attr}));
        EXPECT_EQ(cursor_type(), 0);
        expect_full_window();
    }
}

TEST_F(FramesTest, DoubleBoxWithDividerHasSingleLineDividerRows)
{
    // The last argument turns the divider on. With the bottom at row 11, the divider falls on row
    // 9 and leaves row 10 as the single line beneath it.
    dsp_box(10, 5, 30, 11, 2, 1);
    const std::vector<Cell> cells = {
        {10, 5, 0xC9}, {11, 5, 0xCD}, {30, 5, 0xBB},          // top
        {10, 6, 0xBA}, {30, 6, 0xBA}, {10, 8, 0xBA}, {30, 8, 0xBA},   // sides down to bottom - 3
        {10, 9, 0xC3}, {11, 9, 0xC4}, {29, 9, 0xC4}, {30, 9, 0xB4},   // divider on bottom - 2
        {10, 10, 0xB3}, {11, 10, ' '}, {29, 10, ' '}, {30, 10, 0xB3},  // single sides on bottom - 1
        {10, 11, 0xC8}, {20, 11, 0xCD}, {30, 11, 0xBC},       // bottom
    };
    for (const Cell& c : cells) EXPECT_EQ(con_cell(c.x, c.y), (ConCell{c.ch, ATTR_REVERSE})) << c.x << "," << c.y;
    EXPECT_EQ(con_cell(10, 12), BACKGROUND);
}

TEST_F(FramesTest, ReversedCornersDrawTheSameBox)
{
    dsp_box(12, 4, 40, 9, 1, 1);
    const auto in_order = screen();
    // Restores the background, because otherwise a second call that drew nothing would still match
    // the first snapshot.
    SetUp();
    dsp_box(40, 9, 12, 4, 1, 1);
    EXPECT_EQ(screen(), in_order);
}

TEST_F(FramesTest, BoxPastTheEdgeIsCutWithoutScrolling)
{
    // The requested right edge 95 and bottom 30 are pulled in to 80 and 25, so the box is still
    // closed with real corners at the screen's edge.
    dsp_box(70, 20, 95, 30, 0, 0);
    EXPECT_EQ(con_cell(70, 20).ch, 0xDA);
    EXPECT_EQ(con_cell(80, 20).ch, 0xBF);
    EXPECT_EQ(con_cell(70, 25).ch, 0xC0);
    EXPECT_EQ(con_cell(79, 25).ch, 0xC4);
    EXPECT_EQ(con_cell(80, 25).ch, 0xD9);
    EXPECT_EQ(con_cell(69, 25), BACKGROUND);
    EXPECT_EQ(con_cell(1, 1), BACKGROUND);   // nothing scrolled
    // Had writing the last cell of row 25 scrolled the screen, the top border would now be on row
    // 19.
    EXPECT_EQ(con_cell(70, 19), BACKGROUND);

    // Each edge starts out of range on its own side, and fix_rect changes all four in place.
    int l = 0, t = -3, r = 90, b = 30;
    fix_rect(l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 1, 80, 25}));
}

TEST_F(FramesTest, CursorTypeOutsideTheThreeHides)
{
    // Order matters: 5 comes after 2 and -1 after 1, so the expected 0 is a real change from a
    // visible shape and not a leftover.
    const std::vector<std::pair<int, int>> cases = {{2, 2}, {1, 1}, {0, 0}, {2, 2}, {5, 0}, {1, 1}, {-1, 0}, {3, 0}};
    for (auto [type, remembered] : cases) {
        cursor_disp(type);
        EXPECT_EQ(cursor_type(), remembered) << "type " << type;
        EXPECT_EQ(con_get_cursor_shape(), remembered) << "type " << type;
    }
}

}  // namespace

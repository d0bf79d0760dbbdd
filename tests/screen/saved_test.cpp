// Saved screen areas and the centred message box: what is saved, what comes back, the box's
// geometry and its answers.
#include "screen/saved.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "radio/model.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "standins/keyscript.h"

namespace {

// Every cell different from its neighbours, so that a cell restored to the wrong place shows.
ConCell pattern(int x, int y) { return {static_cast<std::uint8_t>('!' + (x * 7 + y * 3) % 90), static_cast<std::uint8_t>(y % 2 ? 0x07 : 0x1E)}; }

// All the console state that saving and restoring must bring back besides the cells. The tests
// fill it by position, so the order of the members matters: window, attribute, cursor, shape.
struct ConsoleState {
    int l, t, r, b, attr, x, y, shape;
    // Compares member by member, which lets EXPECT_EQ check the whole state at once.
    bool operator==(const ConsoleState&) const = default;
};

ConsoleState console_state()
{
    ConsoleState s{};
    con_get_window(s.l, s.t, s.r, s.b);
    s.attr = con_get_attr();
    s.x = con_wherex();
    s.y = con_wherey();
    s.shape = cursor_type();
    return s;
}

// A copy of the full screen, so that a comparison also catches a stray change far away from the
// area under test.
std::vector<ConCell> screen()
{
    std::vector<ConCell> cells(CON_ROWS * CON_COLS);
    con_gettext(1, 1, CON_COLS, CON_ROWS, cells.data());
    return cells;
}

class SavedTest : public ::testing::Test {
protected:
    // The screen is filled after the reset, and the console state is set last, so each test starts
    // from the same known picture.
    void SetUp() override
    {
        con_reset();
        reset_model();
        kbd_script_begin();
        // Cell (1,1) gets '!' + 10, which is '+', and (2,1) gets '!' + 17, which is '2'. A restore
        // shifted by one column cannot pass.
        for (int y = 1; y <= CON_ROWS; ++y)
            for (int x = 1; x <= CON_COLS; ++x) con_put_cell(x, y, pattern(x, y));
        // Window, cursor and cursor shape are chosen to differ from what save_text leaves behind,
        // so a restore that forgot one of them would show.
        con_window(4, 6, 30, 12);
        con_set_attr(0x1E);
        con_gotoxy(7, 3);
        cursor_disp(2);
    }
    void TearDown() override
    {
        kbd_script_end();
        reset_model();
        con_reset();
    }
};

// Areas have to be loaded in the reverse of the order they were saved. The second area holds a
// piece of the first box; loaded last, it would put that piece back on the screen.
TEST_F(SavedTest, OverlappingAreasRestoredInReverseOrderGiveBackEverything)
{
    const auto before = screen();
    const auto state = console_state();

    SavedArea* first = save_text(10, 3, 40, 12);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cursor_type(), 0);
    // Saving also prepares the console for drawing: full-screen window, cursor at home and hidden.
    // The attribute stays as it was.
    EXPECT_EQ(console_state(), (ConsoleState{1, 1, 80, 25, 0x1E, 1, 1, 0}));
    dsp_box(10, 3, 40, 12, 1, 0);
    // Changes every part of the state, so that the second area has a different state to save than
    // the first one.
    con_window(11, 4, 39, 11);
    con_set_attr(0x70);
    con_gotoxy(3, 2);
    cursor_disp(1);

    // Overlaps the first area in columns 30 to 40 and rows 8 to 12.
    SavedArea* second = save_text(30, 8, 60, 20);
    ASSERT_NE(second, nullptr);
    dsp_box(30, 8, 60, 20, 2, 1);
    con_gotoxy(32, 10);
    con_puts("inside the second box");

    load_text(second);
    // Back to the state at the second save_text, including the visible cursor, and not yet to that
    // of the first.
    EXPECT_EQ(console_state(), (ConsoleState{11, 4, 39, 11, 0x70, 3, 2, 1}));
    load_text(first);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(console_state(), state);

    load_text(nullptr);   // nothing happens
    EXPECT_EQ(console_state(), state);
}

// The corners asked for and the cells that really come back, both inclusive and in screen
// coordinates.
struct WidenCase {
    const char* name;
    int left, top, right, bottom;           // as asked
    int sleft, stop, sright, sbottom;       // what comes back
};

void PrintTo(const WidenCase& c, std::ostream* os) { *os << c.name; }

class SavedWiden : public SavedTest, public ::testing::WithParamInterface<WidenCase> {};

// Finds out what was saved by wiping the whole screen and loading the area: cells that return to
// the pattern were in it, the others keep the 'X'.
TEST_P(SavedWiden, SavesOneColumnMoreEachSideWithinTheScreen)
{
    const WidenCase& c = GetParam();
    SavedArea* area = save_text(c.left, c.top, c.right, c.bottom);
    ASSERT_NE(area, nullptr);
    for (int y = 1; y <= CON_ROWS; ++y)
        for (int x = 1; x <= CON_COLS; ++x) con_put_cell(x, y, {'X', 0x70});
    load_text(area);
    for (int y = 1; y <= CON_ROWS; ++y)
        for (int x = 1; x <= CON_COLS; ++x) {
            const bool inside = x >= c.sleft && x <= c.sright && y >= c.stop && y <= c.sbottom;
            // The attribute 0x70 never occurs in the pattern, so the two cannot be confused.
            // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
            ASSERT_EQ(con_cell(x, y), (inside ? pattern(x, y) : ConCell{'X', 0x70})) << x << "," << y;
        }
}

// Only columns are widened. Corners 30,12 and 5,3 are first put in order, 5 to 30, and then
// widened to 4 to 31; 0 to 95 is cut to 1 to 80, and rows -2 to 40 to 1 to 25.
INSTANTIATE_TEST_SUITE_P(Saved, SavedWiden,
    ::testing::Values(WidenCase{"FunctionKeyBar", 1, 25, 79, 25, 1, 25, 80, 25},
                      WidenCase{"KeyHelpPane", 41, 2, 79, 4, 40, 2, 80, 4},
                      WidenCase{"Inside", 10, 5, 20, 6, 9, 5, 21, 6},
                      WidenCase{"ReversedCorners", 30, 12, 5, 3, 4, 3, 31, 12},
                      WidenCase{"ClampedToTheScreen", 0, -2, 95, 40, 1, 1, 80, 25}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoxCase {
    const char* name;
    const char* message;
    int mode;
    int left, top, right, bottom;   // the text area
    // Padded with blanks to the full width of the text area, so the comparison also covers what
    // follows the message.
    std::vector<std::string> lines;
    const char* prompt;
    int prompt_column;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class SavedCheckBox : public SavedTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(SavedCheckBox, GeometryTextAndPrompt)
{
    const BoxCase& c = GetParam();
    const auto before = screen();
    const auto state = console_state();
    // Runs while the box waits for its key, the only time it is on the screen. Capturing c by
    // reference is fine, since check_box is called before this test returns.
    kbd_script_check([&c] {
        const int l = c.left, t = c.top, r = c.right, b = c.bottom;
        const ConCell blank = {' ', ATTR_REVERSE};
        // Reverse-video panel with two columns and one row of margin around the double frame.
        EXPECT_EQ(con_cell(l - 3, t - 2), blank);
        EXPECT_EQ(con_cell(r + 3, b + 2), blank);
        EXPECT_EQ(con_cell(l - 2, b + 1), blank);
        // The cells just outside two opposite corners of the panel must still show the pattern,
        // which fixes its size exactly. For "OneLine", with text in columns 19 to 62, the panel
        // covers 16 to 65.
        EXPECT_EQ(con_cell(l - 4, t - 2), pattern(l - 4, t - 2));
        EXPECT_EQ(con_cell(r + 4, b + 2), pattern(r + 4, b + 2));
        EXPECT_EQ(con_cell(l - 3, t - 3), pattern(l - 3, t - 3));
        EXPECT_EQ(con_cell(r + 3, b + 3), pattern(r + 3, b + 3));
        EXPECT_EQ(con_cell(l - 1, t - 1), (ConCell{0xC9, ATTR_REVERSE}));
        EXPECT_EQ(con_cell(r + 1, t - 1), (ConCell{0xBB, ATTR_REVERSE}));
        EXPECT_EQ(con_cell(l - 1, b + 1), (ConCell{0xC8, ATTR_REVERSE}));
        EXPECT_EQ(con_cell(r + 1, b + 1), (ConCell{0xBC, ATTR_REVERSE}));
        EXPECT_EQ(con_cell(l - 1, t), (ConCell{0xBA, ATTR_REVERSE}));
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(con_text(l, t + static_cast<int>(i), r - l + 1), c.lines[i]);
        const int p = static_cast<int>(std::string(c.prompt).size());
        EXPECT_EQ(con_text(c.prompt_column, b + 1, p), c.prompt);
        // The prompt sits in the bottom frame line and ends two columns before the text's right
        // edge: 49 + 12 - 1 = 60 = 62 - 2.
        EXPECT_EQ(c.prompt_column + p - 1, r - 2);
        EXPECT_EQ(con_cell(c.prompt_column - 1, b + 1).ch, 0xCD);
        EXPECT_EQ(con_cell(r, b + 1).ch, 0xCD);
    });
    kbd_script_key(KEY_ENTER);
    // Enter gives 0 in every mode, the question modes included.
    EXPECT_EQ(check_box(c.message, c.mode), 0);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(console_state(), state);
}

// Left and right add up to 81 in each case, which centres the box on 80 columns. Short messages
// get the width of the prompt plus 4: 36 + 4 = 40 for "Quit?". In "BandQuestion" the blank after
// the full first line is kept and starts the second.
INSTANTIATE_TEST_SUITE_P(Saved, SavedCheckBox,
    ::testing::Values(
        BoxCase{"OneLine", "Oops, Printer not ready! Please try again.", 0, 19, 13, 62, 13,
                {"Oops, Printer not ready! Please try again.  "}, " Push a key ", 49},
        BoxCase{"TwoLinesBrokenAtAWord", "Problem detected with connection to Interface Box. Transfer aborted.", 0,
                23, 12, 58, 13, {"Problem detected with connection to ", "Interface Box. Transfer aborted.    "},
                " Push a key ", 45},
        BoxCase{"FirstBreakMovedOntoAWord", "Sorry. there's an error in the received data. Conversion is being aborted.",
                0, 21, 12, 60, 13, {"Sorry. there's an error in the received ", "data. Conversion is being aborted.      "},
                " Push a key ", 47},
        BoxCase{"BandQuestion",
                "NOTE!! Changing the band invalidate all channel frequencies. These will be changed to the band "
                "default. ok?",
                2, 11, 12, 70, 13,
                {"NOTE!! Changing the band invalidate all channel frequencies.",
                 " These will be changed to the band default. ok?             "},
                " Push [Y], or other key to cancel ", 35},
        BoxCase{"ShortQuestionKeepsRoomForThePrompt", "Quit?", 1, 21, 13, 60, 13,
                {"Quit?" + std::string(35, ' ')}, " Push [Y], or other key to continue ", 23},
        BoxCase{"CancelPrompt", "Delete?", 2, 22, 13, 59, 13, {"Delete?" + std::string(31, ' ')},
                " Push [Y], or other key to cancel ", 24},
        BoxCase{"ModeOutsideTheThreeIsAcknowledge", "Note", 3, 33, 13, 48, 13, {"Note            "},
                " Push a key ", 35}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    int mode;
    std::uint16_t key;
    int answer;
};

// Only modes 1 and 2 can answer 1, and only for y or Y; other keys there, Enter included, give 0,
// as do all keys in the remaining modes.
TEST_F(SavedTest, AnswersPerModeAndKey)
{
    const std::uint16_t y = kbd_char_code('y'), Y = kbd_char_code('Y'), n = kbd_char_code('n');
    const std::vector<AnswerCase> cases = {
        {0, y, 0}, {0, Y, 0}, {1, y, 1}, {1, Y, 1}, {2, y, 1}, {2, Y, 1}, {1, n, 0}, {2, KEY_ESC, 0},
        {1, KEY_ENTER, 0}, {1, KEY_F1, 0}, {2, 0x1500, 0}, {3, Y, 0}, {-1, y, 0},
    };
    for (const AnswerCase& c : cases) {
        kbd_script_key(c.key);
        EXPECT_EQ(check_box("Sure?", c.mode), c.answer) << "mode " << c.mode << " key " << std::hex << c.key;
    }
    EXPECT_EQ(kbd_script_left(), 0);
}

// A 'y' already in the keyboard buffer would answer 1 in this mode. The result 0 comes from the
// Esc pressed after the box is up, and the last check shows that the 'y' was dropped, not left for
// the next read.
TEST_F(SavedTest, KeysTypedBeforeTheBoxDoNotAnswerIt)
{
    kbd_push(kbd_char_code('y'));
    kbd_script_key(KEY_ESC);
    EXPECT_EQ(check_box("Your changes have not been saved to disk! Quit anyway?", 1), 0);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(scan_key(), 0);
}

// The positions match the "TwoLinesBrokenAtAWord" case above: text from column 23 in row 12,
// prompt one row below the second line. The scripted 'y' merely closes the box.
TEST_F(SavedTest, LinkErrorBox)
{
    kbd_script_check([] {
        EXPECT_EQ(con_text(23, 12, 36), "Problem detected with connection to ");
        EXPECT_EQ(con_text(45, 14, 12), " Push a key ");
    });
    kbd_script_key(kbd_char_code('y'));
    link_error_box();
    EXPECT_EQ(kbd_script_left(), 0);
}

}  // namespace

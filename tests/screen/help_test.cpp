// The help viewer: finding the file, the section index, reading lines, and paging a section in
// the help window with the more and final prompts.
#include "screen/help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "channel/cframe.h"
#include "channel/columns.h"
#include "platform/console.h"
#include "radio/model.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "standins/keyscript.h"

namespace {

namespace fs = std::filesystem;

// Both prompts are drawn flush right so that they end at column 69 of row 22. expect_page works
// out their start from the length: 70 - 47 = 23 for this one, 70 - 28 = 42 for FINAL. The blanks
// at both ends are part of the text compared.
const char* const MORE = " [ Enter/F1 ] for MORE Help, [ Esc ] to resume ";
const char* const FINAL = " [ Enter/Esc/F1 ] to resume ";

// con_text returns a fixed width padded with blanks. For an all-blank row find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the whole string is erased and "" is returned.
std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        con_reset();
        reset_model();
        // The index holds positions in one particular file. It is emptied before HELP_FILE_NAME
        // changes, and again in TearDown, so that no test looks up a section with another file's
        // positions.
        clear_help_index();
        kbd_script_begin();
        proc_set_start_dir(KT58_TEST_DIR "/screen");
        HELP_FILE_NAME = "help_fixture.hlp";
    }

    void TearDown() override
    {
        kbd_script_end();
        clear_help_index();
        HELP_FILE_NAME = "KT58.HLP";
        reset_model();
        con_reset();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans every
    // proc_set_start_dir call made by the fixture and by the tests.
    StartDirGuard start_dir;
};

// ---- read_help_line -------------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::string text;
    // Buffer size passed to read_help_line, terminator included: at most size - 1 characters are
    // stored. It must not exceed the 128 bytes of the test's buffer.
    int size;
    std::vector<std::string> lines;   // what successive calls store before the -1
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Not built on HelpTest: these cases open their file by path and touch neither the console nor the
// index.
class HelpReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(HelpReadLine, StoresLinesThenReportsTheEnd)
{
    const LineCase& c = GetParam();
    TempDir dir("help_line");
    dir.write("line.hlp", c.text);
    HelpFile file(dir / "line.hlp");
    ASSERT_TRUE(file.is_open());
    char buffer[128];
    for (const auto& expected : c.lines) {
        ASSERT_EQ(read_help_line(file, buffer, c.size), 0);
        EXPECT_EQ(std::string(buffer), expected);
    }
    // Reaching the end also empties the buffer, so the last line read must not still be in it.
    EXPECT_EQ(read_help_line(file, buffer, c.size), -1);
    EXPECT_EQ(std::string(buffer), "");
}

// Tab stops are 8 apart: after 3 characters a tab gives 5 blanks, after 8 it gives 8. The limit
// counts expanded blanks: with size 5, "ab", a tab and "c" keep only 4 characters, "ab" and two
// blanks. A line of 70 at size 62 keeps 61, and the other 9 are skipped, so the next call starts
// at "next". The literal after \x01 is split because the hex escape would otherwise take in the
// "c".
INSTANTIATE_TEST_SUITE_P(Help, HelpReadLine,
    ::testing::Values(
        LineCase{"TabAtStartIsEightBlanks", "\tx\n", 62, {"        x"}},
        LineCase{"TabAfterThreeIsFive", "abc\tx\n", 62, {"abc     x"}},
        LineCase{"TabOnAStopGoesToTheNextStop", "abcdefgh\tx\n", 62, {"abcdefgh        x"}},
        LineCase{"CarriageReturnAndControlsIgnored", "a\rb\x01" "c\r\n", 62, {"abc"}},
        LineCase{"EmptyLinesAreLines", "\n\nx\n", 62, {"", "", "x"}},
        LineCase{"LastLineWithoutLineEnd", "a\nlast", 62, {"a", "last"}},
        LineCase{"LongLineCutRestDropped", std::string(70, 'a') + "\nnext\n", 62, {std::string(61, 'a'), "next"}},
        LineCase{"TabBlanksCountTowardsTheLimit", "\t\tabc\n", 12, {std::string(11, ' ')}},
        LineCase{"TabCutAtTheLimit", "ab\tc\n", 5, {"ab  "}},
        LineCase{"CodePageBytesKept", "\xC9\xCD\xBB\n", 62, {"\xC9\xCD\xBB"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the index ------------------------------------------------------------------------------

TEST_F(HelpTest, IndexHoldsEverySectionAtItsHeaderLine)
{
    load_help_index();
    std::vector<std::string> names;
    // An entry with an empty name ends the index; every walk over HELP_INDEX here relies on it.
    for (const HelpIndexEntry* e = HELP_INDEX; !e->name.empty(); ++e) names.push_back(e->name);
    EXPECT_EQ(names, (std::vector<std::string>{"one_page", "two_pages", "exact_32", "page_first", "with_comments",
                                                "tabs", "CHEDIT_RXF", "no_newline"}));

    HelpFile file(KT58_TEST_DIR "/screen/help_fixture.hlp");
    ASSERT_TRUE(file.is_open());
    char line[128];
    for (const HelpIndexEntry* e = HELP_INDEX; !e->name.empty(); ++e) {
        // The stored position is the start of the header line itself, not of the text below it, so
        // the first line read after the seek is ":" and the name.
        ASSERT_TRUE(file.seek(e->position));
        read_help_line(file, line, sizeof line);
        EXPECT_EQ(std::string(line), ":" + e->name);
    }
}

TEST_F(HelpTest, SectionsBeyondTheIndexAreStillFound)
{
    TempDir dir("help_many");
    std::string text;
    // 70 sections, s0 to s69, overfill the index: s63 lands in its last usable entry, and the
    // entry after that must stay empty as the end mark. s69 has no entry, so it can only be shown
    // if the lookup goes on in the file.
    for (int i = 0; i < 70; ++i) text += ":s" + std::to_string(i) + "\ntext of " + std::to_string(i) + "\n";
    dir.write("many.hlp", text);
    proc_set_start_dir(dir.path.string());
    HELP_FILE_NAME = "many.hlp";

    load_help_index();
    EXPECT_EQ(HELP_INDEX[HELP_INDEX_MAX - 1].name, "s63");
    EXPECT_EQ(HELP_INDEX[HELP_INDEX_MAX].name, "");

    // The check is queued ahead of the key and runs while dsp_help has its window open. After the
    // call the old screen is back and there would be nothing left to look at.
    kbd_script_check([] { EXPECT_EQ(trimmed(con_text(10, 6, 62)), "text of 69"); });
    kbd_script_key(KEY_ESC);
    dsp_help("s69");
    EXPECT_EQ(kbd_script_left(), 0);
}

// ---- paging ---------------------------------------------------------------------------------

struct Page {
    std::vector<std::string> lines;   // rows 6 on; the rest of the 16 rows are blank
    bool more;                        // the more prompt, else the final one
};

struct ViewCase {
    const char* name;
    const char* key;
    std::vector<Page> pages;
    std::vector<std::uint16_t> answers;   // the key pressed at each page's prompt
};

// Both ends are included and numbers have two digits: from 1 to 16 gives 16 lines, "stem 01" to
// "stem 16", one full page.
std::vector<std::string> numbered(const char* stem, int from, int to)
{
    std::vector<std::string> lines;
    char text[64];
    for (int i = from; i <= to; ++i) {
        std::snprintf(text, sizeof text, "%s %02d", stem, i);
        lines.push_back(text);
    }
    return lines;
}

const std::vector<std::string> NO_SECTION = {"Sorry. no Help Info available for this function."};

// A page has 16 text rows. 17 lines need a second page, while 32 fill exactly two, so page two
// must already carry the final prompt. A page break before any text still yields an empty page one
// with the more prompt. Esc at that prompt ends the view, so that case lists one page although the
// section has two.
std::vector<ViewCase> view_cases()
{
    return {
        {"SixteenLinesFitOnePage", "one_page", {{numbered("one page line", 1, 16), false}}, {KEY_ENTER}},
        {"SeventeenthLineOpensPageTwo", "two_pages",
         {{numbered("two pages line", 1, 16), true}, {{"two pages line 17"}, false}}, {KEY_ENTER, KEY_ESC}},
        {"ThirtyTwoLinesNoEmptyThirdPage", "exact_32",
         {{numbered("exact line", 1, 16), true}, {numbered("exact line", 17, 32), false}}, {KEY_F1, KEY_F1}},
        {"PageBreakFirstShowsEmptyPageOne", "page_first", {{{}, true}, {{"after the break"}, false}},
         {KEY_ENTER, KEY_ENTER}},
        {"EscAtMorePromptLeavesAtOnce", "two_pages", {{numbered("two pages line", 1, 16), true}}, {KEY_ESC}},
        {"CommentsNeitherShownNorCounted", "with_comments", {{numbered("commented line", 1, 16), false}},
         {KEY_ESC}},
        {"TabsControlsAndCarriageReturns", "tabs", {{{"        Tabbed", "abc     X", "crlf line", "ctrlchar"}, false}},
         {KEY_ESC}},
        {"LastLineWithoutLineEndShown", "no_newline", {{{"last line without newline"}, false}}, {KEY_ENTER}},
        {"KeysAreCaseSensitive", "chedit_rxf", {{NO_SECTION, false}}, {KEY_ESC}},
        {"UnknownKeyHasNoSection", "no_such_key", {{NO_SECTION, false}}, {KEY_ESC}},
    };
}

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

// HelpTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HelpView : public HelpTest, public ::testing::WithParamInterface<ViewCase> {};

// The screen the help viewer opens over, with a window, attribute, cursor and shape of its own.
void draw_main_screen()
{
    cedit_box();
    dsp_keyhelp({{"~[SPACE]~ Erase/Restore Channel", "second", "third"}});
    dsp_funckey(LABELS_CHEDIT);
    con_window(3, 8, 40, 20);
    con_set_attr(0x1E);
    con_puts("grid text under the help window");
    // con_puts moves the cursor, so the position is set after it. Window, attribute, position and
    // shape are the values ShowsThePagesAndRestoresTheScreen expects back at its end.
    con_gotoxy(5, 4);
    cursor_disp(2);
}

void expect_page(int number, const Page& page)
{
    const std::string title = " HELP." + std::to_string(number) + " ";
    // One cell more than the title is read: the border line must resume right behind it.
    EXPECT_EQ(con_text(12, 5, static_cast<int>(title.size()) + 1), title + "\xC4");
    EXPECT_EQ(con_cell(9, 5).ch, 0xDA);
    EXPECT_EQ(con_cell(72, 22).ch, 0xD9);
    // All 16 rows are compared, not only those with text, so lines left over from a fuller
    // previous page are noticed.
    for (int i = 0; i < 16; ++i) {
        const std::string expected = i < static_cast<int>(page.lines.size()) ? page.lines[i] : "";
        EXPECT_EQ(trimmed(con_text(10, 6 + i, 62)), expected) << "page " << number << " row " << 6 + i;
        EXPECT_EQ(con_cell(10, 6 + i).attr, ATTR_REVERSE);
    }
    const std::string prompt = page.more ? MORE : FINAL;
    const int start = 70 - static_cast<int>(prompt.size());
    EXPECT_EQ(con_text(start, 22, static_cast<int>(prompt.size())), prompt);
    // The border must touch the prompt on both sides. If the longer more prompt, from column 23,
    // were left under the final one, from column 42, column 41 would not hold the line character.
    EXPECT_EQ(con_cell(start - 1, 22).ch, 0xC4);
    EXPECT_EQ(con_cell(70, 22).ch, 0xC4);
    // The bar shows only "Help" and the key-help pane is blank.
    EXPECT_EQ(con_text(1, 25, 12), "1Help     2 ");
    for (int y = 2; y <= 4; ++y) EXPECT_EQ(con_text(42, y, 38), std::string(38, ' '));
}

TEST_P(HelpView, ShowsThePagesAndRestoresTheScreen)
{
    const ViewCase& c = GetParam();
    // Each page takes exactly one key; with unequal counts the loop below would index past the end
    // of answers.
    ASSERT_EQ(c.pages.size(), c.answers.size());
    draw_main_screen();
    ConCell before[CON_ROWS * CON_COLS];
    con_gettext(1, 1, CON_COLS, CON_ROWS, before);

    for (std::size_t i = 0; i < c.pages.size(); ++i) {
        // The check runs later, inside dsp_help, when the loop variable is gone, so i is captured
        // by value. c refers to the test parameter and outlives the call.
        kbd_script_check([i, &c] { expect_page(static_cast<int>(i) + 1, c.pages[i]); });
        kbd_script_key(c.answers[i]);
    }
    dsp_help(c.key);   // a further wait for a key would throw KeyScriptDry
    EXPECT_EQ(kbd_script_left(), 0);

    ConCell after[CON_ROWS * CON_COLS];
    con_gettext(1, 1, CON_COLS, CON_ROWS, after);
    for (int i = 0; i < CON_ROWS * CON_COLS; ++i)
        ASSERT_EQ(after[i], before[i]) << "cell " << i % CON_COLS + 1 << "," << i / CON_COLS + 1;
    int l, t, r, b;
    con_get_window(l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{3, 8, 40, 20}));
    EXPECT_EQ(con_get_attr(), 0x1E);
    EXPECT_EQ(con_wherex(), 5);
    EXPECT_EQ(con_wherey(), 4);
    EXPECT_EQ(cursor_type(), 2);
}

INSTANTIATE_TEST_SUITE_P(Help, HelpView, ::testing::ValuesIn(view_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpTest, PromptWaitsForEnterEscOrF1Only)
{
    kbd_push(KEY_ENTER);   // typed before the prompt: dropped
    kbd_script_keys({kbd_char_code('a'), KEY_F2, KEY_SPACE, KEY_F1});
    help_page(1);
    // Had the early Enter been kept, this would return KEY_ENTER and leave the script unread. F1
    // with nothing left shows that 'a', F2 and Space were read and ignored.
    EXPECT_EQ(help_wait(0), KEY_F1);
    EXPECT_EQ(kbd_script_left(), 0);
}

// No help file, or only a name that is no file to read: a FIFO would wait for a writer for good and
// a link to /dev/zero would never end. Each shows where to put the file, and the help returns.
TEST_F(HelpTest, MissingFileExplainsWhereToPutIt)
{
    TempDir dir("help_missing");
    ASSERT_EQ(mkfifo((dir / "fifo.hlp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.hlp");
    proc_set_start_dir(dir.str());
    for (const char* name : {"kt58_no_such_file.hlp", "fifo.hlp", "zero.hlp"}) {
        SCOPED_TRACE(name);
        HELP_FILE_NAME = name;
        kbd_script_check([] {
            // The message names KT58.HLP whatever HELP_FILE_NAME holds.
            const std::vector<std::string> expected = {"<KT58.HLP> Not Found!", "", "Please copy the file <KT58.HLP>",
                                                       "to the current directory or path.", ""};
            for (int i = 0; i < 5; ++i) EXPECT_EQ(trimmed(con_text(10, 6 + i, 62)), expected[i]);
            EXPECT_EQ(con_text(42, 22, 28), FINAL);
        });
        kbd_script_key(KEY_ENTER);
        dsp_help("one_page");
        EXPECT_EQ(kbd_script_left(), 0);
        EXPECT_EQ(HELP_INDEX[0].name, "");
    }
}

// The help file the editor ships: a section for every place that offers F1, and no line
// that would wrap in the 62-column window.
TEST_F(HelpTest, ShippedFileHasASectionForEveryHelpKey)
{
    proc_set_start_dir(KT58_TEST_DIR "/../screen");
    HELP_FILE_NAME = "KT58.HLP";
    load_help_index();
    // Every column's help, then the screens' own.
    std::vector<std::string> keys;
    for (const GridColumn& column : CH_COLUMNS) keys.push_back(column.helpkey);
    for (const char* key : {"edit_common", "edit_enviro", "file_select", "path_edit", "make_dir", "read_rom", "write_rom"})
        keys.push_back(key);
    for (const std::string& key : keys) {
        bool indexed = false;
        // Only the index is searched, so a needed section beyond its 64 entries fails here even
        // though dsp_help could still find it in the file.
        for (const HelpIndexEntry* e = HELP_INDEX; !e->name.empty(); ++e) indexed = indexed || e->name == key;
        EXPECT_TRUE(indexed) << key;
    }

    HelpFile file(KT58_TEST_DIR "/../screen/KT58.HLP");
    ASSERT_TRUE(file.is_open());
    // Deliberately larger than the 62 the window allows: with that size read_help_line would cut
    // each line to 61 characters and the length check could never fail. Tabs count as the blanks
    // they expand to.
    char line[128];
    for (int n = 1; read_help_line(file, line, sizeof line) == 0; ++n)
        EXPECT_LE(std::strlen(line), 61u) << "line " << n;
}

}  // namespace

// The file selector: wildcard matching, the directory listing, the list's paging keys, changing
// directory, typed paths, the path entry's scrolling, make directory and delete.
#include "files/filesel.h"

#include <cerrno>
#include <cstdio>

#include "../printout.h"
#include "channel/cframe.h"
#include "channel/cprint.h"
#include "file_fixture.h"
#include "files/disk.h"
#include "radio/trans.h"
#include "standins/standins.h"

namespace {

class FileSelect : public FileFlowTest {
protected:
    // Runs a load-mode selection from the pattern; the chosen path, or "" when cancelled.
    static std::string select(const std::string& start = "*.ch", int mode = 0, int* result = nullptr)
    {
        std::string path = start;
        const int r = file_select(mode ? "File to Save" : "File to Load", path, mode);
        if (result) *result = r;
        EXPECT_EQ(kbd_script_left(), 0) << "the selector stopped before the script ended";
        return r == 0 ? path : "";
    }
    static std::string trimmed(std::string s)
    {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

TEST(MatchWild, NoBacktrackingCaseIgnoredPartsMatchedApart)
{
    struct Case {
        const char* name;
        const char* pattern;
        int match;
    };
    const Case cases[] = {
        {"ACB.TXT", "A*B.*", 1},
        {"ABB.TXT", "A*B.*", 0},    // the star stops at the first B
        {"AXBYB.TXT", "A*B.*", 0},
        {"acb.txt", "A*B.*", 1},    // without regard to case
        {"radio.CH", "*.ch", 1},
        {"site.v2.ch", "*.ch", 1},  // several dots: the last one starts the extension
        {"site.ch.bak", "*.ch", 0},
        {"README", "*.*", 1},       // no extension: matched as "README."
        {"README", "*.", 1},
        {"radio.ch", "*.", 0},
        {"README", "*.ch", 0},
        {".profile", "*.*", 1},     // a leading dot is part of the name
        {".profile", "*.profile", 0},
        {"r1.ch", "r?.ch", 1},
        {"r.ch", "r?.ch", 0},
        {"r12.ch", "r?.ch", 0},
        {"abc.ch", "*c.ch", 1},
        {"abcc.ch", "*c.ch", 0},    // the first c is taken, no second look
        {"noname.ch", "noname.ch", 1},
        {"noname.chx", "noname.ch", 0},
        {"", "*.*", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(match_wild(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(FileSelect, ReadDirListsDirectoriesFirstThenMatchingFilesInByteOrder)
{
    for (const char* f : {"b.ch", "B.CH", "a.ch", "site.v2.ch", "notes.txt", "README", ".hidden.ch", "_x.ch"})
        dir.write(f, "x");
    for (const char* d : {"zeta", "Alpha", ".git"}) std::filesystem::create_directory(dir.path / d);

    struct Case {
        const char* pattern;
        const char* names;   // directories in angle brackets
    };
    const Case cases[] = {
        {"*.ch", "<..> <.git> <Alpha> <zeta> .hidden.ch B.CH _x.ch a.ch b.ch site.v2.ch"},
        {"*.*", "<..> <.git> <Alpha> <zeta> .hidden.ch B.CH README _x.ch a.ch b.ch notes.txt site.v2.ch"},
        {"*.", "<..> <.git> <Alpha> <zeta> README"},
        {"b*.*", "<..> <.git> <Alpha> <zeta> B.CH b.ch"},
        {"*.doc", "<..> <.git> <Alpha> <zeta>"},
    };
    for (const Case& c : cases) {
        std::vector<FileEntry> entries;
        int count = -1;
        EXPECT_EQ(read_dir(here + c.pattern, entries, count), 0);
        std::string names;
        for (const FileEntry& e : entries)
            names += (names.empty() ? "" : " ") + (e.attr & FS_ATTR_DIRECTORY ? "<" + e.name + ">" : e.name);
        EXPECT_EQ(names, c.names) << c.pattern;
        EXPECT_EQ(count, static_cast<int>(entries.size()));
    }
}

// More entries than the PC's list held (320): every one is listed, and End and PgDn reach the last.
TEST_F(FileSelect, EveryEntryOfALargeDirectoryIsReached)
{
    constexpr int files = 1000;
    for (int i = files; i > 0; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d.ch", i);
        dir.write(name, "");
    }
    std::vector<FileEntry> entries;
    int count = 0;
    read_dir(here + "*.ch", entries, count);
    ASSERT_EQ(count, files + 1);
    EXPECT_EQ(entries[0].name, "..");
    EXPECT_EQ(entries[1].name, "f0001.ch");
    EXPECT_EQ(entries[files].name, "f1000.ch");

    kbd_script_key(KEY_END);
    kbd_script_check([] { EXPECT_EQ(slot(highlighted_slot()), "f1000.ch    "); });
    kbd_script_keys({KEY_HOME, KEY_PGDN});
    kbd_script_check([] { EXPECT_EQ(slot(0), "f0032.ch    "); });
    for (int i = 0; i < files / 32 + 1; ++i) kbd_script_key(KEY_PGDN);
    kbd_script_check([] {
        EXPECT_EQ(slot(28), "f1000.ch    ");   // the last page ends on its last entry
        EXPECT_EQ(highlighted_slot(), 0);
    });
    kbd_script_key(KEY_ENTER);
    EXPECT_EQ(select(), here + "f0972.ch");
}

// 40 entries: <..> and f00.ch to f38.ch, entry k + 1 being f<k>.ch.
class FileSelectPaging : public FileSelect {
protected:
    void SetUp() override
    {
        FileSelect::SetUp();
        for (int i = 0; i < 39; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%02d.ch", i);
            dir.write(name, "");
        }
    }
    // Top entry of the page on screen and the highlighted entry.
    static std::pair<std::string, std::string> view()
    {
        const int k = highlighted_slot();
        return {trimmed(slot(0)), k < 0 ? "" : trimmed(slot(k))};
    }
    static std::string name_of(int entry)
    {
        if (entry == 0) return "<..        >";
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.ch", entry - 1);
        return name;
    }
};

TEST_F(FileSelectPaging, KeysOfTheListTable)
{
    struct Step {
        std::uint16_t key;
        int top, highlighted;   // entries
    };
    const Step steps[] = {
        {KEY_END, 8, 39},      // the last page starts at entry 8, highlight on slot 31
        {KEY_RIGHT, 8, 39},    // nothing after the last entry
        {KEY_HOME, 0, 0},
        {KEY_RIGHT, 0, 1},
        {KEY_DOWN, 0, 5},
        {KEY_PGDN, 8, 13},     // entries 8 to 39 shown, the same slot highlighted
        {KEY_PGUP, 0, 5},
        {KEY_LEFT, 0, 4},
        {KEY_UP, 0, 0},
        {KEY_UP, 0, 0},        // first row of the first page
        {KEY_LEFT, 0, 0},
        {KEY_END, 8, 39},
        {KEY_UP, 8, 35},
        {KEY_HOME, 0, 0},
    };
    for (const Step& s : steps) {
        kbd_script_key(s.key);
        kbd_script_check([s] {
            EXPECT_EQ(view(), std::make_pair(trimmed(name_of(s.top)), trimmed(name_of(s.highlighted))))
                << "after key " << std::hex << s.key;
        });
    }
    kbd_script_key(KEY_ESC);
    int result = -1;
    EXPECT_EQ(select("*.ch", 0, &result), "");
    EXPECT_EQ(result, 1);
}

TEST_F(FileSelectPaging, ScrollingByRowsAtThePageEdges)
{
    // Down from the last row of the page scrolls one row.
    for (int i = 0; i < 7; ++i) kbd_script_key(KEY_DOWN);
    kbd_script_check([] { EXPECT_EQ(view(), std::make_pair(trimmed(name_of(0)), name_of(28))); });
    kbd_script_key(KEY_DOWN);
    kbd_script_check([] {
        EXPECT_EQ(view(), std::make_pair(name_of(4), name_of(32)));
        EXPECT_EQ(highlighted_slot(), 28);
    });
    // Right from the last slot moves on to the next row.
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
    kbd_script_check([] {
        EXPECT_EQ(view(), std::make_pair(name_of(8), name_of(36)));
        EXPECT_EQ(highlighted_slot(), 28);
    });
    // The last entry: nothing below and nothing further, Down does nothing.
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_DOWN});
    kbd_script_check([] { EXPECT_EQ(view(), std::make_pair(name_of(8), name_of(39))); });
    // Left from the first slot goes to the end of the row above.
    kbd_script_keys({KEY_HOME, KEY_PGDN});
    kbd_script_check([] { EXPECT_EQ(view(), std::make_pair(name_of(8), name_of(8))); });
    kbd_script_key(KEY_LEFT);
    kbd_script_check([] {
        EXPECT_EQ(view(), std::make_pair(name_of(4), name_of(7)));
        EXPECT_EQ(highlighted_slot(), 3);
    });
    kbd_script_key(KEY_F8);
    EXPECT_EQ(select(), "");
}

TEST_F(FileSelectPaging, ShortRowBelowScrollsAndKeepsTheEntry)
{
    dir.write("f39.ch", "");
    dir.write("f40.ch", "");   // 42 entries: the last row holds 40 and 41
    kbd_script_key(KEY_PGDN);
    kbd_script_check([] { EXPECT_EQ(view().first, name_of(12)); });
    kbd_script_keys({KEY_HOME, KEY_END, KEY_HOME});
    for (int i = 0; i < 7; ++i) kbd_script_key(KEY_DOWN);
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});   // entry 31 in slot 31
    kbd_script_keys({KEY_DOWN, KEY_DOWN});                // 35, then 39 by scrolling a row each
    kbd_script_check([] { EXPECT_EQ(view(), std::make_pair(name_of(8), name_of(39))); });
    // 43 does not exist, 40 and 41 do: one row more, the same entry highlighted.
    kbd_script_key(KEY_DOWN);
    kbd_script_check([] {
        EXPECT_EQ(view(), std::make_pair(name_of(12), name_of(39)));
        EXPECT_EQ(highlighted_slot(), 27);
    });
    kbd_script_key(KEY_DOWN);   // nothing further
    kbd_script_check([] { EXPECT_EQ(highlighted_slot(), 27); });
    kbd_script_key(KEY_ESC);
    select();
}

TEST_F(FileSelect, DirectoriesParentAndTypedPaths)
{
    std::filesystem::create_directories(dir.path / "site" / "deep");
    dir.write("site/a.ch", "");
    dir.write("top.ch", "");
    struct Case {
        const char* name;
        std::vector<std::uint16_t> keys;
        const char* typed;      // after the keys
        std::string result;     // "" when the test cancels in the list
        std::string listed;     // the path line before cancelling
    };
    const Case cases[] = {
        {"enter on a directory, then on a file", {KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER}, nullptr,
         here + "site/a.ch", ""},
        {"enter on .. lists the parent, the pattern stays", {KEY_RIGHT, KEY_ENTER, KEY_ENTER}, nullptr, "",
         here + "*.ch"},
        {"a typed name is relative to the listed directory", {}, "report", "report", ""},
        {"a trailing point is dropped", {}, "report.", "report", ""},
        {"a typed directory name is returned as a file", {}, "site", "site", ""},
        {"with a slash it is listed", {}, "site/", "", here + "site/*.ch"},
        {"a typed absolute path", {}, "/no/where/x.ch", "/no/where/x.ch", ""},
        {"a typed pattern changes the pattern", {}, "site/*.*", "", here + "site/*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fs_chdir(dir.str()), FsError::ok);
        kbd_script_begin();
        for (auto k : c.keys) kbd_script_key(k);
        if (c.typed) type_path(c.typed);
        std::string listed;
        if (c.result.empty()) {
            kbd_script_check([&] { listed = trimmed(path_line()); });
            kbd_script_key(KEY_ESC);
        }
        EXPECT_EQ(select(), c.result);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(FileSelect, SaveOpensThePathEntryWithTheProposedName)
{
    dir.write("radio", "");
    dir.write("radio.ch", "");
    // Enter takes the proposed name in the listed directory; Tab shows the list instead.
    kbd_script_key(KEY_ENTER);
    EXPECT_EQ(select("radio.ch", 1), here + "radio.ch");

    kbd_script_key(KEY_TAB);
    kbd_script_check([this] {
        EXPECT_EQ(trimmed(path_line()), here + "*.");   // no extension: files without one
        EXPECT_EQ(trimmed(slot(1)), "radio");
        EXPECT_EQ(slot(2), std::string(12, ' '));
    });
    kbd_script_key(KEY_RIGHT);
    kbd_script_key(KEY_ENTER);
    EXPECT_EQ(select("radio", 1), here + "radio");
}

TEST_F(FileSelect, PathEntryEditsAndScrollsInStepsOfSixteen)
{
    const std::string deep = "/very/long/directory/name/that/does/not/exist/anywhere/";   // 55
    kbd_script_text(deep.c_str());
    kbd_script_check([&] {
        // The cursor at 55 is 41 or more right of 0, not of 16: the text is shown from 16.
        EXPECT_EQ(path_line(), (deep.substr(16) + std::string(45, ' ')).substr(0, 45));
        EXPECT_EQ(con_wherex(), 26 + 55 - 16);
        EXPECT_EQ(con_get_cursor_shape(), 1);
    });
    kbd_script_key(KEY_HOME);
    kbd_script_check([&] { EXPECT_EQ(path_line(), deep.substr(0, 45)); });
    // Overwrite mode replaces, Del and BS remove; a blank is entered, as Linux names hold them.
    kbd_script_keys({KEY_INS, kbd_char_code('V'), KEY_SPACE, KEY_DEL, KEY_RIGHT, KEY_BS});
    kbd_script_check([&] {
        EXPECT_EQ(path_line().substr(0, 10), "V y/long/d");
        EXPECT_EQ(con_get_cursor_shape(), 2);
    });
    kbd_script_keys({KEY_END, kbd_char_code('x'), KEY_ENTER});
    EXPECT_EQ(select(), "V y/long/directory/name/that/does/not/exist/anywhere/x");

    // Esc in the path entry cancels the whole selection.
    kbd_script_keys({KEY_TAB, kbd_char_code('a'), KEY_ESC});
    int result = -1;
    EXPECT_EQ(select("*.ch", 0, &result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(con_get_cursor_shape(), 0);
}

TEST_F(FileSelect, LongNamesAreCutOnScreenButReturnedWhole)
{
    const std::string name = "customer_site_north_repeater.ch";
    dir.write(name, "");
    std::filesystem::create_directory(dir.path / "a_long_directory_name");
    kbd_script_check([] {
        EXPECT_EQ(slot(1), "<a_long_di~>");
        EXPECT_EQ(slot(2), "customer_si~");
    });
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_ENTER});
    EXPECT_EQ(select(), here + name);
}

TEST_F(FileSelect, DirectoryThatVanishesWhileListed)
{
    std::filesystem::create_directory(dir.path / "gone");
    ASSERT_EQ(fs_chdir(dir / "gone"), FsError::ok);
    kbd_script_check([this] {
        EXPECT_EQ(con_text(11, 9, 30), "<..        >" + std::string(18, ' '));
        std::filesystem::remove(dir.path / "gone");
    });
    // Make directory (cancelled) lists again: the directory cannot be read back.
    kbd_script_keys({KEY_F3, KEY_ESC});
    kbd_script_check([] {
        EXPECT_EQ(con_text(11, 9, 30), "--- Oops, Drive not Ready! ---");
        EXPECT_EQ(con_cell(11, 9).attr, ATTR_NORMAL);
        EXPECT_EQ(trimmed(path_line()), "/*.ch");
    });
    kbd_script_key(KEY_F4);   // nothing to delete
    // Enter opens the path entry on the path shown.
    kbd_script_keys({KEY_ENTER});
    kbd_script_check([] {
        EXPECT_EQ(trimmed(path_line()), "/*.ch");
        EXPECT_EQ(con_wherex(), 26 + 5);
    });
    for (int i = 0; i < 5; ++i) kbd_script_key(KEY_BS);
    type_path(dir.str() + "/");
    kbd_script_check([this] { EXPECT_EQ(trimmed(path_line()), here + "*.ch"); });
    kbd_script_key(KEY_ESC);
    select();
}

TEST_F(FileSelect, UnreadableDirectoryShowsFileNotFound)
{
    dir.write("radio.ch", "");
    kbd_script_check([] {
        EXPECT_EQ(con_text(11, 9, 29), "--- Oops, File not Found! ---");
        EXPECT_EQ(con_cell(11, 9).attr, ATTR_NORMAL);
    });
    kbd_script_keys({KEY_DOWN, KEY_END, KEY_HOME});   // nothing to move over
    kbd_script_check([] { EXPECT_EQ(con_text(11, 9, 29), "--- Oops, File not Found! ---"); });
    type_path("x");   // a letter starts a new path
    fail_next(Fault::open, EACCES);
    EXPECT_EQ(select(), "x");
}

TEST_F(FileSelect, MakeDirectoryWithItsQuestionsAndLimits)
{
    std::filesystem::create_directory(dir.path / "Old");
    kbd_script_key(KEY_F3);
    kbd_script_check([this] {
        EXPECT_EQ(con_text(22, 12, 5 + static_cast<int>(here.size())), "Path " + here);
        EXPECT_EQ(con_text(22, 14, 10), "Make Dir  ");
        EXPECT_EQ(con_text(42, 3, 25), "[BS]/[Del] Delete char  [");
        EXPECT_EQ(con_text(72, 25, 8), "Cancel  ");
    });
    // "/", ":" and "\" are refused; the case is kept; Home goes to the start, as in the path.
    kbd_script_text("New/:\\Dir");
    kbd_script_keys({KEY_HOME, kbd_char_code('A'), KEY_ENTER});
    kbd_script_check([] { EXPECT_EQ(slot(1), "<ANewDir   >"); });
    // An existing name fails with the message; Esc closes only the box.
    kbd_script_key(KEY_F3);
    kbd_script_text("Old");
    kbd_script_key(KEY_ENTER);
    expect_box("Entered name is invalid for subdirectory!");
    kbd_script_keys({KEY_F3, kbd_char_code('z'), KEY_ESC});
    kbd_script_check([] { EXPECT_EQ(slot(2), "<Old       >"); });
    kbd_script_key(KEY_ESC);
    select();
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "ANewDir"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "z"));
}

TEST_F(FileSelect, DeleteAsksFirst)
{
    dir.write("radio.ch", "x");
    dir.write("keep.ch", "x");
    std::filesystem::create_directories(dir.path / "full" / "inside");
    std::filesystem::create_directory(dir.path / "empty_directory");
    // Entries: <..> <empty_directory> <full> keep.ch radio.ch
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_F4});
    expect_box("radio.ch      Aer you sure you want to Delete?", kbd_char_code('n'));
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_F4});
    expect_box("radio.ch      Aer you sure you want to Delete?", kbd_char_code('y'));
    kbd_script_check([] { EXPECT_EQ(slot(4), std::string(12, ' ')); });
    kbd_script_keys({KEY_RIGHT, KEY_F4});
    expect_box("<empty_d~> Are you sure you want to remove?", kbd_char_code('Y'));
    kbd_script_check([] { EXPECT_EQ(slot(1), "<full      >"); });
    kbd_script_keys({KEY_RIGHT, KEY_F4});
    expect_box("<full    > Are you sure you want to remove?", kbd_char_code('y'));
    expect_box("Can't remove subdirectory: not found, or not empty!");
    // A file that went away meanwhile cannot be deleted.
    kbd_script_check([this] { std::filesystem::remove(dir.path / "keep.ch"); });
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_F4});
    expect_box("keep.ch       Aer you sure you want to Delete?", kbd_char_code('y'));
    expect_box("File or disk is write-protected");   // the message's leading blank trimmed
    kbd_script_key(KEY_ESC);
    select();
    EXPECT_EQ(dir.listing(), "full");
}

// A file the user may not write is write-protected, for deleting as for saving over it.
TEST_F(FileSelect, ReadOnlyFileIsNotDeleted)
{
    dir.write("master.ch", "keep");
    // Entries: <..> master.ch
    kbd_script_keys({KEY_RIGHT, KEY_F4});
    kbd_script_check([] { fail_next(Fault::open, EACCES); });
    expect_box("master.ch     Aer you sure you want to Delete?", kbd_char_code('y'));
    expect_box("File or disk is write-protected");
    kbd_script_check([] { EXPECT_EQ(slot(1), "master.ch   "); });
    kbd_script_key(KEY_ESC);
    select();
    EXPECT_EQ(dir.read("master.ch"), "keep");
}

// A technician's names in a UTF-8 terminal, and what an old disk or a slip leaves in a name.
struct NameCase {
    const char* what;
    std::string name;
    std::string slot;      // its slot (and the status line's 12 cells) as the terminal shows it
    std::string c_slot;    // the same in a C locale: the bytes as code page 437, as before
    std::string heading;   // the printout's heading, for a code page 437 printer
    bool typed;            // the name can be typed into the path entry
};
const NameCase NAME_CASES[] = {
    {"plain ASCII", "plain.ch", "plain.ch    ", "plain.ch    ", "plain.ch", true},
    {"Latin accents, cut by characters", "Küste Nord.ch", "Küste Nord.~", "K\xc3\xbcste Nord~", "K\x81ste Nord.ch", true},
    {"letters code page 437 lacks", "Ærø.ch", "Ærø.ch      ", "\xc3\x86r\xc3\xb8.ch    ", "\x92r?.ch", true},
    {"Greek", "Σταθμός.ch", "Σταθμός.ch  ", "\xce\xa3\xcf\x84\xce\xb1\xce\xb8\xce\xbc\xcf~", "\xe4\xe7\xe0????.ch", true},
    {"wide characters: two cells each, the cut before one that does not fit", "中文名字测试.ch",
     "中文名字测~ ", "\xe4\xb8\xad\xe6\x96\x87\xe5\x90\x8d\xe5\xad~", "??????.ch", true},
    {"a combining mark stays on its letter at the cut", "0123456789e\xcc\x81x.ch", "0123456789e\xcc\x81~",
     "0123456789e~", "0123456789e?x.ch", true},
    {"bytes that are no UTF-8 (Latin-1) stay code page 437", "K\xfcste.ch", "K\xe2\x81\xbfste.ch    ",
     "K\xfcste.ch    ", "K\xfcste.ch", true},
    {"a control character is a harmless glyph", "a\x01" "b.ch", "a\xe2\x98\xba" "b.ch      ", "a\x01" "b.ch      ",
     "a?b.ch", false},
};

class FileNamesUtf8 : public FileSelect, public ::testing::WithParamInterface<NameCase> {
protected:
    void SetUp() override
    {
        FileSelect::SetUp();
        names_utf8_set(true);
    }
    // Cells of the screen as the terminal shows them: a wide character once.
    static std::string shown(int x, int y, int cells) { return con_utf8_text(x, y, cells); }
};

TEST_P(FileNamesUtf8, ShownTypedLoadedMadeAndPrinted)
{
    const NameCase& c = GetParam();
    write(c.name, encode_image(0));
    // In a C locale every byte is a code page 437 glyph, as it always was.
    names_utf8_set(false);
    kbd_script_check([&] { EXPECT_EQ(con_text(26, 9, 12), c.c_slot); });
    kbd_script_key(KEY_ESC);
    select();
    names_utf8_set(true);

    kbd_script_check([&] {
        EXPECT_EQ(shown(26, 9, 12), c.slot);   // slot 1, behind <..>
        EXPECT_EQ(shown(26, 9, 15), c.slot + "   ") << "the next slot starts where it did";
    });
    // Typed in the path entry, it names the file; loaded, the status line shows it.
    if (c.typed) {
        kbd_script_key(KEY_TAB);
        for (int i = 0; i < 4; ++i) kbd_script_key(KEY_BS);   // "*.ch"
        type_path(c.name);
    } else {
        kbd_script_keys({KEY_RIGHT, KEY_ENTER});
    }
    EDITNAME = "noname.ch";
    ASSERT_EQ(disk_load(0), 0);
    EXPECT_EQ(EDITNAME, c.name);
    dsp_com_data(0);
    EXPECT_EQ(shown(14, 3, 12), c.slot);
    EXPECT_EQ(shown(26, 3, 5), "Band:");

    // The heading of both printed pages.
    const std::string listing = printed([](PrnStream* prn) { return prn_chdata(prn); });
    EXPECT_EQ(listing.substr(4, 3 + c.heading.size()), "---" + c.heading);

    // A directory of the name, made in the selector, has its bytes.
    if (c.typed) {
        std::filesystem::remove(dir.path / c.name);
        kbd_script_key(KEY_F3);
        kbd_script_text(c.name.c_str());
        kbd_script_key(KEY_ENTER);
        kbd_script_check([&] {
            EXPECT_EQ(shown(26, 9, 1), "<");
            EXPECT_EQ(shown(37, 9, 2), "> ");
        });
        kbd_script_key(KEY_ESC);
        select();
        EXPECT_TRUE(std::filesystem::is_directory(dir.path / c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, FileNamesUtf8, ::testing::ValuesIn(NAME_CASES),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return "case" + std::to_string(info.index); });

TEST(AbbreviatePath, TailBehindASeparator)
{
    EXPECT_EQ(abbreviate_path("/home/tech/*.ch", 20, 14), "/home/tech/*.ch     ");
    EXPECT_EQ(abbreviate_path("/home/technician/radios/site/*.ch", 20, 14), "  /...site/*.ch     ");
    EXPECT_EQ(abbreviate_path("/home/technician/a_very_long_name.ch", 20, 14), "  /...~_long_name.ch");
    EXPECT_EQ(abbreviate_path("/home/technician/radios/", 20, 14), "  /...radios/       ");
    // Where names are UTF-8, by cells: a tail of 14 characters in more bytes, a cut between two.
    names_utf8_set(true);
    EXPECT_EQ(abbreviate_path("/home/technician/Στα/Küste/*.ch", 20, 14), "  /...Στα/Küste/*.ch");
    EXPECT_EQ(abbreviate_path("/home/ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠ.ch", 20, 14), "  /...~ΗΘΙΚΛΜΝΞΟΠ.ch");
    EXPECT_EQ(abbreviate_path("/home/中文中文中文中文x.ch", 20, 14), "  /...~中文中文x.ch ");
    names_utf8_set(false);
}

}  // namespace

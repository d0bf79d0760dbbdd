// Loading and saving data files through the selector: the good paths, the questions, and every
// failure with its message, leaving the model, the snapshot, the name and the files untouched.
#include "files/disk.h"

#include "channel/cedit.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "channel/cframe.h"
#include "file_fixture.h"
#include "radio/model_snapshot.h"
#include "standins/standins.h"

namespace {

// Each text is the whole message on one line, because box_message() trims the rows of a box and
// joins them with single blanks. A message that the box wraps over several rows still compares
// equal.
const char* const NOT_FOUND = "File not found. Please check filename.";
const char* const CORRUPT = "Sorry. file data appears corrupt. Please try again, or load another file.";
const char* const NOT_SAVED = "Current data not yet saved. Load new data anyway?";
const char* const EXISTS = "File already exists. Overwrite?";
const char* const PROTECTED = "File or disk is write-protected!";
const char* const CANNOT_CREATE = "Can't write to that filename. Please enter another.";
const char* const WRITE_ERROR = "Sorry. Error writing file. Please try again.";

// Both fixtures add nothing to FileFlowTest but a suite name. Each test starts in its own
// temporary directory, with set_chg_buff() already called, so the model counts as changed once the
// test edits it.
class DiskLoad : public FileFlowTest {};
class DiskSave : public FileFlowTest {};

// Everything of the model but the staging buffer, which every load fills.
std::string changed_since(ModelSnapshot before)
{
    // The snapshot came in by value, so the caller's copy keeps its own staging buffer. With the
    // live buffer copied over it, that field compares equal and an empty result means that nothing
    // else differs.
    std::copy(std::begin(CLONEBUFF), std::end(CLONEBUFF), before.CLONEBUFF);
    return model_differences(before, capture_model());
}

TEST_F(DiskLoad, PickedFileReplacesTheModelAndTheName)
{
    // other_image() puts the model back after encoding, so the model does not yet match this file
    // when the load starts.
    const Image radio = other_image();
    std::filesystem::create_directory(dir.path / "site");
    write("site/radio.ch", radio);
    write("site/other.txt", radio);
    std::vector<std::string> seen;
    // Keys and checks are queued here and take effect in this order while disk_load() reads the
    // keyboard. Right goes from slot 0 to slot 1, and Enter opens the directory there.
    kbd_script_keys({KEY_RIGHT, KEY_ENTER});   // <site> is behind <..>
    kbd_script_check([&] {
        EXPECT_EQ(con_text(11, 18, 14), "File to Load  ");
        EXPECT_EQ(path_line(), here + "site/*.ch" + std::string(45 - here.size() - 9, ' '));
        // The slots have to be read while the selector is up, since its box is gone once
        // disk_load() returns. The third one is blank because other.txt does not match *.ch.
        seen = {slot(0), slot(1), slot(2)};
    });
    kbd_script_keys({KEY_RIGHT, KEY_ENTER});
    const std::vector<ConCell> before = [] {
        std::vector<ConCell> cells(80 * 25);
        con_gettext(1, 1, 80, 25, cells.data());
        return cells;
    }();

    // With 0 the selector comes up at once; with 1 the load first tries the name in EDITNAME. The
    // result is 0 when a file was loaded and 1 when none was.
    EXPECT_EQ(disk_load(0), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"<..        >", "radio.ch    ", "            "}));
    EXPECT_EQ(encode_image(0), radio);
    EXPECT_EQ(EDITNAME, "radio.ch");   // without the directory
    EXPECT_EQ(check_chg_buff(), 0);
    EXPECT_EQ(fs_getcwd() + "/", here + "site/");   // the listed directory stays current
    // Offsets 80 * 4 up to 80 * 24 are rows 5 to 24 of the screen, so rows 1 to 4 and row 25 take
    // no part in the comparison.
    std::vector<ConCell> after(80 * 25);
    con_gettext(1, 1, 80, 25, after.data());
    // The selector's box is gone again; the key help and the bar are the editor's to redraw.
    EXPECT_EQ(std::vector<ConCell>(after.begin() + 80 * 4, after.begin() + 80 * 24),
              std::vector<ConCell>(before.begin() + 80 * 4, before.begin() + 80 * 24));
}

TEST_F(DiskLoad, UnsavedChangesAreAskedAbout)
{
    const Image radio = other_image();
    write("radio.ch", radio);
    CHDATA[5].erased = 0;   // an unsaved change

    // Declining ends the load; the selector does not come back.
    type_path("radio.ch");
    expect_box(NOT_SAVED, kbd_char_code('n'));
    // Taken after the edit, so the empty difference below also proves that the unsaved change
    // itself survived the declined load.
    const ModelSnapshot before = capture_model();
    EXPECT_EQ(disk_load(0), 1);
    EXPECT_EQ(changed_since(before), "");
    EXPECT_EQ(kbd_script_left(), 0);

    type_path("radio.ch");
    // The question has to come a second time: answering no must not make the changed data count as
    // saved.
    expect_box(NOT_SAVED, kbd_char_code('y'));
    EXPECT_EQ(disk_load(0), 0);
    EXPECT_EQ(encode_image(0), radio);
}

TEST_F(DiskLoad, BadFilesGiveTheirMessageAndChangeNothing)
{
    // The default image, 402 bytes long; each case derives its bad file from a copy of it.
    Image good = encode_image(0);
    struct Case {
        const char* name;
        std::function<void(FileFlowTest&)> make;   // makes "bad" in the directory
        const char* typed;
        const char* message;
        bool asks_first;   // the decoder rejects it, after the unsaved-changes question
    };
    // Cuts the image or pads it with 0x5A: 401 drops the last byte and 403 adds one. The inner
    // function holds its own copies, because it runs long after this call has returned.
    auto sized = [good](std::size_t n) {
        return [good, n](FileFlowTest& t) {
            Image img = good;
            img.resize(n, 0x5A);
            t.write("bad", img);
        };
    };
    // Adding one to a stored sum makes it wrong whatever its value, as 255 wraps to 0. The
    // first-byte case recomputes the sums after its change, so that the byte itself is the reason
    // for the rejection.
    auto patched = [good](const std::function<void(Image&)>& patch) {
        return [good, patch](FileFlowTest& t) {
            Image img = good;
            patch(img);
            t.write("bad", img);
        };
    };
    // Wrong sizes and read errors are reported before the unsaved-changes question. A file of the
    // right length gets as far as the decoder, so its message comes after the question.
    const Case cases[] = {
        {"empty file", sized(0), "bad", CORRUPT, false},
        {"401 bytes", sized(401), "bad", CORRUPT, false},
        {"403 bytes", sized(403), "bad", CORRUPT, false},
        {"missing file", [](FileFlowTest&) {}, "bad", NOT_FOUND, false},
        {"a directory", [](FileFlowTest& t) { std::filesystem::create_directory(t.dir.path / "bad"); }, "bad",
         NOT_FOUND, false},
        {"a device", [](FileFlowTest&) {}, "/dev/null", CORRUPT, false},
        {"no read permission", [good](FileFlowTest& t) {
             // The file is there before the fault is armed, so this is an existing file that
             // cannot be opened; it gives the same message as a missing one.
             t.write("bad", good);
             fail_next(Fault::open, EACCES);
         }, "bad", NOT_FOUND, false},
        {"read fails", [good](FileFlowTest& t) {
             // Here the open succeeds and the read fails, which counts as bad data and not as a
             // missing file.
             t.write("bad", good);
             fail_next(Fault::read, EIO);
         }, "bad", CORRUPT, false},
        {"checksum 1", patched([](Image& i) { ++i[IMG_SUM1]; }), "bad", CORRUPT, true},
        {"checksum 2", patched([](Image& i) { ++i[IMG_SUM2]; }), "bad", CORRUPT, true},
        {"first byte", patched([](Image& i) { i[0] = 0x00; fix_checksums(i); }), "bad", CORRUPT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file, a directory or nothing under this name, and
        // remove_all copes with all three.
        std::filesystem::remove_all(dir.path / "bad");
        kbd_script_begin();
        std::string file_before;
        CHDATA[5].erased = 0;   // unsaved: a decoder case asks first
        const ModelSnapshot before = capture_model();
        kbd_script_text(c.typed);
        // Made only now: listing the directory opens it too.
        kbd_script_check([this, &c, &file_before] {
            // The contents are noted after the case has made its file, to be compared once the
            // load has failed.
            c.make(*this);
            file_before = dir.read("bad");
        });
        kbd_script_key(KEY_ENTER);
        // Yes is the harder answer: the user has agreed to lose the changes, yet a file that the
        // decoder rejects must still leave the model as it was.
        if (c.asks_first) expect_box(NOT_SAVED, kbd_char_code('y'));
        expect_box(c.message);
        kbd_script_check([] { EXPECT_EQ(path_line().substr(0, 1), "/"); });   // the selector again
        kbd_script_key(KEY_ESC);
        EXPECT_EQ(disk_load(0), 1);
        EXPECT_EQ(kbd_script_left(), 0);
        EXPECT_EQ(changed_since(before), "");
        EXPECT_EQ(dir.read("bad"), file_before);
        // Drops a fault that the case did not use up and restores the default channels, so that no
        // case depends on the one before.
        faults_clear();
        init_chdata();
    }
}

TEST_F(DiskLoad, DirectLoadTakesTheNameAndFallsBackToTheSelector)
{
    const Image radio = other_image();
    write("radio.v2.ch", radio);
    // The name goes in with its directory and has two dots. After the load the directory is gone
    // and the rest is kept whole.
    EDITNAME = dir / "radio.v2.ch";
    EXPECT_EQ(disk_load(1), 0);   // nothing shown: the script is empty
    EXPECT_EQ(encode_image(0), radio);
    EXPECT_EQ(EDITNAME, "radio.v2.ch");

    // A missing file: the message, then the selector on "*" and that name's extension.
    EDITNAME = "/no/such/place/site.ch";
    expect_box(NOT_FOUND);
    kbd_script_check([this] {
        // The selector lists the working directory, not the missing one from the name; just the
        // extension is carried over into the pattern.
        EXPECT_EQ(path_line(), here + "*.ch" + std::string(45 - here.size() - 4, ' '));
        EXPECT_EQ(slot(1), "radio.v2.ch ");
    });
    kbd_script_key(KEY_ESC);
    EXPECT_EQ(disk_load(1), 1);
    EXPECT_EQ(EDITNAME, "/no/such/place/site.ch");   // the shell puts the default name back
    EXPECT_EQ(encode_image(0), radio);
}

TEST_F(DiskSave, EnterWritesTheProposedNameInTheListedDirectory)
{
    // Encoded before the edit below, so that the saved file can be shown to differ from it and to
    // hold the model as it was at the save.
    const Image image = encode_image(0);
    kbd_script_check([this] {
        EXPECT_EQ(con_text(11, 18, 14), "File to Save  ");
        EXPECT_EQ(con_text(26, 18, static_cast<int>(here.size()) + 9), here + "noname.ch");
        EXPECT_EQ(con_get_cursor_shape(), 1);
    });
    kbd_script_key(KEY_ENTER);
    // Setting the name after queueing the check is fine, since the check runs inside disk_save().
    EDITNAME = "noname.ch";
    CHDATA[5].erased = 0;
    disk_save();
    const Image saved = read_file(dir, "noname.ch");
    ASSERT_EQ(saved.size(), 402u);
    EXPECT_EQ(saved[401], 0x5A);
    EXPECT_EQ(saved, encode_image(0));
    EXPECT_NE(saved, image);
    EXPECT_EQ(check_chg_buff(), 0);
    EXPECT_EQ(EDITNAME, "noname.ch");
    // The full listing also shows that the save left no second file behind.
    EXPECT_EQ(dir.listing(), "noname.ch");
}

TEST_F(DiskSave, ExistingFileIsReplacedOnlyOnYes)
{
    dir.write("radio.ch", "old contents");
    EDITNAME = "radio.ch";
    CHDATA[5].erased = 0;
    const ModelSnapshot unsaved = capture_model();
    kbd_script_key(KEY_ENTER);
    expect_box(EXISTS, kbd_char_code('n'));
    // The selector again, in the path entry with the same name.
    kbd_script_check([this] { EXPECT_EQ(con_text(26, 18, static_cast<int>(here.size()) + 8), here + "radio.ch"); });
    kbd_script_key(KEY_ESC);
    disk_save();
    EXPECT_EQ(dir.read("radio.ch"), "old contents");
    EXPECT_EQ(changed_since(unsaved), "");

    // The edit is still unsaved and the name unchanged, so Enter proposes the same file again. The
    // capital Y must count as yes, just like the small one in the other tests.
    kbd_script_key(KEY_ENTER);
    expect_box(EXISTS, kbd_char_code('Y'));
    disk_save();
    EXPECT_EQ(read_file(dir, "radio.ch"), encode_image(0));
    EXPECT_EQ(check_chg_buff(), 0);
}

TEST_F(DiskSave, FailuresGiveTheirMessageAndKeepEverything)
{
    struct Case {
        const char* name;
        const char* typed;      // after Tab from the path entry, in the list
        std::function<void(FileFlowTest&)> make;
        const char* message;
    };
    // Builds a step that arms one failing call. It captures by value because the step runs inside
    // disk_save(), after these parameters are gone.
    auto fault = [](Fault op, int err, int skip = 0) {
        return [=](FileFlowTest&) { fail_next(op, err, skip); };
    };
    // The error decides the message: EACCES, EROFS and EPERM mean write-protected, even when they
    // come from the rename, while ENOSPC and EIO mean a write error. The two cases without a fault
    // fail because of the path itself.
    const Case cases[] = {
        {"read-only target", "keep.ch", fault(Fault::open, EACCES), PROTECTED},
        {"read-only directory", "new.ch", fault(Fault::open, EACCES), PROTECTED},
        {"write-protected disk", "keep.ch", fault(Fault::open, EROFS), PROTECTED},
        {"a name that cannot be created", "no/such/dir/new.ch", [](FileFlowTest&) {}, CANNOT_CREATE},
        {"a directory as the name", "sub", [](FileFlowTest&) {}, CANNOT_CREATE},
        {"the disk fills up", "keep.ch", fault(Fault::write, ENOSPC), WRITE_ERROR},
        {"fsync fails", "new.ch", fault(Fault::fsync, EIO), WRITE_ERROR},
        {"rename fails", "keep.ch", fault(Fault::rename, EIO), WRITE_ERROR},
        // A sticky directory (/tmp) lets only the owner replace a file, however writable it is.
        {"existing file may not be replaced", "keep.ch", fault(Fault::rename, EPERM), PROTECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has its own working directory, so leftovers of one cannot appear in the
        // listing of the next. The fixture's dir and here still name the first directory and are
        // not used in this loop.
        TempDir fresh("files_save");
        ASSERT_EQ(fs_chdir(fresh.str()), FsError::ok);
        fresh.write("keep.ch", "old contents");
        std::filesystem::create_directory(fresh.path / "sub");
        kbd_script_begin();
        CHDATA[5].erased = 0;
        EDITNAME = "noname.ch";
        const ModelSnapshot before = capture_model();
        // Taken after keep.ch and sub exist and compared after the failed save, so a partly
        // written file under another name would show up.
        const std::string listing = fresh.listing();

        kbd_script_key(KEY_TAB);   // from the path entry to the list
        kbd_script_text(c.typed);
        // The fault is armed only now: listing the directory opens it too.
        kbd_script_check([this, &c] { c.make(*this); });
        kbd_script_key(KEY_ENTER);
        // The conversion to std::string matters: comparing two const char* would compare
        // addresses, not text.
        if (std::string(c.typed) == "keep.ch") expect_box(EXISTS, kbd_char_code('y'));
        expect_box(c.message);
        kbd_script_key(KEY_ESC);
        disk_save();
        EXPECT_EQ(kbd_script_left(), 0);
        EXPECT_EQ(changed_since(before), "");
        EXPECT_EQ(fresh.read("keep.ch"), "old contents");
        EXPECT_EQ(fresh.listing(), listing);
        faults_clear();
        init_chdata();
    }
}

}  // namespace

TEST_F(DiskSave, RealReadOnlyFileAndDirectoryWithoutRoot)
{
    if (running_as_root()) GTEST_SKIP() << "root ignores file modes; the fault hook covers these cases";
    dir.write("locked.ch", "old contents");
    // Mode 0444 on the file does not by itself stop a rename over it, as that depends on the
    // directory, which is writable here. The expected message therefore needs the save to look at
    // the target itself.
    chmod((dir / "locked.ch").c_str(), 0444);
    std::filesystem::create_directory(dir.path / "ro");
    // Mode 0555 lets the directory be entered and listed, but no file can be created in it.
    chmod((dir / "ro").c_str(), 0555);
    EDITNAME = "locked.ch";
    kbd_script_key(KEY_ENTER);
    expect_box(EXISTS, kbd_char_code('y'));
    expect_box(PROTECTED);
    // After the message the selector is back in the path entry. Tab moves to the list, where the
    // first typed character starts a new path. No overwrite question follows, since ro/new.ch does
    // not exist.
    kbd_script_key(KEY_TAB);
    type_path("ro/new.ch");
    expect_box(PROTECTED);
    kbd_script_key(KEY_ESC);
    disk_save();
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(dir.read("locked.ch"), "old contents");
    EXPECT_EQ(EDITNAME, "locked.ch");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "ro"));
}

// F3 and F4 of the channel editor.
class DiskFromEditor : public FileFlowTest {};

TEST_F(DiskFromEditor, LoadRedrawsTheGridAndStatusSaveShowsTheName)
{
    const Image radio = other_image();
    write("site.ch", radio);
    init_chdata();
    cedit_box();
    kbd_script_keys({KEY_DOWN, KEY_DOWN, KEY_RIGHT});   // channel 3, receive frequency
    kbd_script_check([] { EXPECT_EQ(con_text(3, 10, 2), "--"); });
    kbd_script_keys({KEY_F3});
    kbd_script_check([] { EXPECT_EQ(con_text(2, 3, 24), "Edit:                   "); });   // blanked
    kbd_script_keys({KEY_RIGHT, KEY_ENTER});
    kbd_script_check([] {
        // The cursor stood on channel 3 when F3 was pressed; after the load it is on the first
        // row, index 0.
        EXPECT_EQ(CMDY, 0);
        EXPECT_EQ(CMDX, 1);
        EXPECT_EQ(con_text(3, 10, 2), "03");   // channel 3 of the file
        EXPECT_EQ(con_text(2, 3, 24), "Edit:       site.ch     ");
        EXPECT_EQ(con_text(2, 4, 22), "Serial No.: 5551234567");
        EXPECT_EQ(con_text(1, 25, 10), "1Help     ");
        EXPECT_EQ(con_text(21, 25, 10), "3DiskLoad ");
    });
    // Save under a new name typed over the proposed one.
    kbd_script_keys({KEY_SPACE, KEY_F4});   // channel 1: erase is refused, nothing changes
    // Seven backspaces remove the seven characters of "site.ch" and leave the directory in front
    // of it, so copy.ch lands in the same place.
    for (int i = 0; i < 7; ++i) kbd_script_key(KEY_BS);
    kbd_script_text("copy.ch");
    kbd_script_key(KEY_ENTER);
    kbd_script_check([] { EXPECT_EQ(con_text(2, 3, 24), "Edit:       copy.ch     "); });
    kbd_script_keys({KEY_F8});
    kbd_script_check([] {   // the data counts as saved
        bool asked = false;
        // Searches every row, so the check does not depend on where the question box is drawn.
        for (int y = 1; y <= CON_ROWS; ++y)
            asked = asked || con_text(1, y, 80).find("Are you sure you want to quit the Editor?") != std::string::npos;
        EXPECT_TRUE(asked);
    });
    kbd_script_key(kbd_char_code('y'));
    // The whole script above runs inside this one call, so the expectations in its checks are
    // tested here.
    cedit();
    EXPECT_EQ(kbd_script_left(), 0);
    // The loaded image comes back byte for byte, which also shows that the refused erase left no
    // trace in the data.
    EXPECT_EQ(read_file(dir, "copy.ch"), radio);
    EXPECT_EQ(EDITNAME, "copy.ch");
}

// The end-to-end tests compare a saved noname.ch with this file: it is the default image.
TEST_F(DiskSave, DefaultImageFixtureIsTheEncodedDefaults)
{
    const std::string bytes = TempDir::read_path(KT58_TEST_DIR "/e2e/default.ch");
    init_chdata();
    // Compares length and every byte, so a change to the defaults or to their encoding needs a new
    // default.ch as well.
    EXPECT_EQ(Image(bytes.begin(), bytes.end()), encode_image(0));
}

// The file system layer: directories, listings with attributes, path splitting, reading, the
// atomic save under every failure the fault hook can make, and the help file search.
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "../temp_dir.h"
#include "standins/standins.h"

namespace {

// Runs the file layer on real temporary directories and, for failures that are hard to bring
// about, arms a fault that makes a chosen system call fail with a chosen errno. The tests check
// the returned FsError and mostly also what is left on disk, since a correct error with a damaged
// file or a stray temporary would still be a failure. Armed faults, the working directory, the
// umask and the confinement root are process-wide, so each has to be put back before the next
// test.
class FsTest : public ::testing::Test {
protected:
    // TearDown also runs after an ASSERT has ended a test early, so a fault still armed does not
    // reach the next test.
    void TearDown() override { faults_clear(); }
    CwdGuard cwd;
};

// Collects a listing into a map, so the checks do not depend on the order in which the directory
// yields its names. A name that came twice would fold into one entry.
std::map<std::string, int> listed(const std::string& dir, FsError* error = nullptr, const std::string* pattern = nullptr)
{
    std::vector<FsEntry> entries;
    const FsError e = fs_list_dir(dir, entries, pattern);
    if (error) *error = e;
    std::map<std::string, int> out;
    for (auto& entry : entries) out[entry.name] = entry.attr;
    return out;
}

TEST_F(FsTest, CurrentDirectoryAndErrorKinds)
{
    TempDir dir("fs_cwd");
    ASSERT_EQ(fs_chdir(dir.str()), FsError::ok);
    // The temporary path may itself lead through a link, while the working directory is read back
    // resolved; hence the canonical form on the right.
    EXPECT_EQ(std::filesystem::path(fs_getcwd()), std::filesystem::canonical(dir.path));
    EXPECT_EQ(fs_chdir("missing"), FsError::not_found);
    dir.write("file", "x");
    EXPECT_EQ(fs_chdir("file"), FsError::not_found);   // ENOTDIR
    EXPECT_TRUE(fs_readable("file"));
    EXPECT_FALSE(fs_readable("nothing.here"));
    EXPECT_FALSE(fs_readable(""));

    EXPECT_EQ(fs_make_dir("sub"), FsError::ok);
    EXPECT_EQ(fs_make_dir("sub"), FsError::other);   // exists
    // The parent "a" is missing, which is told apart from a name that is already taken.
    EXPECT_EQ(fs_make_dir("a/b"), FsError::not_found);
    dir.write("sub/x", "x");
    EXPECT_EQ(fs_remove_dir("sub"), FsError::other);   // not empty
    EXPECT_EQ(fs_delete("sub/x"), FsError::ok);
    EXPECT_EQ(fs_delete("sub/x"), FsError::not_found);
    EXPECT_EQ(fs_remove_dir("sub"), FsError::ok);

    // A read-only disk and a missing right both count as denied, while a full disk falls under
    // other.
    EXPECT_EQ(fs_error_of(EROFS), FsError::denied);
    EXPECT_EQ(fs_error_of(EPERM), FsError::denied);
    EXPECT_EQ(fs_error_of(ENOSPC), FsError::other);

    // A working directory that is removed can no longer be read back.
    ASSERT_EQ(fs_chdir(dir / "gone"), FsError::not_found);
    std::filesystem::create_directory(dir.path / "gone");
    ASSERT_EQ(fs_chdir(dir / "gone"), FsError::ok);
    // Linux lets a process remove the directory it stands in. The path is then gone, and fs_getcwd
    // reports that as an empty string.
    std::filesystem::remove(dir.path / "gone");
    EXPECT_EQ(fs_getcwd(), "");
}

// The directory part runs through the last slash, and the extension starts at the last dot of what
// follows: "/home/tech/site.v2.ch" gives "/home/tech/", "site.v2" and ".ch". Names that are only
// dots are taken as directories and get a slash.
TEST_F(FsTest, SplitAndMerge)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
        bool wildcard;
    };
    const Case cases[] = {
        {"noname.ch", "", "noname", ".ch", false},
        {"/home/tech/site.v2.ch", "/home/tech/", "site.v2", ".ch", false},
        {"work/README", "work/", "README", "", false},
        {".profile", "", ".profile", "", false},   // a leading dot is no extension
        {"report.", "", "report", ".", false},
        {"/", "/", "", "", false},
        {"sub/", "sub/", "", "", false},
        {"..", "../", "", "", false},
        {"a/.", "a/./", "", "", false},
        {"/w/*.ch", "/w/", "*", ".ch", true},
        {"A*B.*", "", "A*B", ".*", true},
        {"x?/y", "x?/", "y", "", false},   // a wildcard in the directory is none of the name's
        {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FsPath p = fs_split(c.path);
        EXPECT_EQ(p.dir, c.dir);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.ext, c.ext);
        EXPECT_EQ(p.wildcard(), c.wildcard);
        // These two inputs gain a slash in the split (".." becomes the directory "../"), so
        // merging cannot give back the same text. For the other cases split and merge are exact
        // inverses.
        if (std::string(c.path) != ".." && std::string(c.path) != "a/.") {
            EXPECT_EQ(fs_merge(p), c.path);
        }
    }
    EXPECT_EQ(fs_base_name("/home/tech/Site.CH"), "Site.CH");
    EXPECT_EQ(fs_base_name("plain"), "plain");
}

TEST_F(FsTest, ListingAttributes)
{
    TempDir dir("fs_list");
    dir.write("radio.ch", "x");
    dir.write(".hidden", "x");
    dir.write("locked", "x");
    std::filesystem::create_directory(dir.path / "Sub");
    std::filesystem::create_symlink("radio.ch", dir.path / "link.ch");
    std::filesystem::create_symlink("nowhere", dir.path / "dangling");
    std::filesystem::create_directory_symlink("Sub", dir.path / "sublink");
    // A fifo is neither a file to load nor a directory to enter, and the listing is expected to
    // pass over it.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    chmod((dir / "locked").c_str(), 0444);

    FsError error;
    auto entries = listed(dir.str(), &error);
    EXPECT_EQ(error, FsError::ok);
    EXPECT_EQ(entries.count("."), 0u);
    EXPECT_EQ(entries.at(".."), FS_ATTR_DIRECTORY | FS_ATTR_HIDDEN);
    EXPECT_EQ(entries.at("radio.ch"), 0);
    // A link shows the attributes of what it points to: none for a plain file, the directory flag
    // for sublink below.
    EXPECT_EQ(entries.at("link.ch"), 0);
    EXPECT_EQ(entries.at(".hidden"), FS_ATTR_HIDDEN);
    EXPECT_EQ(entries.at("Sub"), FS_ATTR_DIRECTORY);
    EXPECT_EQ(entries.at("sublink"), FS_ATTR_DIRECTORY);
    EXPECT_EQ(entries.count("pipe"), 0u);
    EXPECT_EQ(entries.count("dangling"), 0u);
    // Root may write a 0444 file whatever its mode, so the read-only flag is expected only for
    // other users.
    if (!running_as_root()) {
        EXPECT_EQ(entries.at("locked"), FS_ATTR_READONLY);
    }
    // The seven are "..", radio.ch, .hidden, locked, Sub, link.ch and sublink; the fifo and the
    // dangling link are left out.
    EXPECT_EQ(entries.size(), 7u);
    // A pattern leaves out the files that do not match it, links too; every directory stays.
    const std::string pattern = "*.CH";
    std::vector<std::string> names;
    for (const auto& [name, attr] : listed(dir.str(), nullptr, &pattern)) names.push_back(name);
    // The upper-case pattern finds lower-case names, so matching ignores case. The order is the
    // map's byte order, which puts "Sub" before "link.ch".
    EXPECT_EQ(names, (std::vector<std::string>{"..", "Sub", "link.ch", "radio.ch", "sublink"}));

    EXPECT_EQ(listed("/").count(".."), 0u);   // the root has no parent to go to
    listed(dir / "missing", &error);
    EXPECT_EQ(error, FsError::not_found);
    // Armed only now, after the real listings, because it strikes the next open. A failed listing
    // must give no entries as well as the error.
    fail_next(Fault::open, EACCES);
    EXPECT_TRUE(listed(dir.str(), &error).empty());
    EXPECT_EQ(error, FsError::denied);
}

TEST_F(FsTest, ReadFile)
{
    TempDir dir("fs_read");
    dir.write("five", "12345");
    std::filesystem::create_directory(dir.path / "sub");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);

    FsReadFile five(dir / "five");
    ASSERT_EQ(five.error(), FsError::ok);
    EXPECT_EQ(five.length(), 5);
    char buf[8] = {};
    // Asking for 8 bytes of a 5-byte file returns 5, which is no error. The zeros already in `buf`
    // end the string for the comparison below.
    EXPECT_EQ(five.read(buf, 8), 5);
    EXPECT_STREQ(buf, "12345");

    EXPECT_EQ(FsReadFile(dir / "none").error(), FsError::not_found);
    EXPECT_EQ(FsReadFile(dir / "sub").error(), FsError::not_found);
    FsReadFile pipe(dir / "pipe");   // not opened: no wait for a writer
    EXPECT_EQ(pipe.error(), FsError::ok);
    // A fifo gives no error but a length of -1, so a caller has to look at the length as well
    // before it reads.
    EXPECT_EQ(pipe.length(), -1);

    fail_next(Fault::open, EACCES);
    EXPECT_EQ(FsReadFile(dir / "five").error(), FsError::denied);
    FsReadFile again(dir / "five");
    // The file is opened before the fault is armed, so it is the read that fails, and -1 sets that
    // apart from a count of bytes.
    fail_next(Fault::read, EIO);
    EXPECT_EQ(again.read(buf, 8), -1);
}

TEST_F(FsTest, AtomicWriteCreatesAndReplaces)
{
    TempDir dir("fs_write");
    // A new file's mode depends on the process's umask. It is fixed here so that 0644 can be
    // expected, and put back at the end for the tests that follow.
    const mode_t mask = umask(022);
    EXPECT_EQ(fs_write_atomic(dir / "new.ch", "abc", 3), FsError::ok);
    EXPECT_EQ(dir.read("new.ch"), "abc");
    struct stat st{};
    stat((dir / "new.ch").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    dir.write("old.ch", "previous contents");
    chmod((dir / "old.ch").c_str(), 0640);
    EXPECT_EQ(fs_write_atomic(dir / "old.ch", "xy", 2), FsError::ok);
    // The new contents are shorter than the 17 bytes before them, so any remainder of the old file
    // would show here.
    EXPECT_EQ(dir.read("old.ch"), "xy");
    stat((dir / "old.ch").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);   // the replaced file keeps its permissions

    // Through a link the link stays and its target gets the new contents.
    std::filesystem::create_symlink("old.ch", dir.path / "link.ch");
    // A rename onto the link's own name would replace the link with a plain file, so the save has
    // to work on the link's target.
    EXPECT_EQ(fs_write_atomic(dir / "link.ch", "via", 3), FsError::ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "link.ch"));
    EXPECT_EQ(dir.read("old.ch"), "via");

    // Relative to the working directory.
    ASSERT_EQ(fs_chdir(dir.str()), FsError::ok);
    EXPECT_EQ(fs_write_atomic("rel.ch", "r", 1), FsError::ok);
    EXPECT_EQ(dir.read("rel.ch"), "r");
    // The full listing also shows that none of the four saves left a temporary behind.
    EXPECT_EQ(dir.listing(), "link.ch new.ch old.ch rel.ch");
    umask(mask);
}

// Each case makes one system call of the save fail and expects the same end state: the old file
// whole and nothing beside it. The stage tells whether the save stopped before any data was
// written or later; a failed fsync or rename counts as write.
TEST_F(FsTest, AtomicWriteFailureLeavesTheOldFileAndNoTemporary)
{
    struct Case {
        const char* name;
        const char* target;   // "old.ch" exists
        Fault op;
        int err;
        // How many calls of that kind succeed before the fault strikes. With 1, the first open on
        // "old.ch" passes and the second, for the temporary, fails.
        int skip;
        FsError error;
        FsStage stage;
    };
    const Case cases[] = {
        {"read-only target", "old.ch", Fault::open, EACCES, 0, FsError::denied, FsStage::create},
        {"read-only directory", "new.ch", Fault::open, EACCES, 0, FsError::denied, FsStage::create},
        {"read-only disk", "old.ch", Fault::open, EROFS, 0, FsError::denied, FsStage::create},
        {"temporary not created", "old.ch", Fault::open, ENOSPC, 1, FsError::other, FsStage::create},
        {"disk full on the first write", "old.ch", Fault::write, ENOSPC, 0, FsError::other, FsStage::write},
        {"i/o error writing a new file", "new.ch", Fault::write, EIO, 0, FsError::other, FsStage::write},
        {"fsync fails", "old.ch", Fault::fsync, EIO, 0, FsError::other, FsStage::write},
        {"rename fails", "old.ch", Fault::rename, EPERM, 0, FsError::denied, FsStage::write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("fs_fail");
        dir.write("old.ch", "previous contents");
        fail_next(c.op, c.err, c.skip);
        // Starts at create, so the write, fsync and rename cases pass only if the call itself sets
        // the stage.
        FsStage stage = FsStage::create;
        const std::string image(402, 'n');
        EXPECT_EQ(fs_write_atomic(dir / c.target, image.data(), image.size(), &stage), c.error);
        EXPECT_EQ(stage, c.stage);
        EXPECT_EQ(dir.read("old.ch"), "previous contents");
        // For "new.ch" this also shows that a failed save does not leave a partly written file
        // under the new name.
        EXPECT_EQ(dir.listing(), "old.ch");
        // A fault that was not used up would otherwise carry over into the next case.
        faults_clear();
    }
}

// An appended line that fails keeps the system's reason, as the saves do.
TEST_F(FsTest, AppendFailureKeepsTheSystemsReason)
{
    const struct {
        Fault op;
        int err;
        FsError error;
    } cases[] = {
        {Fault::open, EACCES, FsError::denied},
        {Fault::write, ENOSPC, FsError::other},
        {Fault::fsync, EIO, FsError::other},
    };
    TempDir dir("fs_append");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        fail_next(c.op, c.err);
        EXPECT_EQ(fs_append_line(dir / "log", "line"), c.error);
        // ENOSPC and EIO both come back as FsError::other; only the stored errno still tells a
        // full disk from a bad one.
        EXPECT_EQ(fs_last_write_errno(), c.err);
    }
    // This failure comes from the file system itself, without the hook, and its reason must be
    // kept in the same way.
    EXPECT_EQ(fs_append_line(dir / "missing/log", "line"), FsError::not_found);
    EXPECT_EQ(fs_last_write_errno(), ENOENT);
}

TEST_F(FsTest, AtomicWriteRefusesWhatIsNoFile)
{
    TempDir dir("fs_refuse");
    std::filesystem::create_directory(dir.path / "sub");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // Starts at write, the opposite of what is expected, so the check proves that a refusal sets
    // the stage.
    FsStage stage = FsStage::write;
    EXPECT_EQ(fs_write_atomic(dir / "sub", "x", 1, &stage), FsError::other);
    EXPECT_EQ(stage, FsStage::create);
    // Opening a fifo for writing can block until a reader comes, and replacing it would destroy
    // it; the save has to refuse it instead.
    EXPECT_EQ(fs_write_atomic(dir / "pipe", "x", 1), FsError::other);
    EXPECT_EQ(fs_write_atomic(dir / "no/such.ch", "x", 1, &stage), FsError::not_found);
    EXPECT_EQ(stage, FsStage::create);
    // 300 characters exceed the 255 bytes Linux allows for one name, and that error has no FsError
    // kind of its own.
    EXPECT_EQ(fs_write_atomic(dir / std::string(300, 'n'), "x", 1), FsError::other);   // name too long
    EXPECT_EQ(dir.listing(), "pipe sub");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path / "pipe"));
}

TEST_F(FsTest, NewFileWriteNeverReplacesAnything)
{
    TempDir dir("fs_new");
    EXPECT_EQ(fs_write_new(dir / "new.ch", "abc", 3), FsError::ok);
    EXPECT_EQ(dir.read("new.ch"), "abc");
    // Only the failure is required here, not its kind; what matters is that the contents stay
    // "abc".
    EXPECT_NE(fs_write_new(dir / "new.ch", "xy", 2), FsError::ok);
    EXPECT_EQ(dir.read("new.ch"), "abc");
    // Neither a link's target nor the link that points nowhere.
    std::filesystem::create_symlink("new.ch", dir.path / "link.ch");
    std::filesystem::create_symlink("nowhere.ch", dir.path / "dangling.ch");
    EXPECT_NE(fs_write_new(dir / "link.ch", "xy", 2), FsError::ok);
    EXPECT_NE(fs_write_new(dir / "dangling.ch", "xy", 2), FsError::ok);
    EXPECT_EQ(dir.read("new.ch"), "abc");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "dangling.ch"));
    // No "nowhere.ch" in the listing: the write did not create the missing target through the
    // dangling link.
    EXPECT_EQ(dir.listing(), "dangling.ch link.ch new.ch");
}

TEST_F(FsTest, ConfinementRefusesEveryChangeOutsideItsRoot)
{
    TempDir inside("fs_jail"), outside("fs_outside");
    outside.write("keep.ch", "k");
    std::filesystem::create_directory(outside.path / "dir");
    // A link that lies inside the root but leads out of it, for the case where the name alone
    // looks permitted.
    std::filesystem::create_symlink(outside / "keep.ch", inside.path / "out.ch");
    fs_confine(inside.str());
    EXPECT_EQ(fs_delete(outside / "keep.ch"), FsError::denied);
    EXPECT_EQ(fs_write_atomic(outside / "keep.ch", "x", 1), FsError::denied);
    // The path is below the root, yet the write would land in the outside file, so the decision
    // must rest on the resolved target.
    EXPECT_EQ(fs_write_atomic(inside / "out.ch", "x", 1), FsError::denied);   // through the link
    EXPECT_EQ(fs_write_new(outside / "new.ch", "x", 1), FsError::denied);
    EXPECT_EQ(fs_make_dir(outside / "made"), FsError::denied);
    EXPECT_EQ(fs_remove_dir(outside / "dir"), FsError::denied);
    EXPECT_EQ(outside.listing(), "dir keep.ch");
    EXPECT_EQ(outside.read("keep.ch"), "k");
    // Inside the root the same operations still work, so the refusals above are not simply a ban
    // on every change.
    EXPECT_EQ(fs_make_dir(inside / "sub"), FsError::ok);
    EXPECT_EQ(fs_write_new(inside / "sub/new.ch", "n", 1), FsError::ok);
    EXPECT_EQ(fs_delete(inside / "sub/new.ch"), FsError::ok);
    EXPECT_EQ(fs_remove_dir(inside / "sub"), FsError::ok);
    // An empty root lifts the confinement, which would otherwise stay in force for later tests.
    // The delete refused at the start now succeeds, so the confinement was what stopped it.
    fs_confine("");
    EXPECT_EQ(fs_delete(outside / "keep.ch"), FsError::ok);
}

TEST_F(FsTest, RealPermissionsWithoutRoot)
{
    if (running_as_root()) GTEST_SKIP() << "root ignores file modes; the fault hook covers these cases";
    TempDir dir("fs_perm");
    dir.write("locked.ch", "keep");
    chmod((dir / "locked.ch").c_str(), 0444);
    FsStage stage = FsStage::write;
    // A rename needs write permission on the directory only and would replace this file in spite
    // of its mode. The save therefore has to respect the target's own permissions, before any data
    // is written.
    EXPECT_EQ(fs_write_atomic(dir / "locked.ch", "x", 1, &stage), FsError::denied);
    EXPECT_EQ(stage, FsStage::create);
    // Unlinking, too, asks only for rights on the directory, so this refusal has to come from a
    // look at the file's own mode.
    EXPECT_EQ(fs_delete(dir / "locked.ch"), FsError::denied);
    std::filesystem::create_directory(dir.path / "ro");
    chmod((dir / "ro").c_str(), 0555);
    EXPECT_EQ(fs_write_atomic(dir / "ro/new.ch", "x", 1), FsError::denied);
    dir.write("secret", "x");
    chmod((dir / "secret").c_str(), 0);
    EXPECT_EQ(FsReadFile(dir / "secret").error(), FsError::denied);
    EXPECT_EQ(dir.read("locked.ch"), "keep");
    // A directory that may not be listed is still a directory, and not a missing name.
    std::filesystem::create_directory(dir.path / "closed");
    chmod((dir / "closed").c_str(), 0);
    // Asking what a name is needs search permission on its parent, not any right on the directory
    // itself; mode 0 must not make it seem missing.
    EXPECT_TRUE(fs_is_directory(dir / "closed"));
    EXPECT_FALSE(fs_is_directory(dir / "secret"));
    // Opened up again so that a recursive removal can list it.
    chmod((dir / "closed").c_str(), 0755);
}

// ---- The help file search ---------------------------------------------------------------------

// A device is known by its device number, whatever name leads to it; a file by its inode.
TEST_F(FsTest, TwoNamesOfOnePort)
{
    TempDir dir("fs_port");
    ASSERT_EQ(symlink("/dev/null", (dir / "null-link").c_str()), 0);
    std::FILE* f = std::fopen((dir / "file").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A hard link is a second name for the same inode, with no link to follow, so comparing
    // resolved paths would not find the match.
    ASSERT_EQ(link((dir / "file").c_str(), (dir / "hard").c_str()), 0);
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {"/dev/null", dir / "null-link", true},
        {"/dev/null", "/dev/../dev/null", true},
        {"/dev/null", "/dev/zero", false},
        {dir / "file", dir / "hard", true},
        {dir / "file", "/dev/null", false},
        {"/dev/no-such-port", "/dev/no-such-port", true},
        {"/dev/no-such-port", "/dev/../dev/no-such-port", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " " + c.b);
        // Names that exist are compared by what they lead to, so "/dev/../dev/null" equals
        // "/dev/null". Where nothing exists only the text is left: the same missing name matches
        // itself, but not its spelling through "..".
        EXPECT_EQ(fs_same_port(c.a, c.b), c.same);
    }
}

}  // namespace

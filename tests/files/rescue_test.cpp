// Unsaved data kept at an end from outside: a new data file in the start-up directory or the home
// directory, never one replaced, nothing when nothing is unsaved.
#include "files/rescue.h"

#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <ctime>

#include "file_fixture.h"
#include "files/filesel.h"
#include "files/image_file.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "radio/escape.h"
#include "radio/trans.h"
#include "standins/standins.h"

namespace {

class Rescue : public FileFlowTest {
protected:
    void SetUp() override
    {
        FileFlowTest::SetUp();
        proc_set_start_dir(dir.str());
        saved_home = ENVIRONMENT.home;
        ENVIRONMENT.home = home_dir.str();
    }
    void TearDown() override
    {
        ENVIRONMENT.home = saved_home;
        FileFlowTest::TearDown();
    }
    StartDirGuard start_dir;

    // The name the rescue takes now, as the file selector shows it.
    static std::string expected_name(const char* suffix)
    {
        // The stamp resolves to one second, so the expected names hold only while this clock
        // reading and the rescue's fall in the same second.
        const std::time_t t = static_cast<std::time_t>(clock_seconds());
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        return std::string("rescue-") + stamp + suffix + ".ch";
    }

    TempDir home_dir{"rescue_home"};
    std::optional<std::string> saved_home;
};

TEST_F(Rescue, NothingUnsavedWritesNothing)
{
    EXPECT_EQ(rescue_unsaved(SIGTERM), "");
    EXPECT_EQ(dir.listing(), "");
}

TEST_F(Rescue, UnsavedDataBecomesANewFileThatLoadsBackAndIsNeverReplaced)
{
    CHDATA[3].erased = 0;
    CHDATA[3].rxf = 451000000;
    const ChannelRecord changed = CHDATA[3];
    const std::string first = expected_name("");
    dir.write(first, "someone else's file");   // taken: the rescue goes next to it

    const std::string line = rescue_unsaved(SIGHUP);
    const std::string second = expected_name("-2");
    EXPECT_EQ(line, "kt58: unsaved changes written to " + (dir / second));
    EXPECT_EQ(dir.read(first), "someone else's file");
    EXPECT_EQ(match_wild(second, "*.ch"), 1);

    // The first rescue leaves the data counted as unsaved, so a second call writes again; the
    // plain name and "-2" are both taken by now, which gives "-3".
    EXPECT_EQ(rescue_unsaved(SIGHUP), "kt58: unsaved changes written to " + (dir / expected_name("-3")));

    // Wipes the changed channel from memory, so that the final comparison can only succeed with
    // data read back from the file.
    reset_model();
    ASSERT_EQ(read_image_file(dir / second, CLONEBUFF), ImageRead::ok);
    ASSERT_EQ(decode_clone(CLONEBUFF, 0), 0);
    EXPECT_EQ(CHDATA[3], changed);
}

TEST_F(Rescue, ANameTakenByADirectoryOrADanglingLinkIsPassedOver)
{
    CHDATA[3].erased = 0;
    std::filesystem::create_directory(dir / expected_name(""));
    // The link's target does not exist, so a check that follows links would take this name for
    // free.
    std::filesystem::create_symlink(dir / "gone.ch", dir / expected_name("-2"));
    EXPECT_EQ(rescue_unsaved(SIGTERM), "kt58: unsaved changes written to " + (dir / expected_name("-3")));
    // A taken name moves on to the next suffix in the same directory, not to the home directory.
    EXPECT_EQ(home_dir.listing(), "");
}

TEST_F(Rescue, AStartUpDirectoryThatRefusesSendsTheFileHome)
{
    CHDATA[0].wide = !CHDATA[0].wide;
    fail_next(Fault::open, EACCES);
    EXPECT_EQ(rescue_unsaved(SIGTERM), "kt58: unsaved changes written to " + (home_dir / expected_name("")));
    EXPECT_EQ(dir.listing(), "");
}

// The line goes to the terminal the editor leaves, so a directory named with control sequences
// is told escaped, while the file lands under the real name, where F3 finds it.
TEST_F(Rescue, AHostileDirectoryNameIsToldEscapedAndTheFileWrittenUnderTheRealOne)
{
    CHDATA[0].wide = !CHDATA[0].wide;
    const std::string hostile = dir / "site\x1B]0;PWN\a\n\x1B[2J\\";
    std::filesystem::create_directory(hostile);
    proc_set_start_dir(hostile);
    const std::string line = rescue_unsaved(SIGTERM);
    const std::string written = hostile + "/" + expected_name("");
    EXPECT_EQ(line, "kt58: unsaved changes written to " + escaped_bytes(written));
    EXPECT_NE(line.find("site\\x1B]0;PWN\\x07\\x0A\\x1B[2J\\x5C/rescue-"), std::string::npos) << line;
    EXPECT_EQ(std::filesystem::file_size(written), 402u);
    EXPECT_EQ(home_dir.listing(), "");
}

TEST_F(Rescue, NowhereToWriteSaysSoInItsOneLine)
{
    CHDATA[0].wide = !CHDATA[0].wide;
    ENVIRONMENT.home = (home_dir / "gone");
    fail_next(Fault::open, EROFS);
    EXPECT_EQ(rescue_unsaved(SIGTERM), "kt58: unsaved changes could not be written (no such directory)");
    EXPECT_EQ(dir.listing(), "");
}

}  // namespace

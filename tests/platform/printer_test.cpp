// PRN: the status byte of every kind of target, the DOS text stream, and commands as printers.
#include "platform/environment.h"
#include "platform/printer.h"
#include "standins/standins.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Where the test program started, taken as the program itself takes it: before main.
const std::string STARTED_IN = fs::current_path().string();

// Gives each test a fresh directory under /tmp and clears the fault hook afterwards, so a
// simulated failure cannot reach the next test.
class Printer : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kt58-prn-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }

    void TearDown() override
    {
        prn_set_fault({});
        fs::remove_all(dir);
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    static std::string slurp(const std::string& file)
    {
        // A file that cannot be opened reads as an empty string, so a missing output shows up as a
        // failed comparison.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // No child of this test process is left unreaped.
    static void expect_no_children() { EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1); }
};

// Bits 0x80, 0x20 and 0x10 carry over directly as not busy, out of paper and selected. Bits 0x40
// and 0x08 are active low, so a clear bit sets PRN_ACK or PRN_IO_ERROR. 0x98 has 0x80, 0x10 and
// 0x08 set and 0x40 clear, which gives not busy, selected and acknowledge.
TEST(PrinterStatus, LinePrinterStatusTranslatesToThePcBits)
{
    struct Case {
        const char* name;
        int lp;
        std::uint8_t pc;
    } cases[] = {
        {"ready and idle", 0xD8, PRN_NOT_BUSY | PRN_SELECTED},
        {"busy printing", 0x58, PRN_SELECTED},
        {"off line: not selected, error line low", 0x40, PRN_IO_ERROR},
        {"out of paper", 0xF0, PRN_NOT_BUSY | PRN_OUT_OF_PAPER | PRN_SELECTED | PRN_IO_ERROR},
        {"acknowledge pulse (active low)", 0x98, PRN_NOT_BUSY | PRN_ACK | PRN_SELECTED},
        {"usblp: only error, select and paper", 0x18, PRN_ACK | PRN_SELECTED},
        {"all lines low", 0x00, PRN_ACK | PRN_IO_ERROR},
    };
    for (const auto& c : cases) EXPECT_EQ(prn_status_from_lp(c.lp), c.pc) << c.name;
}

TEST_F(Printer, StatusOfEachKindOfTarget)
{
    fs::create_directory(dir / "sub");
    std::ofstream(path("old.prn")) << "kept";
    struct Case {
        const char* name;
        std::string target;
        std::uint8_t status;
    } cases[] = {
        {"existing file", path("old.prn"), PRN_SELECTED},
        {"new file in an existing directory", path("new.prn"), PRN_SELECTED},
        {"file in a missing directory", path("none/x.prn"), PRN_IO_ERROR},
        {"directory", path("sub"), PRN_IO_ERROR},
        {"missing device", "/dev/kt58-no-such-printer", PRN_IO_ERROR},
        {"command on PATH", "|cat", PRN_SELECTED},
        {"command with a path", "|/bin/cat -u", PRN_SELECTED},
        {"command not found", "|kt58-no-such-command -x", PRN_IO_ERROR},
        {"command that is a directory", "|" + dir.string(), PRN_IO_ERROR},
        {"empty command", "|  ", PRN_IO_ERROR},
    };
    for (const auto& c : cases) EXPECT_EQ(prn_status(c.target), c.status) << c.name;
    // Asking for the status must neither truncate an existing file nor create a missing one.
    EXPECT_EQ(slurp(path("old.prn")), "kept");
    EXPECT_FALSE(fs::exists("/dev/kt58-no-such-printer"));
}

TEST_F(Printer, FaultHookStandsInForPermissionsAndDeviceStatus)
{
    // Root may write anywhere, so a file the user may not write is simulated.
    prn_set_fault({.open_errno = EACCES});
    EXPECT_EQ(prn_status(path("p.prn")), PRN_IO_ERROR);
    EXPECT_EQ(prn_status("|cat"), PRN_IO_ERROR);
    // Cleared first, so that the EACCES seen below can only come from this prn_open.
    errno = 0;
    EXPECT_EQ(prn_open(path("p.prn")), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(prn_open("|cat"), nullptr);

    prn_set_fault({.lp_status = 0xB0});   // a parallel printer out of paper
    // 0xB0 also has 0x40 and 0x08 clear, which by the table above raises other bits too, so only
    // the paper bit is compared.
    EXPECT_EQ(prn_status(path("p.prn")) & PRN_OUT_OF_PAPER, PRN_OUT_OF_PAPER);
    expect_no_children();
}

TEST_F(Printer, TextStreamTurnsLineFeedsIntoCrLfOnly)
{
    const std::string file = path("out.prn");
    PrnStream* prn = prn_open(file);
    ASSERT_NE(prn, nullptr);
    // Holds a doubled line feed, a lone carriage return, printer escapes and bytes above 0x7F.
    // Only the line feeds may change.
    const char bytes[] = "\x1b@\x1bP\n\n\r\xf9\xf9 a\nb\x0c\x04";
    // The length leaves out the literal's closing NUL, which would otherwise be printed.
    EXPECT_TRUE(prn_write(prn, bytes, sizeof bytes - 1));
    EXPECT_TRUE(prn_printf(prn, "%3d|%s\n", 7, "x"));
    EXPECT_EQ(prn_close(prn), 0);
    EXPECT_EQ(slurp(file), "\x1b@\x1bP\r\n\r\n\r\xf9\xf9 a\r\nb\x0c\x04  7|x\r\n");

    std::string memory;   // the same bytes for a listing collected in memory
    prn = prn_open_memory(memory);
    EXPECT_TRUE(prn_write(prn, bytes, sizeof bytes - 1));
    EXPECT_TRUE(prn_printf(prn, "%3d|%s\n", 7, "x"));
    EXPECT_EQ(prn_close(prn), 0);
    EXPECT_EQ(memory, slurp(file));
}

TEST_F(Printer, FileIsAppendedToLikePaper)
{
    // The file is opened and closed twice, and the second opening must add to the first listing
    // instead of replacing it.
    const std::string file = path("paper.prn");
    for (const char* text : {"one\n", "two\n"}) {
        PrnStream* prn = prn_open(file);
        ASSERT_NE(prn, nullptr);
        prn_puts(prn, text);
        EXPECT_EQ(prn_close(prn), 0);
    }
    EXPECT_EQ(slurp(file), "one\r\ntwo\r\n");
}

TEST_F(Printer, WriteFailureCutsTheOutputShortAndIsReported)
{
    const std::string file = path("short.prn");
    // The limit counts bytes after line feeds are expanded: "abc\n" goes out as a, b, c, CR, LF
    // and uses up all 5. Reaching the limit is no failure yet; the next byte is.
    prn_set_fault({.write_limit = 5});
    PrnStream* prn = prn_open(file);
    ASSERT_NE(prn, nullptr);
    EXPECT_TRUE(prn_puts(prn, "abc\n"));   // 5 bytes on the wire
    EXPECT_FALSE(prn_failed(prn));
    EXPECT_FALSE(prn_puts(prn, "d"));
    EXPECT_TRUE(prn_failed(prn));
    EXPECT_FALSE(prn_puts(prn, "e"));      // nothing after the failure goes out
    // The failure is remembered until the close, so a caller that ignores the result of each write
    // still learns of it here.
    EXPECT_EQ(prn_close(prn), -1);
    EXPECT_EQ(slurp(file), "abc\r\n");
}

TEST_F(Printer, CommandGetsTheListingOnItsInputWithoutAShell)
{
    // A shell would expand $HOME and split at the semicolon. Here tee must create a second file
    // with that literal name.
    const std::string file = path("job.prn");
    // Blanks separate the words; the shell's characters reach the command unchanged.
    PrnStream* prn = prn_open("|tee -a " + file + " " + path("$HOME;echo"));
    ASSERT_NE(prn, nullptr);
    prn_puts(prn, "line\n\x0c");
    // The files are read straight after this, so the close must not return before tee has written
    // everything and ended.
    EXPECT_EQ(prn_close(prn), 0);
    EXPECT_EQ(slurp(file), "line\r\n\x0c");
    EXPECT_EQ(slurp(path("$HOME;echo")), "line\r\n\x0c");
    expect_no_children();
}

// Words are split at blanks, so the script for sh has to be written without any; ${IFS} puts them
// back inside the shell, which then runs kill -9 on itself. "|true" exits with success and still
// counts as an error, because it never took the listing.
TEST_F(Printer, CommandThatFailsOrStopsReadingIsAWriteError)
{
    struct Case {
        const char* name;
        const char* target;
    } cases[] = {
        {"exits with an error", "|false"},
        {"exits without reading", "|true"},
        {"reads a little and exits", "|head -c 3"},
        {"killed by a signal", "|sh -c kill${IFS}-9${IFS}$$"},
    };
    for (const auto& c : cases) {
        PrnStream* prn = prn_open(c.target);
        ASSERT_NE(prn, nullptr) << c.name;
        usleep(20000);   // let it end before the listing arrives
        // Each line goes out as 42 bytes, 16800 in all. Writing to a pipe with no reader raises
        // SIGPIPE, which by default ends the process, so that signal must not take the test
        // program down. The verdict is left to prn_close.
        for (int i = 0; i < 400; ++i) prn_puts(prn, "0123456789012345678901234567890123456789\n");
        EXPECT_EQ(prn_close(prn), -1) << c.name;
    }
    expect_no_children();
}

TEST_F(Printer, CommandThatIsNotThereDoesNotOpen)
{
    // A PATH of our own: a directory the user may not search would answer EACCES instead.
    const char* old = getenv("PATH");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = old ? old : "";
    setenv("PATH", "/usr/bin:/bin", 1);
    errno = 0;
    EXPECT_EQ(prn_open("|kt58-no-such-command"), nullptr);
    // A command that cannot be found is reported at the opening, unlike one that starts and then
    // fails, which shows only later.
    EXPECT_EQ(errno, ENOENT);
    expect_no_children();
    setenv("PATH", saved.c_str(), 1);
}

TEST_F(Printer, TargetComesFromTheEnvironment)
{
    // ENVIRONMENT is shared by the whole program, so the printer setting is kept here and put back
    // at the end.
    const std::optional<std::string> saved = ENVIRONMENT.printer;
    ENVIRONMENT.printer.reset();
    EXPECT_EQ(prn_target(), "/dev/lp0");
    // An empty setting counts as none and gives the default device.
    ENVIRONMENT.printer = "";
    EXPECT_EQ(prn_target(), "/dev/lp0");
    ENVIRONMENT.printer = "|lp -d desk -o raw";
    EXPECT_EQ(prn_target(), "|lp -d desk -o raw");
    // A relative file stays beside the start, wherever the file selector has gone since.
    fs::current_path(dir);
    ENVIRONMENT.printer = "listing.prn";
    // The working directory is now the temporary one, so the result must be built from the
    // starting directory. The command above got no such prefix.
    EXPECT_EQ(prn_target(), STARTED_IN + "/listing.prn");
    // Go back before TearDown removes the directory, or the process would be left in one that no
    // longer exists.
    fs::current_path(STARTED_IN);
    ENVIRONMENT.printer = saved;
}

}  // namespace

// Progress lines rewritten in place: on which streams they may be, and what reaches the terminal.
#include "platform/statuslines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A pseudo-terminal of the given size; the editor's end is `stream`.
struct Pty {
    int master = -1;
    std::FILE* stream = nullptr;

    Pty(unsigned short cols, unsigned short rows)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        const winsize ws{rows, cols, 0, 0};
        EXPECT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
        stream = std::fopen(ptsname(master), "w");
        EXPECT_NE(stream, nullptr);
    }
    ~Pty()
    {
        if (stream) std::fclose(stream);
        close(master);
    }
};

}  // namespace

// Walking back up over more lines than the terminal shows stops at its top row, and each redraw
// would scroll copies of the lines into the terminal's history.
TEST(StatusLines, FitOnlyATerminalTallEnoughForTheLinesAndTheCursorUnderThem)
{
    const char* term = std::getenv("TERM");
    const std::string saved = term ? term : "";
    setenv("TERM", "xterm", 1);
    Pty pty(80, 8);
    struct Case { int count; bool fits; };
    for (const Case c : {Case{1, true}, Case{7, true}, Case{8, false}, Case{50, false}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(status_lines_fit(pty.stream, c.count), c.fits);
    }
    std::FILE* file = std::tmpfile();
    EXPECT_FALSE(status_lines_fit(file, 1)) << "a file is no terminal";
    std::fclose(file);
    setenv("TERM", "dumb", 1);
    EXPECT_FALSE(status_lines_fit(pty.stream, 1));
    if (term) setenv("TERM", saved.c_str(), 1);
    else unsetenv("TERM");
}

// What reaches the terminal: the lines drawn, rewritten from their top, a line that stays put
// above them (the lines drawn again under it) and the lines erased for what comes after.
TEST(StatusLines, RewrittenInPlaceWithLinesThatStayAbove)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    ASSERT_NE(stream, nullptr);
    StatusLines lines(stream, 2);
    lines.set(0, "reading 2");
    lines.show();
    lines.show();   // nothing changed: nothing written
    lines.set(0, "writing 2");
    lines.show();
    lines.print_above("/dev/ttyUSB3: failed: a line wider than the terminal is written whole, since it is never "
                      "rewritten");
    lines.clear();
    lines.clear();   // nothing left to erase
    std::fclose(stream);
    const std::string out(buffer, size);
    std::free(buffer);
    EXPECT_EQ(out, "\r\033[Kreading 2\n\r\033[K\n"
                   "\033[2A\r\033[Kwriting 2\n\r\033[K\n"
                   "\033[2A\r\033[J/dev/ttyUSB3: failed: a line wider than the terminal is written whole, since it is "
                   "never rewritten\n\r\033[Kwriting 2\n\r\033[K\n"
                   "\033[2A\r\033[J");
}

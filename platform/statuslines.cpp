// Lines rewritten in place on a terminal.
#include "platform/statuslines.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Keeps a block of lines in memory and redraws it whole with escape sequences. After a draw the
// cursor rests on the row below the block, so moving up by the number of lines reaches its first
// row again. Other output to the stream must go through print_above(), or that count no longer
// fits.
constexpr int DEFAULT_WIDTH = 80;

winsize terminal_size(std::FILE* stream)
{
    winsize ws{};
    if (::ioctl(fileno(stream), TIOCGWINSZ, &ws) != 0) ws = {};
    return ws;
}

int terminal_width(std::FILE* stream)
{
    const winsize ws = terminal_size(stream);
    return ws.ws_col > 1 ? ws.ws_col : DEFAULT_WIDTH;
}

}  // namespace

bool status_lines_fit(std::FILE* stream, int count)
{
    const int fd = fileno(stream);
    if (fd < 0 || ::isatty(fd) != 1) return false;
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) return false;
    const int rows = terminal_size(stream).ws_row;
    // Strictly fewer, because the cursor needs a row below the block: 24 rows hold at most 23
    // lines.
    return rows == 0 || count < rows;   // 0: the terminal does not tell its size
}

StatusLines::StatusLines(std::FILE* stream, int count)
    : stream_(stream), width_(terminal_width(stream)), lines_(static_cast<std::size_t>(count))
{
}

void StatusLines::set(int line, const std::string& text)
{
    // One short of the width, so 80 columns keep 79 bytes and the line does not wrap onto a second
    // row, which would upset the move upwards.
    std::string cut = text.substr(0, static_cast<std::size_t>(width_ - 1));
    std::string& held = lines_[static_cast<std::size_t>(line)];
    if (held == cut) return;
    held = cut;
    changed_ = true;
}

void StatusLines::show()
{
    if (!changed_ || lines_.empty()) return;
    std::string out;
    if (drawn_) out = "\033[" + std::to_string(lines_.size()) + "A";
    for (const auto& line : lines_) out += "\r\033[K" + line + "\n";
    write(out);
    drawn_ = true;
    changed_ = false;
}

// Back up to the first line, and everything from there down erased.
std::string StatusLines::erase() const
{
    return drawn_ && !lines_.empty() ? "\033[" + std::to_string(lines_.size()) + "A\r\033[J" : "";
}

void StatusLines::print_above(const std::string& text)
{
    write(erase() + text + "\n");
    // The text now stands where the block was; with drawn_ still true, show() would move up and
    // overwrite it.
    drawn_ = false;
    changed_ = true;
    show();
}

void StatusLines::clear()
{
    write(erase());
    drawn_ = false;
    changed_ = true;
}

void StatusLines::write(const std::string& text) const
{
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
}

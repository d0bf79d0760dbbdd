// Lines rewritten in place on a terminal.
#include "platform/statuslines.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int DEFAULT_WIDTH = 80;

int terminal_width(std::FILE* stream)
{
    winsize ws{};
    if (::ioctl(fileno(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1) return ws.ws_col;
    return DEFAULT_WIDTH;
}

}  // namespace

bool status_lines_fit(std::FILE* stream)
{
    const int fd = fileno(stream);
    if (fd < 0 || ::isatty(fd) != 1) return false;
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

StatusLines::StatusLines(std::FILE* stream, int count)
    : stream_(stream), width_(terminal_width(stream)), lines_(static_cast<std::size_t>(count))
{
}

void StatusLines::set(int line, const std::string& text)
{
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
    std::fwrite(out.data(), 1, out.size(), stream_);
    std::fflush(stream_);
    drawn_ = true;
    changed_ = false;
}

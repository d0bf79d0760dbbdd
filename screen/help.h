// The help viewer: sections of the help file KT58.HLP shown page by page for a help key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fs.h"

constexpr int HELP_INDEX_MAX = 64;

struct HelpIndexEntry {
    std::string name;    // section name; empty marks the end
    long position;       // file position of the header line
};

extern HelpIndexEntry HELP_INDEX[HELP_INDEX_MAX + 1];

// Name of the help file that dsp_help and load_help_index look for: "KT58.HLP". Tests point it
// at a fixture (or at a name that exists nowhere) and set it back.
extern std::string HELP_FILE_NAME;

// The help file, read through the file layer a block at a time. A name that is no regular file (a
// FIFO, a device, a link to one) is not opened, so that nothing waits on a writer or reads forever.
class HelpFile {
public:
    explicit HelpFile(const std::string& path) : file_(path) {}
    bool is_open() const { return file_.length() >= 0; }
    // The next byte, or -1 at the end of the file or on a read error.
    int get();
    // The position of the byte that get returns next, and a move there.
    long tell() const { return start_ + static_cast<long>(next_); }
    bool seek(long position);

private:
    FsReadFile file_;
    unsigned char buffer_[4096] = {};
    std::size_t size_ = 0, next_ = 0;
    long start_ = 0;   // file position of buffer_[0]
};

void load_help_index();
// One line of the help file into `buffer` (at most size - 1 characters, tabs expanded to the
// next stop of 8, control characters dropped): 0, or -1 at the end of the file.
int read_help_line(HelpFile& file, char* buffer, int size);
void help_page(int n);
std::uint16_t help_wait(int final);
void dsp_help(const char* key);

// Empties the index (for tests).
void clear_help_index();

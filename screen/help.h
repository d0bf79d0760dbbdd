// The help viewer: sections of the help file KT58.HLP shown page by page for a help key.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int HELP_INDEX_MAX = 64;

struct HelpIndexEntry {
    std::string name;    // section name; empty marks the end
    long position;       // file position of the header line
};

extern HelpIndexEntry HELP_INDEX[HELP_INDEX_MAX + 1];

// Name of the help file that dsp_help and load_help_index look for: "KT58.HLP". Tests point it
// at a fixture (or at a name that exists nowhere) and set it back.
extern std::string HELP_FILE_NAME;

void load_help_index();
int read_help_line(std::FILE* file, char* buffer, int size);
void help_page(int n);
std::uint16_t help_wait(int final);
void dsp_help(const char* key);

// Empties the index (for tests).
void clear_help_index();

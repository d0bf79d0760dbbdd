// Progress lines on a terminal, one per job, each rewritten in place as its job goes on. The cursor
// goes back up over them with the cursor-up, erase-line and erase-below sequences of the VT100,
// which every terminal emulator and the Linux console understand; a terminal that calls itself
// "dumb" does not get them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// True when `stream` is a terminal whose lines can be rewritten in place, and tall enough for
// `count` of them and the cursor's line under them: the walk back up stops at the top row, and
// a block taller than the terminal would scroll a copy of itself into its history at each redraw.
bool status_lines_fit(std::FILE* stream, int count);

class StatusLines {
public:
    StatusLines(std::FILE* stream, int count);
    // The text of a line, shown at the next show(); cut to the terminal's width so that no line
    // wraps (a wrapped line would throw the walk back up off by one).
    void set(int line, const std::string& text);
    // Draws the lines the first time, and afterwards rewrites them when one has changed; the
    // cursor is left at the start of the line under them.
    void show();
    // A line that stays, written where the lines were; they are drawn again under it. It may be
    // wider than the terminal: it is never rewritten.
    void print_above(const std::string& text);
    // Erases the lines; the cursor is left where the first one was, for what comes after them.
    void clear();

private:
    std::string erase() const;
    void write(const std::string& text) const;

    std::FILE* stream_;
    int width_;
    std::vector<std::string> lines_;
    bool drawn_ = false, changed_ = true;
};

// The one-line entries of the editor. Every typed value runs in a fixed-width buffer edited in
// place on the screen, with an optional fixed point; what differs between the values typed (width,
// point, the characters taken, how Enter completes the buffer) is one row of LINE_ENTRIES per kind.
// Free text (a path, a directory name) runs in the text entry below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/keys.h"

enum EntryKind {
    ENTRY_CHFREQ,    // channel frequency, MHz to 10 Hz: "ddd.ddddd"
    ENTRY_TONE,      // CTCSS tone, Hz: "ddd.d"
    ENTRY_DCS,       // DCS code: three octal digits
    ENTRY_SQLOFST,   // squelch offset level: three digits
    ENTRY_VALUE5,    // trunking timers: five digits
    ENTRY_VALUE3,    // master interval: three digits
    ENTRY_SETFREQ,   // squelch and TX power frequencies, 0.1 MHz: "ddd.d"
    ENTRY_LEVEL,     // calibration byte: three digits
    ENTRY_SERIAL,    // serial number: ten printable characters
    ENTRY_WATT,      // transmit power, 0.1 W: "d.d"
    ENTRY_KINDS
};

// How Enter completes the buffer. i is the number of positions entered.
enum class EntryEnter {
    RIGHT,         // the entered characters move to the right end, "0" in front
    LEFT_ZERO,     // every position from i on becomes "0"
    LEFT_SPACE,    // every position from i on becomes a blank
    POINT_ALIGN,   // digits typed before the point become the last whole-number digits, "0" in
                   // front; then as LEFT_ZERO
};

struct LineEntry {
    EntryKind kind;                        // its own index, checked in lineedit.cpp
    int width;
    int point;                             // index of the fixed point, -1 for none
    char (*take)(char ch, int pos);        // what a typed character stores at pos; 0: ignored
    EntryEnter enter;
    bool point_reenters;                   // "." re-enters the whole-number part (see line_entry)
    KeyHelp keyhelp;                       // shown while the entry is open
};

extern const LineEntry LINE_ENTRIES[ENTRY_KINDS];

// Runs an entry of `kind` at screen (column, row), opened by `key`. A key that the kind does not
// take at the first position opens nothing and returns 1 at once. Otherwise shows the entry's
// function-key bar and key help and edits until Enter (returns 0 with the completed buffer, exactly
// `width` characters and a terminating zero, in `text`) or Esc, F8 or Backspace on an empty buffer
// (returns 1, `text` untouched). F1 shows `help_key`. Keys typed ahead are taken in order.
// In a kind whose point re-enters, "." makes the digits typed so far the last whole-number digits
// and takes the leading ones from `src` (a buffer of the same format), the fraction left blank;
// so a "." as the first key keeps the whole number of `src`.
int line_entry(EntryKind kind, const char* help_key, int column, int row, std::uint16_t key, char* text,
               const char* src = nullptr);

// ---- Free text ----------------------------------------------------------------------------------

// A line of free text of up to `max` bytes (and `max_cells` cells, where that is not 0): the
// arrows, Home and End move the cursor, Ins switches between insert and overwrite, Backspace and
// Del delete, and what `accepts` takes is typed in. Where names are UTF-8 (platform/charset) the
// bytes of a character the terminal sends are taken together and stored as they came, and the
// cursor, the deletes and overwriting go by whole characters; a byte that begins no character,
// and every byte elsewhere, is one character.
struct TextEntry {
    std::string text;
    std::size_t cursor = 0;   // a byte offset, always at the start of a character
    bool insert = true;
    std::size_t max = 0;
    std::size_t max_cells = 0;
    bool (*accepts)(std::uint8_t ch) = nullptr;   // asked for single bytes: ASCII, code page 437
    std::string pending;                          // the first bytes of a UTF-8 character

    // True when the key was one of the editing keys above.
    bool key(std::uint16_t key);

private:
    void put(const std::string& chars);
    void flush();
};

// Where a text entry is shown: `width` cells from (column, row) in `attr`. A text longer than the
// cells scrolls in steps of `scroll_step` cells, so that the cursor stays at least `margin_left`
// cells from the left end and less than `cursor_limit` cells from that same left end; a step of
// 0 never scrolls.
struct TextField {
    int column, row, width;
    std::uint8_t attr;
    std::size_t scroll_step = 0, margin_left = 0, cursor_limit = 0;
    bool tab_ends = false;   // Tab ends the entry as Enter does, without taking the text
};

// Edits `entry` in `field`, the cursor's shape showing insert (underline) or overwrite (block),
// until Enter, Esc, F8 or a Tab that ends it; returns that key, the cursor hidden again. F1 shows
// `help_key`.
std::uint16_t text_entry(TextEntry& entry, const TextField& field, const char* help_key);

// The characters of file names. Linux keeps a name as bytes; where the user's locale says its
// characters are UTF-8, as the terminal's then are, a name's bytes are read as UTF-8 and each
// character is shown as itself in the cells the terminal gives it (two for a wide one, none for a
// combining mark). A byte that is no part of a UTF-8 character (a name from an old Latin-1 disk)
// and a character a terminal must not be sent (a control, a change of writing direction) is its
// code page 437 glyph in one cell, as every byte is outside a UTF-8 locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct NameChar {
    std::size_t bytes;   // its length in the name: 1 for a code page 437 byte
    char32_t code;       // the Unicode character, or 0 for the code page 437 byte it stands on
    int cells;           // 0 for a combining mark, 2 for a wide character, else 1
};

// Whether names are read as UTF-8: the character set of the environment's locale (LC_ALL,
// LC_CTYPE, LANG), asked once without changing the program's own locale.
bool names_utf8();
// For tests: names read as UTF-8 (with the character widths of C.UTF-8) or byte for byte.
void names_utf8_set(bool on);

// The character of `name` that starts at byte `at` (< name.size()). A combining mark at `at` 0
// has nothing to sit on and is shown by its bytes.
NameChar name_char(std::string_view name, std::size_t at);

// The cells `text` takes on the screen.
std::size_t name_cells(std::string_view text);

// Where the character that starts at `at` ends, its combining marks included: the cursor and the
// cut of a name step over whole characters.
std::size_t name_char_end(std::string_view text, std::size_t at);
// Where the character before `at` starts, its base when `at` follows a combining mark.
std::size_t name_char_start(std::string_view text, std::size_t at);

// The longest start of `text` that fits in `cells`, cut between characters; its byte length.
std::size_t name_prefix(std::string_view text, std::size_t cells);

// The name for a printer of code page 437: read as UTF-8 where names are, each character as its
// code page 437 byte and "?" where that code page has none; any other byte as it is.
std::string name_for_cp437(std::string_view name);

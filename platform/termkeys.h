// Terminal input as PC key codes: the bytes and keypad codes curses hands over, and the raw
// sequences of terminals whose terminfo entry does not describe them.
#pragma once

#include <cstddef>
#include <cstdint>

// PC code of one curses input code: a byte 0-255, a keypad code, or TERM_RAW_KEY_BASE + i for
// raw sequence i. 0 for a code that is no key of the PC keyboard.
std::uint16_t term_translate_key(int code);

// Raw sequences registered with curses at start-up under TERM_RAW_KEY_BASE + their index. They
// replace what the terminal's terminfo entry binds to the same sequence: the entries disagree on
// the keypad (xterm's calls ESC O w its upper-left key, vt100's ESC O q), the sequence does not.
struct TermRawKey {
    const char* seq;
    std::uint16_t key;
};
extern const TermRawKey TERM_RAW_KEYS[];
extern const std::size_t TERM_RAW_KEY_COUNT;
constexpr int TERM_RAW_KEY_BASE = 0x1000;   // above every curses keypad code

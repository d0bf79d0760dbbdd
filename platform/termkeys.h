// Terminal input as PC key codes: the bytes and keypad codes curses hands over, and the raw
// sequences of terminals whose terminfo entry does not describe them.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the key decoder takes its codes from: curses in the editor, a byte table in the tests.
class TermInput {
public:
    // Next code, or -1 when none is waiting; `wait` allows a short wait for the rest of a
    // sequence that has begun.
    virtual int next(bool wait) = 0;
    // Gives a code back: it comes first on the next call of next().
    virtual void unget(int code) = 0;

protected:
    ~TermInput() = default;
};

// PC code of the key that begins with `first`, reading what follows it from `in`. An Esc that
// begins a CSI (ESC [) or SS3 (ESC O) sequence the terminal's entry does not name takes the
// sequence with it whole: a raw table key, or 0 for a sequence no table knows (a focus or mouse
// report of any encoding, a modified key), never Esc followed by letters. A lone Esc is the Esc
// key.
std::uint16_t term_decode_key(int first, TermInput& in);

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

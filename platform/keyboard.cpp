// Key reading: the terminal through term_read_key, or the keys of a test's stand-in.
#include "platform/keyboard.h"

#include <deque>

#include "platform/standin.h"
#include "platform/terminal.h"

namespace {

// Keys "in the BIOS buffer": terminal keys taken in while the program waited for something
// else. Like the PC's buffer it holds a few keys and drops the rest.
std::deque<std::uint16_t> WAITING;
constexpr std::size_t BUFFER_KEYS = 15;

// The terminal is read: no stand-in supplies the keys.
bool terminal_keys() { return !standin_supplies_keys() && term_active(); }

}  // namespace

std::uint16_t kbd_read()
{
    if (standin_supplies_keys()) return standin_take_key();
    if (!WAITING.empty()) {
        auto key = WAITING.front();
        WAITING.pop_front();
        return key;
    }
    return term_active() ? term_read_key() : 0;
}

bool kbd_waiting() { return standin_supplies_keys() ? standin_key_ready() : !WAITING.empty(); }

bool kbd_take_terminal_key()
{
    if (!terminal_keys()) return false;
    if (std::uint16_t key = term_read_key()) {
        WAITING.push_back(key);
        return true;
    }
    return false;
}

void kbd_take_terminal_keys()
{
    if (!terminal_keys()) return;
    while (std::uint16_t key = term_read_key())
        if (WAITING.size() < BUFFER_KEYS) WAITING.push_back(key);
}

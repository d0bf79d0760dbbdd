// The PC keyboard: every key as a 16-bit code, scan code in the high byte, character in the low
// byte, 0 for no key. The terminal's bytes are translated here, or a test's stand-in
// (platform/standin) supplies the keys instead.
#pragma once

#include <cstdint>

#include "platform/keycodes.h"

// Next waiting key, or 0 at once when none is waiting. Never waits.
std::uint16_t kbd_read();

// Waiting for a key is a wait of platform/wait: kbd_wait.

// For the platform's one wait (platform/wait): a key is waiting (a stand-in that supplies the
// keys is asked to make its next one waiting, which it does only while the program waits for a
// key); the terminal's next complete key taken into the buffer (false when none is complete
// yet), for a wait that watches the keys; every complete key taken, for one that does not (the
// buffer keeps the first few, as the PC's did, and the rest are dropped). The terminal is not
// read while a stand-in supplies the keys.
bool kbd_waiting();
bool kbd_take_terminal_key();
void kbd_take_terminal_keys();

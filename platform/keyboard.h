// The PC keyboard: every key as a 16-bit code, scan code in the high byte, character in the low
// byte, 0 for no key. The terminal's bytes are translated here; tests script the keys instead.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "platform/keycodes.h"

// Next waiting key, or 0 at once when none is waiting. Never waits.
std::uint16_t kbd_read();

// Waiting for a key is a wait of platform/wait: kbd_wait.

// For the platform's one wait (platform/wait): a key is waiting in the buffer; the keyboard is
// scripted; the script's next key step made waiting (false when the script is empty); the
// terminal's next complete key taken into the buffer (false when none is complete yet), for a
// wait that watches the keys; every complete key taken, for one that does not (the buffer keeps
// the first few, as the PC's did, and the rest are dropped).
bool kbd_waiting();
bool kbd_scripted();
bool kbd_script_next();
bool kbd_take_terminal_key();
void kbd_take_terminal_keys();

// Scripted keyboard for tests. A script is a queue of steps, consumed only while the program
// waits for a key: a key step makes one key waiting, a type-ahead step makes several waiting at
// once, a check step runs its callback (where the test looks at the screen) and goes on. An
// untimed wait on an empty script throws KeyScriptDry, so a test never hangs; a timed wait on
// an empty script lets a stand-in's clock run to its deadline and reports no key.
struct KeyScriptDry : std::runtime_error {
    KeyScriptDry() : std::runtime_error("the program asked for a key after the key script ran dry") {}
};

void kbd_script_begin();   // scripted keyboard with an empty script and no key waiting
void kbd_script_end();     // back to the terminal keyboard; drops what is left
void kbd_script_key(std::uint16_t key);
void kbd_script_keys(std::initializer_list<std::uint16_t> keys);   // one key step each
void kbd_script_typeahead(std::initializer_list<std::uint16_t> keys);
void kbd_script_check(std::function<void()> check);
void kbd_script_text(const char* text);   // one key step per character, US scan codes
void kbd_push(std::uint16_t key);         // waiting right now, before the next wait
int kbd_script_left();                    // steps not yet consumed

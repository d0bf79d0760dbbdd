// The scripted keyboard of the tests and the benchmarks, supplied to platform/keyboard through the
// stand-in (standins/standins). A script is a queue of steps, consumed only while the program
// waits for a key: a key step makes one key waiting, a type-ahead step makes several waiting at
// once, a check step runs its callback (where the test looks at the screen) and goes on. An
// untimed wait on an empty script throws KeyScriptDry, so a test never hangs; a timed wait on an
// empty script lets the stand-in's clock run to its deadline and reports no key.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "platform/keyboard.h"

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

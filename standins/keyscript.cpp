// The key script: its steps, consumed as the program waits for keys.
#include "standins/keyscript.h"

#include "standins/machine.h"

// Hands scripted keys to a program that waits for them. The kbd_script functions queue steps on
// the shared Machine; key_ready() consumes them once no key is waiting, and take_key() then pops
// one key at a time without touching the steps.
bool KeyScript::advance()
{
    while (!steps.empty()) {
        // Taken off the queue before its check runs, so a check may add steps or clear the script
        // without disturbing the step that is running.
        Step step = std::move(steps.front());
        steps.pop_front();
        if (step.check) {
            step.check();
            continue;
        }
        for (auto key : step.keys) waiting.push_back(key);
        return true;
    }
    return false;
}

std::uint16_t Machine::take_key()
{
    if (keys.waiting.empty()) return 0;
    const std::uint16_t key = keys.waiting.front();
    keys.waiting.pop_front();
    return key;
}

// While a key waits, advance() is not called, so a check queued after a type-ahead runs only once
// all of its keys are taken.
bool Machine::key_ready() { return !keys.waiting.empty() || keys.advance(); }

void Machine::keys_ran_dry() { throw KeyScriptDry(); }

void kbd_script_begin()
{
    KeyScript& keys = machine().keys;
    keys.on = true;
    keys.steps.clear();
    keys.waiting.clear();
}

void kbd_script_end()
{
    KeyScript& keys = machine().keys;
    keys.on = false;
    keys.steps.clear();
    keys.waiting.clear();
}

void kbd_script_key(std::uint16_t key) { machine().keys.steps.push_back({{key}, {}}); }

void kbd_script_keys(std::initializer_list<std::uint16_t> keys)
{
    for (auto key : keys) kbd_script_key(key);
}

void kbd_script_typeahead(std::initializer_list<std::uint16_t> keys) { machine().keys.steps.push_back({keys, {}}); }

void kbd_script_check(std::function<void()> check) { machine().keys.steps.push_back({{}, std::move(check)}); }

void kbd_script_text(const char* text)
{
    for (const char* p = text; *p; ++p) kbd_script_key(kbd_char_code(*p));
}

void kbd_push(std::uint16_t key) { machine().keys.waiting.push_back(key); }

int kbd_script_left() { return static_cast<int>(machine().keys.steps.size()); }

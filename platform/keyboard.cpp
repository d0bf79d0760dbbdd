// Key reading: the terminal through term_read_key, or the scripted keyboard of the tests.
#include "platform/keyboard.h"

#include <deque>
#include <vector>

#include "platform/terminal.h"

namespace {

struct Step {
    std::vector<std::uint16_t> keys;
    std::function<void()> check;
};

bool SCRIPTED = false;
std::deque<Step> SCRIPT;
// Keys "in the BIOS buffer": a script's keys, or terminal keys taken in while the program
// waited for something else. Like the PC's buffer it holds a few keys and drops the rest.
std::deque<std::uint16_t> WAITING;
constexpr std::size_t BUFFER_KEYS = 15;

// Runs check steps and makes the next key step waiting. False when the script is empty.
bool script_advance()
{
    while (!SCRIPT.empty()) {
        Step step = std::move(SCRIPT.front());
        SCRIPT.pop_front();
        if (step.check) {
            step.check();
            continue;
        }
        for (auto key : step.keys) WAITING.push_back(key);
        return true;
    }
    return false;
}

}  // namespace

std::uint16_t kbd_read()
{
    if (!WAITING.empty()) {
        auto key = WAITING.front();
        WAITING.pop_front();
        return key;
    }
    return !SCRIPTED && term_active() ? term_read_key() : 0;
}

bool kbd_waiting() { return !WAITING.empty(); }

bool kbd_scripted() { return SCRIPTED; }

bool kbd_script_next() { return SCRIPTED && script_advance(); }

bool kbd_take_terminal_key()
{
    if (SCRIPTED || !term_active()) return false;
    if (std::uint16_t key = term_read_key()) {
        WAITING.push_back(key);
        return true;
    }
    return false;
}

void kbd_take_terminal_keys()
{
    if (SCRIPTED || !term_active()) return;
    while (std::uint16_t key = term_read_key())
        if (WAITING.size() < BUFFER_KEYS) WAITING.push_back(key);
}

void kbd_script_begin()
{
    SCRIPTED = true;
    SCRIPT.clear();
    WAITING.clear();
}

void kbd_script_end()
{
    SCRIPTED = false;
    SCRIPT.clear();
    WAITING.clear();
}

void kbd_script_key(std::uint16_t key) { SCRIPT.push_back({{key}, {}}); }

void kbd_script_keys(std::initializer_list<std::uint16_t> keys)
{
    for (auto key : keys) kbd_script_key(key);
}

void kbd_script_typeahead(std::initializer_list<std::uint16_t> keys) { SCRIPT.push_back({keys, {}}); }

void kbd_script_check(std::function<void()> check) { SCRIPT.push_back({{}, std::move(check)}); }

void kbd_script_text(const char* text)
{
    for (const char* p = text; *p; ++p) kbd_script_key(kbd_char_code(*p));
}

void kbd_push(std::uint16_t key) { WAITING.push_back(key); }

int kbd_script_left() { return static_cast<int>(SCRIPT.size()); }

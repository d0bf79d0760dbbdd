// Key reading: the terminal through term_read_key, or the scripted keyboard of the tests.
#include "platform/keyboard.h"

#include <chrono>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

struct Step {
    std::vector<std::uint16_t> keys;
    std::function<void()> check;
};

bool SCRIPTED = false;
std::deque<Step> SCRIPT;
std::deque<std::uint16_t> WAITING;   // keys "in the BIOS buffer"
std::uint16_t LOOKAHEAD = 0;         // a terminal key read by kbd_wait and not yet taken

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
    if (SCRIPTED) {
        if (WAITING.empty()) return 0;
        auto key = WAITING.front();
        WAITING.pop_front();
        return key;
    }
    if (LOOKAHEAD) {
        auto key = LOOKAHEAD;
        LOOKAHEAD = 0;
        return key;
    }
    return term_active() ? term_read_key() : 0;
}

bool kbd_wait(int timeout_ms)
{
    con_present();
    if (SCRIPTED) {
        if (!WAITING.empty()) return true;
        if (script_advance()) return true;
        if (timeout_ms < 0) throw KeyScriptDry();
        clock_fake_advance_ms(timeout_ms);
        return false;
    }
    if (LOOKAHEAD) return true;
    proc_check_end();   // an ending signal: never returns
    if (!term_active()) {
        // No terminal and no script: nothing can ever arrive; sleep out the time-out.
        if (timeout_ms >= 0) clock_pause_ms(timeout_ms);
        return false;
    }
    // A byte may be the start of a sequence and a wake-up may be a resize: go on until a whole
    // key is there, measuring the time-out from the start so that neither stretches it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        LOOKAHEAD = term_read_key();
        if (LOOKAHEAD) return true;
        con_present();   // after a resize, whatever was drawn meanwhile
        int left = -1;
        if (timeout_ms >= 0) {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (ms <= 0) return false;
            left = static_cast<int>(ms);
        }
        if (!term_wait_input(left)) {
            proc_check_end();
            return false;
        }
    }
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

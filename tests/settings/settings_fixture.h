// Shared set-up of the settings tests (the forms, the transfer box): the headless main screen with
// the default model, the write-through flag cleared, a radio on the fake serial device, key
// sequences written as text and key codes together, and what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../headless.h"
#include "../link/fake_radio.h"
#include "channel/cframe.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "settings/editors.h"
#include "settings/form.h"
#include "standins/keyscript.h"

// One step of a key sequence: a key code, or text typed one character per key.
struct Keys {
    Keys(std::uint16_t key) : codes{key} {}
    Keys(const char* text)
    {
        for (const char* p = text; *p; ++p) codes.push_back(kbd_char_code(*p));
    }
    std::vector<std::uint16_t> codes;
};

inline std::vector<std::uint16_t> keys(std::initializer_list<Keys> steps)
{
    std::vector<std::uint16_t> out;
    for (const Keys& s : steps) out.insert(out.end(), s.codes.begin(), s.codes.end());
    return out;
}

inline void script(const std::vector<std::uint16_t>& codes)
{
    for (auto k : codes) kbd_script_key(k);
}

// The whole screen as text, to compare before and after a form.
inline std::string screen_text()
{
    std::string s;
    for (int y = 1; y <= CON_ROWS; ++y) s += con_text(1, y, CON_COLS) + "\n";
    return s;
}

inline bool screen_shows(const std::string& text) { return screen_text().find(text) != std::string::npos; }

// The start of the message box that a failed exchange with the radio ends in.
inline const char* const LINK_MESSAGE = "Problem detected with connection to";

class SettingsTest : public HeadlessTest {
protected:
    FakeRadio radio;

    void SetUp() override
    {
        HeadlessTest::SetUp();
        cedit_box();
        SENDREQ = 0;
    }

    void TearDown() override
    {
        SENDREQ = 0;
        HeadlessTest::TearDown();
    }
};

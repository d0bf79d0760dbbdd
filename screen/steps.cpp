// Stepping a byte with SPACE and BS.
#include "screen/steps.h"

#include "screen/keys.h"

// Wraps a byte one step up or down, or flips it. The two key functions below choose the step and
// return whether the key was theirs, so a caller can try another use for it.
void step_value(std::uint8_t& value, Step step, int lo, int hi)
{
    // Worked out in int: 255 + 1 gives 256, which is seen to pass hi.
    const int v = value;
    switch (step) {
    case Step::TOGGLE:
        value = (v & 1) ? 0 : 1;
        break;
    case Step::UP:
        value = static_cast<std::uint8_t>(v + 1 > hi || v + 1 < lo ? lo : v + 1);
        break;
    case Step::DOWN:
        value = static_cast<std::uint8_t>(v <= lo || v > hi ? hi : v - 1);
        break;
    case Step::NONE:
        break;
    }
}

int step_toggle(std::uint8_t& value, std::uint16_t key)
{
    if (!key_is_space(key) && key != KEY_BS) return 0;
    step_value(value, Step::TOGGLE, 0, 1);
    return 1;
}

int step_level(std::uint8_t& value, std::uint16_t key)
{
    if (key_is_space(key))
        step_value(value, Step::UP, 0, 255);
    else if (key == KEY_BS)
        step_value(value, Step::DOWN, 0, 255);
    else
        return 0;
    return 1;
}

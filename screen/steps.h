// Stepping a byte in place with SPACE and BS: the toggles and levels of the channel fields and of
// the settings forms, which edit globals (SQTHI[BAND], the power table) as well as channel fields.
#pragma once

#include <cstdint>

enum class Step { NONE, TOGGLE, UP, DOWN };

// UP and DOWN wrap inside lo..hi; a value outside the range (only an image brings one) comes back
// into it on the next step. TOGGLE flips between 0 and 1.
void step_value(std::uint8_t& value, Step step, int lo, int hi);

// A two-state value: SPACE or BS flips it. 1 when the key stepped the value, else 0.
int step_toggle(std::uint8_t& value, std::uint16_t key);

// A calibration byte: SPACE adds 1 (255 wraps to 0), BS subtracts 1 (0 wraps to 255). 1 when the
// key stepped the value, else 0.
int step_level(std::uint8_t& value, std::uint16_t key);

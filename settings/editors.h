// The settings forms as their openers call them. Each returns a bit set: FORM_TO_CHEDIT (0x80)
// to go straight back to the channel editor, and from the common form FORM_BAND_CHANGED (0x02)
// when the band was changed and confirmed.
#pragma once

#include <cstdint>

#include "settings/form.h"

std::uint16_t edit_common();
std::uint16_t edit_enviro();
std::uint16_t edit_txplevel();
std::uint16_t dsp_version();

extern const Form COMMON_FORM_DEF;
extern const Form ENVIRO_FORM_DEF;
extern const Form TXPLEVEL_FORM_DEF;

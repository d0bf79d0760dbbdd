// What the tests of the clone exchanges (tests/link) and of the transfer box around them
// (tests/settings/transfer_test.cpp) both need: a radio programmed unlike the defaults, and the
// model compared apart from the staging buffer that every read fills.
#pragma once

#include <cstdio>
#include <string>

#include "../radio/image_helpers.h"
#include "radio/model.h"
#include "radio/model_snapshot.h"

// The serial number programmed_radio_form() gives the radio.
inline const char* const PROGRAMMED_SERIAL = "RS00000042";

// A radio programmed unlike the defaults, in its radio form (353 bytes): channel 2 in use on
// 465.5 MHz with a CTCSS decode tone, and a serial number. The model is left as it was.
inline Image programmed_radio_form()
{
    const ModelSnapshot before = capture_model();
    CHDATA[1].erased = 0;
    CHDATA[1].rxf = CHDATA[1].txf = 465'500'000;
    CHDATA[1].cdec = 1, CHDATA[1].cdec_tone = 12;
    std::snprintf(SERIAL, sizeof SERIAL, "%s", PROGRAMMED_SERIAL);
    Image img = encode_image(1);
    img.resize(CLONE_RADIO_SIZE);
    restore_model(before);
    return img;
}

// The names of the model's variables that differ from `before`, CLONEBUFF left out.
inline std::string model_changes(const ModelSnapshot& before)
{
    std::string names = model_differences(before, capture_model());
    const std::string staging = "CLONEBUFF ";
    if (auto at = names.find(staging); at != std::string::npos) names.erase(at, staging.size());
    return names;
}

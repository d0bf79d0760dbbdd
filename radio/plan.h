// A channel plan written into a radio that has been calibrated on its own bench: the plan brings
// the channels and the common data, the radio keeps what is its own (serial number, hardware
// environment, TX power table). The fleet programming and the plan comparison of --diff both take
// the sides from here.
#pragma once

#include <cstdint>

#include "radio/model.h"
#include "radio/tables.h"   // band_name, for the bands of a result

// Where each part of the model (radio/model.h) comes from when a plan goes into a radio: the
// plan brings the channels and the common data (BAND among them, though a radio is built for one
// band: a plan of the other band is refused, never merged); the radio keeps what was set on its
// bench, the hardware environment (squelch thresholds and frequencies, W/N adjust, hysteresis, TX
// power frequencies), the TX power table (power levels and calibration columns) and its identity
// (serial number, the ROM version it reports); the rest is no radio data: the image's fixed
// constants, which every encoding writes the same, and the program's options and editor state
// (the mode byte follows DEALER and FACTORY, the options of the command line, as F6 sends it).
// Every variable has its part, so every variable is on exactly one side.
enum class PlanSide : std::uint8_t { plan, radio, program };

constexpr PlanSide plan_side(ModelPart part)
{
    switch (part) {
    case ModelPart::channels:
    case ModelPart::common: return PlanSide::plan;
    case ModelPart::environment:
    case ModelPart::power:
    case ModelPart::identity: return PlanSide::radio;
    case ModelPart::fixed:
    case ModelPart::options:
    case ModelPart::editor: break;
    }
    return PlanSide::program;
}

enum class PlanMerge : std::uint8_t {
    ok,
    plan_corrupt,    // the plan's image fails its checksums or header
    radio_corrupt,   // the radio's answer fails checksum 1 or its header
    other_band,      // the radio is of the other band than the plan
};

struct PlanMergeResult {
    PlanMerge result;
    std::uint8_t plan_band, radio_band;   // 0 UHF, 1 VHF (band_name); meaningful once both decoded
};

// The radio form to write into a radio (CLONE_SIZE bytes into `out`, everything after checksum 1
// zero): the plan's side from `plan` (a data file's image, file form), the radio's from `radio`
// (the radio form it answered with). Afterwards the model holds the merged data; on any
// result but ok, the model is as it was and `out` untouched.
PlanMergeResult plan_merge(const std::uint8_t* plan, const std::uint8_t* radio, std::uint8_t* out);

// The radio fills in bytes of its own in what it answers (its ROM version, which the editor
// sends as zero): puts the radio's into `image` (a radio form) and its checksum right, so that
// an image sent compares with what the radio answers with afterwards.
void plan_take_radio_fill(std::uint8_t* image, const std::uint8_t* radio);

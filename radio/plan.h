// A channel plan written into a radio that has been calibrated on its own bench: the plan brings
// the channels and the common data, the radio keeps what is its own (serial number, hardware
// environment, TX power table). The fleet programming and the plan comparison of --diff both take
// the sides from here.
#pragma once

#include <cstdint>

#include "radio/model.h"
#include "radio/tables.h"   // band_name, for the bands of a result
#include "radio/trans.h"

// Where each byte of the radio form comes from when a plan goes into a radio: the plan's bytes as
// the plan file holds them, the radio's as the radio sent them (whether or not the model could
// hold them: a byte that is no BCD, the serial number's bytes after its end), or made by the
// program as every write makes them.
enum class PlanSide : std::uint8_t { plan, radio, program };

struct PlanArea {
    int first, last;       // bytes of the image, both included
    PlanSide side;
    const char* carries;   // the model variables (radio/model.h) the codec puts there, apart by spaces
};

// Every byte of the radio form (0 to IMG_SUM1) is in exactly one area, in the order of the image.
inline constexpr PlanArea PLAN_AREAS[] = {
    // The common data, with the image's constants between its values.
    {HDR_HEADER, HDR_ROMVER - 1, PlanSide::plan,
     "HEADER BAND PTT1 PTT2 PREEMP DEEMP EXTMCLV EXTMDLV RSV0002 RSV0003 RSV0004 RSV0005 ETXTIME CWAIT PTTWAIT "
     "TRYCNT PTT2DT MSTINT RSV0012 RSV0013"},
    // The ROM version: sent as zero, as every write sends it; the radio reports its own there.
    {HDR_ROMVER, HDR_SQFHI - 1, PlanSide::program, ""},
    // The hardware environment, then the TX power table.
    {HDR_SQFHI, HDR_RSV0033 - 1, PlanSide::radio,
     "SQFHI SQFLW SQTHI SQTMD SQTLW SQADJL SQHSTL TXPFHI TXPFLW TXPWR TPLHI TPLMD TPLLW"},
    // Reserved bytes beside the calibration: whatever the radio's bench left there.
    {HDR_RSV0033, HDR_SERIAL - 1, PlanSide::radio, "RSV0033 RSV0034"},
    // The serial number, all ten bytes, those after its end included.
    {HDR_SERIAL, HDR_MODE - 1, PlanSide::radio, "SERIAL"},
    // The mode byte follows the options of the command line, as F6 sends it.
    {HDR_MODE, HDR_MODE, PlanSide::program, "DEALER FACTORY"},
    {IMG_CHANNELS, IMG_SUM1 - 1, PlanSide::plan, "CHDATA"},
    // Checksum 1, of the bytes merged.
    {IMG_SUM1, IMG_SUM1, PlanSide::program, ""},
};

enum class PlanMerge : std::uint8_t {
    ok,
    plan_corrupt,    // the plan's image fails its checksums or header
    radio_corrupt,   // the radio's answer fails checksum 1 or its header
    other_band,      // the radio is of the other band than the plan
};

struct PlanMergeResult {
    PlanMerge result;
    std::uint8_t plan_band, radio_band;   // 0 UHF, 1 VHF (band_name); meaningful once both are checked
};

// The radio form to write into a radio (CLONE_SIZE bytes into `out`, everything after checksum 1
// zero): the plan's areas from `plan` (a data file's image, file form), the radio's from `radio`
// (the radio form it answered with), byte for byte. A plan of the other band is refused, never
// merged. The model is not touched; on any result but ok `out` is untouched too.
PlanMergeResult plan_merge(const std::uint8_t* plan, const std::uint8_t* radio, std::uint8_t* out);

// The radio fills in bytes of its own in what it answers (its ROM version, which the editor
// sends as zero): puts the radio's into `image` (a radio form) and its checksum right, so that
// an image sent compares with what the radio answers with afterwards.
void plan_take_radio_fill(std::uint8_t* image, const std::uint8_t* radio);

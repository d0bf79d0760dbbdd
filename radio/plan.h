// A channel plan written into a radio that has been calibrated on its own bench: the plan brings
// the channels and the common data, the radio keeps what is its own (serial number, hardware
// environment, TX power table). Every variable of the model is in exactly one of the three
// groups below; the fleet programming and the plan comparison of --diff both take them from here.
#pragma once

#include <cstdint>

#include "radio/model.h"

// What a channel plan carries: the sixteen channels and the common data. BAND goes with them,
// though a radio is built for one band: a plan of the other band is refused, never merged.
#define KT58_PLAN_VARIABLES(X)                                                                    \
    X(CHDATA) X(BAND) X(PTT1) X(PTT2) X(PREEMP) X(DEEMP) X(EXTMCLV) X(EXTMDLV) X(ETXTIME)        \
    X(PTT2DT) X(CWAIT) X(PTTWAIT) X(TRYCNT) X(MSTINT)

// The radio's own, set when it was calibrated: its serial number, the hardware environment
// (squelch thresholds and frequencies, W/N adjust, hysteresis, TX power frequencies), the TX power
// table (power levels and the calibration columns) and the ROM version it reports.
#define KT58_RADIO_OWN_VARIABLES(X)                                                               \
    X(SERIAL) X(SQFHI) X(SQFLW) X(SQTHI) X(SQTMD) X(SQTLW) X(SQADJL) X(SQHSTL) X(TXPFHI)         \
    X(TXPFLW) X(TXPWR) X(TPLHI) X(TPLMD) X(TPLLW) X(VERINFO)

// Neither: the image's fixed constants (every encoding writes the same), and the program's
// options, editor state and buffers, which are not radio data. The mode byte follows DEALER and
// FACTORY, the options of the command line, as F6 sends it.
#define KT58_PROGRAM_VARIABLES(X)                                                                 \
    X(HEADER) X(RSV0002) X(RSV0003) X(RSV0004) X(RSV0005) X(RSV0012) X(RSV0013) X(RSV0033)       \
    X(RSV0034) X(DEALER) X(FACTORY) X(COM_PORT) X(EDITID) X(SCROLL) X(CMDX) X(CMDY) X(CLONEBUFF) \
    X(CHGBUFF) X(EDITNAME) X(START_CD)

enum class PlanMerge : std::uint8_t {
    ok,
    plan_corrupt,    // the plan's image fails its checksums or header
    radio_corrupt,   // the radio's answer fails checksum 1 or its header
    other_band,      // the radio is of the other band than the plan
};

struct PlanMergeResult {
    PlanMerge result;
    std::uint8_t plan_band, radio_band;   // 0 UHF, 1 VHF; meaningful once both images decoded
};

// The radio form to write into a radio (CLONE_SIZE bytes into `out`, everything after checksum 1
// zero): the plan variables from `plan` (a data file's image, file form), the radio's own from
// `radio` (the radio form it answered with). Afterwards the model holds the merged data; on any
// result but ok, the model is as it was and `out` untouched.
PlanMergeResult plan_merge(const std::uint8_t* plan, const std::uint8_t* radio, std::uint8_t* out);

// The radio fills in bytes of its own in what it answers (its ROM version, which the editor
// sends as zero): puts the radio's into `image` (a radio form) and its checksum right, so that
// an image sent compares with what the radio answers with afterwards.
void plan_take_radio_fill(std::uint8_t* image, const std::uint8_t* radio);

// "UHF" or "VHF".
const char* band_name(std::uint8_t band);

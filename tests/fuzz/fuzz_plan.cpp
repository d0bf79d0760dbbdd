// Fuzz target: the merge of a channel plan with a radio's own data (--program-radio, --diff --plan).
// The input is the plan's file form (402 bytes), the radio's answer (353 bytes) and a byte of
// options, cut or zero-filled; the first option bit sets the checksums and the header right first
// and gives the plan the radio's band, so that most inputs are merged.
// Rules checked: the merge keeps every byte of the radio's own areas as the radio sent it and takes
// every byte of the plan's areas as the plan holds it, the program's bytes are the ROM version 0,
// the mode byte of the options and a right checksum 1, nothing after it; a merge that is refused
// leaves `out` as it was; the model is never touched.
#include <cstring>

#include "radio/model_snapshot.h"
#include "radio/plan.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t input[CLONE_SIZE + CLONE_RADIO_SIZE + 1] = {};
    std::memcpy(input, data, size < sizeof input ? size : sizeof input);
    std::uint8_t *plan = input, *radio = input + CLONE_SIZE;
    const std::uint8_t options = input[CLONE_SIZE + CLONE_RADIO_SIZE];
    if (options & 1) {
        plan[IMG_HEADER] = radio[IMG_HEADER] = HEADER;
        plan[HDR_FLAGS] = static_cast<std::uint8_t>((plan[HDR_FLAGS] & 0x7F) | (radio[HDR_FLAGS] & 0x80));
        plan[IMG_SUM1] = image_sum(plan, 0, IMG_SUM1 - 1);
        plan[IMG_SUM2] = image_sum(plan, IMG_SUM1 + 1, IMG_SUM2 - 1);
        radio[IMG_SUM1] = image_sum(radio, 0, IMG_SUM1 - 1);
    }
    reset_model();
    DEALER = (options >> 1) & 1;
    FACTORY = (options >> 2) & 1;
    const ModelSnapshot before = capture_model();
    std::uint8_t out[CLONE_SIZE];
    std::memset(out, 0xEE, sizeof out);
    const PlanMergeResult r = plan_merge(plan, radio, out);
    FUZZ_CHECK(model_differences(before, capture_model()).empty());
    const bool sound = !image_fault(plan, 0) && !image_fault(radio, 1);
    FUZZ_CHECK((r.result == PlanMerge::ok) == (sound && image_band(plan) == image_band(radio)));
    if (r.result != PlanMerge::ok) {
        for (std::uint8_t b : out) FUZZ_CHECK(b == 0xEE);
        return 0;
    }
    for (const PlanArea& area : PLAN_AREAS)
        for (int k = area.first; k <= area.last; ++k) {
            if (area.side == PlanSide::plan) FUZZ_CHECK(out[k] == plan[k]);
            if (area.side == PlanSide::radio) FUZZ_CHECK(out[k] == radio[k]);
        }
    FUZZ_CHECK(out[HDR_ROMVER] == 0 && out[HDR_ROMVER + 1] == 0);
    FUZZ_CHECK(out[HDR_MODE] == (FACTORY ? MODE_FACTORY : DEALER ? MODE_DEALER : MODE_USER));
    FUZZ_CHECK(!image_fault(out, 1));
    for (int k = IMG_SUM1 + 1; k < CLONE_SIZE; ++k) FUZZ_CHECK(out[k] == 0);
    return 0;
}

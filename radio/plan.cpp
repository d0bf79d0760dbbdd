// The merge of a channel plan with a radio's own data.
#include "radio/plan.h"

#include <cstring>

#include "radio/model_snapshot.h"
#include "radio/trans.h"

PlanMergeResult plan_merge(const std::uint8_t* plan, const std::uint8_t* radio, std::uint8_t* out)
{
    // Copies first: either image may be one of the model's own buffers.
    std::uint8_t plan_image[CLONE_SIZE], radio_image[CLONE_SIZE] = {};
    std::memcpy(plan_image, plan, CLONE_SIZE);
    std::memcpy(radio_image, radio, CLONE_RADIO_SIZE);
    PlanMergeResult r{PlanMerge::ok, 0, 0};
    const ModelSnapshot before = capture_model();
    if (decode_clone(radio_image, 1)) {
        // A rejected radio image leaves the model unchanged, so this exit needs no restore.
        r.result = PlanMerge::radio_corrupt;
        return r;
    }
    // Taken between the two decodes, because the plan's decode overwrites the thresholds, power
    // levels and serial number just loaded from the radio.
    const ModelSnapshot own = capture_model();
    r.radio_band = BAND;
    if (decode_clone(plan_image, 0)) r.result = PlanMerge::plan_corrupt;
    r.plan_band = BAND;
    if (r.result == PlanMerge::ok && r.plan_band != r.radio_band) r.result = PlanMerge::other_band;
    // The radio's data is already in the model, so even a rejected plan needs the rollback.
    if (r.result != PlanMerge::ok) {
        restore_model(before);
        return r;
    }
    // The model holds the plan's values by now; only the radio's side is put back.
    for_each_model_variable(own, [](const char*, ModelPart part, auto& var, const auto& kept) {
        if (plan_side(part) == PlanSide::radio) copy_model_variable(var, kept);
    });
    encode_clone(out, 1);
    return r;
}

void plan_take_radio_fill(std::uint8_t* image, const std::uint8_t* radio)
{
    std::memcpy(image + HDR_ROMVER, radio + HDR_ROMVER, 2);
    // The version bytes 20 and 21 count towards checksum 1, so the sum must follow the copy.
    image[IMG_SUM1] = image_sum(image, 0, IMG_SUM1 - 1);
}

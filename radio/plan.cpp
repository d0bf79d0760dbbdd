// The merge of a channel plan with a radio's own data.
#include "radio/plan.h"

#include <algorithm>
#include <cstring>

PlanMergeResult plan_merge(const std::uint8_t* plan, const std::uint8_t* radio, std::uint8_t* out)
{
    PlanMergeResult r{PlanMerge::ok, static_cast<std::uint8_t>(image_band(plan)), static_cast<std::uint8_t>(image_band(radio))};
    if (image_fault(radio, 1))
        r.result = PlanMerge::radio_corrupt;
    else if (image_fault(plan, 0))
        r.result = PlanMerge::plan_corrupt;
    else if (r.plan_band != r.radio_band)
        r.result = PlanMerge::other_band;
    if (r.result != PlanMerge::ok) return r;
    // Made aside first: `out` may be the buffer one of the two images is in.
    std::uint8_t made[CLONE_SIZE] = {};
    for (const PlanArea& area : PLAN_AREAS) {
        const std::uint8_t* from = area.side == PlanSide::plan ? plan : area.side == PlanSide::radio ? radio : nullptr;
        if (from) std::copy(from + area.first, from + area.last + 1, made + area.first);
    }
    made[HDR_MODE] = mode_byte();
    made[IMG_SUM1] = image_sum(made, 0, IMG_SUM1 - 1);
    std::memcpy(out, made, CLONE_SIZE);
    return r;
}

void plan_take_radio_fill(std::uint8_t* image, const std::uint8_t* radio)
{
    std::memcpy(image + HDR_ROMVER, radio + HDR_ROMVER, 2);
    // The version bytes 20 and 21 count towards checksum 1, so the sum must follow the copy.
    image[IMG_SUM1] = image_sum(image, 0, IMG_SUM1 - 1);
}

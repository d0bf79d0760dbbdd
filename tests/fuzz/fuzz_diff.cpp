// Fuzz target: --diff on two images, and --diff --plan on a plan and a radio. The input is a file
// form (402 bytes, cut or zero-filled), a byte of options and then edits of three bytes each (an
// offset in two, a value) that make the second image from the first, as two images compared
// mostly differ in a few bytes. Option bit 0 compares the radio forms, bit 1 sets both images'
// checksums and header right (and the second the band of the first) so that the plan comparison
// gets past its checks.
// Rules checked: an image compared with itself has no differences, two that differ have some;
// no name or value of a difference holds a control character (they reach a terminal); a radio
// programmed from a plan (the merge, with the ROM version it fills in) differs from the plan in
// nothing, whatever its own bytes.
#include <cstring>
#include <string>
#include <vector>

#include "radio/plan.h"
#include "radio/trans.h"
#include "shell/datadiff.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void check_printable(const std::vector<DataChange>& changes)
{
    for (const DataChange& c : changes)
        for (const std::string* text : {&c.name, &c.before, &c.after})
            for (unsigned char ch : *text) FUZZ_CHECK(ch >= 0x20 && ch != 0x7F);
}

void set_checks(std::uint8_t* image)
{
    image[IMG_HEADER] = HEADER;
    image[IMG_SUM1] = image_sum(image, 0, IMG_SUM1 - 1);
    image[IMG_SUM2] = image_sum(image, IMG_SUM1 + 1, IMG_SUM2 - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t a[CLONE_SIZE] = {}, b[CLONE_SIZE];
    std::memcpy(a, data, size < CLONE_SIZE ? size : CLONE_SIZE);
    const std::uint8_t options = size > CLONE_SIZE ? data[CLONE_SIZE] : 0;
    std::memcpy(b, a, CLONE_SIZE);
    for (std::size_t k = CLONE_SIZE + 1; k + 2 < size; k += 3) b[(data[k] << 8 | data[k + 1]) % CLONE_SIZE] = data[k + 2];
    const int radio_form = options & 1;
    if (options & 2) {
        b[HDR_FLAGS] = static_cast<std::uint8_t>((b[HDR_FLAGS] & 0x7F) | (a[HDR_FLAGS] & 0x80));
        set_checks(a);
        set_checks(b);
    }
    const int size_compared = radio_form ? CLONE_RADIO_SIZE : CLONE_SIZE;
    FUZZ_CHECK(image_changes(a, a, radio_form).empty());
    const std::vector<DataChange> changes = image_changes(a, b, radio_form);
    FUZZ_CHECK(changes.empty() == (std::memcmp(a, b, static_cast<std::size_t>(size_compared)) == 0));
    check_printable(changes);

    const std::vector<DataChange> plan = plan_changes(a, b);
    check_printable(plan);
    std::uint8_t written[CLONE_SIZE];
    if (plan_merge(a, b, written).result != PlanMerge::ok) return 0;
    // The radio answers with what it was written and its own ROM version.
    plan_take_radio_fill(written, b);
    std::uint8_t held[CLONE_SIZE];
    file_form_of_radio(written, held);
    FUZZ_CHECK(plan_changes(a, held).empty());
    return 0;
}

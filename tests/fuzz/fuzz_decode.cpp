// Fuzz target: the clone image decoder on any bytes, in the file form and the radio form.
// The first input byte chooses the form (bit 0: radio form) and whether the checksums and the
// header byte are set right first (bit 1), so that most inputs get past the three checks and
// reach the field rules; the rest is the image, cut or zero-filled to 402 bytes.
// Rules checked: a rejected image changes nothing in the model; an accepted one leaves every
// index inside its table and channel 1 in use, its encoding leaves every channel normalised,
// and that encoding decodes back to itself.
#include <algorithm>
#include <cstring>

#include "radio/chrules.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "tests/fuzz/fuzz_target.h"
#include "radio/model_snapshot.h"

namespace {

void set_checks(std::uint8_t* image)
{
    image[0] = 0x5A;
    unsigned sum = 0;
    for (int i = 0; i < IMG_SUM1; ++i) sum += image[i];
    image[IMG_SUM1] = static_cast<std::uint8_t>(sum);
    sum = 0;
    for (int i = IMG_SUM1 + 1; i < IMG_SUM2; ++i) sum += image[i];
    image[IMG_SUM2] = static_cast<std::uint8_t>(sum);
}

void check_model_rules()
{
    FUZZ_CHECK(BAND <= 1);
    FUZZ_CHECK(MSTINT >= 120 && MSTINT <= 300);
    FUZZ_CHECK(CHDATA[0].erased == 0);
    FUZZ_CHECK(SERIAL[SERIAL_LENGTH] == '\0');
    for (const ChannelRecord& ch : CHDATA) {
        FUZZ_CHECK(ch.cdec_tone < CTC_COUNT && ch.cenc_tone < CTC_COUNT);
        FUZZ_CHECK(ch.ddec_code < DCS_COUNT && ch.denc_code < DCS_COUNT && ch.msdcs < DCS_COUNT);
        FUZZ_CHECK(!(ch.cdec && ch.ddec) && !(ch.cenc && ch.denc));
        FUZZ_CHECK(ch.mtone <= 1 && ch.zepomode <= 3 && ch.zepoint <= 1);
        FUZZ_CHECK(ch.micctrl <= 3 && ch.mstslv <= 3 && ch.extctrl <= 3 && ch.pritmr <= 15);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int radio_form = data[0] & 1;
    std::uint8_t image[CLONE_SIZE] = {};
    std::memcpy(image, data + 1, std::min<std::size_t>(size - 1, CLONE_SIZE));
    if (data[0] & 2) set_checks(image);

    reset_model();
    const ModelSnapshot before = capture_model();
    std::uint8_t input[CLONE_SIZE];
    std::memcpy(input, image, CLONE_SIZE);
    const int result = decode_clone(image, radio_form);
    FUZZ_CHECK(std::memcmp(input, image, CLONE_SIZE) == 0);   // the decoder only reads
    if (result != 0) {
        FUZZ_CHECK(result == 1);
        FUZZ_CHECK(model_differences(before, capture_model()).empty());
        return 0;
    }
    check_model_rules();

    // Encoding normalises the channels once; from then on file form and model agree.
    std::uint8_t first[CLONE_SIZE];
    encode_clone(first, 0);
    for (const ChannelRecord& ch : CHDATA) {
        ChannelRecord normal = ch;
        normalise_channel(normal);
        FUZZ_CHECK(normal == ch);
    }
    FUZZ_CHECK(decode_clone(first, 0) == 0);
    check_model_rules();
    std::uint8_t second[CLONE_SIZE];
    encode_clone(second, 0);
    FUZZ_CHECK(std::memcmp(first, second, CLONE_SIZE) == 0);

    // The radio form is the file form's first 353 bytes with nothing after them.
    std::uint8_t radio[CLONE_SIZE];
    encode_clone(radio, 1);
    FUZZ_CHECK(std::memcmp(first, radio, CLONE_RADIO_SIZE) == 0);
    FUZZ_CHECK(std::all_of(radio + CLONE_RADIO_SIZE, radio + CLONE_SIZE, [](std::uint8_t b) { return b == 0; }));
    return 0;
}

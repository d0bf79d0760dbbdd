// Building and patching clone images in tests.
#pragma once

#include <cstdint>
#include <vector>

#include "radio/model.h"
#include "radio/trans.h"

using Image = std::vector<std::uint8_t>;

// Encoding can also normalise channel records in the global model, so copy them first if a test
// needs the values it set.
inline Image encode_image(int radio_form)
{
    Image img(CLONE_SIZE);
    encode_clone(img.data(), radio_form);
    return img;
}

// Both ends are included and the total keeps only its low 8 bits: 0x1E4 gives 0xE4.
inline std::uint8_t image_sum(const Image& img, int first, int last)
{
    unsigned total = 0;
    for (int i = first; i <= last; ++i) total += img[i];
    return static_cast<std::uint8_t>(total);
}

// Both checksums right again after a patch.
inline void fix_checksums(Image& img)
{
    img[IMG_SUM1] = image_sum(img, 0, IMG_SUM1 - 1);
    img[IMG_SUM2] = image_sum(img, IMG_SUM1 + 1, IMG_SUM2 - 1);
}

// The index counts from 0, so channel 3 is index 2.
inline constexpr int block_at(int channel_index, int offset)
{
    return IMG_CHANNELS + IMG_BLOCK_SIZE * channel_index + offset;
}

inline Image slice(const Image& img, int offset, int length)
{
    return Image(img.begin() + offset, img.begin() + offset + length);
}

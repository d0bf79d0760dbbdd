// Change tracking against the snapshot in CHGBUFF.
#include "radio/change.h"

#include <cstdint>

#include "radio/model.h"
#include "radio/trans.h"

void set_chg_buff() { encode_clone(CHGBUFF, 0); }

int check_chg_buff()
{
    std::uint8_t image[CLONE_SIZE];
    encode_clone(image, 0);
    // Checksum 2 follows from the compared bytes and the end mark never changes.
    for (int i = 0; i < IMG_SUM2; ++i)
        if (image[i] != CHGBUFF[i]) return 1;
    return 0;
}

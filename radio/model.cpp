// The model's variables with their start values, made from the one list in radio/model.h, the
// channel defaults and the reset that puts every variable back.
#include "radio/model.h"

#include "radio/model_snapshot.h"
#include "radio/tables.h"

#define KT58_MODEL_DEFINE(part, type, name, bound, ...) type name bound = __VA_ARGS__;   // NOLINT(bugprone-macro-parentheses)
KT58_MODEL_VARIABLES(KT58_MODEL_DEFINE)
#undef KT58_MODEL_DEFINE

void init_chdata()
{
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        ChannelRecord& ch = CHDATA[i];
        ch = ChannelRecord{};
        ch.erased = i == 0 ? 0 : 1;  // channel 1 is always in use
        ch.chno = static_cast<std::uint8_t>(i + 1);
        ch.micctrl = 2;
        ch.extctrl = 2;
        ch.mtone = 1;
        ch.txpwrlv = 3;
        ch.wide = 1;
        ch.mod = 1;
        // Start-up runs this while BAND is still 0; a band change resets the frequencies itself.
        ch.rxf = ch.txf = FQDEF[0];
    }
}

void reset_ch_freq()
{
    for (auto& ch : CHDATA) ch.rxf = ch.txf = FQDEF[BAND];
}

// CHDATA is the one exception to the start values: it starts zeroed, but every run calls
// init_chdata before anything looks at it, so the reset leaves the channel defaults instead.
void reset_model()
{
#define KT58_MODEL_RESET(part, type, name, bound, ...)         \
    {                                                          \
        static const type start bound = __VA_ARGS__;           \
        copy_model_variable(::name, start);                    \
    }
    KT58_MODEL_VARIABLES(KT58_MODEL_RESET)
#undef KT58_MODEL_RESET
    init_chdata();
}

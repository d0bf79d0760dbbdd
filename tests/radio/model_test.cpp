// The model's start values and the reset that tests rely on.
#include "radio/model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "radio/model_snapshot.h"

namespace {

// The numbers as the program starts, read before main: they are constant-initialised, so no
// other initialisation can have run before them. The strings are not ready that early.
const ModelSnapshot START = [] {
    ModelSnapshot s{};
#define KT58_CAPTURE(name) model_snapshot_detail::copy(s.name, ::name);
    KT58_MODEL_NUMBERS(KT58_CAPTURE)
#undef KT58_CAPTURE
    return s;
}();

template <typename T> void scramble(T& v)
{
    if constexpr (std::is_same_v<T, std::string>)
        v += "?";
    else if constexpr (std::is_same_v<T, ChannelRecord>)
        std::memset(&v, 0xA5, sizeof v);
    else
        v = static_cast<T>(v ^ 0x5A5A);
}
template <typename T, std::size_t N> void scramble(T (&table)[N])
{
    for (T& v : table) scramble(v);
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }
};

TEST_F(ModelTest, InitChdataSetsChannelDefaults)
{
    for (ChannelRecord& ch : CHDATA) std::memset(&ch, 0xA5, sizeof ch);
    init_chdata();
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        ChannelRecord expected{};
        expected.erased = i == 0 ? 0 : 1;
        expected.chno = static_cast<std::uint8_t>(i + 1);
        expected.micctrl = 2;
        expected.extctrl = 2;
        expected.mtone = 1;
        expected.txpwrlv = 3;
        expected.wide = 1;
        expected.mod = 1;
        expected.rxf = expected.txf = 450000000;
        EXPECT_TRUE(CHDATA[i] == expected) << "channel " << i + 1;
    }
}

// Every variable scrambled, then reset: all are back at their start values, except that the
// channels hold the defaults of init_chdata instead of the zeros they start with.
TEST_F(ModelTest, ResetRestoresEveryVariable)
{
    EXPECT_TRUE(START.CHDATA[0] == ChannelRecord{});
#define KT58_SCRAMBLE(name) scramble(::name);
    KT58_MODEL_VARIABLES(KT58_SCRAMBLE)
#undef KT58_SCRAMBLE
    reset_model();

    ModelSnapshot expected = START;
    init_chdata();
    model_snapshot_detail::copy(expected.CHDATA, CHDATA);
    expected.EDITNAME = "noname.ch";
    expected.START_CD = "";
    EXPECT_EQ(model_differences(expected, capture_model()), "");
    EXPECT_EQ(LEND, 12);
    EXPECT_EQ(RTOP, 13);
}

}  // namespace

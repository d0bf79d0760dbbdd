// The model's start values and the reset that tests rely on.
#include "radio/model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "radio/model_snapshot.h"

namespace {

// The model as the program starts, read before main: the plain values are constant-initialised,
// so no other initialisation can have run before them. The strings are not ready that early.
const ModelSnapshot START = [] {
    ModelSnapshot s{};
    for_each_model_variable(s, [](const char*, ModelPart, const auto& var, auto& copy) {
        if constexpr (std::is_trivially_copyable_v<std::remove_reference_t<decltype(var)>>)
            copy_model_variable(copy, var);
    });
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

// Every variable scrambled, then reset: all are back at their start values, except that the
// channels hold the defaults of init_chdata instead of the zeros they start with.
TEST_F(ModelTest, ResetRestoresEveryVariable)
{
    EXPECT_TRUE(START.CHDATA[0] == ChannelRecord{});
    for_each_model_variable([](const char*, ModelPart, auto& var) { scramble(var); });
    reset_model();

    ModelSnapshot expected = START;
    init_chdata();
    copy_model_variable(expected.CHDATA, CHDATA);
    expected.EDITNAME = "noname.ch";
    EXPECT_EQ(model_differences(expected, capture_model()), "");
}

}  // namespace

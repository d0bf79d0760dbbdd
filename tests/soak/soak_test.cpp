// A short key storm in the test suite; `make soak` runs the long one.
#include "tests/soak/soak.h"

#include <gtest/gtest.h>

#include "tests/headless.h"

namespace {

class Soak : public HeadlessTest {};

TEST_F(Soak, TwentyThousandKeysKeepEveryRuleAndGiveBackEveryScreen)
{
    const SoakResult result = run_soak(12, 20000);
    EXPECT_EQ(result.failure, "");
    EXPECT_GE(result.keys, 20000);
    // The walk came back to the grid often and left it for other screens as often.
    EXPECT_GT(result.grid_checks, 2000);
    EXPECT_LT(result.grid_checks, result.keys);
    // It got as far as the radio and the disk.
    EXPECT_GT(result.radio_reads, 0);
    EXPECT_GT(result.radio_writes, 0);
    EXPECT_GT(result.files, 0);
}

}  // namespace

// Change tracking: a change counts exactly when it would change the saved file.
#include "radio/change.h"

#include <gtest/gtest.h>

#include <functional>

#include "radio/model.h"
#include "tests/radio/image_helpers.h"

namespace {

// The model is global, so it is reset on both sides of a test: no edit comes in from an earlier
// test or leaks to a later one.
class ChangeTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }
};

TEST_F(ChangeTest, DetectsExactlyWhatTheFileWouldCarry)
{
    // `before_snapshot` runs ahead of set_chg_buff and becomes part of the baseline; only what
    // `change` does afterwards can count.
    struct Case {
        const char* behaviour;
        std::function<void()> before_snapshot;
        std::function<void()> change;
        int changed;
    };
    const auto nothing = [] {};
    // Toggling twice gives 0 because contents are compared, not the fact of an edit. The cases
    // that alter CHGBUFF itself find the end of the comparison: IMG_SUM2 - 1 is the last byte that
    // counts.
    const Case cases[] = {
        {"nothing changed", nothing, nothing, 0},
        {"wide toggled once", nothing, [] { CHDATA[0].wide ^= 1; }, 1},
        {"wide toggled twice", nothing, [] { CHDATA[0].wide ^= 1; CHDATA[0].wide ^= 1; }, 0},
        {"channel erased", [] { CHDATA[4].erased = 0; }, [] { CHDATA[4].erased = 1; }, 1},
        {"COM port changed", nothing, [] { COM_PORT = 1; }, 0},
        {"file name and cursor", nothing, [] { EDITNAME = "other.ch"; CMDX = 3; CMDY = 4; EDITID = 1; }, 0},
        {"calibration of the current band", nothing, [] { SQTHI[0] = 56; }, 1},
        {"calibration of the other band", nothing, [] { SQTHI[1] = 1; }, 0},
        {"inactive tone, kept by the file", nothing, [] { CHDATA[0].cdec_tone = 5; }, 1},
        {"last standby byte of the snapshot", nothing, [] { CHGBUFF[IMG_SUM2 - 1] ^= 1; }, 1},
        {"checksum 2 and end mark not compared", nothing, [] { CHGBUFF[IMG_SUM2] ^= 1; CHGBUFF[IMG_END] = 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // SetUp runs once for the whole table, so each case needs its own reset.
        reset_model();
        c.before_snapshot();
        set_chg_buff();
        c.change();
        EXPECT_EQ(check_chg_buff(), c.changed);
    }
}

TEST_F(ChangeTest, SnapshotIsTheFileImageAndCheckLeavesIt)
{
    CHDATA[3].erased = 0;
    set_chg_buff();
    const Image snapshot(CHGBUFF, CHGBUFF + CLONE_SIZE);
    EXPECT_EQ(snapshot, encode_image(0));
    CHDATA[3].erased = 1;
    // If the check wrote its fresh encoding into CHGBUFF, a second check would find no change.
    EXPECT_EQ(check_chg_buff(), 1);
    EXPECT_EQ(Image(CHGBUFF, CHGBUFF + CLONE_SIZE), snapshot);
}

}  // namespace

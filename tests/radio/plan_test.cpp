// The merge of a channel plan with a radio's own data, as a table over every model variable: which
// come from the plan, which from the radio, which stay the program's.
#include "radio/plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "radio/model_snapshot.h"
#include "tests/radio/image_helpers.h"

namespace {

using model_snapshot_detail::same;

// A radio as calibrated on its bench and programmed for another site: every variable an image
// carries differs from the plan's, except the band.
void a_calibrated_radio()
{
    std::strcpy(SERIAL, "RB-0042");
    SQFHI[0] = 4990, SQFLW[0] = 4510;
    SQTHI[0] = 61, SQTMD[0] = 62, SQTLW[0] = 63, SQADJL[0] = 24, SQHSTL[0] = 12;
    TXPFHI[0] = 4980, TXPFLW[0] = 4520;
    const std::uint8_t power[4] = {45, 20, 8, 4};
    for (int l = 0; l < 4; ++l) {
        TXPWR[l] = power[l];
        TPLHI[l] = static_cast<std::uint8_t>(100 + l), TPLMD[l] = static_cast<std::uint8_t>(110 + l);
        TPLLW[l] = static_cast<std::uint8_t>(120 + l);
    }
    PTT1 = 0, PREEMP = 1, ETXTIME = 300, MSTINT = 200;
    CHDATA[0].rxf = CHDATA[0].txf = 470000000;
}

void a_plan()
{
    std::strcpy(SERIAL, "PLAN");
    PTT2 = 0, DEEMP = 1, EXTMCLV = 1, EXTMDLV = 1, PTT2DT = 250, CWAIT = 5000, PTTWAIT = 2100, TRYCNT = 7, MSTINT = 240;
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        CHDATA[i].erased = 0;
        CHDATA[i].rxf = 460000000 + i * 12500;
        CHDATA[i].txf = 465000000 + i * 12500;
        CHDATA[i].cdec = 1, CHDATA[i].cdec_tone = static_cast<std::uint8_t>(i);
        CHDATA[i].sqlofst = static_cast<std::uint8_t>(i + 1);
    }
}

// The image of a model made by `setup` from the start values, and the model as that image reads
// back (which is what the merge sees of it).
struct Side {
    Image image;
    ModelSnapshot read;
};

Side side(void (*setup)(), int radio_form, std::uint16_t rom_version = 0)
{
    reset_model();
    setup();
    Side s{encode_image(radio_form), {}};
    // The radio fills in its ROM version (BCD) in what it answers.
    s.image[HDR_ROMVER] = static_cast<std::uint8_t>(rom_version / 1000 * 16 + rom_version / 100 % 10);
    s.image[HDR_ROMVER + 1] = static_cast<std::uint8_t>(rom_version / 10 % 10 * 16 + rom_version % 10);
    fix_checksums(s.image);
    if (radio_form) s.image[IMG_SUM2] = 0;
    reset_model();
    EXPECT_EQ(decode_clone(s.image.data(), radio_form), 0);
    s.read = capture_model();
    return s;
}

class PlanMergeTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }
};

TEST_F(PlanMergeTest, EveryModelVariableIsInExactlyOneGroup)
{
    std::map<std::string, int> groups;
#define KT58_IN_GROUP(name) ++groups[#name];
    KT58_PLAN_VARIABLES(KT58_IN_GROUP)
    KT58_RADIO_OWN_VARIABLES(KT58_IN_GROUP)
    KT58_PROGRAM_VARIABLES(KT58_IN_GROUP)
#undef KT58_IN_GROUP
    std::vector<std::string> model;
#define KT58_NAME(name) model.emplace_back(#name);
    KT58_MODEL_VARIABLES(KT58_NAME)
#undef KT58_NAME
    for (const auto& name : model)
        EXPECT_EQ(groups[name], 1) << name << ": every model variable belongs to exactly one group of radio/plan.h";
    EXPECT_EQ(groups.size(), model.size()) << "a group names something that is not a model variable";
}

TEST_F(PlanMergeTest, PlanVariablesFromThePlanOwnVariablesFromTheRadioTheRestUntouched)
{
    const Side radio = side(a_calibrated_radio, 1, 111);
    const Side plan = side(a_plan, 0);
    reset_model();
    DEALER = 1, CMDX = 5, EDITNAME = "open.ch";
    const ModelSnapshot before = capture_model();
    Image out(CLONE_SIZE, 0xEE);
    const PlanMergeResult r = plan_merge(plan.image.data(), radio.image.data(), out.data());
    ASSERT_EQ(r.result, PlanMerge::ok);
    const ModelSnapshot after = capture_model();

    // One row per variable: where its value must come from, and whether the two sides held
    // different values, without which the row would prove nothing.
    struct Row {
        std::string name;
        const char* from;
        bool right, sides_differ;
    };
    std::vector<Row> rows;
#define KT58_ROW_PLAN(name) rows.push_back({#name, "the plan", same(after.name, plan.read.name), !same(plan.read.name, radio.read.name)});
#define KT58_ROW_RADIO(name) rows.push_back({#name, "the radio", same(after.name, radio.read.name), !same(plan.read.name, radio.read.name)});
#define KT58_ROW_PROGRAM(name) rows.push_back({#name, "before the merge", same(after.name, before.name), true});
    KT58_PLAN_VARIABLES(KT58_ROW_PLAN)
    KT58_RADIO_OWN_VARIABLES(KT58_ROW_RADIO)
    KT58_PROGRAM_VARIABLES(KT58_ROW_PROGRAM)
#undef KT58_ROW_PLAN
#undef KT58_ROW_RADIO
#undef KT58_ROW_PROGRAM
    for (const Row& row : rows) {
        EXPECT_TRUE(row.right) << row.name << " must come from " << row.from;
        // The band of the two must agree; the plan's header constants and options are not data.
        if (row.name != "BAND") {
            EXPECT_TRUE(row.sides_differ) << row.name << ": the fixture holds the same on both sides";
        }
    }

    // The image, byte by byte: the plan's radio form, with the radio's calibration and power table
    // (22 to 50) and serial number (53 to 62), and the mode byte of the options (/P here).
    reset_model();
    a_plan();
    DEALER = 1;
    Image expected = encode_image(1);
    std::memcpy(expected.data() + HDR_SQFHI, radio.image.data() + HDR_SQFHI, HDR_RSV0033 - HDR_SQFHI);
    std::memcpy(expected.data() + HDR_SERIAL, radio.image.data() + HDR_SERIAL, SERIAL_LENGTH);
    expected[IMG_SUM1] = image_sum(expected, 0, IMG_SUM1 - 1);
    EXPECT_EQ(expected[HDR_MODE], MODE_DEALER);
    EXPECT_EQ(out, expected);
}

TEST_F(PlanMergeTest, ARefusedMergeChangesNothing)
{
    const Side uhf = side(a_calibrated_radio, 1);
    const Side vhf = side([] { BAND = 1; std::strcpy(SERIAL, "VHF-7"); }, 1);
    const Side plan = side(a_plan, 0);
    Image bad_radio = uhf.image, bad_plan = plan.image;
    ++bad_radio[IMG_SUM1];
    ++bad_plan[IMG_SUM2];
    struct Case {
        const char* name;
        const Image& plan;
        const Image& radio;
        PlanMerge result;
    };
    const Case cases[] = {
        {"a VHF radio and a UHF plan", plan.image, vhf.image, PlanMerge::other_band},
        {"a radio's answer with a wrong checksum", plan.image, bad_radio, PlanMerge::radio_corrupt},
        {"a plan with a wrong standby checksum", bad_plan, uhf.image, PlanMerge::plan_corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        CHDATA[3].sqlofst = 9;
        const ModelSnapshot before = capture_model();
        Image out(CLONE_SIZE, 0xEE);
        const PlanMergeResult r = plan_merge(c.plan.data(), c.radio.data(), out.data());
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(model_differences(before, capture_model()), "");
        EXPECT_EQ(out, Image(CLONE_SIZE, 0xEE));
        if (c.result == PlanMerge::other_band) {
            EXPECT_EQ(std::string(band_name(r.radio_band)) + " radio, " + band_name(r.plan_band) + " plan", "VHF radio, UHF plan");
        }
    }
}

}  // namespace

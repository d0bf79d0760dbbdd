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

// Which side every variable is on, written out: a variable that is new to the model, or has moved
// to another part, fails here until it is placed on purpose.
TEST_F(PlanMergeTest, EveryModelVariableIsOnTheSideItBelongsTo)
{
    const std::map<std::string, PlanSide> expected = {
        {"CHDATA", PlanSide::plan}, {"BAND", PlanSide::plan}, {"PTT1", PlanSide::plan}, {"PTT2", PlanSide::plan},
        {"PREEMP", PlanSide::plan}, {"DEEMP", PlanSide::plan}, {"EXTMCLV", PlanSide::plan},
        {"EXTMDLV", PlanSide::plan}, {"ETXTIME", PlanSide::plan}, {"PTT2DT", PlanSide::plan},
        {"CWAIT", PlanSide::plan}, {"PTTWAIT", PlanSide::plan}, {"TRYCNT", PlanSide::plan}, {"MSTINT", PlanSide::plan},
        {"SERIAL", PlanSide::radio}, {"VERINFO", PlanSide::radio}, {"SQFHI", PlanSide::radio},
        {"SQFLW", PlanSide::radio}, {"SQTHI", PlanSide::radio}, {"SQTMD", PlanSide::radio},
        {"SQTLW", PlanSide::radio}, {"SQADJL", PlanSide::radio}, {"SQHSTL", PlanSide::radio},
        {"TXPFHI", PlanSide::radio}, {"TXPFLW", PlanSide::radio}, {"TXPWR", PlanSide::radio},
        {"TPLHI", PlanSide::radio}, {"TPLMD", PlanSide::radio}, {"TPLLW", PlanSide::radio},
        {"HEADER", PlanSide::program}, {"RSV0002", PlanSide::program}, {"RSV0003", PlanSide::program},
        {"RSV0004", PlanSide::program}, {"RSV0005", PlanSide::program}, {"RSV0012", PlanSide::program},
        {"RSV0013", PlanSide::program}, {"RSV0033", PlanSide::program}, {"RSV0034", PlanSide::program},
        {"DEALER", PlanSide::program}, {"FACTORY", PlanSide::program}, {"COM_PORT", PlanSide::program},
        {"EDITID", PlanSide::program}, {"SCROLL", PlanSide::program}, {"CMDX", PlanSide::program},
        {"CMDY", PlanSide::program}, {"EDITNAME", PlanSide::program}, {"CLONEBUFF", PlanSide::program},
        {"CHGBUFF", PlanSide::program},
    };
    std::size_t variables = 0;
    for_each_model_variable([&](const char* name, ModelPart part, const auto&) {
        ++variables;
        const auto row = expected.find(name);
        if (row == expected.end()) {
            ADD_FAILURE() << name << " is on no side: put it in this table, from the plan, the radio or neither";
            return;
        }
        EXPECT_EQ(plan_side(part), row->second) << name;
    });
    EXPECT_EQ(variables, expected.size()) << "the table names a variable the model no longer has";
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
        PlanSide side;
        bool from_plan, from_radio, untouched, sides_differ;
    };
    std::vector<Row> rows;
#define KT58_ROW(part, type, name, ...)                                                                   \
    rows.push_back({#name, plan_side(ModelPart::part), same_model_variable(after.name, plan.read.name),     \
                    same_model_variable(after.name, radio.read.name), same_model_variable(after.name, before.name), \
                    !same_model_variable(plan.read.name, radio.read.name)});
    KT58_MODEL_VARIABLES(KT58_ROW)
#undef KT58_ROW
    for (const Row& row : rows) {
        switch (row.side) {
        case PlanSide::plan: EXPECT_TRUE(row.from_plan) << row.name << " must come from the plan"; break;
        case PlanSide::radio: EXPECT_TRUE(row.from_radio) << row.name << " must come from the radio"; break;
        case PlanSide::program: EXPECT_TRUE(row.untouched) << row.name << " must stay as it was"; break;
        }
        // The band of the two must agree; the program's variables are no part of either image.
        if (row.side != PlanSide::program && row.name != "BAND") {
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

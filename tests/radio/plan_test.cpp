// The merge of a channel plan with a radio's own data: the split of the image into the plan's
// bytes, the radio's and the program's, checked against the codec, and the merge byte for byte.
#include "radio/plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "radio/model_snapshot.h"
#include "tests/radio/image_helpers.h"

namespace {

// A radio as calibrated on its bench and programmed for another site.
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

Image image_of(void (*setup)(), int radio_form)
{
    reset_model();
    setup();
    Image image = encode_image(radio_form);
    if (radio_form) image.resize(CLONE_RADIO_SIZE);
    reset_model();
    return image;
}

std::set<std::string> carried(const PlanArea& area)
{
    std::set<std::string> names;
    std::istringstream words(area.carries);
    for (std::string w; words >> w;) names.insert(w);
    return names;
}

// A value unlike the one before, whatever the variable's type.
template <typename T> void perturb(T& v)
{
    if constexpr (std::is_same_v<T, std::string>)
        v += "x";
    else if constexpr (std::is_same_v<T, ChannelRecord>)
        ++v.sqlofst;
    else
        v = static_cast<T>(v + 1);
}
template <typename T, std::size_t N> void perturb(T (&a)[N])
{
    for (T& e : a) perturb(e);
}

class PlanMergeTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }
};

TEST_F(PlanMergeTest, EveryByteOfTheRadioFormIsOnExactlyOneSide)
{
    std::vector<int> areas_of(CLONE_RADIO_SIZE, 0);
    int next = 0;
    for (const PlanArea& area : PLAN_AREAS) {
        EXPECT_EQ(area.first, next) << "the areas go in the order of the image, with no gap";
        EXPECT_LE(area.first, area.last);
        for (int k = area.first; k <= area.last && k < CLONE_RADIO_SIZE; ++k) ++areas_of[k];
        next = area.last + 1;
    }
    for (int k = 0; k < CLONE_RADIO_SIZE; ++k) EXPECT_EQ(areas_of[k], 1) << "image byte " << k;
    EXPECT_EQ(next, CLONE_RADIO_SIZE);
}

// Each variable, changed alone, changes only bytes of the areas that name it (checksum 1 aside),
// and a variable an area names changes some byte of it: the areas say what the codec does.
TEST_F(PlanMergeTest, EachVariableIsEncodedIntoTheAreasThatNameItAndNowhereElse)
{
    a_calibrated_radio();
    const ModelSnapshot base = capture_model();
    std::set<std::string> named;
    for (const PlanArea& area : PLAN_AREAS)
        for (const std::string& name : carried(area)) EXPECT_TRUE(named.insert(name).second) << name << " is in two areas";
    std::set<std::string> variables;
    for_each_model_variable([&](const char* name, ModelPart, auto& var) {
        variables.insert(name);
        // A plan of the other band is refused, never merged: the band changes every band table.
        if (std::string(name) == "BAND") return;
        restore_model(base);
        const Image before = encode_image(1);
        restore_model(base);
        perturb(var);
        const Image after = encode_image(1);
        bool shown = false;
        for (int k = 0; k < IMG_SUM1; ++k) {
            if (before[k] == after[k]) continue;
            shown = true;
            bool in_named_area = false;
            for (const PlanArea& area : PLAN_AREAS)
                if (area.first <= k && k <= area.last) in_named_area = carried(area).count(name) > 0;
            EXPECT_TRUE(in_named_area) << name << " changes image byte " << k << ", in an area that does not name it";
        }
        EXPECT_EQ(shown, named.count(name) > 0) << name << (shown ? " is in the image, in no area" : " is named, never written");
    });
    for (const std::string& name : named) EXPECT_TRUE(variables.count(name)) << name << " is no model variable";
}

// The radio's areas as it sent them, the plan's as its file holds them, whatever the bytes: the
// model could hold neither the nibbles A to F nor a serial number's bytes after its end, and the
// reserved bytes are the radio's bench's.
TEST_F(PlanMergeTest, TheMergeKeepsEveryOwnByteAndTakesEveryPlanByte)
{
    struct Case {
        std::string name;
        std::vector<std::pair<int, std::uint8_t>> radio_bytes;   // patched into the radio's answer
        unsigned seed;   // non-zero: every own byte of the radio and every plan byte random
        std::int16_t dealer, factory;
    };
    std::vector<Case> cases = {
        {"squelch frequencies that are no BCD", {{HDR_SQFHI, 0xFF}, {HDR_SQFHI + 1, 0xFF}, {HDR_SQFLW, 0xFF}, {HDR_SQFLW + 1, 0xFF}}, 0, 0, 0},
        {"a power table that is no BCD", {{HDR_TXPWR, 0xAB}, {HDR_TXPWR + 3, 0x9F}, {HDR_TPLLW + 3, 0xFF}}, 0, 1, 0},
        {"reserved bytes the bench set", {{HDR_RSV0033, 0x12}, {HDR_RSV0034, 0xFE}}, 0, 0, 1},
        {"a serial number with bytes after its end",
         {{HDR_SERIAL + 3, 0}, {HDR_SERIAL + 4, 0x7F}, {HDR_SERIAL + 8, 0x1B}, {HDR_SERIAL + 9, 0xFF}}, 0, 0, 0},
        {"an empty serial number with a byte after it", {{HDR_SERIAL, 0}, {HDR_SERIAL + 1, 'Z'}}, 0, 0, 0},
    };
    for (unsigned seed = 1; seed <= 24; ++seed)
        cases.push_back({"random own area " + std::to_string(seed), {}, seed, static_cast<std::int16_t>(seed % 2), static_cast<std::int16_t>(seed % 3 == 0)});

    const Image radio_base = image_of(a_calibrated_radio, 1), plan_base = image_of(a_plan, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image radio = radio_base, plan = plan_base;
        // The radio reports its ROM version.
        radio[HDR_ROMVER] = 0x01, radio[HDR_ROMVER + 1] = 0x11;
        for (const auto& [offset, value] : c.radio_bytes) radio[offset] = value;
        if (c.seed) {
            std::mt19937 random(c.seed);
            for (const PlanArea& area : PLAN_AREAS)
                for (int k = area.first; k <= area.last; ++k) {
                    if (area.side == PlanSide::radio) radio[k] = static_cast<std::uint8_t>(random());
                    if (area.side == PlanSide::plan && k != IMG_HEADER) plan[k] = static_cast<std::uint8_t>(random());
                }
            for (int k = IMG_SUM1 + 1; k < IMG_SUM2; ++k) plan[k] = static_cast<std::uint8_t>(random());
            // Of the band the radio is: a plan of the other band is refused.
            plan[HDR_FLAGS] = static_cast<std::uint8_t>((plan[HDR_FLAGS] & 0x7F) | (radio[HDR_FLAGS] & 0x80));
        }
        radio[IMG_SUM1] = image_sum(radio, 0, IMG_SUM1 - 1);
        fix_checksums(plan);
        reset_model();
        DEALER = c.dealer, FACTORY = c.factory;
        const ModelSnapshot before = capture_model();
        Image out(CLONE_SIZE, 0xEE);
        ASSERT_EQ(plan_merge(plan.data(), radio.data(), out.data()).result, PlanMerge::ok);
        EXPECT_EQ(model_differences(before, capture_model()), "");

        const std::uint8_t mode = c.factory ? MODE_FACTORY : c.dealer ? MODE_DEALER : MODE_USER;
        for (int k = 0; k < CLONE_SIZE; ++k) {
            std::uint8_t expected = 0;
            if (k < IMG_SUM1) {
                for (const PlanArea& area : PLAN_AREAS) {
                    if (k < area.first || k > area.last) continue;
                    if (area.side == PlanSide::plan) expected = plan[k];
                    if (area.side == PlanSide::radio) expected = radio[k];
                }
                if (k == HDR_MODE) expected = mode;
            }
            if (k == IMG_SUM1) expected = image_sum(out, 0, IMG_SUM1 - 1);
            EXPECT_EQ(out[k], expected) << "image byte " << k;
        }
        // What the radio answers with afterwards: the ROM version is its own again.
        plan_take_radio_fill(out.data(), radio.data());
        EXPECT_EQ(slice(out, HDR_ROMVER, 2), slice(radio, HDR_ROMVER, 2));
        EXPECT_EQ(image_fault(out.data(), 1), nullptr);
    }
}

TEST_F(PlanMergeTest, ARefusedMergeChangesNothing)
{
    const Image uhf = image_of(a_calibrated_radio, 1);
    const Image vhf = image_of([] { BAND = 1; std::strcpy(SERIAL, "VHF-7"); }, 1);
    const Image plan = image_of(a_plan, 0);
    Image bad_radio = uhf, bad_plan = plan;
    ++bad_radio[IMG_SUM1];
    ++bad_plan[IMG_SUM2];
    struct Case {
        const char* name;
        const Image& plan;
        const Image& radio;
        PlanMerge result;
    };
    const Case cases[] = {
        {"a VHF radio and a UHF plan", plan, vhf, PlanMerge::other_band},
        {"a radio's answer with a wrong checksum", plan, bad_radio, PlanMerge::radio_corrupt},
        {"a plan with a wrong standby checksum", bad_plan, uhf, PlanMerge::plan_corrupt},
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

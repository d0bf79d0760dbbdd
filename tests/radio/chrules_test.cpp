// The rules between a channel's fields, as one table over the ZEPO and master/slave modes.
#include "radio/chrules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Which conditional fields apply, in the order cdec, cenc, own DCS, zepoint, mtone, msdcs.
std::string applying(const ChannelRecord& ch)
{
    std::string s;
    // The order of this list fixes the place of each rule in the result, so the expected strings
    // must change along with it. "1.11.." reads as cdec, own DCS and zepoint applying.
    for (bool (*rule)(const ChannelRecord&) :
         {cdec_applies, cenc_applies, own_dcs_applies, zepoint_applies, mtone_applies, msdcs_applies})
        s += rule(ch) ? '1' : '.';
    return s;
}

TEST(ChannelRules, ConditionalFieldsOverZepoAndMasterSlave)
{
    struct Case {
        std::uint8_t zepomode, mstslv;
        const char* applies;
    };
    // Each ZEPO direction removes the tone of its side: RX takes cdec, TX takes cenc, TRX both,
    // and the latter two bring in zepoint. MORVA swaps the own DCS for msdcs, while LKTN adds
    // mtone and keeps the own DCS. The row with TRX and LKTN shows both effects at once. The stray
    // value 4 removes neither tone but still has the interval.
    const Case cases[] = {
        {ZEPO_OFF, MSTSLV_OFF, "111..."},   {ZEPO_RX, MSTSLV_OFF, ".11..."},
        {ZEPO_TX, MSTSLV_OFF, "1.11.."},    {ZEPO_TRX, MSTSLV_OFF, "..11.."},
        {ZEPO_OFF, MSTSLV_MORVA, "11...1"}, {ZEPO_OFF, MSTSLV_LKTN, "111.1."},
        {ZEPO_TRX, MSTSLV_LKTN, "..111."},
        // Only a stray value can be above 3: the interval follows the grid's "2 or more".
        {4, MSTSLV_OFF, "1111.."},
    };
    for (const Case& c : cases) {
        ChannelRecord ch{};
        ch.zepomode = c.zepomode;
        ch.mstslv = c.mstslv;
        // The casts matter for the message: a std::uint8_t would be printed as a character.
        EXPECT_EQ(applying(ch), c.applies) << "zepomode " << int(c.zepomode) << " mstslv " << int(c.mstslv);
    }
}

TEST(ChannelRules, PowerLevelAboveThreeCountsAsLevelZero)
{
    ChannelRecord ch{};
    // 0 and 3 are the two ends of the valid range, and 4 below is the first value past it.
    for (int level : {0, 3}) {
        ch.txpwrlv = static_cast<std::uint8_t>(level);
        EXPECT_EQ(txpwr_level(ch), level);
    }
    ch.txpwrlv = 4;
    EXPECT_EQ(txpwr_level(ch), 0);
    EXPECT_EQ(ch.txpwrlv, 4);   // asking does not change the record
    // Unlike txpwr_level, which only reads a stray level as 0, the repair writes the 0 into the
    // record.
    repair_txpwrlv(ch);
    EXPECT_EQ(ch.txpwrlv, 0);
}

}  // namespace

// The editing rules as the editors and the imports call them: what each makes of a record, and
// that a refusal leaves the record exactly as it was.
TEST(ChannelRules, EditingRulesChangeTheRecordOrRefuseAndLeaveIt)
{
    struct Case {
        const char* name;
        void (*setup)(ChannelRecord& ch);
        Refusal (*rule)(ChannelRecord& ch);
        Refusal refusal;
        // Null for a refusal, where the expected record is the one that setup left.
        void (*expect)(ChannelRecord& ch);   // the changes when accepted
    };
    auto none = [](ChannelRecord&) {};
    // The two accepted frequencies show rounding to the nearest step: 450131000 goes down to
    // 450130000 and 455012300 goes up to 455012500. Tone and code exclude each other on one side,
    // so choosing one clears the other's switch. The index given to erase_channel counts from 0,
    // so 0 is channel 1 and 5 is channel 6.
    const Case cases[] = {
        {"a receive frequency snaps and the transmit frequency follows", none,
         [](ChannelRecord& ch) { return set_rx_freq(ch, 450131000, 0); }, Refusal::NONE,
         [](ChannelRecord& ch) { ch.rxf = ch.txf = 450130000; }},
        {"a transmit frequency leaves the receive frequency", none,
         [](ChannelRecord& ch) { return set_tx_freq(ch, 455012300, 0); }, Refusal::NONE,
         [](ChannelRecord& ch) { ch.txf = 455012500; }},
        {"a frequency outside the band", none, [](ChannelRecord& ch) { return set_rx_freq(ch, 449990000, 0); },
         Refusal::OUT_OF_BAND, nullptr},
        {"a tone drops the side's DCS code", [](ChannelRecord& ch) { ch.ddec = 1; },
         [](ChannelRecord& ch) { return choose_tone(ch, RX_SIDE, 8); }, Refusal::NONE,
         [](ChannelRecord& ch) { ch.cdec = 1, ch.cdec_tone = 8, ch.ddec = 0; }},
        {"switching a tone off leaves the code off and the tone stored", [](ChannelRecord& ch) { ch.cenc = 1, ch.cenc_tone = 9; },
         [](ChannelRecord& ch) { return switch_ctcss(ch, TX_SIDE, 0); }, Refusal::NONE,
         [](ChannelRecord& ch) { ch.cenc = 0; }},
        {"no tone where ZEPO keys the side", [](ChannelRecord& ch) { ch.zepomode = ZEPO_RX; },
         [](ChannelRecord& ch) { return choose_tone(ch, RX_SIDE, 8); }, Refusal::NOT_APPLICABLE, nullptr},
        {"a code drops the side's tone", [](ChannelRecord& ch) { ch.cenc = 1; },
         [](ChannelRecord& ch) { return choose_code(ch, TX_SIDE, 5); }, Refusal::NONE,
         [](ChannelRecord& ch) { ch.denc = 1, ch.denc_code = 5, ch.cenc = 0; }},
        {"under ZEPO a new code is taken", [](ChannelRecord& ch) { ch.zepomode = ZEPO_TX, ch.denc = 1; },
         [](ChannelRecord& ch) { return choose_code(ch, TX_SIDE, 7); }, Refusal::NONE,
         [](ChannelRecord& ch) { ch.denc_code = 7; }},
        {"under ZEPO the code is not switched off", [](ChannelRecord& ch) { ch.zepomode = ZEPO_TX, ch.denc = 1; },
         [](ChannelRecord& ch) { return switch_dcs(ch, TX_SIDE, 0); }, Refusal::ZEPO_KEEPS_DCS, nullptr},
        {"no own code under MORVA", [](ChannelRecord& ch) { ch.mstslv = MSTSLV_MORVA; },
         [](ChannelRecord& ch) { return choose_code(ch, RX_SIDE, 1); }, Refusal::NOT_APPLICABLE, nullptr},
        {"channel 1 is not erased", none, [](ChannelRecord& ch) { return erase_channel(ch, 0); }, Refusal::CHANNEL_ONE,
         nullptr},
        {"another channel is", none, [](ChannelRecord& ch) { return erase_channel(ch, 5); }, Refusal::NONE,
         [](ChannelRecord& ch) { ch.erased = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelRecord ch{};
        ch.rxf = ch.txf = 450000000;
        c.setup(ch);
        // Copied after setup and before the rule runs, so a case's expect function lists only what
        // the rule itself changes.
        ChannelRecord want = ch;
        if (c.expect) c.expect(want);
        EXPECT_EQ(c.rule(ch), c.refusal);
        // The whole record is compared, so a rule that also touches a field not named in its case
        // fails here.
        EXPECT_TRUE(ch == want);
    }
    // Too large a number is held at 255. Plain narrowing to a byte would turn 999 into 231.
    EXPECT_EQ(typed_byte(999), 255);
    EXPECT_EQ(typed_byte(42), 42);
}

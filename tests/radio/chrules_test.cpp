// The rules between a channel's fields, as one table over the ZEPO and master/slave modes.
#include "radio/chrules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Which conditional fields apply, in the order cdec, cenc, own DCS, zepoint, mtone, msdcs.
std::string applying(const ChannelRecord& ch)
{
    std::string s;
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
        EXPECT_EQ(applying(ch), c.applies) << "zepomode " << int(c.zepomode) << " mstslv " << int(c.mstslv);
    }
}

TEST(ChannelRules, PowerLevelAboveThreeCountsAsLevelZero)
{
    ChannelRecord ch{};
    for (int level : {0, 3}) {
        ch.txpwrlv = static_cast<std::uint8_t>(level);
        EXPECT_EQ(txpwr_level(ch), level);
    }
    ch.txpwrlv = 4;
    EXPECT_EQ(txpwr_level(ch), 0);
    EXPECT_EQ(ch.txpwrlv, 4);   // asking does not change the record
    repair_txpwrlv(ch);
    EXPECT_EQ(ch.txpwrlv, 0);
}

}  // namespace

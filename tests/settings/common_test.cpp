// Page 1 of the listing, compared byte for byte with listings written out by hand.
#include "settings/common.h"

#include <cstring>

#include "../headless.h"
#include "../printout.h"
#include "radio/model.h"
#include "standins/standins.h"

namespace {

class CommonPrintout : public HeadlessTest {};

TEST_F(CommonPrintout, DefaultsPrintTheUhfPage)
{
    EXPECT_EQ(printed(prn_common), listing_fixture("settings/page1_default.prn"));
}

// VHF with values of its own; the UHF calibration differs from every VHF value printed, so a
// line taken from the wrong band shows.
TEST_F(CommonPrintout, VhfPageWithShortSerialWideTimersAndHexLetters)
{
    EDITNAME = "site.v2.ch";
    std::memset(SERIAL, 0, sizeof SERIAL);
    std::strcpy(SERIAL, "KT58-7");
    BAND = 1;
    SQTHI[1] = 171;
    SQADJL[1] = 200;
    SQHSTL[1] = 7;
    const std::uint8_t power[4] = {45, 30, 15, 5};
    std::memcpy(TXPWR, power, sizeof power);
    PTT1 = 0, PTT2 = 1, PREEMP = 1, DEEMP = 0, EXTMCLV = 1, EXTMDLV = 0;
    ETXTIME = 65535, PTT2DT = 7, CWAIT = 4800, PTTWAIT = 1, TRYCNT = 65535;
    MSTINT = 120;
    EXPECT_EQ(printed(prn_common), listing_fixture("settings/page1_rich.prn"));
}

TEST_F(CommonPrintout, PrinterFailingMidwayIsReported)
{
    prn_set_fault({.write_limit = 100});
    char tmpl[] = "/tmp/kt58-page1-XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    PrnStream* prn = prn_open(tmpl);
    ASSERT_NE(prn, nullptr);
    EXPECT_EQ(prn_common(prn), -1);
    EXPECT_EQ(prn_close(prn), -1);
    prn_set_fault({});
    EXPECT_EQ(read_bytes(tmpl), listing_fixture("settings/page1_default.prn").substr(0, 100));
    std::remove(tmpl);
}

}  // namespace

// Page 2 of the listing against listings written out by hand, both pages on one printer, and F7
// with its question, the printer status and the not-ready message.
#include "channel/cprint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "../printout.h"
#include "grid_fixture.h"
#include "platform/environment.h"
#include "screen/saved.h"
#include "settings/common.h"
#include "standins/standins.h"

namespace fs = std::filesystem;

namespace {

// VHF, sixteen channels that between them take every branch of both tables: tones, codes and
// off; MORVA (dots for the channel DCS, its own code), LkTn with either master tone, ZEPO on
// either side with both intervals, priority timers of 5 and 12, a power level above 3, a stored
// channel number that differs from the row, frequencies below 100 MHz and with a last hertz
// digit, and erased channels between live ones.
void rich_model()
{
    EDITNAME = "site.v2.ch";
    BAND = 1;
    const std::uint8_t power[4] = {45, 30, 15, 5};
    std::memcpy(TXPWR, power, sizeof power);

    ChannelRecord& c1 = CHDATA[0];
    c1.rxf = 145125000, c1.txf = 145725000;
    c1.cdec = 1, c1.cdec_tone = 0, c1.ddec = 1, c1.ddec_code = 0, c1.cenc = 1, c1.cenc_tone = 46;
    c1.dcstype = 1, c1.ddectype = 1, c1.sqlofst = 12, c1.encrypt = 1;
    c1.wide = 0, c1.mod = 0, c1.mblmon = 1, c1.txpwrlv = 0, c1.trunk = 1, c1.cblip = 1, c1.mblmic = 1;
    c1.micctrl = 3, c1.extctrl = 0, c1.pritmr = 5, c1.mtone = 0;

    CHDATA[1].cdec = 1, CHDATA[1].mstslv = 1;   // erased: its values do not show

    ChannelRecord& c3 = CHDATA[2];
    c3.erased = 0;
    c3.rxf = c3.txf = 99987650;
    c3.ddec = 1, c3.ddec_code = 5, c3.cenc = 1, c3.cenc_tone = 12, c3.denc = 1, c3.denc_code = 7;
    c3.zepomode = 2, c3.zepoint = 1, c3.sqlofst = 255, c3.txpwrlv = 7, c3.pritmr = 12;
    c3.mstslv = 1, c3.msdcs = 103;

    ChannelRecord& c4 = CHDATA[3];
    c4.erased = 0;
    c4.rxf = c4.txf = 161000000;
    c4.cdec = 1, c4.cdec_tone = 39, c4.ddec = 1, c4.ddec_code = 50, c4.denc = 1, c4.denc_code = 103;
    c4.zepomode = 3, c4.zepoint = 0, c4.ddectype = 1, c4.sqlofst = 5;
    c4.wide = 0, c4.mblmon = 1, c4.txpwrlv = 2, c4.trunk = 1, c4.mblmic = 1;
    c4.micctrl = 0, c4.extctrl = 1, c4.pritmr = 3, c4.mtone = 0, c4.mstslv = 2;

    ChannelRecord& c5 = CHDATA[4];
    c5.erased = 0;
    c5.rxf = 174000000, c5.txf = 134000000;
    c5.cdec = 1, c5.cdec_tone = 5, c5.zepomode = 1, c5.zepoint = 1;
    c5.mod = 0, c5.txpwrlv = 1, c5.cblip = 1, c5.micctrl = 1, c5.extctrl = 3, c5.mstslv = 2;

    ChannelRecord& c6 = CHDATA[5];
    c6.erased = 0, c6.chno = 9;
    c6.rxf = 150012340, c6.txf = 150012349;
    c6.ddec = 1, c6.ddec_code = 0, c6.denc = 1, c6.denc_code = 1, c6.mstslv = 3;

    CHDATA[15].erased = 0;
    CHDATA[15].rxf = CHDATA[15].txf = 161000000;
}

class ChannelPrintout : public GridTest {
protected:
    fs::path dir;
    std::optional<std::string> saved_prn;

    void SetUp() override
    {
        GridTest::SetUp();
        char tmpl[] = "/tmp/kt58-print-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        saved_prn = ENVIRONMENT.printer;
    }

    void TearDown() override
    {
        prn_set_fault({});
        ENVIRONMENT.printer = saved_prn;
        fs::remove_all(dir);
        GridTest::TearDown();
    }

    std::string paper() const { return (dir / "paper.prn").string(); }

    static std::string both_pages(const char* page1, const char* page2)
    {
        return listing_fixture(page1) + listing_fixture(page2);
    }

    // F7, the answer to the question, and (when a message follows) a check of it and a key.
    static void press_print(std::uint16_t answer, const std::function<void()>& at_message = nullptr)
    {
        kbd_script_key(KEY_F7);
        kbd_script_check([] { EXPECT_EQ(cells(16, 13, 47), "Channel Data will be printed. Is printer ready?"); });
        kbd_script_key(answer);
        if (at_message) {
            kbd_script_check(at_message);
            kbd_script_key(KEY_ESC);
        }
    }

    // The not-ready box, centred: text in columns 19 to 62 of row 13, the double frame from
    // (18, 12) to (63, 14) with the prompt in columns 49 to 60 of its bottom line.
    static void expect_not_ready_box()
    {
        EXPECT_EQ(cells(19, 13, 44), "Oops, Printer not ready! Please try again.  ");
        EXPECT_EQ(cells(49, 14, 12), " Push a key ");
        EXPECT_EQ(con_cell(18, 12).ch, 0xC9);
        EXPECT_EQ(con_cell(63, 14).ch, 0xBC);
        EXPECT_EQ(con_cell(16, 11).attr, ATTR_REVERSE);
        EXPECT_EQ(con_cell(65, 15).attr, ATTR_REVERSE);
        EXPECT_EQ(con_cell(66, 15).attr, ATTR_NORMAL);
    }
};

TEST_F(ChannelPrintout, DefaultsPrintChannelOneAndFifteenErasedRows)
{
    EXPECT_EQ(printed(prn_chdata), listing_fixture("channel/page2_default.prn"));
}

TEST_F(ChannelPrintout, RichModelPrintsEveryKindOfField)
{
    rich_model();
    const ChannelRecord before = CHDATA[2];
    EXPECT_EQ(printed(prn_chdata), listing_fixture("channel/page2_rich.prn"));
    EXPECT_EQ(CHDATA[2], before);   // the power level above 3 is printed, not repaired
}

// Modes above 3 come only from an image: "trx", with the interval only where bit 1 is set.
TEST_F(ChannelPrintout, ZepoIntervalFollowsTheTransmitBit)
{
    const struct {
        std::uint8_t mode;
        const char* text;
    } cases[] = {{2, "tx  25  "}, {3, "trx 25  "}, {4, "trx \xf9\xf9  "}, {6, "trx 25  "}};
    for (const auto& c : cases) {
        CHDATA[0].zepomode = c.mode, CHDATA[0].zepoint = 1;
        const std::string page = printed(prn_chdata);
        const std::size_t row = page.find("\r\n01  450.00000");
        ASSERT_NE(row, std::string::npos);
        EXPECT_EQ(page.substr(row + 2 + 48, 8), c.text) << int(c.mode);
    }
}

TEST_F(ChannelPrintout, ListingIsPageOneThenPageTwo)
{
    EXPECT_EQ(printed(prn_listing), both_pages("settings/page1_default.prn", "channel/page2_default.prn"));
}

TEST_F(ChannelPrintout, ListingStopsAtTheFirstFailure)
{
    prn_set_fault({.write_limit = 2000});   // page 1 and the start of page 2
    EXPECT_EQ(print_listing(paper()), -1);
    prn_set_fault({});
    const std::string full = both_pages("settings/page1_default.prn", "channel/page2_default.prn");
    EXPECT_EQ(read_bytes(paper()), full.substr(0, 2000));
    EXPECT_EQ(print_listing((dir / "no/such/dir").string()), -1);
}

TEST_F(ChannelPrintout, F7AndYesPrintsBothPagesToTheFileKt58PrnNames)
{
    CHDATA[0].cdec = 1, CHDATA[0].cdec_tone = 46;
    CHDATA[2].erased = 0, CHDATA[2].mstslv = 1, CHDATA[2].msdcs = 103;
    ENVIRONMENT.printer = paper();
    press_print(kbd_char_code('y'));
    press_print(kbd_char_code('Y'));   // a second listing follows the first, as on paper
    run_cedit({});
    std::string one = both_pages("settings/page1_default.prn", "channel/page2_default.prn");
    const std::string erased = "--  ---.-----  ---.-----  ---.- ---  ---.- ---  --- --  ---  -----  ---  ---";
    one.replace(one.find("off   off  off   off  off"), 5, "254.1");
    one.replace(one.find(erased, one.find(erased) + 1), erased.size(),
                "03  450.00000  450.00000  off   \xf9\xf9\xf9  off   \xf9\xf9\xf9  off \xf9\xf9   A   Fixed    0  off");
    const std::string erased2 = "--  ---  ---  ---  -.-  ---  ---  ---  ----  ---  -.--  ----.-  -----  ---    ";
    one.replace(one.find(erased2, one.find(erased2) + 1), erased2.size(),
                "03   W   Mix  off  0.5  off  off  off  Int   on   0.00  \xf9\xf9\xf9\xf9\xf9\xf9  MORVA  754");
    EXPECT_EQ(read_bytes(paper()), one + one);
}

TEST_F(ChannelPrintout, F7AnsweredWithAnyOtherKeyAsksNothingElse)
{
    ENVIRONMENT.printer = paper();
    for (std::uint16_t key : {kbd_char_code('n'), KEY_ENTER, KEY_ESC, KEY_F7}) press_print(key);
    run_cedit({});
    EXPECT_FALSE(fs::exists(paper()));
}

TEST_F(ChannelPrintout, PrinterNotReadyShowsTheMessageAndPrintsNothing)
{
    fs::create_directory(dir / "sub");
    struct Case {
        const char* name;
        std::string target;
        PrnFault fault;
    } cases[] = {
        {"missing device", "/dev/kt58-no-such-printer", {}},
        {"directory", (dir / "sub").string(), {}},
        {"file the user may not write", paper(), {.open_errno = EACCES}},
        {"command that does not exist", "|kt58-no-such-command -d desk", {}},
        {"printer out of paper", paper(), {.lp_status = 0xF0}},
        {"printer switched off", paper(), {.lp_status = 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ENVIRONMENT.printer = c.target;
        prn_set_fault(c.fault);
        const std::string screen_before = cells(1, 1, 80 * 25);
        press_print(kbd_char_code('y'), expect_not_ready_box);
        kbd_script_check([&] { EXPECT_EQ(cells(1, 1, 80 * 25), screen_before); });
        run_cedit({});
        EXPECT_FALSE(fs::exists(paper()) && fs::file_size(paper()) > 0);
        EXPECT_FALSE(fs::exists("/dev/kt58-no-such-printer"));
    }
}

TEST_F(ChannelPrintout, PrinterFailingWhilePrintingCutsTheListingShortWithTheMessage)
{
    struct Case {
        const char* name;
        std::string target;
        PrnFault fault;
    } cases[] = {
        {"device error after 1500 bytes", paper(), {.write_limit = 1500}},
        {"command that exits early", "|true", {}},
        {"command that fails", "|false", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ENVIRONMENT.printer = c.target;
        prn_set_fault(c.fault);
        press_print(kbd_char_code('y'), expect_not_ready_box);
        run_cedit({});
    }
    prn_set_fault({});
    EXPECT_EQ(read_bytes(paper()), both_pages("settings/page1_default.prn", "channel/page2_default.prn").substr(0, 1500));
}

TEST_F(ChannelPrintout, CommandTargetGetsTheWholeListing)
{
    ENVIRONMENT.printer = ("|tee " + paper());
    press_print(kbd_char_code('y'));
    run_cedit({});
    EXPECT_EQ(read_bytes(paper()), both_pages("settings/page1_default.prn", "channel/page2_default.prn"));
}

}  // namespace

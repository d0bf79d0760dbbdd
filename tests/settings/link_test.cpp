// The factory forms against a radio on the fake serial device: one write per stored value, keys
// typed during a write dropped, a failed write leaving the form usable, F5 reading the radio
// (a band brought by the read asked about on closing), and the COM port switch.
#include <string>

#include "platform/environment.h"
#include "radio/change.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "settings_fixture.h"

namespace {

class FactoryLink : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        DEALER = FACTORY = 1;
        set_chg_buff();
    }

    // The radio's image of a VHF radio with its own squelch threshold and power byte.
    void radio_programmed_for_vhf()
    {
        BAND = 1;
        SQTHI[1] = 77;
        TPLMD[4] = 99;
        VERINFO = 0;
        std::uint8_t image[CLONE_SIZE];
        encode_clone(image, 1);
        radio.answer_with(image);
        radio.sim.rom_version = 234;
        reset_model();
        DEALER = FACTORY = 1;
        set_chg_buff();   // nothing unsaved: the read asks no question
    }
};

TEST_F(FactoryLink, EveryStoredValueIsOneWrite)
{
    // To Squelch Hysteresis: SPACE, SPACE, BS; then the serial number; a cancelled entry sends nothing.
    script(keys({KEY_UP, KEY_SPACE, KEY_SPACE, KEY_BS, KEY_DOWN, "A1", KEY_ENTER, "7", KEY_ESC, KEY_ESC}));
    EXPECT_EQ(edit_enviro(), 0);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(radio.sim.writes, 4);
    EXPECT_EQ(radio.sim.writes_taken, 4);
    const auto image = radio.written();
    EXPECT_EQ(image[HDR_SQHSTL], 11);
    EXPECT_EQ(std::string(image.begin() + HDR_SERIAL, image.begin() + HDR_SERIAL + 10), "A1        ");
}

TEST_F(FactoryLink, KeysTypedDuringAWriteAreDropped)
{
    radio.on_receive = [](long count) {
        if (count == 100) kbd_push(KEY_SPACE);
        if (count == 300) kbd_push(KEY_ESC);
    };
    script({KEY_UP, KEY_SPACE});
    kbd_script_check([] { EXPECT_EQ(con_text(10, 20, 28), "Squelch Hysteresis:  11(0Bh)"); });
    kbd_script_key(KEY_ESC);
    EXPECT_EQ(edit_enviro(), 0);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(radio.sim.writes, 1);
    EXPECT_EQ(SQHSTL[0], 11);
}

TEST_F(FactoryLink, PowerTableWritesThroughToo)
{
    script(keys({KEY_RIGHT, KEY_RIGHT, "4.5", KEY_ENTER, KEY_RIGHT, KEY_SPACE, KEY_ESC}));
    EXPECT_EQ(edit_txplevel(), 0);
    EXPECT_EQ(radio.sim.writes, 2);
    const auto image = radio.written();
    EXPECT_EQ(image[HDR_TXPWR], 0x45);   // two BCD digits of 4.5 W
    EXPECT_EQ(image[HDR_TPLHI], 91);
}

TEST_F(FactoryLink, FailedWriteShowsTheLinkMessageAndTheFormGoesOn)
{
    radio.dsr = false;
    script({KEY_UP, KEY_SPACE});
    kbd_script_check([] { EXPECT_TRUE(screen_shows(LINK_MESSAGE)); });
    kbd_script_key(KEY_ENTER);
    kbd_script_check([] {
        EXPECT_FALSE(screen_shows(LINK_MESSAGE));
        EXPECT_EQ(con_cell(30, 20).attr, ATTR_NORMAL);   // the field is current again
    });
    script({KEY_SPACE, KEY_ENTER, KEY_ESC});
    EXPECT_EQ(edit_enviro(), 0);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(SQHSTL[0], 12);   // kept in the model although the radio never got it
}

TEST_F(FactoryLink, F5ReadsTheRadioAndShowsItsValues)
{
    radio_programmed_for_vhf();
    script({KEY_F5});
    kbd_script_check([] {
        EXPECT_EQ(con_text(13, 11, 16), "High:   163.0MHz");
        EXPECT_EQ(con_text(13, 15, 16), "High:    77(4Dh)");
    });
    script({KEY_F7});
    kbd_script_check([] { EXPECT_EQ(con_text(30, 15, 21), "ROM Version :    2.34"); });
    script({KEY_ESC, KEY_F3});
    kbd_script_check([this] {
        EXPECT_EQ(con_text(54, 16, 8), " 99(63h)");
        // The radio is adjusted meanwhile; F5 of the power form shows its new byte.
        radio.sim.image[HDR_TPLMD] = 42;
        radio.sim.image[IMG_SUM1] = SimRadio::checksum(radio.sim.image);
    });
    script({KEY_F5});
    kbd_script_check([] { EXPECT_EQ(con_text(54, 16, 8), " 42(2Ah)"); });
    script({KEY_ESC, KEY_ESC});
    EXPECT_EQ(edit_enviro(), 0);
    EXPECT_EQ(radio.sim.requests, 2);
    EXPECT_EQ(radio.sim.writes, 0);
    EXPECT_EQ(BAND, 1);
}

TEST_F(FactoryLink, BandBroughtByAReadIsAskedAboutOnClosing)
{
    for (const std::uint16_t answer : {kbd_char_code('n'), kbd_char_code('y')}) {
        SCOPED_TRACE(answer & 0xFF);
        radio.reset();
        radio_programmed_for_vhf();
        script({KEY_F2, KEY_F5, KEY_ESC, KEY_ESC});
        kbd_script_check([] { EXPECT_TRUE(screen_shows("NOTE!! Changing the band")); });
        kbd_script_key(answer);
        const std::uint16_t result = edit_common();
        EXPECT_EQ(kbd_script_left(), 0);
        EXPECT_EQ(result, (answer & 0xFF) == 'y' ? FORM_BAND_CHANGED : 0);
        EXPECT_EQ(BAND, (answer & 0xFF) == 'y' ? 1 : 0);
        EXPECT_EQ(SQTHI[1], 77);   // only the band goes back
    }
}

TEST_F(FactoryLink, PortSwitchClosesOneDeviceAndOpensTheOther)
{
    DEALER = FACTORY = 0;
    ENVIRONMENT.com[0] = "/dev/kt58-test-com1";
    ENVIRONMENT.com[1] = "/dev/kt58-test-com2";
    script({KEY_SPACE});
    kbd_script_check([this] {
        EXPECT_EQ(radio.path, "/dev/kt58-test-com2");
        EXPECT_TRUE(radio.dtr);
    });
    script({KEY_BS, KEY_ESC});
    edit_common();
    EXPECT_EQ(radio.path, "/dev/kt58-test-com1");
    EXPECT_EQ(COM_PORT, 0);
    ENVIRONMENT.com[0].reset();
    ENVIRONMENT.com[1].reset();
}

}  // namespace

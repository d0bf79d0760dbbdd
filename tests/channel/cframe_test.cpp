// The channel editor's frame: the captions and the status values, cell by cell.
#include "channel/cframe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "radio/model.h"
#include "screen/frames.h"

namespace {

// Draws the editor's frame and its status lines over a screen filled with this cell, then reads
// single cells back. A cell that still equals the filler was not touched, so the tests check where
// the drawing stops as well as what it draws. The status values come from the globals EDITNAME,
// SERIAL, BAND and COM_PORT, which have to be set before dsp_com_data is called.
constexpr ConCell BACKGROUND = {'.', 0x1E};

class ChannelFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the fill, which has to be the last thing written before a test
        // draws.
        con_reset();
        reset_model();
        // A background that no drawing produces, so that untouched cells can be told apart.
        for (int y = 1; y <= CON_ROWS; ++y)
            for (int x = 1; x <= CON_COLS; ++x) con_put_cell(x, y, BACKGROUND);
    }
    void TearDown() override
    {
        reset_model();
        con_reset();
    }
};

TEST_F(ChannelFrameTest, MainScreenFrameWithCaptions)
{
    EDITID = 1;
    cedit_box();
    EXPECT_EQ(con_text(8, 1, 26), "EEPROM DATA EDITOR <KT-58>");
    EXPECT_EQ(con_cell(8, 1).attr, ATTR_REVERSE);
    EXPECT_EQ(con_cell(33, 1).attr, ATTR_REVERSE);
    EXPECT_EQ(con_cell(7, 1), (ConCell{0xCD, ATTR_NORMAL}));
    EXPECT_EQ(con_cell(34, 1), (ConCell{0xCD, ATTR_NORMAL}));
    EXPECT_EQ(con_text(57, 1, 8), "KEY HELP");
    EXPECT_EQ(con_cell(64, 1).attr, ATTR_REVERSE);
    EXPECT_EQ(con_cell(1, 5).ch, 0xCA);   // the right-half form for EDITID 1
    EXPECT_EQ(con_cell(80, 24).ch, 0xBC);
    EXPECT_EQ(con_cell(2, 3), BACKGROUND);   // no status values
    EXPECT_EQ(con_cell(1, 25), BACKGROUND);  // no function-key bar
    // The drawing leaves its last attribute set: reverse after the frame, normal after the status
    // values.
    EXPECT_EQ(con_get_attr(), ATTR_REVERSE);
}

struct StatusCase {
    const char* name;
    std::string editname;
    const char* serial;
    std::uint8_t band;
    std::int16_t port;
    const char* row3;   // columns 2-39
    const char* row4;
};

TEST_F(ChannelFrameTest, StatusValues)
{
    // Dots in the expected rows are filler cells. The name field is 12 wide, so a longer name
    // keeps 11 characters and gets a tilde. The port counts from 0, so 1 shows as COM2.
    const std::vector<StatusCase> cases = {
        {"Defaults", "noname.ch", "1234567890", 0, 0,
         "Edit:       noname.ch   Band:     UHF.", "Serial No.: 1234567890..COM Port: COM1"},
        {"AnyNonZeroBandIsVhf", "a.ch", "12345", 7, 1,
         "Edit:       a.ch        Band:     VHF.", "Serial No.: 12345     ..COM Port: COM2"},
        {"LongNameCutWithTilde", "a_long_file_name.ch", "1234567890", 1, 0,
         "Edit:       a_long_file~Band:     VHF.", "Serial No.: 1234567890..COM Port: COM1"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        EDITNAME = c.editname;
        std::snprintf(SERIAL, sizeof SERIAL, "%s", c.serial);
        BAND = c.band;
        COM_PORT = c.port;
        dsp_com_data(0);
        EXPECT_EQ(con_text(2, 3, 38), c.row3);
        EXPECT_EQ(con_text(2, 4, 38), c.row4);
        EXPECT_EQ(con_cell(2, 3).attr, ATTR_NORMAL);
        EXPECT_EQ(con_cell(39, 4).attr, ATTR_NORMAL);
        EXPECT_EQ(con_get_attr(), ATTR_NORMAL);
    }
}

TEST_F(ChannelFrameTest, BlankedStatusKeepsLabelsAndBlanksExactlyTheValues)
{
    dsp_com_data(0);
    dsp_com_data(1);
    const std::string blanks(12, ' ');
    // The band value is blanked over four cells although "UHF" fills three, so the filler shows
    // again only in column 40.
    EXPECT_EQ(con_text(2, 3, 39), "Edit:       " + blanks + "Band:     " + blanks.substr(0, 4) + ".");
    EXPECT_EQ(con_text(2, 4, 39), "Serial No.: " + blanks.substr(0, 10) + "..COM Port: " + blanks.substr(0, 4) + ".");
    EXPECT_EQ(con_cell(25, 3), (ConCell{' ', ATTR_NORMAL}));
    EXPECT_EQ(con_cell(36, 4), (ConCell{' ', ATTR_NORMAL}));
}

}  // namespace

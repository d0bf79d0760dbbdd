// Grid cells of crafted channels in both halves, and the half switches.
#include "grid_fixture.h"

#include <string>

namespace {

// Draws crafted channel records with dsp_chleft and dsp_chright and reads the screen cells back as
// text and attributes. Field values go straight into CHDATA before the draw call, because the
// comparison is made against fixed screen positions right after it. Channel index 0 is on screen
// row 8 and index n on row 8 + n. The string declared here is a run of the 0xF9 dot shown in cells
// that do not apply, and shorter runs are cut from it.
const std::string DOTS(6, '\xF9');

class GridDisplay : public GridTest {};

struct CellCase {
    const char* name;
    void (*setup)(ChannelRecord& ch);
    int col;
    const char* text;   // "" + n dots written as DOTS.substr(0, n)
    int dots;           // >0: the cell is n not-applicable dots instead of text
};

// A case changes a few raw fields of a default live channel. Frequencies are in hertz, so
// 161000019 shows as 161.00001, cut and not rounded up to .00002. Tones and codes are table
// indexes: cenc_tone 46 is 254.1 and ddec_code 103 is 754. In zepomode the value 1 is the receive
// side and 2 the transmit side, so 3 hides both CTCSS cells.
const CellCase CELL_CASES[] = {
    {"frequency to 10 Hz", [](ChannelRecord& c) { c.rxf = 450012500; }, 1, "450.01250", 0},
    {"frequency drops last hertz digit", [](ChannelRecord& c) { c.txf = 161000019; }, 2, "161.00001", 0},
    {"ctcss tone with leading blank", [](ChannelRecord& c) { c.cdec = 1, c.cdec_tone = 0; }, 3, " 67.0", 0},
    {"ctcss off", [](ChannelRecord& c) { c.cdec = 0; }, 3, "off  ", 0},
    {"zepo rx hides ctcss decoder", [](ChannelRecord& c) { c.zepomode = 1, c.cdec = 1; }, 3, "", 5},
    {"zepo rx keeps ctcss encoder", [](ChannelRecord& c) { c.zepomode = 1, c.cenc = 1, c.cenc_tone = 46; }, 5, "254.1", 0},
    {"zepo trx hides ctcss encoder", [](ChannelRecord& c) { c.zepomode = 3; }, 5, "", 5},
    {"zepo interval shown with tx side", [](ChannelRecord& c) { c.zepomode = 3, c.zepoint = 1; }, 8, "25", 0},
    {"zepo interval dots with rx only", [](ChannelRecord& c) { c.zepomode = 1; }, 8, "", 2},
    {"dcs code", [](ChannelRecord& c) { c.ddec = 1, c.ddec_code = 103; }, 4, "754", 0},
    {"morva hides dcs decoder", [](ChannelRecord& c) { c.mstslv = 1, c.ddec = 1; }, 4, "", 3},
    {"morva hides dcs encoder", [](ChannelRecord& c) { c.mstslv = 1; }, 6, "", 3},
    {"squelch offset right aligned", [](ChannelRecord& c) { c.sqlofst = 7; }, 11, "  7", 0},
    {"zepo mode above 3 shows off", [](ChannelRecord& c) { c.zepomode = 7; }, 7, "off", 0},
};

TEST_F(GridDisplay, LeftHalfCellsOfCraftedChannels)
{
    for (const auto& c : CELL_CASES) {
        SCOPED_TRACE(c.name);
        // Back to the defaults, or the fields of the previous case would leak into this one.
        init_chdata();
        // Channel 4 is erased by default and would show dashes whatever its fields hold.
        CHDATA[3].erased = 0;
        c.setup(CHDATA[3]);
        dsp_chleft();
        int width = CH_COLUMNS[c.col].width;
        // The expected text fills the column, blanks included: "off  " is five characters in a
        // CTCSS cell.
        std::string expected = c.dots ? DOTS.substr(0, static_cast<std::size_t>(c.dots)) : c.text;
        EXPECT_EQ(cell_of(c.col, 3, width), expected);
        EXPECT_EQ(con_cell(grid_screen_column(c.col), GRID_TOP_ROW + 3).attr, ATTR_NORMAL);
    }
}

TEST_F(GridDisplay, RightHalfCellsAndMasterSlaveRules)
{
    CHDATA[0].mstslv = 1, CHDATA[0].msdcs = 2;    // MORVA: code shown, master tone dots
    CHDATA[1].erased = 0, CHDATA[1].mstslv = 2;    // LkTn: master tone shown, code dots
    CHDATA[1].mtone = 0;
    CHDATA[2].erased = 0;                         // off: both dots
    // The timer is stored in steps of 0.25, so 15 has to show as 3.75.
    CHDATA[2].pritmr = 15, CHDATA[2].micctrl = 0, CHDATA[2].txpwrlv = 5;
    dsp_chright();
    EXPECT_EQ(cells(74, 8, 3), "026");
    EXPECT_EQ(cells(59, 8, 6), DOTS);
    EXPECT_EQ(cells(67, 8, 5), "MORVA");
    EXPECT_EQ(cells(59, 9, 6), " 832.5");
    EXPECT_EQ(cells(74, 9, 3), DOTS.substr(0, 3));
    EXPECT_EQ(cells(59, 10, 6), DOTS);
    EXPECT_EQ(cells(74, 10, 3), DOTS.substr(0, 3));
    EXPECT_EQ(cells(53, 10, 4), "3.75");
    EXPECT_EQ(cells(43, 10, 4), "Ext ");
    // A level only an image can bring shows level 0's power and is stored back as 0.
    EXPECT_EQ(cells(23, 10, 3), "5.0");
    EXPECT_EQ(CHDATA[2].txpwrlv, 0);
    EXPECT_EQ(cells(3, 10, 2), "03");
    EXPECT_EQ(cells(7, 8, 3), " W ");
    EXPECT_EQ(cells(12, 8, 4), "Mix ");
}

TEST_F(GridDisplay, ErasedChannelShowsDashesEverywhere)
{
    CHDATA[5].zepomode = 3, CHDATA[5].mstslv = 1;   // would be dots if the channel were live
    dsp_chleft();
    // The 78 cells from column 2 end at column 79, which leaves out the frame in columns 1 and 80.
    EXPECT_EQ(cells(2, 13, 78), " --  ---.-----  ---.-----  ---.- ---  ---.- ---  --- --  ---  -----  ---  --- ");
    dsp_chright();
    EXPECT_EQ(cells(2, 13, 78), " --  ---  ----  ---  ---  ---  ---  ---  ---- ---  -.--  ----.-  -----  ---   ");
}

TEST_F(GridDisplay, TitlesAndHalfSwitchesClearTheOldCells)
{
    dsp_chleft();
    EXPECT_EQ(cells(2, 6, 78), "                            Decoders   Encoders   ZEPO   DCS  DDec   Sql Encry");
    EXPECT_EQ(cells(2, 7, 78), " Ch  Rx Freq.   Tx Freq.   CTCSS DCS  CTCSS DCS  mod Int Type Type  Ofst ption");
    EXPECT_EQ(con_cell(2, 6).attr, ATTR_BRIGHT);
    EXPECT_EQ(cells(2, 8, 78), " 01  450.00000  450.00000  off   off  off   off  off \xF9\xF9   A   Fixed    0  off ");
    dsp_chright();
    EXPECT_EQ(cells(2, 7, 78), " Ch  W/N  In    Moni Pwr -ing  Blip MIC Ctrl Ctrl  Timer  Tone   Mode   DCS   ");
    EXPECT_EQ(cells(2, 8, 78), " 01   W   Mix   off  0.5  off  off  off  Int  on   0.00  \xF9\xF9\xF9\xF9\xF9\xF9  off    \xF9\xF9\xF9   ");
    EXPECT_EQ(con_cell(1, 8).ch, ' ');   // the right half is open on the left
    EXPECT_EQ(con_cell(80, 8).ch, 0xBA);
    // Back on the left half, nothing of the right one may remain, its frame character in column 80
    // included.
    dsp_chleft();
    EXPECT_EQ(cells(2, 8, 78), " 01  450.00000  450.00000  off   off  off   off  off \xF9\xF9   A   Fixed    0  off ");
    EXPECT_EQ(con_cell(80, 8).ch, ' ');
}

TEST_F(GridDisplay, CellOutsideTheGridDrawsNothing)
{
    con_clrscr();
    // Grid columns run from 0 to 25 and rows from 0 to 15, so 26 and 16 are the first values past
    // the end.
    dsp_chdata(26, 0, 1);
    dsp_chdata(0, 16, 1);
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(cells(1, y, 80), std::string(80, ' '));
}

}  // namespace

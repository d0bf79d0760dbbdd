// The channels in CHIRP's CSV layout: a hand-written plan and the channels it gives, the tone
// modes both ways, the refusals, and the round trip over channels the editors make.
#include "channel/chirpcsv.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "channel/columns.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "settings/form.h"
#include "tests/printout.h"

namespace {

// Drives the CHIRP import and export through the global radio model. A test sets up CHDATA, BAND
// and TXPWR, exports or imports CSV text, then compares cells, grid rows, whole records or the
// refusal text. The fixture resets that shared model around a test, and loops over cases reset it
// again where one case must not colour the next. Two tests are tables of small cases, one is a
// random round trip with a fixed seed. HEADER is the full heading of 21 columns without its line
// end, so callers add "\r\n" before the rows.
const char* const HEADER = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                           "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// The state under test is global, so the helpers that read it can be static. What belongs to the
// fixture object itself is the random generator.
class ChirpCsv : public ::testing::Test {
protected:
    // Reset before and after: the model outlives the fixture, so channels, band or power table set
    // here would otherwise leak into whichever test runs next.
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }

    // The kt58 CSV row of channel chno (1 to 16): what the grid shows of it.
    static std::string grid_row(int chno)
    {
        std::vector<CsvRecord> records;
        CsvProblem problem;
        EXPECT_TRUE(csv_parse(csv_export_channels(), records, problem));
        // Record 0 is the header, so the channel number works as the index as it is: channel 3 is
        // records[3]. csv_record turns the parsed fields back into one CSV line, which is what the
        // expected rows are compared with.
        return csv_record(records[static_cast<std::size_t>(chno)].fields);
    }

    // The export's cells of its only live channel, by column name.
    static std::string exported(const std::string& name, int row = 1)
    {
        // row counts the rows of the export, not channels. Erased channels have no row, so with
        // channel 2 erased, channel 3 is row 2.
        std::vector<CsvRecord> records;
        CsvProblem problem;
        EXPECT_TRUE(csv_parse(chirp_export_channels(), records, problem));
        // The header cell's place gives the place in the data row, so callers do not depend on the
        // column order.
        for (std::size_t k = 0; k < records[0].fields.size(); ++k)
            if (records[0].fields[k] == name) return records[static_cast<std::size_t>(row)].fields[k];
        // A name the header lacks fails the test here; the empty string only gives the caller
        // something to compare.
        ADD_FAILURE() << name;
        return "";
    }

    // Runs the import on the live model and folds the outcome into one string. "accepted" means
    // CHDATA now holds the imported rows; anything else is the refusal, with its line, column and
    // reason.
    static std::string import_problem(const std::string& text)
    {
        CsvProblem problem;
        if (chirp_import_channels(text, problem)) return "accepted";
        return "line " + std::to_string(problem.line) + (problem.column.empty() ? "" : ", column " + problem.column) +
               ": " + problem.reason;
    }

    // The seed is fixed and gtest builds a new fixture for each test, so a run repeats the same
    // draws. Rounds within a test share the sequence: to get round 7 again, rounds 0 to 6 must run
    // first.
    std::mt19937 rng{19};
    // Both bounds are included: pick(0, 3) gives one of four values.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Channels as the editors make them: each a random walk of values through the column rules,
    // some erased, in either band and under a power table the TX power form can set.
    void editor_made_channels()
    {
        // The band comes first because the default frequency and the limits below are looked up by
        // it.
        BAND = static_cast<std::uint8_t>(pick(0, 1));
        // The four levels are drawn independently, so two can have the same watts. That is the
        // case where the export has to state the level in a kt58:level pair.
        for (std::uint8_t& p : TXPWR) p = static_cast<std::uint8_t>(pick(WATT_LOWEST, WATT_HIGHEST));
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            ChannelRecord& ch = CHDATA[i];
            // Both sides start inside the band, so a walk that does not happen to touch a
            // frequency column still leaves a valid channel.
            ch.rxf = ch.txf = FQDEF[BAND];
            // Needed because the channel may be erased from the reset or from an earlier call of
            // this method.
            ch.erased = 0;
            // Steps can hit the same column again and come in any order, so settings that affect
            // one another get combined in both orders.
            for (int step = 0; step < 40; ++step) {
                // Column 0 is the channel number, which must stay as it is, so the draw starts at
                // 1.
                const int col = pick(1, GRID_COLUMNS - 1);
                const GridColumn& c = CH_COLUMNS[col];
                // A flag column can also draw -1, the value that switches it off. Frequencies are
                // drawn as multiples of 10 Hz, which need not lie on the channel raster
                // (451.001000 MHz does not), so what ends up in the record is left to column_set.
                const std::int32_t value =
                    c.frequency ? pick(FQMIN[BAND] / 10, FQMAX[BAND] / 10) * 10 : pick(c.flag ? -1 : c.lo, c.hi);
                column_set(col, ch, value);
            }
            normalise_channel(ch);   // as a data file holds it: no master/slave under ZEPO
            // About one channel in four is erased, which leaves gaps in the exported rows. This
            // comes last because the steps above work on a live channel.
            if (pick(0, 3) == 0) erase_channel(ch, i);
        }
    }
};

// Older rows that stop at Comment or at Mode, Windows line ends, a quoted Name with a comma, a
// blank line, the technician's own comment beside kt58 pairs, and a polarity where no DCS code
// is used: channels 4 and 6 are not listed and stay erased.
TEST_F(ChirpCsv, AHandWrittenPlanGivesItsChannels)
{
    const std::string plan = listing_fixture("channel/chirp_plan.csv");
    ASSERT_TRUE(chirp_layout(plan));
    CsvProblem problem;
    // ASSERT rather than EXPECT: after a refusal the row comparisons below would only bury the
    // reason under more failures.
    ASSERT_TRUE(chirp_import_channels(plan, problem)) << problem.line << " " << problem.column << ": " << problem.reason;
    // After number, receive and transmit frequency come receive tone, receive code, transmit tone
    // and transmit code. Channel 2 has 100.0 in the third of these, so it only sends a tone;
    // channel 5 has 754 in the second and fourth, so DCS both ways; channel 7 sends 110.9 and
    // listens for code 131.
    const char* const expected[] = {
        "01,451.12500,451.12500,off,off,off,off,off,,A,Fixed,0,off,N,Mix,off,0.5,off,off,off,Int,on,0.00,,off,\r\n",
        "02,460.10000,465.10000,off,off,100.0,off,off,,A,Fixed,0,off,W,Mix,off,5.0,off,off,off,Int,on,0.00,,off,\r\n",
        "03,460.25000,455.25000,123.0,off,123.0,off,off,,A,Fixed,12,off,W,Mix,off,2.5,off,on,off,Int,on,0.00,,off,\r\n",
        "04,,,,,,,,,,,,,,,,,,,,,,,,,\r\n",
        "05,465.01250,460.01250,off,754,off,754,off,,A,Fixed,0,off,N,Mix,off,1.0,off,off,off,Int,on,0.00,,off,\r\n",
        "06,,,,,,,,,,,,,,,,,,,,,,,,,\r\n",
        "07,470.00000,470.00000,off,131,110.9,off,off,,A,Fixed,0,off,W,Mix,off,0.5,off,off,off,Int,on,0.00,,off,\r\n",
        "08,470.50000,470.50000,151.4,off,off,off,off,,A,Fixed,0,off,W,Mix,off,0.5,off,off,off,Int,on,0.00,,off,\r\n",
    };
    for (int chno = 1; chno <= 8; ++chno) EXPECT_EQ(grid_row(chno), expected[chno - 1]) << chno;
    for (int i = 8; i < NUM_CHANNELS; ++i) EXPECT_EQ(CHDATA[i].erased, 1) << i + 1;

    // The same plan refused by a VHF data file, at its first channel, with nothing changed.
    reset_model();
    // The band is switched by hand after the reset, so the channels still hold UHF defaults. That
    // is why the check below compares with FQDEF[0], not FQDEF[1].
    BAND = 1;
    EXPECT_EQ(import_problem(plan), "line 2, column Frequency: \"451.125000\": RX Frequency is not valid: the VHF band is "
                                    "134.00000 to 174.00000 MHz");
    EXPECT_EQ(CHDATA[0].rxf, FQDEF[0]);
}

// A table that leaves out the Tone column (the tone columns with it, or not) states no squelch:
// the channel keeps its tones and codes, while an empty Tone cell still turns them off.
TEST_F(ChirpCsv, ATableWithoutTheToneColumnKeepsTheSquelch)
{
    ChannelRecord& ch = CHDATA[0];
    // Receive tone and transmit code are both on, so the test sees either side being lost.
    // cdec_tone and denc_code are places in the tone and code lists, not the tone or code itself.
    ch.cdec = 1;
    ch.cdec_tone = 8;
    ch.denc = 1;
    ch.denc_code = 5;
    // The second table has rToneFreq with 100.0 in it but no Tone: a tone column alone must change
    // nothing. The channel is not reset in between, so the second import starts from what the
    // first one kept.
    for (const char* table : {"Location,Frequency,Duplex,Offset,Mode\n1,452.000000,,0.000000,FM\n",
                              "Location,Frequency,Duplex,Offset,rToneFreq,Mode\n1,452.000000,,0.000000,100.0,FM\n"}) {
        SCOPED_TRACE(table);
        ASSERT_EQ(import_problem(table), "accepted");
        // Shows that the row was really applied; otherwise a skipped row would pass as one that
        // kept the squelch.
        EXPECT_EQ(ch.rxf, 452000000);
        EXPECT_EQ((std::vector<int>{ch.cdec, ch.cdec_tone, ch.denc, ch.denc_code}), (std::vector<int>{1, 8, 1, 5}));
    }
    ASSERT_EQ(import_problem("Location,Frequency,Duplex,Offset,Tone,Mode\n1,452.000000,,0.000000,,FM\n"), "accepted");
    EXPECT_EQ((std::vector<int>{ch.cdec, ch.denc}), (std::vector<int>{0, 0}));
}

// One table, both ways: the channel's two sides, the Tone and CrossMode cells and the four tone
// columns the export writes for them (88.5 and 023 where a column is not used), and the same
// cells imported into a channel that had other tones.
TEST_F(ChirpCsv, ToneModesBothWays)
{
    // At most one of the two is set in the cases below. An empty {} leaves both null, meaning that
    // side has no squelch.
    struct Side {
        const char* ctcss;   // a tone, or nullptr
        const char* dcs;     // a code, or nullptr
    };
    // The strings do double duty: they are the cells the export must write and the cells then fed
    // to the import. tx stands before rx, the same order as in CrossMode.
    struct Case {
        Side tx, rx;
        const char *tone, *cross, *rtone, *ctone, *dtcs, *rxdtcs;
    };
    // TSQL takes both sides from cToneFreq, so 100.0 stands there and rToneFreq falls back to
    // 88.5. DTCS likewise uses DtcsCode for both sides and leaves RxDtcsCode at 023. Once the
    // sides differ the mode is Cross: sending 100.0 and listening for 123.0 puts the first in
    // rToneFreq and the second in cToneFreq.
    const Case cases[] = {
        {{}, {}, "", "Tone->Tone", "88.5", "88.5", "023", "023"},
        {{"100.0", nullptr}, {}, "Tone", "Tone->Tone", "100.0", "88.5", "023", "023"},
        {{"100.0", nullptr}, {"100.0", nullptr}, "TSQL", "Tone->Tone", "88.5", "100.0", "023", "023"},
        {{nullptr, "754"}, {nullptr, "754"}, "DTCS", "Tone->Tone", "88.5", "88.5", "754", "023"},
        {{"100.0", nullptr}, {"123.0", nullptr}, "Cross", "Tone->Tone", "100.0", "123.0", "023", "023"},
        {{"100.0", nullptr}, {nullptr, "131"}, "Cross", "Tone->DTCS", "100.0", "88.5", "023", "131"},
        {{nullptr, "131"}, {"123.0", nullptr}, "Cross", "DTCS->Tone", "88.5", "123.0", "131", "023"},
        {{nullptr, "131"}, {nullptr, "754"}, "Cross", "DTCS->DTCS", "88.5", "88.5", "131", "754"},
        {{}, {"254.1", nullptr}, "Cross", "->Tone", "88.5", "254.1", "023", "023"},
        {{}, {nullptr, "025"}, "Cross", "->DTCS", "88.5", "88.5", "023", "025"},
        {{nullptr, "025"}, {}, "Cross", "DTCS->", "88.5", "88.5", "025", "023"},
    };
    // Sets one side of a channel from its printed tone or code. The side is told apart by address,
    // so callers must pass TX_SIDE or RX_SIDE itself, not a copy.
    auto set_side = [](ChannelRecord& ch, const SquelchSide& side, const Side& s) {
        const int ctcss = &side == &TX_SIDE ? 5 : 3, dcs = ctcss + 1;   // cenc/denc, cdec/ddec
        // Both kinds are switched off first, so the side ends up with just what s names, whatever
        // it had before.
        column_set(ctcss, ch, -1);
        column_set(dcs, ch, -1);
        // Finds the list place by printing each candidate and comparing it with the wanted text. A
        // null pointer ends the loop before its first turn, leaving the kind off.
        for (int v = 0; s.ctcss && v < CTC_COUNT; ++v)
            if (column_value(ctcss, column_with(ctcss, ch, v)) == s.ctcss) column_set(ctcss, ch, v);
        for (int v = 0; s.dcs && v < DCS_COUNT; ++v)
            if (column_value(dcs, column_with(dcs, ch, v)) == s.dcs) column_set(dcs, ch, v);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tone) + " " + c.cross);
        reset_model();
        set_side(CHDATA[0], TX_SIDE, c.tx);
        set_side(CHDATA[0], RX_SIDE, c.rx);
        // Copied because the reset further down wipes the channel, and the imported one is
        // compared with this.
        const ChannelRecord made = CHDATA[0];
        EXPECT_EQ(exported("Tone"), c.tone);
        EXPECT_EQ(exported("CrossMode"), c.cross);
        EXPECT_EQ(exported("rToneFreq"), c.rtone);
        EXPECT_EQ(exported("cToneFreq"), c.ctone);
        EXPECT_EQ(exported("DtcsCode"), c.dtcs);
        EXPECT_EQ(exported("RxDtcsCode"), c.rxdtcs);
        EXPECT_EQ(exported("DtcsPolarity"), "NN");

        reset_model();
        // The target starts with a sent tone and a received code that differ from the cases, so
        // the import has to replace or switch off both. The case without squelch passes only if
        // the two are really cleared.
        set_side(CHDATA[0], TX_SIDE, {"67.0", nullptr});
        set_side(CHDATA[0], RX_SIDE, {nullptr, "023"});
        // The row ends at Mode, cell 13 of the header's 21; the missing cells at the end are
        // allowed.
        const std::string row = std::string("1,,450.000000,,0.000000,") + c.tone + "," + c.rtone + "," + c.ctone + "," +
                                c.dtcs + ",NN," + c.rxdtcs + "," + c.cross + ",FM\r\n";
        EXPECT_EQ(import_problem(std::string(HEADER) + "\r\n" + row), "accepted");
        // These four columns are the squelch. They are compared as printed, so a list place left
        // behind a switched-off tone makes no difference.
        for (const int col : {3, 4, 5, 6})
            EXPECT_EQ(column_value(col, CHDATA[0]), column_value(col, made)) << CH_COLUMNS[col].key;
    }
}

// Compares the whole text for two live channels, which pins the column order, the order of the
// kt58 pairs and the line ends. Channel 2 stays erased and must give no row.
TEST_F(ChirpCsv, ExportWritesTheLayout)
{
    ChannelRecord& ch = CHDATA[2];
    // Copying channel 1 brings its live state and its defaults along, but also its number, so chno
    // has to be corrected.
    ch = CHDATA[0];
    ch.chno = 3;
    // Transmit lies 5000000 Hz below receive, which the export writes as Duplex "-" and Offset
    // 5.000000.
    ch.rxf = 460012500;
    ch.txf = 455012500;
    ch.zepomode = 2;   // ZEPO keys the transmit side with its code; its interval applies
    ch.denc = 1;
    // Place 103 in the code list is code 754, and place 39 in the tone list below is 159.8 Hz, as
    // the expected row shows.
    ch.denc_code = 103;
    ch.cdec = 1;
    ch.cdec_tone = 39;
    ch.mstslv = 2;     // LkTn: the master tone applies
    ch.wide = 0;
    ch.txpwrlv = 1;
    ch.sqlofst = 7;
    const std::string csv = chirp_export_channels();
    // Some pairs depend on the mode: zepoint stands only in the row in ZEPO tx mode and mtone only
    // in the one with LkTn. The four commas at the end are the empty URCALL to DVCODE cells.
    EXPECT_EQ(csv, std::string(HEADER) +
                       "\r\n"
                       "1,,450.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,0.5W,kt58:zepomode=off "
                       "kt58:dcstype=A kt58:ddectype=Fixed kt58:sqlofst=0 kt58:encrypt=off kt58:mod=Mix kt58:mblmon=off "
                       "kt58:trunk=off kt58:cblip=off kt58:mblmic=off kt58:micctrl=Int kt58:extctrl=on kt58:pritmr=0.00 "
                       "kt58:mstslv=off,,,,\r\n"
                       "3,,460.012500,-,5.000000,Cross,88.5,159.8,754,NN,023,DTCS->Tone,NFM,12.50,,2.5W,kt58:zepomode=tx "
                       "kt58:zepoint=55 kt58:dcstype=A kt58:ddectype=Fixed kt58:sqlofst=7 kt58:encrypt=off kt58:mod=Mix "
                       "kt58:mblmon=off kt58:trunk=off kt58:cblip=off kt58:mblmic=off kt58:micctrl=Int kt58:extctrl=on "
                       "kt58:pritmr=0.00 kt58:mtone=847.5 kt58:mstslv=LkTn,,,,\r\n");

    // MORVA sends msdcs in place of the channel's own codes, which do not count then.
    ch.zepomode = 0;
    // denc is still 1 in the record, yet the export must leave the transmit side of CrossMode
    // empty. The receive tone still counts, hence "->Tone".
    ch.mstslv = 1;
    ch.msdcs = 5;
    EXPECT_EQ(exported("Tone", 2), "Cross");
    EXPECT_EQ(exported("CrossMode", 2), "->Tone");
    EXPECT_NE(exported("Comment", 2).find("kt58:mstslv=MORVA kt58:msdcs=036"), std::string::npos);
}

// The refused row always follows a good one for channel 1. That row asks for 451.000000 while
// channel 1 holds another frequency, so an import that wrote rows as it went would be caught by
// the comparison with the table before.
TEST_F(ChirpCsv, ABadCellIsRefusedWithItsLineAndColumnAndNothingChanges)
{
    // Channel 2 has to be live and in ZEPO rx mode for the cases that collide with its DCS code.
    // The copy carries the number 1, so chno is set again.
    CHDATA[1] = CHDATA[0];
    CHDATA[1].chno = 2;
    CHDATA[1].zepomode = 1;   // ZEPO keys the receive side with its DCS code
    CHDATA[1].ddec = 1;
    struct Case {
        const char* row;   // line 3, after a good row for channel 1
        const char* problem;
    };
    // The commas after Mode decide the cell: three reach Power, four reach Comment, and nine reach
    // cell 22, one past the header. In the offset cases the sum is what gets refused: 451.000000 +
    // 0.601000 = 451.601000 is off the raster, and 451.000000 + 70.000000 = 521.000000 is above
    // the band.
    const Case cases[] = {
        {"0,,450.000000,,0,,88.5,88.5,023,NN,023,,FM", "column Location: \"0\" is not a channel of the radio (1 to 16); --locations takes other rows "
                                                          "as channels 1, 2, ..."},
        {"17,,450.000000,,0,,88.5,88.5,023,NN,023,,FM", "column Location: \"17\" is not a channel of the radio (1 to 16); --locations takes other rows "
                                                           "as channels 1, 2, ..."},
        {"1,,450.000000,,0,,88.5,88.5,023,NN,023,,FM", "column Location: channel 1 has a row already, on line 2"},
        {"3,,440.000000,,0,,88.5,88.5,023,NN,023,,FM",
         "column Frequency: \"440.000000\": RX Frequency is not valid: the UHF band is 450.00000 to 512.00000 MHz"},
        {"3,,1296.000000,,0,,88.5,88.5,023,NN,023,,FM",
         "column Frequency: \"1296.000000\": RX Frequency is not valid: the UHF band is 450.00000 to 512.00000 MHz"},
        {"3,,451.001000,,0,,88.5,88.5,023,NN,023,,FM",
         "column Frequency: \"451.001000\" is not on the channel raster: the nearest raster point is 451.000000"},
        {"3,,451.012501,,0,,88.5,88.5,023,NN,023,,FM",
         "column Frequency: \"451.012501\" is not on the channel raster: the nearest raster point is 451.012500"},
        {"3,,451.MHz,,0,,88.5,88.5,023,NN,023,,FM",
         "column Frequency: \"451.MHz\" is not a frequency in MHz (such as 146.520000)"},
        {"3,,451.000000,+,0.601000,,88.5,88.5,023,NN,023,,FM",
         "column Offset: \"0.601000\" puts the transmit frequency at 451.601000, which is not on the channel raster: "
         "the nearest raster point is 451.600000"},
        {"3,,451.000000,+,70.000000,,88.5,88.5,023,NN,023,,FM",
         "column Offset: \"70.000000\" puts the transmit frequency at 521.000000: TX Frequency is not valid: the UHF "
         "band is 450.00000 to 512.00000 MHz"},
        {"3,,451.000000,+,,,88.5,88.5,023,NN,023,,FM", "column Offset: \"\" is not an offset in MHz (such as 0.600000)"},
        {"3,,451.000000,off,0,,88.5,88.5,023,NN,023,,FM",
         "column Duplex: \"off\": the radio cannot leave a channel without transmit"},
        {"3,,451.000000,x,0,,88.5,88.5,023,NN,023,,FM", "column Duplex: \"x\" is not one of +, -, split, off or empty"},
        {"3,,451.000000,,0,Tone,165.5,88.5,023,NN,023,,FM",
         "column rToneFreq: \"165.5\" is not off or a CTCSS tone of the list (67.0 to 254.1)"},
        {"3,,451.000000,,0,Tone,,88.5,023,NN,023,,FM",
         "column rToneFreq: \"\" is not a CTCSS tone in Hz (such as 88.5), which the tone mode \"Tone\" takes from "
         "this column"},
        {"3,,451.000000,,0,DTCS,88.5,88.5,024,NN,023,,FM",
         "column DtcsCode: \"024\" is not off or a DCS code of the list (023 to 754)"},
        {"3,,451.000000,,0,TSQL-R,88.5,88.5,023,NN,023,,FM",
         "column Tone: \"TSQL-R\": the radio has no reverse squelch (muted while the tone comes)"},
        {"3,,451.000000,,0,DTCS-R,88.5,88.5,023,NN,023,,FM",
         "column Tone: \"DTCS-R\": the radio has no reverse squelch (muted while the tone comes)"},
        {"3,,451.000000,,0,Cross,88.5,88.5,023,NN,023,Tone-DTCS,FM",
         "column CrossMode: \"Tone-DTCS\" is not one of Tone->Tone, Tone->DTCS, DTCS->Tone, DTCS->DTCS, ->Tone, ->DTCS, "
         "DTCS->, Tone->"},
        {"3,,451.000000,,0,Mute,88.5,88.5,023,NN,023,,FM",
         "column Tone: \"Mute\" is not one of empty, Tone, TSQL, DTCS, Cross"},
        {"3,,451.000000,,0,DTCS,88.5,88.5,023,NR,023,,FM",
         "column DtcsPolarity: \"NR\": the radio sends and receives DCS codes only as they are (NN)"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,AM", "column Mode: \"AM\" is not a mode of the radio: FM (wide) or NFM (narrow)"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,FM,,,High", "column Power: \"High\" is not a power in watts (such as 5.0W)"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,FM,,,,kt58:sqlofst=300",
         "column Comment: \"kt58:sqlofst=300\" is not a number from 0 to 255"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,FM,,,,note kt58:rxf=451",
         "column Comment: \"kt58:rxf=451\": the pairs name one of zepomode, zepoint, dcstype, ddectype, sqlofst, encrypt, "
         "mod, mblmon, trunk, cblip, mblmic, micctrl, extctrl, pritmr, mtone, mstslv, msdcs, level"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,FM,,,,kt58:trunk", "column Comment: \"kt58:trunk\" is not a pair kt58:key=value"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,FM,,,,kt58:trunk=on kt58:trunk=off",
         "column Comment: \"kt58:trunk=off\": trunk is given twice"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,FM,,,,kt58:mtone=847.5",
         "column Comment: \"kt58:mtone=847.5\": the channel is without a master/slave mode (kt58:mstslv=off); give "
         "kt58:mstslv=LkTn to send the master tone"},
        // Channel 2 keeps ZEPO rx unless a pair ends it.
        {"2,,451.000000,,0,,88.5,88.5,023,NN,023,,FM",
         "column Tone: \"\": the channel is in ZEPO rx mode (kt58:zepomode=rx), which keys the receive side with DCS; "
         "give kt58:zepomode=off to switch the code off"},
        {"2,,451.000000,,0,TSQL,88.5,100.0,023,NN,023,,FM",
         "column cToneFreq: \"100.0\": the channel is in ZEPO rx mode (kt58:zepomode=rx), which keys the receive side "
         "with DCS; give kt58:zepomode=off to use a tone"},
        {"3,,451.000000,,0,,88.5,88.5,023,NN,023,,FM,,,,,,,,,x", "\"x\" stands in cell 22, past the columns of the header"},
    };
    const std::string good = std::string(HEADER) + "\r\n1,,451.000000,,0.000000,,88.5,88.5,023,NN,023,,FM\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // to_array copies the records by value, so the comparison below covers the full channel
        // table.
        const ChannelTable before = std::to_array(CHDATA);
        // An expected text that begins with a quote has no column, so import_problem joins it with
        // ": "; the others begin with "column" and follow a comma.
        EXPECT_EQ(import_problem(good + c.row + "\r\n"), std::string("line 3") + (*c.problem == '"' ? ": " : ", ") + c.problem);
        EXPECT_TRUE(std::to_array(CHDATA) == before);
    }
    // A pair that ends ZEPO lets the row give the receive side as it likes.
    EXPECT_EQ(import_problem(good + "2,,451.000000,,0,TSQL,88.5,88.5,023,NN,023,,FM,,,,kt58:zepomode=off\r\n"), "accepted");
    EXPECT_EQ(column_value(3, CHDATA[1]), "88.5");

    // A missing column is reported against the header line, not against the first row that lacks
    // the cell.
    const std::string no_mode = "Location,Frequency,Duplex,Offset\r\n1,451.000000,,0\r\n";
    EXPECT_EQ(import_problem(no_mode), "line 1, column Mode: the header has no such column, and every row needs one");
    // No row follows the header, so the unknown heading alone is enough for the refusal.
    EXPECT_EQ(import_problem("Location,Frequency,Duplex,Offset,Mode,Bank\r\n"), "line 1, column \"Bank\": not a column of the layout");
}

// What the export writes comes back unchanged into the same channels, and into channels that
// were all different it gives the same export.
TEST_F(ChirpCsv, ExportImportsBackUnchanged)
{
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        reset_model();
        editor_made_channels();
        // Taken before the import, which writes to CHDATA. Importing over the same channels shows
        // that nothing gets altered, but a value missing from the CSV would go unnoticed here; the
        // second half covers that.
        const ChannelTable before = std::to_array(CHDATA);
        const std::string csv = chirp_export_channels();
        CsvProblem problem;
        ASSERT_TRUE(chirp_import_channels(csv, problem)) << problem.line << " " << problem.column << ": " << problem.reason;
        for (int i = 0; i < NUM_CHANNELS; ++i) ASSERT_EQ(CHDATA[i], before[static_cast<std::size_t>(i)]) << i + 1;

        // editor_made_channels draws a new band and power table as well. Both are put back,
        // because the CSV has frequencies of the old band and gives power in watts, which the
        // import matches against TXPWR.
        const auto band = BAND;
        std::uint8_t power[4];
        std::copy(std::begin(TXPWR), std::end(TXPWR), power);
        editor_made_channels();
        BAND = band;
        std::copy(std::begin(power), std::end(power), TXPWR);
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            // The new channels may come from the other band, so their frequencies are replaced by
            // the default of the restored one. This must follow the restoring of BAND.
            CHDATA[i].rxf = CHDATA[i].txf = FQDEF[BAND];
            if (i > 0) CHDATA[i].erased = 1;   // the export lists only the channels it had
        }
        ASSERT_TRUE(chirp_import_channels(csv, problem)) << problem.line << " " << problem.column << ": " << problem.reason;
        // The target channels had other settings, so a value the export failed to write, or the
        // import failed to take, shows up as a different text.
        EXPECT_EQ(chirp_export_channels(), csv);
    }

    // A channel only an image brings, ZEPO beside MORVA, reads back as it is too.
    reset_model();
    // Set directly in the record, because normalise_channel drops the master/slave mode under ZEPO
    // and the random walk therefore cannot produce this pair.
    CHDATA[0].zepomode = 1;
    CHDATA[0].ddec = 1;
    CHDATA[0].mstslv = 1;
    const ChannelRecord odd = CHDATA[0];
    CsvProblem problem;
    ASSERT_TRUE(chirp_import_channels(chirp_export_channels(), problem)) << problem.column << ": " << problem.reason;
    EXPECT_EQ(CHDATA[0], odd);
}

}  // namespace

namespace {

// Power as CHIRP imports it into a radio, one table of cases: the power table, the level the
// channel is on, the Power and Comment cells, --exact-power, and the level taken, the note told
// beside the success, or the refusal.
TEST_F(ChirpCsv, PowerTakesTheLevelOfItsWattsOrTheClosestAndNeverMovesSilently)
{
    struct Case {
        const char* name;
        // Tenths of a watt, indexed by level: 25 at index 1 makes level 1 the 2.5 W level.
        std::uint8_t table[4];
        int level_before;
        const char* power;
        const char* comment;
        bool exact;
        int level;                // the level taken, or -1: refused
        const char* told;         // the note, or the refusal
    };
    // Closeness is measured in watts: 0.8 W is 0.2 from level 2 and 0.3 from level 3, so level 2
    // wins. With {50, 25, 25, 5}, 3 W is closest to the 2.5 W of levels 1 and 2; the channel is on
    // level 3, which settles nothing, so it is refused. Had it been on one of the two, as in the
    // 2.5W case starting from level 2, that level would stay.
    const Case cases[] = {
        {"exact watts", {50, 25, 10, 5}, 3, "2.5W", "", false, 1, ""},
        {"exact watts written as CHIRP may", {50, 25, 10, 5}, 3, "1 W", "", false, 2, ""},
        {"milliwatts", {50, 25, 10, 5}, 0, "500mW", "", false, 3, ""},
        {"closest watts, noted", {50, 25, 10, 5}, 3, "50W", "", false, 0,
         "line 2: Power 50W taken as 5.0 W, the closest level"},
        {"closest watts between two levels goes to the nearer", {50, 25, 10, 5}, 0, "0.8W", "", false, 2,
         "line 2: Power 0.8W taken as 1.0 W, the closest level"},
        {"closest watts refused with --exact-power", {50, 25, 10, 5}, 3, "50W", "", true, -1,
         "line 2, column Power: \"50W\" is none of the levels 5.0, 2.5, 1.0, 0.5 W (--exact-power)"},
        {"no Power: the channel keeps its level", {50, 25, 10, 5}, 2, "", "", false, 2, ""},
        {"shared watts with the level stated", {50, 25, 25, 5}, 0, "2.5W", "kt58:level=2", false, 2, ""},
        {"shared watts, the level stated and no Power", {50, 25, 25, 5}, 0, "", "kt58:level=2", false, 2, ""},
        {"shared watts without the level: the channel's own level stays", {50, 25, 25, 5}, 2, "2.5W", "", false, 2, ""},
        {"shared watts without the level, another level before: refused", {50, 25, 25, 5}, 0, "2.5W", "", false, -1,
         "line 2, column Power: \"2.5W\" is the 2.5 W of level 1 and level 2 alike; give kt58:level=1 or kt58:level=2 "
         "in Comment to say which"},
        {"closest to shared watts without the level: refused", {50, 25, 25, 5}, 3, "3W", "", false, -1,
         "line 2, column Power: \"3W\" is closest to the 2.5 W of level 1 and level 2 alike; give kt58:level=1 or "
         "kt58:level=2 in Comment to say which"},
        {"the level of other watts than Power: refused", {50, 25, 25, 5}, 0, "5.0W", "kt58:level=2", false, -1,
         "line 2, column Power: \"5.0W\" is not the level 2 (2.5 W) that kt58:level=2 names"},
        {"a level that is none", {50, 25, 25, 5}, 0, "2.5W", "kt58:level=4", false, -1,
         "line 2, column Comment: \"kt58:level=4\" is not a power level (0 to 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        // The table goes in after the reset and before the import, which looks up the watts in it.
        std::copy(std::begin(c.table), std::end(c.table), TXPWR);
        CHDATA[0].txpwrlv = static_cast<std::uint8_t>(c.level_before);
        ImportOptions options;
        options.exact_power = c.exact;
        const std::string table = std::string(HEADER) + "\r\n1,,450.000000,,0.000000,,88.5,88.5,023,NN,023,,FM,,," +
                                  c.power + "," + c.comment + "\r\n";
        // chirp_import gets a copy of the channels and hands the new ones back in its result, so
        // the level is read from result.channels and not from CHDATA.
        const CsvImport result = chirp_import(table, std::to_array(CHDATA), options);
        // A negative level marks a refusal: exactly one problem is expected, and there is no
        // imported level to check afterwards.
        if (c.level < 0) {
            ASSERT_FALSE(result.ok);
            ASSERT_EQ(result.problems.size(), 1u);
            const CsvProblem& p = result.problems[0];
            EXPECT_EQ("line " + std::to_string(p.line) + ", column " + p.column + ": " + p.reason, c.told);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.problem.column << ": " << result.problem.reason;
        EXPECT_EQ(result.channels[0].txpwrlv, c.level);
        std::string notes;
        // The notes are joined without a separator, so one note too many breaks the comparison,
        // and an empty expected text means that no note may come.
        for (const CsvProblem& n : result.notes) notes += "line " + std::to_string(n.line) + ": " + n.reason;
        EXPECT_EQ(notes, c.told);
    }

    // The export carries a level that shares its watts, and brings it back into another file.
    reset_model();
    const std::uint8_t shared[4] = {50, 25, 25, 5};
    std::copy(std::begin(shared), std::end(shared), TXPWR);
    CHDATA[0].txpwrlv = 2;
    EXPECT_NE(exported("Comment").find("kt58:level=2"), std::string::npos);
    const std::string csv = chirp_export_channels();
    // Moved off level 2 before the import: otherwise the rule that a channel keeps its own level
    // among shared watts would give 2 even if the kt58:level pair were ignored.
    CHDATA[0].txpwrlv = 0;
    CsvProblem problem;
    ASSERT_TRUE(chirp_import_channels(csv, problem)) << problem.reason;
    EXPECT_EQ(CHDATA[0].txpwrlv, 2);
}

}  // namespace

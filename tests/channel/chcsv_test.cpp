// The channels as CSV: what the export writes, the identity of export and import, and a row
// stated through the editors' rules on the way in.
#include "channel/chcsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "channel/chrow.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "tests/radio/random_channel.h"

namespace {

// Checks the CSV export and import of the channels against the global CHDATA and BAND, which are
// reset around each test so that none sees another's channels. A typical test prepares the model,
// exports it, changes cells of the text, imports it again and compares whole records or the line,
// column and reason of the refusal. Two entry points are used: csv_import_channels() writes an
// accepted table into CHDATA, while csv_import() takes a table of channels and returns the new
// one, leaving CHDATA alone.
class ChannelCsv : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }

    // The export of the model with one cell replaced: channel chno (1 to 16), column key.
    static std::string with_cell(int chno, const std::string& key, const std::string& value,
                                 const std::string& csv = csv_export_channels())
    {
        // The default csv is exported at the moment of the call, so the model must be prepared
        // before. Passing the result of one call as csv to the next changes several cells of the
        // same table.
        std::vector<CsvRecord> records;
        CsvProblem problem;
        EXPECT_TRUE(csv_parse(csv, records, problem));
        // The search ends only at a match, so key must be spelled exactly as the export writes it
        // in the header.
        std::size_t field = 0;
        while (records[0].fields[field] != key) ++field;
        records[static_cast<std::size_t>(chno)].fields[field] = value;
        std::string out;
        for (const auto& r : records) out += csv_record(r.fields);
        return out;
    }

    static ChannelRecord live_channel(int index)
    {
        // Channel 1 is live after a reset and cannot be erased by an import, so a copy of it gives
        // another channel that is live with valid defaults. index counts from 0 and chno from 1:
        // live_channel(1) is channel 2.
        ChannelRecord ch = CHDATA[0];
        ch.chno = static_cast<std::uint8_t>(index + 1);
        return ch;
    }

    // The seed is fixed and each test has its own fixture object, so the sequence starts over for
    // every test and a failing round comes up again on the next run.
    std::mt19937 rng{58};
    // Both ends are included.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Channels as the editors and a decoded image can leave them, both squelch kinds on at once
    // and ZEPO beside MORVA included.
    void random_channels(bool reachable)
    {
        // The band is drawn once and before the channels, because all of them must have
        // frequencies of the same band.
        BAND = random_band(rng);
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            ChannelRecord& ch = CHDATA[i];
            ch = random_channel(rng, i, BAND);
            if (!reachable) continue;
            // what the editors and a data file make of such a channel when its modes and tones are
            // set one by one: a code set last drops the side's tone, the ZEPO mode keys its sides
            // with DCS and drops MORVA, the image drops LkTn under ZEPO
            if (ch.cdec && ch.ddec) ch.cdec = 0;
            if (ch.cenc && ch.denc) ch.cenc = 0;
            // The channel is given the mode it already has: the call is made for what setting a
            // mode does to the tones and codes of the sides it keys. It comes after the two lines
            // that settle tone against code, as a user would set the mode last.
            set_zepomode(ch, ch.zepomode);
            // Any mode but off clears MORVA and LkTn alike, so reachable channels never have ZEPO
            // and master/slave together.
            if (ch.zepomode != ZEPO_OFF) ch.mstslv = MSTSLV_OFF;
        }
    }
};

TEST_F(ChannelCsv, ExportShowsTheGridTexts)
{
    // Channel 2 is the one filled in; channel 1 keeps its defaults and channel 3 stays erased,
    // which gives the three kinds of row compared below.
    CHDATA[1] = live_channel(1);
    CHDATA[1].rxf = 450012500;
    CHDATA[1].zepomode = 3;       // both CTCSS cells and MORVA's msdcs do not apply: empty
    CHDATA[1].ddec_code = 0;
    CHDATA[1].ddec = 1;
    CHDATA[1].mstslv = 2;
    CHDATA[1].mtone = 1;
    CHDATA[1].sqlofst = 7;
    std::string csv = csv_export_channels();
    std::vector<CsvRecord> records;
    CsvProblem problem;
    ASSERT_TRUE(csv_parse(csv, records, problem));
    // The header and one row for each of the 16 channels, erased ones included.
    ASSERT_EQ(records.size(), 17u);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "chno,rxf,txf,cdec,ddec,cenc,denc,zepomode,zepoint,dcstype,ddectype,sqlofst,encrypt,wide,mod,"
              "mblmon,txpwrlv,trunk,cblip,mblmic,micctrl,extctrl,pritmr,mtone,mstslv,msdcs");
    EXPECT_EQ(csv_record(records[1].fields),
              "01,450.00000,450.00000,off,off,off,off,off,,A,Fixed,0,off,W,Mix,off,0.5,off,off,off,Int,on,0.00,,off,\r\n");
    // The fields hold indices and the cells show texts: code 0 is 023, mtone 1 is 847.5, mstslv 2
    // is LkTn, and 450012500 Hz is 450.01250. denc reads off under trx because the test set the
    // fields directly, without set_zepomode().
    EXPECT_EQ(csv_record(records[2].fields),
              "02,450.01250,450.00000,,023,,off,trx,55,A,Fixed,7,off,W,Mix,off,0.5,off,off,off,Int,on,0.00,847.5,LkTn,\r\n");
    // An erased channel has its number and nothing else: 26 columns leave 25 empty cells, hence 25
    // commas.
    EXPECT_EQ(csv_record(records[3].fields), "03" + std::string(25, ',') + "\r\n");   // erased
}

TEST_F(ChannelCsv, ExportThenImportIsTheIdentity)
{
    for (int round = 0; round < 200; ++round) {
        // Odd rounds use channels the editors can make; even rounds also have combinations that
        // they cannot.
        random_channels(round % 2 == 1);
        ChannelRecord before[NUM_CHANNELS];
        std::memcpy(before, CHDATA, sizeof before);
        std::string csv = csv_export_channels();
        CsvProblem problem;
        ASSERT_TRUE(csv_import_channels(csv, problem)) << round << ": line " << problem.line << " "
                                                       << problem.column << ": " << problem.reason;
        // The table is imported over the very channels it was exported from, so every cell states
        // what is already there. Even a combination the editors would undo must then survive, and
        // the hidden values of erased channels with it.
        for (int i = 0; i < NUM_CHANNELS; ++i) ASSERT_EQ(CHDATA[i], before[i]) << round << " channel " << i + 1;
        // Channels the editors can make come across as shown into channels that are all different.
        if (round % 2 == 0) continue;
        reset_model();
        // No column of the table names the band, so it has to be set before the import, or the
        // frequencies of the other band would be refused. Channel 1's old receive frequency tells
        // which it was: below the lower limit of band 0 it must be band 1.
        BAND = before[0].rxf < FQMIN[0] ? 1 : 0;
        ASSERT_TRUE(csv_import_channels(csv, problem)) << round << " into the defaults: line " << problem.line << " "
                                                       << problem.column << ": " << problem.reason;
        // Texts are compared here, not records: values behind empty cells, such as those of an
        // erased channel, are not in the table and stay at the defaults.
        EXPECT_EQ(csv_export_channels(), csv) << round;
    }
}

// One row of channel 2 edited in its own export: the import states the row, through the editors'
// rules, or refuses it whole with what the editor would make of the cell.
TEST_F(ChannelCsv, ImportStatesTheRowOrRefusesIt)
{
    using Cells = std::vector<std::pair<const char*, const char*>>;
    // A case is a refusal when reason is set, and column is then set too; otherwise expect
    // describes the accepted result. The functions are plain pointers, so the lambdas given for
    // them cannot capture anything.
    struct Case {
        const char* name;
        void (*prepare)(ChannelRecord& ch);
        Cells cells;                            // the cells changed in the exported row
        void (*expect)(ChannelRecord& ch);      // the changes to the channel; nullptr: none
        const char* column = nullptr;           // refused: the column named and the reason
        const char* reason = nullptr;
    };
    auto none = [](ChannelRecord&) {};
    // The transmit frequency lies 5 MHz above the receive frequency, so a change to one that
    // wrongly moved the other would show.
    auto repeater = [](ChannelRecord& ch) { ch.rxf = 450125000, ch.txf = 455125000; };
    auto ctcss_on = [](ChannelRecord& ch) { ch.cdec = 1, ch.cdec_tone = 8; };
    // Codes and tones are expected as indices into their lists: 88.5 is tone 8, 023 is code 0, 25
    // is code 1 and 754 is code 103. In the last case the export of the erased channel has only
    // empty cells beside its number, so the single rxf cell restores the channel; as no cell
    // states txf, it follows to 451012500, while sqlofst keeps its 9.
    const Case cases[] = {
        {"the receive frequency alone: the transmit frequency stays as stated", repeater, {{"rxf", "450.2"}},
         [](ChannelRecord& ch) { ch.rxf = 450200000; }},
        {"both frequencies", repeater, {{"rxf", "451"}, {"txf", "452.0125"}},
         [](ChannelRecord& ch) { ch.rxf = 451000000, ch.txf = 452012500; }},
        {"a frequency off the raster", none, {{"rxf", "450.131"}}, nullptr, "rxf",
         "\"450.131\" is not on the channel raster: the editor would make it 450.13000"},
        {"a frequency outside the band", none, {{"txf", "600"}}, nullptr, "txf",
         "\"600\": TX Frequency is not valid: the UHF band is 450.00000 to 512.00000 MHz"},
        {"a DCS decoder code beside the CTCSS tone the row still states", ctcss_on, {{"ddec", "023"}}, nullptr, "cdec",
         "\"88.5\" is undone by the ddec cell \"023\": the editor would make it off"},
        {"a DCS decoder code with the tone switched off", ctcss_on, {{"cdec", "off"}, {"ddec", "754"}},
         [](ChannelRecord& ch) { ch.cdec = 0, ch.ddec = 1, ch.ddec_code = 103; }},
        {"a tone with the DCS decoder switched off", [](ChannelRecord& ch) { ch.ddec = 1; },
         {{"cdec", "88.5"}, {"ddec", "off"}}, [](ChannelRecord& ch) { ch.cdec = 1, ch.cdec_tone = 8, ch.ddec = 0; }},
        {"a tone the row's ZEPO mode switches off", ctcss_on, {{"zepomode", "rx"}}, nullptr, "cdec",
         "\"88.5\": the channel is in ZEPO rx mode (zepomode=rx), which keys the receive side with DCS; give "
         "zepomode=off to use a tone"},
        {"a ZEPO mode that keys the DCS decoder while the row still states it off", none,
         {{"zepomode", "rx"}, {"cdec", ""}},
         nullptr, "ddec", "\"off\": the channel is in ZEPO rx mode (zepomode=rx), which keys the receive side with DCS; "
         "give zepomode=off to switch the code off"},
        {"a ZEPO mode with the tone's cell emptied and the code it keys", ctcss_on,
         {{"zepomode", "rx"}, {"cdec", ""}, {"ddec", "023"}},
         [](ChannelRecord& ch) { ch.zepomode = 1, ch.cdec = 0, ch.ddec = 1; }},
        {"a field that does not apply", none, {{"msdcs", "023"}}, nullptr, "msdcs",
         "\"023\": the channel is without a master/slave mode (mstslv=off); give mstslv=MORVA to send the master DCS code"},
        {"MORVA beside the ZEPO mode the row still states", [](ChannelRecord& ch) { ch.zepomode = 2, ch.denc = 1; },
         {{"mstslv", "MORVA"}}, nullptr, "zepomode", "\"tx\" is undone by the mstslv cell \"MORVA\": the editor would make it off"},
        {"MORVA with ZEPO off and the cells of what they hide emptied", [](ChannelRecord& ch) { ch.zepomode = 2, ch.denc = 1; },
         {{"mstslv", "morva"}, {"zepomode", "off"}, {"zepoint", ""}, {"ddec", ""}, {"denc", ""}, {"msdcs", "25"}},
         [](ChannelRecord& ch) { ch.mstslv = 1, ch.zepomode = 0, ch.msdcs = 1; }},
        {"master/slave LkTn beside a ZEPO mode, which the image stores as off",
         [](ChannelRecord& ch) { ch.zepomode = 2, ch.denc = 1; }, {{"mstslv", "LkTn"}}, nullptr,
         "mstslv", "\"LkTn\": the image stores it as off with this row's modes"},
        {"a spreadsheet's rewritten values are the values shown", [](ChannelRecord& ch) { ch.denc = 1, ch.cdec = 1; },
         {{"rxf", "450"}, {"txf", "450.0"}, {"cdec", "67"}, {"denc", "23"}, {"sqlofst", "000"}, {"pritmr", "0"},
          {"mod", "MIX"}, {"wide", "w"}, {"txpwrlv", ".5"}},
         nullptr},
        {"the row as exported", repeater, {}, nullptr},
        {"a value in an erased channel restores it with the values it kept",
         [](ChannelRecord& ch) { ch.erased = 1, ch.sqlofst = 9; }, {{"rxf", "451.0125"}},
         [](ChannelRecord& ch) { ch.erased = 0, ch.rxf = ch.txf = 451012500; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        CHDATA[1] = live_channel(1);
        c.prepare(CHDATA[1]);
        // Taken after prepare, so it holds the state the exported row describes. It serves as the
        // input of the import, as proof that CHDATA did not move, and as the base of the expected
        // table.
        ChannelTable before = std::to_array(CHDATA);
        std::string csv = csv_export_channels();
        // Each pass edits the result of the one before, so all cells of a case end up in one row.
        // They are applied in the order listed, but the import sees only the finished table.
        for (const auto& [key, value] : c.cells) csv = with_cell(2, key, value, csv);
        CsvImport result = csv_import(csv, before);
        EXPECT_TRUE(std::to_array(CHDATA) == before) << "the import changes nothing itself";
        if (c.reason) {
            ASSERT_FALSE(result.ok);
            EXPECT_EQ(result.problem.line, 3);
            EXPECT_EQ(result.problem.column, c.column);
            EXPECT_EQ(result.problem.reason, c.reason);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.problem.column << ": " << result.problem.reason;
        // expect changes channel 2 in a copy of the old table, and the whole table is compared: a
        // side effect on another field or another channel fails the case.
        ChannelTable want = before;
        if (c.expect) c.expect(want[1]);
        EXPECT_TRUE(result.channels == want);
        // Every cell the table gives reads back through the export as the value it states.
        std::copy(result.channels.begin(), result.channels.end(), CHDATA);
        std::vector<CsvRecord> stated, now;
        CsvProblem problem;
        ASSERT_TRUE(csv_parse(csv, stated, problem) && csv_parse(csv_export_channels(), now, problem));
        // Record 2 is channel 2's row; field 0 is its number, which these cases leave alone.
        for (std::size_t f = 1; f < stated[2].fields.size(); ++f) {
            const std::string& cell = stated[2].fields[f];
            // An empty cell states no value and has nothing to compare. same_cell() is used and
            // not equality because a cell may be written in another form than the export's, such
            // as 450 for 450.00000.
            EXPECT_TRUE(cell.empty() || same_cell(now[2].fields[f], cell)) << stated[0].fields[f] << " " << cell;
        }
    }
}

// A table of a few columns states only those: the columns it leaves out keep their values, and a
// side effect that would change one behind its back refuses the row.
TEST_F(ChannelCsv, ALeftOutColumnKeepsItsValue)
{
    // Channel 2 gets a split pair of frequencies and a tone, the values that the two short tables
    // below could change without naming their columns.
    CHDATA[1] = live_channel(1);
    CHDATA[1].rxf = 450125000, CHDATA[1].txf = 455125000;
    CHDATA[1].cdec = 1, CHDATA[1].cdec_tone = 8;
    // Both imports start from this table, so the first has no effect on the second.
    const ChannelTable before = std::to_array(CHDATA);

    // Only rxf is given. The new frequency must not pull txf along, though in the restore of an
    // erased channel it does.
    CsvImport moved = csv_import("chno,rxf\r\n02,450.2\r\n", before);
    ASSERT_TRUE(moved.ok) << moved.problem.column << ": " << moved.problem.reason;
    EXPECT_EQ(moved.channels[1].rxf, 450200000);
    EXPECT_EQ(moved.channels[1].txf, 455125000) << "the repeater offset stays";

    // The code would switch off the tone of the same side. The refusal names cdec, the column that
    // would lose its value, although the table has no such column.
    CsvImport dcs = csv_import("chno,ddec\r\n02,023\r\n", before);
    ASSERT_FALSE(dcs.ok);
    EXPECT_EQ(dcs.problem.column, "cdec");
    EXPECT_EQ(dcs.problem.reason, "\"88.5\" is undone by the ddec cell \"023\": the editor would make it off "
                                  "(the column is left out, so the channel keeps its value)");
}

TEST_F(ChannelCsv, ABadCellNamesLineColumnAndReasonAndChangesNothing)
{
    // Channel 2 is erased after a reset; it is made live so that its row has values to spoil.
    CHDATA[1] = live_channel(1);
    std::string good = csv_export_channels();
    // The only cell beside the number is empty, which for any other channel means erase.
    std::string erase_all = "chno,rxf\r\n01,\r\n";
    struct Case { const char* name; std::string csv; int line; const char* column; std::string reason; };
    const Case cases[] = {
        {"outside the band", with_cell(2, "rxf", "600.0"), 3, "rxf",
         "\"600.0\": RX Frequency is not valid: the UHF band is 450.00000 to 512.00000 MHz"},
        {"finer than 10 Hz", with_cell(2, "txf", "450.000001"), 3, "txf", "not a frequency in MHz (such as 450.01250)"},
        {"a tone off the list", with_cell(2, "cdec", "88.4"), 3, "cdec",
         "\"88.4\" is not off or a CTCSS tone of the list (67.0 to 254.1)"},
        {"a toggle's unknown text", with_cell(2, "wide", "X"), 3, "wide", "\"X\" is not one of N, W"},
        {"a squelch offset too large", with_cell(2, "sqlofst", "256"), 3, "sqlofst", "\"256\" is not a number from 0 to 255"},
        {"a field that does not apply", with_cell(2, "msdcs", "023"), 3, "msdcs",
         "\"023\": the channel is without a master/slave mode (mstslv=off); give mstslv=MORVA to send the master DCS code"},
        {"an empty cell where the field applies", with_cell(2, "mod", ""), 3, "mod", "the cell is empty, but the field applies"},
        {"two cells of a side both switched on", with_cell(2, "ddec", "023", with_cell(2, "cdec", "88.5")), 3, "cdec",
         "\"88.5\" is undone by the ddec cell \"023\": the editor would make it off"},
        {"channel 1 cannot be erased", erase_all, 2, "chno", "channel 1 cannot be erased"},
        {"no such channel", with_cell(2, "chno", "17"), 3, "chno",
         "\"17\" is not a channel of the radio (1 to 16); --locations takes other rows as channels 1, 2, ..."},
        {"a channel twice", with_cell(2, "chno", "01"), 3, "chno", "channel 01 has a row already, on line 2"},
        {"a cell too many", "chno,rxf\r\n02,450.1,x\r\n", 2, "", "the row has 3 cells, the header 2"},
        {"an unknown column", "chno,rxf,color\r\n", 1, "\"color\"", "not a column of the channel grid"},
        {"a column twice", "chno,rxf,RXF\r\n", 1, "rxf", "the column is named twice"},
        {"no chno column", "rxf\r\n450\r\n", 1, "", "the header has no chno column to name the channels"},
        {"no header", "", 1, "", "no header line: the file holds no rows"},
        {"only comment lines", "# a header is to come\r\n", 1, "", "no header line: the file holds no rows"},
        {"malformed text", good + "\"05", 18, "", "a quoted field is not closed"},
    };
    ChannelRecord before[NUM_CHANNELS];
    std::memcpy(before, CHDATA, sizeof before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvProblem problem;
        EXPECT_FALSE(csv_import_channels(c.csv, problem));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.column, c.column);
        EXPECT_EQ(problem.reason, c.reason);
        for (int i = 0; i < NUM_CHANNELS; ++i) EXPECT_EQ(CHDATA[i], before[i]) << "channel " << i + 1;
        // Should one case change the model after all, the next still starts from the same channels
        // and reports only its own result.
        std::memcpy(CHDATA, before, sizeof before);
    }
    // This refusal depends on a mode, so the model is changed first; with_cell then exports it
    // with zepomode already at rx and only the ddec cell contradicts it.
    CHDATA[1].zepomode = 1;
    CHDATA[1].ddec = 1;
    CsvProblem problem;
    EXPECT_FALSE(csv_import_channels(with_cell(2, "ddec", "off"), problem));
    EXPECT_EQ(problem.column, "ddec");
    EXPECT_EQ(problem.reason, "\"off\": the channel is in ZEPO rx mode (zepomode=rx), which keys the receive side with DCS; "
                              "give zepomode=off to switch the code off");
    EXPECT_EQ(CHDATA[1].ddec, 1);
}

TEST_F(ChannelCsv, ColumnsInAnyOrderAndLeftOutStayAsTheyAre)
{
    CHDATA[1] = live_channel(1);
    CHDATA[1].sqlofst = 9;
    CsvProblem problem;
    // Header names match in any case and order, and 2 means the same channel as 02. The row for
    // channel 3 has no value in it, so that channel, erased already, stays erased.
    ASSERT_TRUE(csv_import_channels("Wide,CHNO\r\nN,2\r\n,03\r\n", problem)) << problem.reason;
    EXPECT_EQ(CHDATA[1].wide, 0);
    EXPECT_EQ(CHDATA[1].sqlofst, 9);
    EXPECT_EQ(CHDATA[2].erased, 1);
    // A frequency a spreadsheet shortened is the same frequency: the transmit frequency stays.
    CHDATA[1].erased = 0;
    // Unlike the receive frequency, so the next import would show if the shortened cell counted as
    // a change and carried txf along.
    CHDATA[1].txf = 455000000;
    ASSERT_TRUE(csv_import_channels(with_cell(2, "rxf", "450"), problem)) << problem.reason;
    EXPECT_EQ(CHDATA[1].txf, 455000000);
    // Both frequencies changed: the transmit cell, applied after the receive cell, stands.
    ASSERT_TRUE(csv_import_channels(with_cell(2, "txf", "452", with_cell(2, "rxf", "451")), problem)) << problem.reason;
    EXPECT_EQ(CHDATA[1].rxf, 451000000);
    EXPECT_EQ(CHDATA[1].txf, 452000000);
    // An all-empty row erases its channel.
    ASSERT_TRUE(csv_import_channels("chno,rxf,mod\r\n2,,\r\n", problem)) << problem.reason;
    EXPECT_EQ(CHDATA[1].erased, 1);
    EXPECT_EQ(CHDATA[1].sqlofst, 9);   // kept for a restore, as in the grid
}

TEST_F(ChannelCsv, ASpreadsheetsBlankRowsAndUnusedColumnsArePassedOver)
{
    CHDATA[1] = live_channel(1);
    // A sheet saved again: a blank row in the table and at its end, and two columns beyond the
    // table that were touched once and hold nothing.
    std::string sheet;
    std::vector<CsvRecord> records;
    CsvProblem problem;
    ASSERT_TRUE(csv_parse(with_cell(2, "wide", "N"), records, problem));
    for (std::size_t r = 0; r < records.size(); ++r) {
        // The header's extra cells, one blank and one empty, name no column, and the rows have
        // nothing under them. Every record grows from 26 to 28 cells, so the widths still agree.
        records[r].fields.push_back(r == 0 ? " " : "");
        records[r].fields.push_back("");
        sheet += csv_record(records[r].fields);
        // 27 commas make 28 empty cells, as wide as the widened rows. The blank row has no channel
        // number either, which sets it apart from a row that erases a channel.
        if (r == 2) sheet += std::string(27, ',') + "\r\n";
    }
    sheet += std::string(27, ',') + "\r\n";
    ASSERT_TRUE(csv_import_channels(sheet, problem)) << "line " << problem.line << ": " << problem.reason;
    EXPECT_EQ(CHDATA[1].wide, 0);
    EXPECT_EQ(CHDATA[2].erased, 1);
    // A value under a column without a name is not passed over: what was it meant for?
    reset_model();
    EXPECT_FALSE(csv_import_channels("chno,,rxf\r\n01,451,\r\n", problem));
    EXPECT_EQ(problem.line, 2);
    EXPECT_EQ(problem.reason, "\"451\" stands in cell 2, whose column has no name in the header");
    // The whole table was refused, so channel 1 still has its default frequency.
    EXPECT_EQ(CHDATA[0].rxf, 450000000);
}

TEST_F(ChannelCsv, DamagedTablesAreRefusedCleanlyOrApplyWithinTheRules)
{
    // Reachable channels are used so that the undamaged table is valid by the editors' rules, and
    // any refusal comes from the damage.
    random_channels(true);
    const std::string good = csv_export_channels();
    ChannelRecord base[NUM_CHANNELS];
    std::memcpy(base, CHDATA, sizeof base);
    // Characters that matter to the CSV syntax or to numbers, and two, NUL and 0xFF, that belong
    // in no cell.
    const char bytes[] = {',', '"', '\r', '\n', ' ', '0', '9', '.', 'x', '\0', '\xFF'};
    for (int round = 0; round < 1000; ++round) {
        std::string text = good;
        // One to four damages are applied on top of each other. Erasing or cutting can leave no
        // text at all, and then the loop must stop, since pick() would be given the range 0 to -1.
        for (int n = pick(1, 4); n > 0 && !text.empty(); --n) {
            std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1));
            switch (pick(0, 3)) {
            // The array is built from single characters and has no terminator, so sizeof bytes - 1
            // is the index of its last entry, 10.
            case 0: text[at] = bytes[pick(0, sizeof bytes - 1)]; break;
            case 1: text.insert(at, 1, bytes[pick(0, sizeof bytes - 1)]); break;
            // Near the end fewer characters than asked for are removed; erase() stops at the end
            // of the text.
            case 2: text.erase(at, static_cast<std::size_t>(pick(1, 12))); break;
            default: text.resize(at); break;
            }
        }
        // An accepted table of an earlier round may have changed the channels, so every round
        // starts from the same ones.
        std::memcpy(CHDATA, base, sizeof base);
        CsvProblem problem;
        if (!csv_import_channels(text, problem)) {
            EXPECT_GE(problem.line, 1) << round;
            EXPECT_FALSE(problem.reason.empty()) << round;
            // A refusal must leave no part of the table behind, even when the rows before the bad
            // one were good.
            for (int i = 0; i < NUM_CHANNELS; ++i) ASSERT_EQ(CHDATA[i], base[i]) << round;
            continue;
        }
        // Damage can empty the cells of channel 1, but no accepted table may erase it.
        EXPECT_EQ(CHDATA[0].erased, 0) << round;
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            // The same check for both frequencies, by pointer to member.
            for (auto f : {&ChannelRecord::rxf, &ChannelRecord::txf}) {
                // Only values the import changed are judged; an unchanged one came from the base
                // channels.
                if (CHDATA[i].*f == base[i].*f) continue;
                // Both limits of the band are valid frequencies.
                EXPECT_TRUE(CHDATA[i].*f >= FQMIN[BAND] && CHDATA[i].*f <= FQMAX[BAND]) << round;
            }
        }
    }
}

}  // namespace

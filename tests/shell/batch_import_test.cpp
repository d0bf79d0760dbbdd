// --import-csv with the tables people publish: the hand-written CHIRP files of chirp_files/, each
// imported into a UHF data file, a VHF one or a new one, against the outcome written beside it
// (every line on standard error, the exit status and the channels made); and the import's own
// promises: nothing refused is written or created, every byte it does not state is kept, rows
// are chosen and the band of a new plan found as the command line says.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "channel/chcsv.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "tests/printout.h"
#include "tests/shell/batch_fixture.h"

namespace {

class BatchImport : public BatchFilesTest {
protected:
    // A data file of the editor's defaults in the band.
    std::string band_file(const std::string& name, int band)
    {
        reset_model();
        BAND = static_cast<std::uint8_t>(band);
        for (ChannelRecord& ch : CHDATA) ch.rxf = ch.txf = FQDEF[band];
        return data_file(name);
    }

    // What the command said, with the table's directory left out, its status and, after a
    // success, the channels of the data file as the grid's CSV.
    std::string outcome(const std::vector<std::string>& args, const std::string& table, const std::string& file)
    {
        const int status = run(args);
        std::string text = err;
        for (std::size_t at; (at = text.find(table)) != std::string::npos;) text.replace(at, table.size(), fs_base_name(table));
        text += "exit " + std::to_string(status) + "\n";
        if (status == 0 && run({"--export-csv", file}) == 0) text += out;
        return text;
    }
};

TEST_F(BatchImport, PublishedChirpFilesImportOrAreRefusedAsWrittenBesideThem)
{
    struct Case {
        const char* table;     // in tests/shell/chirp_files
        const char* outcome;   // the outcome file beside it
        const char* into;      // "uhf", "vhf" or "new"
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"club-repeaters.csv", "club-repeaters.out", "new", {"--locations", "0-4"}},
        {"club-repeaters.csv", "club-repeaters.all.out", "uhf", {}},
        {"old-handheld.csv", "old-handheld.out", "uhf", {}},
        {"old-handheld.csv", "old-handheld.vhf.out", "vhf", {}},
        {"no-dstar.csv", "no-dstar.out", "new", {}},
        {"no-dstar.csv", "no-dstar.uhf.out", "uhf", {}},
        {"every-problem.csv", "every-problem.out", "uhf", {"--exact-power"}},
        {"every-problem.csv", "every-problem.new.out", "new", {}},
        {"zepo-edited.csv", "zepo-edited.out", "uhf", {}},
        {"comments-only.csv", "comments-only.out", "new", {}},
        {"joined.csv", "joined.out", "uhf", {}},
    };
    const std::string dir_of_tables = std::string(KT58_TEST_DIR) + "/shell/chirp_files/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        const std::string file = path("plan.ch");
        unlink(file.c_str());
        if (std::strcmp(c.into, "new") != 0) band_file("plan.ch", std::strcmp(c.into, "vhf") == 0);
        const std::string before = slurp(file);
        std::vector<std::string> args = {"--import-csv", dir_of_tables + c.table, file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string got = outcome(args, dir_of_tables + c.table, file);
        EXPECT_EQ(got, read_bytes(dir_of_tables + c.outcome));
        if (got.find("exit 0\n") == std::string::npos) {
            EXPECT_EQ(slurp(file), before) << "a refused import writes nothing";
            EXPECT_EQ(access(file.c_str(), F_OK) == 0, std::strcmp(c.into, "new") != 0) << "nor creates anything";
        }
    }
}

// A radio's backup holds bytes the model does not keep: the ROM version the radio filled in, a
// reserved header byte, the unused bytes of the file form, a mode byte of no mode. Its own export
// imported back leaves it byte for byte, in either layout; a change keeps all of them, and /P
// changes the mode byte alone.
TEST_F(BatchImport, AnImportKeepsEveryByteItDoesNotState)
{
    std::string bytes = slurp(band_file("backup.ch", 0));
    bytes[HDR_ROMVER] = 0x01, bytes[HDR_ROMVER + 1] = 0x11;
    bytes[HDR_RSV0002] = 0x77;
    bytes[HDR_MODE] = 0x00;
    bytes[IMG_SUM1 + 5] = 0x42;
    auto* image = reinterpret_cast<std::uint8_t*>(bytes.data());
    image[IMG_SUM1] = image_sum(image, 0, IMG_SUM1 - 1);
    image[IMG_SUM2] = image_sum(image, IMG_SUM1 + 1, IMG_SUM2 - 1);
    const std::string file = path("backup.ch");
    spit(file, bytes);
    for (const char* format : {"--format=kt58", "--format=chirp"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(run({"--export-csv", format, file}), 0) << err;
        spit(path("own.csv"), out);
        expect_untouched({"--import-csv", path("own.csv"), file}, file);
    }
    spit(path("change.csv"), "chno,sqlofst\r\n01,7\r\n");
    ASSERT_EQ(run({"--import-csv", path("change.csv"), file}), 0) << err;
    std::string changed = slurp(file);
    std::vector<int> differ;
    for (int k = 0; k < CLONE_SIZE; ++k)
        if (changed[static_cast<std::size_t>(k)] != bytes[static_cast<std::size_t>(k)]) differ.push_back(k);
    EXPECT_EQ(differ, (std::vector<int>{IMG_CHANNELS + BLK_SQLOFST, IMG_SUM1}));

    spit(file, bytes);
    ASSERT_EQ(run({"--import-csv", path("own.csv"), file, "/P"}), 0) << err;
    changed = slurp(file);
    EXPECT_EQ(static_cast<std::uint8_t>(changed[HDR_MODE]), MODE_DEALER);
    EXPECT_EQ(changed.substr(HDR_ROMVER, 2), "\x01\x11");
    EXPECT_EQ(changed.substr(IMG_SUM1 + 1), bytes.substr(IMG_SUM1 + 1));
}

// A data file that is not there is made from the editor's defaults in the band of the rows, or of
// --band; rows of both bands, or of neither, are refused without it and nothing is created.
TEST_F(BatchImport, ANewDataFileTakesTheBandOfItsRows)
{
    spit(path("vhf.csv"), "chno,rxf\r\n01,146.52\r\n03,151.82\r\n");
    spit(path("both.csv"), "chno,rxf\r\n01,146.52\r\n02,451\r\n");
    const std::string file = path("new.ch");
    ASSERT_EQ(run({"--import-csv", path("vhf.csv"), file}), 0) << err;
    EXPECT_EQ(err, "");
    reset_model();
    const std::string made = slurp(file);
    ASSERT_EQ(decode_clone(reinterpret_cast<const std::uint8_t*>(made.data()), 0), 0);
    EXPECT_EQ(BAND, 1);
    EXPECT_EQ((std::vector<std::int32_t>{CHDATA[0].rxf, CHDATA[1].rxf, CHDATA[2].rxf}),
              (std::vector<std::int32_t>{146520000, FQDEF[1], 151820000}));
    EXPECT_EQ((std::vector<int>{CHDATA[1].erased, CHDATA[2].erased, CHDATA[3].erased}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(static_cast<std::uint8_t>(made[HDR_MODE]), MODE_USER);

    const std::string other = path("other.ch");
    EXPECT_EQ(run({"--import-csv", path("both.csv"), other}), 1);
    EXPECT_EQ(err, "kt58: " + path("both.csv") + ": the rows lie in both bands: UHF from line 3, VHF from line 2\n"
                   "kt58: " + path("both.csv") + ": a new data file takes the band its rows lie in: give --band uhf or --band vhf\n");
    EXPECT_FALSE(fs_name_taken(other));
    EXPECT_EQ(run({"--import-csv", path("both.csv"), other, "--band", "uhf"}), 1);
    EXPECT_EQ(err, "kt58: " + path("both.csv") + ": line 2, column rxf: \"146.52\": RX Frequency is not valid: the UHF "
                   "band is 450.00000 to 512.00000 MHz\n");
    EXPECT_FALSE(fs_name_taken(other));
    EXPECT_EQ(run({"--import-csv", path("vhf.csv"), file, "--band", "uhf"}), 1);
    EXPECT_EQ(err, "kt58: " + file + ": a VHF data file: --band names the band of a new one only\n");
    EXPECT_EQ(slurp(file), made);
    EXPECT_EQ(run({"--import-csv", path("vhf.csv"), path("nodir/new.ch")}), 1);
    EXPECT_EQ(err, "kt58: " + path("nodir/new.ch") + ": no such directory\n");
}

// --locations takes the rows it names, in its order, as channels 1, 2, ...; the others are not
// read, so 10 000 rows of which most cannot be channels import. Without it every row it cannot
// take is a line, the first 50 of them shown.
TEST_F(BatchImport, LocationsChooseTheRowsAndEveryOtherProblemIsALine)
{
    std::string table = "Location,Frequency,Duplex,Offset,Mode,Power\r\n";
    for (int n = 0; n < 10000; ++n)
        table += std::to_string(n) + "," + std::to_string(450 + n % 60) + ".000000,,0.000000,FM,5.0W\r\n";
    spit(path("big.csv"), table);
    const std::string file = band_file("site.ch", 0);
    const std::string before = slurp(file);
    EXPECT_EQ(run({"--import-csv", path("big.csv"), file}), 1);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(err.substr(at, end - at));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], "kt58: " + path("big.csv") + ": line 2, column Location: \"0\" is not a channel of the radio (1 to "
                        "16); --locations takes other rows as channels 1, 2, ...");
    EXPECT_EQ(lines[1].substr(lines[1].find("line")), "line 19, column Location: \"17\" is not a channel of the radio (1 "
                                                      "to 16); --locations takes other rows as channels 1, 2, ...");
    EXPECT_EQ(lines[50], "kt58: " + path("big.csv") + ": and " + std::to_string(10000 - 16 - 50) + " more");
    EXPECT_EQ(slurp(file), before);

    EXPECT_EQ(run({"--import-csv", path("big.csv"), file, "--locations", "9000-9002,5"}), 0) << err;
    ASSERT_EQ(run({"--export-csv", file}), 0);
    for (const char* row : {"\r\n01,450.00000,450.00000,", "\r\n02,451.00000,", "\r\n03,452.00000,", "\r\n04,455.00000,"})
        EXPECT_NE(out.find(row), std::string::npos) << row;

    // In the grid's layout by the chno column; rows the file does not have are named.
    spit(path("grid.csv"), "chno,rxf\r\n05,452\r\n09,453\r\n09,454\r\n");
    EXPECT_EQ(run({"--import-csv", path("grid.csv"), file, "--locations", "9,5"}), 1);
    EXPECT_EQ(err, "kt58: " + path("grid.csv") + ": line 4, column chno: chno 09 has a row already, on line 3\n");
    EXPECT_EQ(run({"--import-csv", path("grid.csv"), file, "--locations", "5,6,7"}), 1);
    EXPECT_EQ(err, "kt58: " + path("grid.csv") + ": --locations names rows the file does not have: chno 6, 7\n");
}

}  // namespace

// The commands on data files, run in-process on small files in a temporary directory: their
// output, their errors and exit statuses, and files that stay as they were on every error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "channel/chcsv.h"
#include "channel/chirpcsv.h"
#include "files/image_file.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "standins/standins.h"
#include "tests/printout.h"
#include "tests/radio/random_channel.h"
#include "tests/shell/batch_fixture.h"

namespace {

using BatchData = BatchFilesTest;

// The test and the command share one global model. data_file saves that model and then resets it,
// and run resets it again before the command starts, so a value set here reaches the export only
// through the file on disk.
TEST_F(BatchData, ExportCsvWritesTheChannelsOfTheFile)
{
    CHDATA[1].erased = 0;
    CHDATA[1].rxf = CHDATA[1].txf = 460012500;
    // Taken before data_file, which resets the model: afterwards the same call would give the
    // table of the default channels, without channel 2.
    std::string expected = csv_export_channels();
    std::string file = data_file("site.ch");
    EXPECT_EQ(run({"--export-csv", file}), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, expected);
}

TEST_F(BatchData, AWriteErrorOnStandardOutputIsAFailure)
{
    std::string file = data_file("site.ch");
    // Makes other.ch differ from site.ch. Two equal files give a diff with no output, and then
    // there would be no write that could fail.
    CHDATA[0].rxf = 451000000;
    std::string other = data_file("other.ch");
    spit(path("site.csv"), "chno,rxf\r\n01,452\r\n");
    struct Case { std::vector<std::string> args; int status; };
    // A write error has the status each command uses for trouble. For --diff that is 2, because 1
    // already means that the files differ.
    const Case cases[] = {
        {{"--export-csv", file}, 1}, {{"--hexdump", file}, 1}, {{"--diff", file, other}, 2},
        {{"--print", file, "--output", "-"}, 1}, {{"--import-csv", path("site.csv"), "-"}, 1},
        {{"--help"}, 1}, {{"--version"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Every write to /dev/full fails with ENOSPC, but a buffered stream may not show it until
        // it is flushed. The few bytes of --version fit in the buffer, so the command has to check
        // the flush as well as its own writes.
        std::FILE* full = std::fopen("/dev/full", "w");
        // Opened anew for each case, so that the import finds the data file from its first byte.
        std::FILE* in = std::fopen(file.c_str(), "rb");   // the data file of the import
        ASSERT_TRUE(full && in);
        EXPECT_EQ(run_on(c.args, in, full), c.status);
        std::fclose(full);
        std::fclose(in);
        EXPECT_EQ(err, "kt58: standard output: write error: No space left on device\n");
    }
}

TEST_F(BatchData, UnreadableDataFilesNameTheFileAndTheReason)
{
    std::string good = slurp(data_file("good.ch"));
    spit(path("short.ch"), good.substr(0, 401));
    std::string bad_sum = good;
    // Adding one changes the stored checksum whatever it was, FF wrapping to 00. The length stays
    // 402, so this file gets past the size check and is refused for its sum.
    bad_sum[IMG_SUM1] = static_cast<char>(bad_sum[IMG_SUM1] + 1);
    spit(path("sum.ch"), bad_sum);
    mkdir(path("folder.ch").c_str(), 0755);
    struct Case { std::string file; std::string reason; };
    const Case cases[] = {
        {path("none.ch"), "no such file"},
        {path("short.ch"), "not a data file: a data file is exactly 402 bytes, this one has 401"},
        {path("sum.ch"), "the data is corrupt (a checksum or the header is wrong)"},
        {path("folder.ch"), "a directory, not a data file"},
        {"/dev/null", "not a plain file (devices and pipes are not read)"},
    };
    for (const auto& c : cases) {
        // Each reason is tried with three commands: the message must depend on the file alone, not
        // on the command that reads it.
        for (const char* command : {"--export-csv", "--hexdump", "--print"}) {
            SCOPED_TRACE(std::string(command) + " " + c.file);
            EXPECT_EQ(run({command, c.file}), 1);
            EXPECT_EQ(out, "");
            EXPECT_EQ(err, "kt58: " + c.file + ": " + c.reason + "\n");
        }
    }
}
TEST_F(BatchData, ReadFailuresGiveTheSystemsReason)
{
    const std::string file = data_file("site.ch");
    const std::string before = slurp(file);
    const std::string csv = path("site.csv");
    spit(csv, "chno,rxf\r\n01,452\r\n");
    mkdir(path("folder").c_str(), 0755);
    // As root every file may be read: the fault hook stands in for the system's refusal.
    struct Case { std::vector<std::string> args; bool folder_on_stdin; void (*fault)(); std::string error; };
    // The third argument of fail_next is the number of calls let through first: with 1 the read of
    // the data file succeeds and the read of the table fails, so the message names the table.
    const Case cases[] = {
        {{"--export-csv", "-"}, true, nullptr, "kt58: standard input: cannot be read: Is a directory\n"},
        {{"--import-csv", path("folder"), file}, false, nullptr, "kt58: " + path("folder") + ": cannot be read: Is a directory\n"},
        {{"--export-csv", file}, false, [] { fail_next(Fault::open, EACCES); },
         "kt58: " + file + ": cannot be read: Permission denied\n"},
        {{"--hexdump", file}, false, [] { fail_next(Fault::read, EIO); },
         "kt58: " + file + ": cannot be read: Input/output error\n"},
        // The data file is read first, then the table.
        {{"--import-csv", csv, file}, false, [] { fail_next(Fault::read, EIO, 1); },
         "kt58: " + csv + ": cannot be read: Input/output error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Opening a directory for reading succeeds on Linux. It is the first read that fails, with
        // EISDIR, so the error comes up inside the command and not here.
        std::FILE* in = std::fopen(c.folder_on_stdin ? path("folder").c_str() : "/dev/null", "rb");
        ASSERT_NE(in, nullptr);
        std::FILE* o = std::tmpfile();
        // Armed last, directly before the run, and cleared directly after it, so that a fault that
        // did not fire cannot reach the next case.
        if (c.fault) c.fault();
        EXPECT_EQ(run_on(c.args, in, o), 1);
        faults_clear();
        // ftell also counts bytes still in the stream's buffer, so 0 means that nothing was
        // written at all, flushed or not.
        EXPECT_EQ(std::ftell(o), 0L) << "nothing on standard output";
        std::fclose(o);
        std::fclose(in);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(slurp(file), before);
    }
}

// The dump stops at checksum 1, offset 160 hex, which makes 353 of the file's 402 bytes. The
// expected rows are written out in full, so a change of spacing fails as well as a change of
// value.
TEST_F(BatchData, HexdumpShowsTheRadioFormWithItsSums)
{
    std::string file = data_file("noname.ch");
    EXPECT_EQ(run({"--hexdump", file}), 0) << err;
    EXPECT_EQ(err, "");
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // One heading, 24 rows from 000 to 170, the rule and the total: 27 lines. Row 170 is printed
    // although it holds no byte.
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], "Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum");
    // The last column is the low byte of the row's sum: these sixteen bytes add up to 4FF, shown
    // as FF.
    EXPECT_EQ(lines[1], "000: 5A 60 44 30 12 80 00 C8  12 C0 07 D0 00 06 00 C8 | FF");
    EXPECT_EQ(lines[23], "160: E4                                               | E4");
    EXPECT_EQ(lines[24], "170:                                                  | 00");
    // The sum column starts at position 54: 5 for the address, 16 times 3 for the bytes and 1 for
    // the gap in the middle.
    EXPECT_EQ(lines[25], std::string(54, '-') + "+---");
    EXPECT_EQ(lines[26].substr(0, 5), "Sum: ");
    // The bytes before the checksum add up to E4, and the checksum is E4 itself: E4 + E4 = 1C8,
    // shown as C8.
    EXPECT_EQ(lines[26].substr(54), "| C8");   // twice checksum 1: the rows cover it
}

// As the dump screen shows a file the editor loaded: the mode byte (offset 3F) of the options,
// not of the file, and the ROM version (offsets 14, 15) as 00 00, not as a radio's backup has it.
TEST_F(BatchData, HexdumpShowsTheFileAsTheDumpScreenShowsItLoaded)
{
    // Gives the file a mode byte other than the plain user's, so that the FF expected without an
    // option cannot have come from the file.
    FACTORY = DEALER = 1;
    std::string bytes = slurp(data_file("factory.ch"));
    bytes[HDR_ROMVER] = 0x01, bytes[HDR_ROMVER + 1] = 0x11;
    auto* image = reinterpret_cast<std::uint8_t*>(bytes.data());
    // The ROM version lies in the range of checksum 1. Without the new sum the file would be
    // refused as corrupt before a row is printed. The second checksum starts after this one and
    // still holds.
    image[IMG_SUM1] = image_sum(image, 0, IMG_SUM1 - 1);
    spit(path("backup.ch"), bytes);
    struct Case { const char* option; const char* mode; };
    for (const Case& c : {Case{nullptr, "FF"}, Case{"/P", "69"}, Case{"/F", "96"}}) {
        SCOPED_TRACE(c.mode);
        std::vector<std::string> args = {"--hexdump", path("backup.ch")};
        if (c.option) args.push_back(c.option);
        ASSERT_EQ(run(args), 0) << err;
        // A row is 58 characters: 54 up to the sum column and 4 for the column. The search
        // includes the line end before the address, and the + 1 steps over it.
        const std::string row1 = out.substr(out.find("\n010: ") + 1, 58), row3 = out.substr(out.find("\n030: ") + 1, 58);
        // Offset 14 is the fifth byte of row 010: 5 characters of address and 4 bytes of 3
        // characters put it at position 17. Six characters cover both version bytes.
        EXPECT_EQ(row1.substr(5 + 4 * 3, 6), "00 00 ") << row1;
        // Offset 3F is the last byte of row 030. The extra 1 is the gap after the eighth byte: 5 +
        // 45 + 1 = 51.
        EXPECT_EQ(row3.substr(5 + 15 * 3 + 1, 2), c.mode) << row3;
    }
}

// Random models go through both layouts and back. The whole file is compared, so the values of
// erased channels and the mode byte have to survive too, not only what a user would see in the
// table.
TEST_F(BatchData, ImportOfTheExportIsTheIdentityOnFilesThisProgramWrites)
{
    // A fixed seed: a failing round comes up again on the next run, with the same values.
    std::mt19937 rng(13);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 40; ++round) {
        BAND = static_cast<std::uint8_t>(pick(0, 1));
        // Rounds go through three modes in turn: neither flag at 0, DEALER alone at 1, both flags
        // at 2.
        DEALER = round % 3 != 0;   // the mode byte of the file survives a run without /P or /F
        FACTORY = round % 3 == 2;
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            ChannelRecord& ch = CHDATA[i];
            // Channel 1 is never erased here; each of the others is, one time in three.
            ch.erased = i && pick(0, 2) == 0;
            // Steps of 12.5 kHz, at most 400 of them, keep the frequency within 5 MHz of the lower
            // band edge.
            ch.rxf = ch.txf = FQMIN[BAND] + pick(0, 400) * 12500;
            ch.zepomode = random_value(rng, &ChannelRecord::zepomode);
            ch.mstslv = random_value(rng, &ChannelRecord::mstslv);
            ch.cdec = static_cast<std::uint8_t>(pick(0, 1));
            ch.cdec_tone = random_value(rng, &ChannelRecord::cdec_tone);
            ch.denc = static_cast<std::uint8_t>(pick(0, 1));
            ch.denc_code = random_value(rng, &ChannelRecord::denc_code);
            ch.sqlofst = random_value(rng, &ChannelRecord::sqlofst);
            ch.pritmr = random_value(rng, &ChannelRecord::pritmr);
        }
        std::string file = data_file("round.ch");
        std::string bytes = slurp(file);
        for (const char* format : {"--format=kt58", "--format=chirp"}) {
            ASSERT_EQ(run({"--export-csv", format, file}), 0) << err;
            spit(path("round.csv"), out);
            reset_model();
            ASSERT_EQ(run({"--import-csv", path("round.csv"), file}), 0) << err;
            EXPECT_EQ(err, "");
            // Compared with the bytes from before the loop, so the second layout also starts from
            // an unchanged file. The assertion ends the test at the first mismatch and prints the
            // round and the layout.
            ASSERT_EQ(slurp(file), bytes) << round << format;
        }
        reset_model();
    }
}

TEST_F(BatchData, ImportAppliesTheTableAndReplacesTheFile)
{
    std::string file = data_file("site.ch");
    // Channel numbers without the leading zero and frequencies with fewer decimals than the export
    // writes are accepted: 451.0125 becomes 451012500 Hz.
    spit(path("new.csv"), "chno,rxf,cdec\r\n1,451.0125,88.5\r\n2,460,off\r\n");
    EXPECT_EQ(run({"--import-csv", path("new.csv"), file}), 0) << err;
    EXPECT_EQ(out + err, "");
    std::string bytes = slurp(file);
    ASSERT_EQ(bytes.size(), 402u);
    // Clears what the run left in the model, so that the values checked below can only come from
    // the decoded file.
    reset_model();
    ASSERT_EQ(decode_clone(reinterpret_cast<const std::uint8_t*>(bytes.data()), 0), 0);
    EXPECT_EQ(CHDATA[0].rxf, 451012500);
    EXPECT_EQ(CHDATA[0].cdec, 1);
    EXPECT_EQ(CHDATA[1].erased, 0);   // a value restores the channel
    EXPECT_EQ(CHDATA[1].rxf, 460000000);
}

// An import is all or nothing, whether it fails in the table, in the data file or while saving.
// The message has to name the file at fault.
TEST_F(BatchData, AFailedImportLeavesTheFileAsItWas)
{
    std::string file = data_file("site.ch");
    const std::string before = slurp(file);
    spit(path("bad.csv"), "chno,rxf\r\n01,451\r\n02,999\r\n");
    spit(path("good.csv"), "chno,rxf\r\n01,451\r\n");
    spit(path("short.ch"), before.substr(0, 10));
    struct Case { std::vector<std::string> args; std::string error; void (*fault)(); };
    const Case cases[] = {
        {{"--import-csv", path("bad.csv"), file},
         "kt58: " + path("bad.csv") + ": line 3, column rxf: \"999\": RX Frequency is not valid: the UHF band is "
         "450.00000 to 512.00000 MHz\n", nullptr},
        {{"--import-csv", path("none.csv"), file}, "kt58: " + path("none.csv") + ": no such file\n", nullptr},
        {{"--import-csv", path("good.csv"), path("short.ch")},
         "kt58: " + path("short.ch") + ": not a data file: a data file is exactly 402 bytes, this one has 10\n", nullptr},
        {{"--import-csv", path("good.csv"), file}, "kt58: " + file + ": cannot be written: Input/output error\n",
         [] { fail_next(Fault::fsync, EIO); }},
        {{"--import-csv", path("good.csv"), file},
         "kt58: " + file + ": permission denied: the file or the directory is write-protected\n",
         [] { fail_next(Fault::open, EACCES, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        if (c.fault) c.fault();
        EXPECT_EQ(run(c.args), 1);
        faults_clear();
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(slurp(file), before);
        reset_model();
    }
    // Four entries are the files made above: site.ch, bad.csv, good.csv and short.ch. The -A
    // counts hidden names too, so a leftover of a failed save shows up under whatever name it has.
    EXPECT_EQ(system(("test $(ls -A '" + dir + "' | wc -l) -eq 4").c_str()), 0) << "a temporary file was left";
}

// The statuses are 0 for equal files, 1 for different ones and 2 for trouble. A script can tell a
// difference from a failure, so no error may end with 1.
TEST_F(BatchData, DiffNamesEachChangedFieldAndExitsByTheResult)
{
    // The base of every comparison. Each data_file call resets the model, so b, c and d differ
    // from it only by what is set directly before each of them.
    std::string a = data_file("a.ch");
    CHDATA[0].rxf = 451000000;   // the transmit frequency stays
    CHDATA[2].erased = 0;
    CHDATA[2].zepomode = 2;
    ETXTIME = 300;
    std::string b = data_file("b.ch");
    DEALER = 1;                  // only the mode byte differs
    std::string c = data_file("c.ch");

    EXPECT_EQ(run({"--diff", a, path("a.ch")}), 0);
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(run({"--diff", a, b}), 1);
    EXPECT_EQ(err, "");
    // The options come first, then the channels in order. A channel that comes into use gets a
    // line of its own before its changed fields, and the unchanged txf gets none.
    EXPECT_EQ(out,
              "E-TX Time: 200(ms) -> 300(ms)\n"
              "channel 01 rxf: 450.00000 -> 451.00000\n"
              "channel 03: erased -> in use\n"
              "channel 03 zepomode: off -> tx\n");
    EXPECT_EQ(run({"--diff", a, c}), 1);
    EXPECT_EQ(out, "mode byte: FF (user) -> 69 (dealer, /P)\n");
    // A serial number is any bytes a file holds: none of them reaches the terminal raw.
    // The first nine bytes only: the tenth ("0") and the NUL after it stay.
    std::memcpy(SERIAL, "AB\x1B[2J\\\xE9z", 9);   // NOLINT(bugprone-not-null-terminated-result)
    std::string d = data_file("d.ch");
    EXPECT_EQ(run({"--diff", a, d}), 1);
    // The bytes 1B and E9 are written as hex escapes. The backslash is escaped as well, as \x5C,
    // or a serial number that holds the text \x1B would look the same as one that holds the byte.
    EXPECT_EQ(out, "Serial No.: 1234567890 -> AB\\x1B[2J\\x5C\\xE9z0\n");

    // The right length with the wrong contents, so the refusal comes from the check of the data
    // and not from the size.
    spit(path("bad.ch"), std::string(402, '\0'));
    EXPECT_EQ(run({"--diff", a, path("none.ch")}), 2);
    EXPECT_EQ(err, "kt58: " + path("none.ch") + ": no such file\n");
    EXPECT_EQ(run({"--diff", path("bad.ch"), a}), 2);
    EXPECT_EQ(err, "kt58: " + path("bad.ch") + ": the data is corrupt (a checksum or the header is wrong)\n");
    EXPECT_EQ(run({"--diff", a}), 2);   // a wrong command line is trouble too
    EXPECT_EQ(out, "");
}

TEST_F(BatchData, PrintWritesTheListingToTheFileOrThePrinter)
{
    // The listing shows the name of the data file, so the file has to be called noname.ch to match
    // the stored pages.
    std::string file = data_file("noname.ch");
    const std::string listing = listing_fixture("settings/page1_default.prn") + listing_fixture("channel/page2_default.prn");
    EXPECT_EQ(run({"--print", file, "--output", path("out.prn")}), 0) << err;
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(slurp(path("out.prn")), listing);
    EXPECT_EQ(run({"--print", file, "--output=" + path("out.prn")}), 0) << err;
    EXPECT_EQ(slurp(path("out.prn")), listing);   // replaced, not appended to

    // ENVIRONMENT is not part of the model and run does not reset it: the printer set here stays
    // for the following runs until it is reset below.
    ENVIRONMENT.printer = path("paper.prn");   // a plain file as the printer: paper
    EXPECT_EQ(run({"--print", file}), 0) << err;
    EXPECT_EQ(run({"--print", file}), 0) << err;
    // A printer is appended to, as paper is, while a file given with --output is replaced: two
    // runs leave two listings here.
    EXPECT_EQ(slurp(path("paper.prn")), listing + listing);

    ENVIRONMENT.printer = path("no/such/printer");
    EXPECT_EQ(run({"--print", file}), 1);
    EXPECT_EQ(err, "kt58: " + path("no/such/printer") + ": the printer is not ready\n");
    ENVIRONMENT.printer.reset();

    EXPECT_EQ(run({"--print", file, "--output", path("no/out.prn")}), 1);
    EXPECT_EQ(err, "kt58: " + path("no/out.prn") + ": no such directory\n");
    EXPECT_EQ(run({"--print", file, "--output", dir}), 1);
    EXPECT_EQ(err, "kt58: " + dir + ": a directory: give the name of a file in it\n");
    EXPECT_EQ(run({"--print", file, "--output", "/dev/null"}), 1);
    EXPECT_EQ(err, "kt58: /dev/null: not a plain file (devices and pipes are not written)\n");
    // The data file is read before the output is created, so a wrong input name leaves no empty
    // listing behind.
    EXPECT_EQ(run({"--print", path("none.ch"), "--output", path("never.prn")}), 1);
    EXPECT_EQ(err, "kt58: " + path("none.ch") + ": no such file\n");
    EXPECT_FALSE(fs_file_exists(path("never.prn")));
}

// "-" wherever a file is read or written: standard input, standard output, and both for the
// data file of the import.
TEST_F(BatchData, ADashIsStandardInputOrOutput)
{
    std::string file = data_file("site.ch");
    const std::string bytes = slurp(file);
    // Both frequencies move, so changed.ch is exactly what importing the table below into site.ch
    // must give.
    CHDATA[0].rxf = CHDATA[0].txf = 451000000;
    std::string changed = data_file("changed.ch");
    const std::string csv = "chno,rxf,txf\r\n01,451,451\r\n";
    spit(path("site.csv"), csv);
    // The expected outputs come from runs on named files. The cases below then check that a dash
    // changes where the bytes come from or go to, and nothing else.
    ASSERT_EQ(run({"--hexdump", file}), 0);
    const std::string dump = out;
    ASSERT_EQ(run({"--export-csv", file}), 0);
    const std::string table = out;
    spit(path("noname.ch"), bytes);   // the name the listing gives standard input, as the editor's default
    ASSERT_EQ(run({"--print", path("noname.ch"), "--output", path("site.prn")}), 0);
    const std::string listing = slurp(path("site.prn"));

    struct Case { std::vector<std::string> args; std::string input; int status; std::string out; };
    // Each case gets the unchanged site.ch on standard input. In the last one the dash is both
    // ends: the data file is read from standard input and the new one goes to standard output,
    // while site.csv is read by name.
    const Case cases[] = {
        {{"--hexdump", "-"}, bytes, 0, dump},
        {{"--export-csv", "-"}, bytes, 0, table},
        {{"--diff", "-", file}, bytes, 0, ""},
        {{"--diff", changed, "-"}, bytes, 1, "channel 01 rxf: 451.00000 -> 450.00000\nchannel 01 txf: 451.00000 -> 450.00000\n"},
        {{"--print", "-", "--output", "-"}, bytes, 0, listing},
        {{"--import-csv", path("site.csv"), "-"}, bytes, 0, slurp(changed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        EXPECT_EQ(run(c.args, c.input), c.status);
        EXPECT_EQ(err, "");
        EXPECT_EQ(out, c.out);
    }
    // Here the table is on standard input and site.ch is rewritten on disk. It has to follow the
    // loop, whose --diff case still reads site.ch as it was.
    EXPECT_EQ(run({"--import-csv", "-", file}, csv), 0) << err;
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(slurp(file), slurp(changed));

    // A pipe carries no length: a table cut inside a row is refused, not read as a shorter value.
    EXPECT_EQ(run({"--import-csv", "-", changed}, "chno,rxf\r\n01,451.12"), 1);
    EXPECT_EQ(err, "kt58: standard input: line 2: cut off inside the row (no line end after it)\n");
    // One byte too many. For standard input the message says "more", where a file opened by name
    // is reported with its size.
    EXPECT_EQ(run({"--hexdump", "-"}, bytes + "x"), 1);
    EXPECT_EQ(err, "kt58: standard input: not a data file: a data file is exactly 402 bytes, this one has more\n");
    for (const std::vector<std::string>& twice : {std::vector<std::string>{"--diff", "-", "-"}, {"--import-csv", "-", "-"}}) {
        // A mistake in the command line, so the status is 2 for the import too, whose other errors
        // give 1.
        EXPECT_EQ(run(twice, bytes), 2);
        EXPECT_EQ(err, "kt58: '-' named twice: standard input can be read once\nTry 'kt58 --help' for more information.\n");
    }
}

// Through a symbolic link, a hard link or the same name, an output that is one of the inputs
// would be gone, or half written, before it is read.
TEST_F(BatchData, AnOutputThatIsAnInputIsRefusedAndNothingIsWritten)
{
    std::string file = data_file("s.ch");
    std::string csv = path("s.csv");
    spit(csv, "chno,rxf\r\n01,451\r\n");
    // The target is relative and is resolved from the directory of the link, so it works whatever
    // the current directory of the test is.
    ASSERT_EQ(symlink("s.ch", path("link.ch").c_str()), 0);
    // A hard link is a second name of the same file with no path leading from one to the other.
    // Comparing names, even after following links, would miss it.
    ASSERT_EQ(link(file.c_str(), path("hard.ch").c_str()), 0);
    ASSERT_EQ(symlink("s.csv", path("link.csv").c_str()), 0);
    ASSERT_EQ(link(csv.c_str(), path("hard.csv").c_str()), 0);
    const std::string data = slurp(file), table = slurp(csv);
    struct Case { std::vector<std::string> args; std::string output; };
    // An import normally rewrites its own data file, and that is allowed; refused is an output
    // that is the table. The message is "is also the input" and not "not a data file", so this
    // check comes before the contents are judged.
    const Case cases[] = {
        {{"--print", file, "--output", file}, file},
        {{"--print", file, "--output", path("link.ch")}, path("link.ch")},
        {{"--print", path("hard.ch"), "--output", file}, file},
        {{"--import-csv", csv, path("hard.csv")}, path("hard.csv")},
        {{"--import-csv", path("link.csv"), csv}, csv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "kt58: " + c.output + ": is also the input\n");
    }
    ENVIRONMENT.printer = path("link.ch");   // a printer that is a file is appended to
    EXPECT_EQ(run({"--print", path("hard.ch")}), 1);
    ENVIRONMENT.printer.reset();
    EXPECT_EQ(err, "kt58: " + path("link.ch") + ": is also the input\n");

    // Standard output appending to the input, standard input read from the output.
    std::FILE* appending = std::fopen(file.c_str(), "ab");
    EXPECT_EQ(run_on({"--hexdump", path("link.ch")}, stdin, appending), 1);
    std::fclose(appending);
    EXPECT_EQ(err, "kt58: standard output: is also the input " + path("link.ch") + "\n");
    std::FILE* reading = std::fopen(file.c_str(), "rb");
    EXPECT_EQ(run_on({"--print", "-", "--output", path("hard.ch")}, reading, stdout), 1);
    std::fclose(reading);
    EXPECT_EQ(err, "kt58: " + path("hard.ch") + ": is also the input\n");
    // The data file "-" of an import, read from the file and appended to it again.
    reading = std::fopen(file.c_str(), "rb");
    appending = std::fopen(path("link.ch").c_str(), "ab");
    // Both ends are streams without a name, so the command can only find out from the open files
    // themselves that they are one file.
    EXPECT_EQ(run_on({"--import-csv", csv, "-"}, reading, appending), 1);
    std::fclose(reading);
    std::fclose(appending);
    EXPECT_EQ(err, "kt58: standard output: is also the input standard input\n");

    // Checked once after all the refusals: a single byte written by any of the runs above would
    // show here.
    EXPECT_EQ(slurp(file), data);
    EXPECT_EQ(slurp(csv), table);
}

// The export is imported back unchanged. The inode would show that the file was replaced by a new
// one, the modification time that it was written in place.
TEST_F(BatchData, AWriteThatChangesNothingLeavesTheFileUntouched)
{
    CHDATA[0].rxf = 451000000;
    std::string file = data_file("site.ch");
    ASSERT_EQ(run({"--export-csv", file}), 0);
    spit(path("site.csv"), out);
    expect_untouched({"--import-csv", path("site.csv"), file}, file);
}

TEST_F(BatchData, TheChirpLayoutGoesOutByItsOptionAndComesInByItsHeader)
{
    CHDATA[1].erased = 0;
    // The two frequencies lie 5 MHz apart, which gives the Duplex and Offset columns of this
    // layout something to carry.
    CHDATA[1].rxf = 460012500;
    CHDATA[1].txf = 465012500;
    CHDATA[1].cenc = 1;
    std::string expected = chirp_export_channels();
    std::string file = data_file("site.ch");
    const std::string bytes = slurp(file);
    EXPECT_EQ(run({"--export-csv", "--format", "chirp", file}), 0) << err;
    EXPECT_EQ(out, expected);
    spit(path("site.csv"), out);
    // The import gets no --format: the heading line alone tells the layout. An untouched file
    // shows that every value came back as it went out.
    expect_untouched({"--import-csv", path("site.csv"), file}, file);

    // The row for channel 3 is valid and stands before the bad one. It must not be saved either,
    // which the comparison with the old bytes checks.
    spit(path("plan.csv"), "Location,Frequency,Duplex,Offset,Mode\r\n3,451.000000,,0,FM\r\n2,451.0125,,0,DV\r\n");
    EXPECT_EQ(run({"--import-csv", path("plan.csv"), file}), 1);
    EXPECT_EQ(err, "kt58: " + path("plan.csv") + ": line 3, column Mode: \"DV\" is not a mode of the radio: FM (wide) or "
                   "NFM (narrow)\n");
    EXPECT_EQ(slurp(file), bytes);

    // An unknown format, or --format with an import, is an error of the command line: status 2 and
    // the hint at --help, where a bad table gives 1.
    EXPECT_EQ(run({"--export-csv", "--format=xml", file}), 2);
    EXPECT_EQ(err, "kt58: unknown format 'xml' (kt58 or chirp)\nTry 'kt58 --help' for more information.\n");
    EXPECT_EQ(run({"--import-csv", "--format=chirp", path("plan.csv"), file}), 2);
    EXPECT_EQ(err, "kt58: option '--format' does not apply to '--import-csv'\nTry 'kt58 --help' for more information.\n");
}

// The reason of a failed save as the system gives it, not only that the file cannot be written.
TEST_F(BatchData, AFailedSaveSaysWhyInTheSystemsWords)
{
    std::string file = data_file("site.ch");
    const std::string before = slurp(file);
    spit(path("new.csv"), "chno,rxf\r\n01,451\r\n");
    struct Case { Fault op; int error; const char* words; };
    const Case cases[] = {
        {Fault::write, ENOSPC, "No space left on device"},
        {Fault::write, EDQUOT, "Disk quota exceeded"},
        {Fault::fsync, EIO, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // Without a count the first call of this kind fails. A failed fsync counts as much as a
        // failed write, since the data may not have reached the disk.
        fail_next(c.op, c.error);
        EXPECT_EQ(run({"--import-csv", path("new.csv"), file}), 1);
        faults_clear();
        EXPECT_EQ(err, "kt58: " + file + ": cannot be written: " + c.words + "\n");
        // The old contents are still whole, so the save must not touch them before the new data is
        // written and synced.
        EXPECT_EQ(slurp(file), before);
    }
}

}  // namespace

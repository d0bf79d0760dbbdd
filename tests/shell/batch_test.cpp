// The command line of the batch commands: dispatch, usage errors, --help and --version.
#include "shell/batch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "radio/model.h"
#include "shell/shell.h"
#include "tests/shell/batch_fixture.h"

namespace {

TEST(Batch, RequestedOnlyByADoubleDashWord)
{
    struct Case { std::vector<const char*> args; bool batch; };
    const Case cases[] = {
        {{}, false},
        {{"radio.ch", "/P", "-c"}, false},
        {{"--"}, false},                  // ends the options of the editor
        {{"--", "--help"}, false},        // a file named "--help" for the editor
        {{"radio.ch", "--help"}, true},
        {{"--export-csv", "radio.ch"}, true},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("kt58")};
        for (auto a : c.args) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(batch_requested(static_cast<int>(argv.size()), argv.data()), c.batch) << c.args.size();
    }
}

TEST_F(BatchTest, UsageErrorsNameTheProblemAndExitTwo)
{
    struct Case { std::vector<std::string> args; const char* first_line; };
    const Case cases[] = {
        {{"--frobnicate"}, "kt58: unrecognized option '--frobnicate'"},
        {{"--verify"}, "kt58: no command given"},
        {{"radio.ch", "--output"}, "kt58: option '--output' requires an argument"},
        {{"--output=", "radio.ch"}, "kt58: option '--output' requires a file name"},
        {{"--diff", "a.ch"}, "kt58: missing operand after '--diff' (--diff A B)"},
        {{"--hexdump", "a.ch", "b.ch"}, "kt58: extra operand 'b.ch'"},
        {{"--export-csv", "a.ch", "--verify"}, "kt58: option '--verify' does not apply to '--export-csv'"},
        {{"--hexdump", "a.ch", "--output", "x"}, "kt58: option '--output' does not apply to '--hexdump'"},
        {{"--hexdump", "a.ch", "--diff", "b.ch"}, "kt58: only one command at a time: '--hexdump' and '--diff'"},
        {{"--import-csv", "p.csv", "a.ch", "--locations", "1-17"},
         "kt58: --locations 1-17: more than 16 rows, and the radio has 16 channels"},
        {{"--import-csv", "p.csv", "a.ch", "--locations=0-5,3"}, "kt58: --locations 0-5,3: row 3 is named twice"},
        {{"--import-csv", "p.csv", "a.ch", "--locations", "9-2"}, "kt58: --locations 9-2: '9-2' is a range that runs backwards"},
        {{"--import-csv", "p.csv", "a.ch", "--locations", "1,,2"},
         "kt58: --locations 1,,2: '' is not a row number or a range such as 20-35"},
        {{"--import-csv", "p.csv", "a.ch", "--locations"}, "kt58: option '--locations' requires an argument"},
        {{"--import-csv", "p.csv", "a.ch", "--band", "hf"}, "kt58: unknown band 'hf' (uhf or vhf)"},
        {{"--export-csv", "a.ch", "--exact-power"}, "kt58: option '--exact-power' does not apply to '--export-csv'"},
        {{"--hexdump", "a.ch", "--locations=1-4"}, "kt58: option '--locations' does not apply to '--hexdump'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, std::string(c.first_line) + "\nTry 'kt58 --help' for more information.\n");
    }
}

using BatchLine = BatchFilesTest;

TEST_F(BatchLine, AValueOptionGivenTwiceIsRefusedAndWritesNothing)
{
    const std::string file = data_file("site.ch");
    const std::string a = path("a.prn"), b = path("b.prn");
    struct Case { std::vector<std::string> args; const char* option; };
    const Case cases[] = {
        {{"--print", file, "--output", a, "--output", b}, "--output"},
        {{"--print", file, "--output=" + a, "--output=" + a}, "--output"},   // even the same file
        {{"--print", "--output", a, file, "--output=-"}, "--output"},
        {{"--export-csv", "--format=chirp", "--format=chirp", file}, "--format"},
        {{"--export-csv", file, "--format", "kt58", "--format=chirp"}, "--format"},
        {{"--import-csv", "p.csv", file, "--locations", "1", "--locations=2"}, "--locations"},
        {{"--import-csv", "p.csv", file, "--band=uhf", "--band", "uhf"}, "--band"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, std::string("kt58: option '") + c.option + "' given twice\nTry 'kt58 --help' for more information.\n");
        EXPECT_FALSE(fs_name_taken(a) || fs_name_taken(b));
    }
}

TEST_F(BatchTest, HelpListsEveryCommandAndExitsZero)
{
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.rfind("Usage: kt58 [FILE] [/P] [/F] [/C]\n", 0), 0u) << out;
    for (const char* word : {"--help", "--version", "/P", "/F", "/C", "KT58_COM1", "KT58_PRN"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
    std::size_t start = 0;
    while (start < out.size()) {   // fits an 80-column terminal without wrapping
        std::size_t end = out.find('\n', start);
        EXPECT_LE(end - start, 79u) << out.substr(start, end - start);
        start = end + 1;
    }
}

TEST_F(BatchTest, HelpAndVersionActWhereTheyStand)
{
    EXPECT_EQ(run({"--version", "--frobnicate"}), 0);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "kt58 (EEPROM DATA EDITOR <KT-58>) 1.11\n");
    EXPECT_EQ(run({"--frobnicate", "--help"}), 2);   // as with getopt, in order
}

TEST_F(BatchTest, VersionNamesTheCopyrightAndTheLicenceOfTheLicenseFile)
{
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out, "kt58 (EEPROM DATA EDITOR <KT-58>) 1.11\n"
                   "Copyright (c) 2026 the kt58 developers\n"
                   "License MIT: the MIT License <https://opensource.org/licenses/MIT>.\n");
    std::ifstream file(KT58_TEST_DIR "/../LICENSE");
    std::string title, blank, copyright;
    std::getline(file, title);
    std::getline(file, blank);
    std::getline(file, copyright);
    EXPECT_EQ(title, "MIT License");
    EXPECT_EQ(copyright, "Copyright (c) 2026 the kt58 developers");
}

// One rule for the editor and every command: "/" or "-" and exactly one letter is an option,
// everything else (after "--" everything) a file name, and "-" standard input.
TEST_F(BatchTest, OneArgumentRuleForTheEditorAndEveryCommand)
{
    const std::string long_path =
        "/tmp/a/very/long/directory/name/that/goes/on/and/on/for/more/than/eighty/characters/radio.ch";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* file;   // what the editor loads and a command reads; nullptr none, "-" standard input
        std::int16_t dealer, factory, com_port;
        const char* second = nullptr;   // a second file: the editor takes the first, a command refuses
    };
    const Case cases[] = {
        {"no arguments", {}, nullptr, 0, 0, 0},
        {"dealer", {"/P"}, nullptr, 1, 0, 0},
        {"factory in lower case is dealer too", {"-f"}, nullptr, 1, 1, 0},
        {"com2 with a hyphen", {"-c"}, nullptr, 0, 0, 1},
        {"other letters are ignored, not file names", {"/x", "-Q"}, nullptr, 0, 0, 0},
        {"an absolute path is a file", {"/home/x.ch", "-P"}, "/home/x.ch", 1, 0, 0},
        {"so is one in the root", {"/x.ch"}, "/x.ch", 0, 0, 0},
        {"an option is one letter, more is a file name", {"/Pxyz"}, "/Pxyz", 0, 0, 0},
        {"a name that begins with a hyphen", {"-x.ch"}, "-x.ch", 0, 0, 0},
        {"after -- an option is a file name", {"--", "/P"}, "/P", 0, 0, 0},
        {"before -- an option is one", {"/C", "--", "-x"}, "-x", 0, 0, 1},
        {"- is standard input", {"-"}, "-", 0, 0, 0},
        {"also after --", {"--", "-"}, "-", 0, 0, 0},
        {"a long path is kept whole", {long_path}, long_path.c_str(), 0, 0, 0},
        {"the first file name wins", {"a.ch", "/P", "b.ch"}, "a.ch", 1, 0, 0, "b.ch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        EDITNAME = DEFAULT_NAME;
        std::vector<char*> argv{const_cast<char*>("kt58")};
        for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        const bool standard_input = c.file && std::string(c.file) == "-";
        EXPECT_EQ(batch_requested(static_cast<int>(argv.size()), argv.data()), false);
        EXPECT_EQ(parse_options(static_cast<int>(argv.size()), argv.data()), !standard_input);
        if (!standard_input) {
            EXPECT_EQ(EDITNAME, c.file ? c.file : DEFAULT_NAME);
        }
        EXPECT_EQ(DEALER * 10 + FACTORY, c.dealer * 10 + c.factory);
        EXPECT_EQ(COM_PORT, c.com_port);

        for (const std::string command : {"--hexdump", "--export-csv", "--print", "--write-radio"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> args{command};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const int status = run(args);
            EXPECT_EQ(DEALER * 10 + FACTORY, c.dealer * 10 + c.factory);
            EXPECT_EQ(COM_PORT, c.com_port);
            if (!c.file) {
                EXPECT_EQ(status, 2);
                EXPECT_EQ(err.rfind("kt58: missing operand after '" + command + "'", 0), 0u) << err;
            } else if (c.second) {
                EXPECT_EQ(status, 2);
                EXPECT_EQ(err.rfind(std::string("kt58: extra operand '") + c.second + "'\n", 0), 0u) << err;
            } else if (standard_input) {
                EXPECT_EQ(status, 1);
                EXPECT_EQ(err, "kt58: standard input: not a data file: a data file is exactly 402 bytes, this one has 0\n");
            } else {
                EXPECT_EQ(status, 1);
                EXPECT_EQ(err, std::string("kt58: ") + c.file + ": no such file\n");
            }
        }
    }
}

TEST_F(BatchTest, ADoubleDashEndsTheCommandsAndFlags)
{
    // "--verify" after "--" is a file name: one operand too many for --hexdump, not a flag.
    EXPECT_EQ(run({"--hexdump", "a.ch", "--", "--verify"}), 2);
    EXPECT_EQ(err, "kt58: extra operand '--verify'\nTry 'kt58 --help' for more information.\n");
    EXPECT_EQ(run({"--hexdump", "--", "/P"}), 1);   // a file named /P, which is not there
    EXPECT_EQ(err, "kt58: /P: no such file\n");
    EXPECT_EQ(DEALER, 0);
}

TEST_F(BatchTest, EditorOptionsApplyAndAreNoOperands)
{
    EXPECT_EQ(run({"/C", "-p", "--version"}), 0);
    EXPECT_EQ(COM_PORT, 1);
    EXPECT_EQ(DEALER, 1);
    EXPECT_EQ(FACTORY, 0);
}

}  // namespace

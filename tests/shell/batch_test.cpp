// The command line of the batch commands: dispatch, usage errors, --help and --version.
#include "shell/batch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "radio/model.h"
#include "tests/shell/batch_fixture.h"

namespace {

TEST(Batch, RequestedOnlyByADoubleDashWord)
{
    struct Case { std::vector<const char*> args; bool batch; };
    const Case cases[] = {
        {{}, false},
        {{"radio.ch", "/P", "-c"}, false},
        {{"--"}, false},                  // the editor ignores it like any other option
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, std::string(c.first_line) + "\nTry 'kt58 --help' for more information.\n");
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
    EXPECT_EQ(out, "kt58 (EEPROM DATA EDITOR <KT-58>) 1.11\n");
    EXPECT_EQ(run({"--frobnicate", "--help"}), 2);   // as with getopt, in order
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

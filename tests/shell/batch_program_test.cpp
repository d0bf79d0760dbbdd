// --program-radio against a radio on the fake serial device: each port's child process reads,
// writes, reads back and logs; the parent's lines, table, exit status and the log line. The
// radios on real ptys (several at once, their images afterwards) are tests/e2e/test_fleet.py.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/fs.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "standins/standins.h"
#include "tests/link/fake_radio.h"
#include "tests/shell/batch_fixture.h"

namespace {

class BatchProgram : public BatchFilesTest {
protected:
    FakeRadio radio;
    std::string plan, log;

    void SetUp() override
    {
        BatchFilesTest::SetUp();
        ENVIRONMENT.link_timing = "tolerant";
        ENVIRONMENT.backup_dir = path("backups");
        log = path("programming.log");
        ENVIRONMENT.program_log = log;
        // The radio: calibrated on its bench, with a serial number of its own.
        std::strcpy(SERIAL, "RB-0042");
        SQTHI[0] = 61;
        std::uint8_t image[CLONE_SIZE] = {};
        encode_clone(image, 1);
        radio.answer_with(image);
        reset_model();
        CHDATA[1].erased = 0;
        CHDATA[1].rxf = CHDATA[1].txf = 460125000;
        plan = data_file("plan.ch");
    }

    void TearDown() override
    {
        for (auto* field : {&ENVIRONMENT.link_timing, &ENVIRONMENT.backup_dir, &ENVIRONMENT.program_log}) field->reset();
        BatchFilesTest::TearDown();
    }

    std::vector<std::string> log_lines() const
    {
        std::vector<std::string> lines;
        std::string text = slurp(log);
        for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
            lines.push_back(text.substr(0, end));
        return lines;
    }

    std::size_t backups() const
    {
        std::vector<FsEntry> kept;
        if (fs_list_dir(path("backups"), kept) != FsError::ok) return 0;
        std::size_t files = 0;
        for (const auto& e : kept) files += e.attr & FS_ATTR_DIRECTORY ? 0 : 1;
        return files;
    }
    // The path of the one backup kept (the last listed where there are more).
    std::string backup_path() const
    {
        std::vector<FsEntry> kept;
        fs_list_dir(path("backups"), kept);
        std::string backup;
        for (const auto& e : kept)
            if (!(e.attr & FS_ATTR_DIRECTORY)) backup = path("backups") + "/" + e.name;
        return backup;
    }
};

// A log line's fields: the time ("2026-12-24T17:58:22+0100"), then device, serial number, plan,
// checksum and result, apart by tabs; empty when the line is not of that form.
std::vector<std::string> log_fields(const std::string& line)
{
    std::vector<std::string> f;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        f.push_back(line.substr(from, tab - from));
    f.push_back(line.substr(from));
    const std::string digits = "dddd-dd-ddTdd:dd:dd+dddd";
    bool time = f[0].size() == digits.size();
    for (std::size_t k = 0; time && k < digits.size(); ++k)
        time = digits[k] == 'd' ? std::isdigit(static_cast<unsigned char>(f[0][k])) != 0
                                : f[0][k] == digits[k] || (digits[k] == '+' && f[0][k] == '-');
    if (!time || f.size() != 6) return {};
    return f;
}

TEST_F(BatchProgram, AProgrammedRadioIsShownStepByStepTabledAndLogged)
{
    EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a", "/P"}), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out,
              "/dev/fake-a: reading\n"
              "/dev/fake-a: serial number RB-0042\n"
              "/dev/fake-a: writing\n"
              "/dev/fake-a: storing\n"
              "/dev/fake-a: reading back\n"
              "/dev/fake-a: programmed\n"
              "DEVICE       SERIAL   RESULT       SECONDS\n"
              "/dev/fake-a  RB-0042  programmed   0.0\n");
    const std::vector<std::string> lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> m = log_fields(lines[0]);
    ASSERT_FALSE(m.empty()) << lines[0];
    EXPECT_EQ(m[1], "/dev/fake-a");
    EXPECT_EQ(m[2], "RB-0042");
    EXPECT_EQ(m[3], plan);
    EXPECT_EQ(m[5], "programmed");
    // The checksum is that of the image sent: the plan with the radio's own, in dealer mode.
    reset_model();
    CHDATA[1].erased = 0;
    CHDATA[1].rxf = CHDATA[1].txf = 460125000;
    std::strcpy(SERIAL, "RB-0042");
    SQTHI[0] = 61;
    DEALER = 1;
    std::uint8_t sent[CLONE_SIZE] = {};
    encode_clone(sent, 1);
    char sum[4];
    std::snprintf(sum, sizeof sum, "%02X", sent[IMG_SUM1]);
    EXPECT_EQ(m[4], sum);
    EXPECT_EQ(backups(), 2u) << "the read before the write and the read-back";

    // A plan from standard input is named so: "-" is what the log writes for a field it lacks.
    EXPECT_EQ(run({"--program-radio", "-", "--port", "/dev/fake-a", "/P"}, slurp(plan)), 0) << err;
    ASSERT_EQ(log_lines().size(), 2u);
    EXPECT_EQ(log_fields(log_lines()[1]).at(3), "standard input");
}

TEST_F(BatchProgram, ARadioThatStopsAnsweringMidWriteFailsWithItsBackupKept)
{
    radio.sim.faults.echo_limit = 100;
    EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a", "--port", "/dev/fake-a"}), 1);
    const std::vector<std::string> lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> m = log_fields(lines[0]);
    ASSERT_FALSE(m.empty()) << lines[0];
    ASSERT_EQ(backups(), 1u);
    const std::string backup = backup_path();
    const std::string failure = "failed: writing: the radio stopped answering after 99 of 353 bytes; it got only "
                                "part of the image; what it held before is kept in " + backup;
    EXPECT_EQ(m[5], failure);
    EXPECT_EQ(m[2], "RB-0042");
    // The same port named twice is not opened twice: it fails on its own.
    m = log_fields(lines[1]);
    ASSERT_FALSE(m.empty()) << lines[1];
    EXPECT_EQ(m[5], "failed: the port is given twice");
    EXPECT_NE(out.find("\n\n/dev/fake-a: " + failure + "\ntry: KT58_COM1=/dev/fake-a kt58 --check-link\n"
                       "/dev/fake-a: failed: the port is given twice\n"),
              std::string::npos) << out;
}

// A backup directory with a tab and a line feed in its name, and a radio whose serial number holds
// control characters: the port's result comes through whole, the log keeps one line of six fields,
// and the terminal gets every name escaped.
TEST_F(BatchProgram, OutsideBytesReachTheParentWholeAndTheTerminalEscaped)
{
    const std::string backups = path("back\tups\nhere");
    ENVIRONMENT.backup_dir = backups;
    reset_model();
    std::strcpy(SERIAL, "R\t\x1b[2J");
    std::uint8_t image[CLONE_SIZE] = {};
    encode_clone(image, 1);
    radio.answer_with(image);
    radio.sim.faults.echo_limit = 100;
    const std::string port = "/dev/fake\x1b]0;PWN\x07";
    EXPECT_EQ(run({"--program-radio", plan, "--port", port}), 1);
    std::vector<FsEntry> kept;
    ASSERT_EQ(fs_list_dir(backups, kept), FsError::ok);
    std::string backup;
    for (const auto& e : kept)
        if (!(e.attr & FS_ATTR_DIRECTORY)) backup = backups + "/" + e.name;
    ASSERT_FALSE(backup.empty());
    const std::string failure = "failed: writing: the radio stopped answering after 99 of 353 bytes; it got only "
                                "part of the image; what it held before is kept in " + backup;
    const std::vector<std::string> lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> m = log_fields(lines[0]);
    ASSERT_FALSE(m.empty()) << lines[0];
    EXPECT_EQ(m[1], escaped_bytes(port));
    EXPECT_EQ(m[2], "R\\x09\\x1B[2J");
    EXPECT_EQ(m[5], escaped_bytes(failure));
    EXPECT_NE(out.find(escaped_bytes(port) + ": " + escaped_bytes(failure) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(escaped_bytes(port) + ": serial number R\\x09\\x1B[2J\n"), std::string::npos) << out;
    for (char ch : out) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << static_cast<int>(ch);
}

// In a long table the ports to look at again come first, in the order given.
TEST_F(BatchProgram, TheTableListsThePortsNotProgrammedFirst)
{
    EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a", "--port", "/dev/fake-b", "--port", "/dev/fake-a"}), 1);
    const std::size_t table = out.find("DEVICE ");
    ASSERT_NE(table, std::string::npos) << out;
    EXPECT_EQ(out.substr(table, out.find("\n\n") - table),
              "DEVICE       SERIAL   RESULT       SECONDS\n"
              "/dev/fake-a  -        failed       0.0\n"
              "/dev/fake-a  RB-0042  programmed   0.0\n"
              "/dev/fake-b  RB-0042  programmed   0.0") << out;
}

TEST_F(BatchProgram, NothingIsSentWhenThePlanCannotBeUsed)
{
    std::string bytes = slurp(plan);
    bytes[IMG_SUM1] = static_cast<char>(bytes[IMG_SUM1] + 1);
    spit(path("bad.ch"), bytes);
    EXPECT_EQ(run({"--program-radio", path("bad.ch"), "--port", "/dev/fake-a"}), 1);
    EXPECT_EQ(err, "kt58: " + path("bad.ch") + ": the data is corrupt (a checksum or the header is wrong)\n");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs_file_exists(log));

    // A log that is the plan, under another name: each line appended would spoil the plan.
    ASSERT_EQ(link(plan.c_str(), path("plan.log").c_str()), 0);
    ENVIRONMENT.program_log = path("plan.log");
    const std::string before = slurp(plan);
    EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a"}), 1);
    EXPECT_EQ(err, "kt58: " + path("plan.log") + ": is also the input\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(slurp(plan), before);
    EXPECT_EQ(backups(), 0u) << "no radio was read";
}

TEST_F(BatchProgram, TheLogCanBeTurnedOffAndAFailingLogIsReported)
{
    ENVIRONMENT.program_log = "";
    EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a"}), 0) << err;
    EXPECT_FALSE(fs_file_exists(log));
    // A log that goes while the radio is programmed (a directory takes its place): the radio is
    // programmed, and the lost line is said at the end.
    ENVIRONMENT.program_log = log;
    radio.on_receive = [this](long count) {
        if (count != 100) return;
        std::remove(log.c_str());
        fs_make_dir(log);
    };
    EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a"}), 1);
    EXPECT_EQ(err, "kt58: " + log + ": the programming log cannot be written: Is a directory\n");
    EXPECT_NE(out.find("/dev/fake-a  RB-0042  programmed"), std::string::npos) << "the radio itself is programmed";
}

// No radio is programmed without its record: a log that cannot be opened or written refuses the
// whole command before any radio is read.
TEST_F(BatchProgram, ALogThatCannotBeWrittenStopsEverythingFirst)
{
    ASSERT_EQ(fs_make_dir(path("a-directory")), FsError::ok);
    struct Case {
        const char* what;
        std::string log;
        int write_fault;   // errno of the first write through the fault hook, 0 for none
        const char* reason;
    };
    const Case cases[] = {
        {"a directory in its place", path("a-directory"), 0, "Is a directory"},
        {"in a missing directory", path("no-such-dir/programming.log"), 0, "No such file or directory"},
        {"a write fault", log, EIO, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ENVIRONMENT.program_log = c.log;
        if (c.write_fault) fail_next(Fault::write, c.write_fault);
        EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a", "--port", "/dev/fake-b"}), 1);
        EXPECT_EQ(err, "kt58: " + c.log + ": the programming log cannot be written: " + c.reason + "\n");
        EXPECT_EQ(out, "");
        EXPECT_EQ(backups(), 0u) << "no radio was read";
        EXPECT_EQ(slurp(log), "");
        faults_clear();
    }
}

// The names are files here (the fake device answers any name): the same file under a link and
// under a path through ".." is one port.
TEST_F(BatchProgram, OnePortUnderTwoNamesIsGivenTwice)
{
    const std::string port = path("port");
    spit(port, "");
    ASSERT_EQ(symlink(port.c_str(), path("port-link").c_str()), 0);
    ASSERT_EQ(fs_make_dir(path("sub")), FsError::ok);
    const std::vector<std::string> names = {port, path("port-link"), path("sub/../port")};
    EXPECT_EQ(run({"--program-radio", plan, "--port", names[0], "--port", names[1], "--port", names[2]}), 1);
    const std::vector<std::string> lines = log_lines();
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> results;
    results.reserve(lines.size());
    for (const auto& line : lines) results.push_back(log_fields(line).at(1) + " " + log_fields(line).at(5));
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{port + " programmed", names[1] + " failed: the port is given twice, first as " + port,
                                                 names[2] + " failed: the port is given twice, first as " + port}));
    EXPECT_EQ(backups(), 2u) << "one radio read, written and read back, once";
}

// A port's process killed while it writes (by the user, or a crash) says nothing more; the parent
// still knows where the radio's old data was kept.
TEST_F(BatchProgram, AKilledPortIsReportedWithItsBackup)
{
    radio.on_receive = [](long count) {
        if (count == 100) raise(SIGKILL);   // in the port's process, in the middle of the write
    };
    EXPECT_EQ(run({"--program-radio", plan, "--port", "/dev/fake-a"}), 1);
    ASSERT_EQ(backups(), 1u);
    const std::string backup = backup_path();
    const std::string result = "failed: the port's process ended without a result while writing; it may hold part of the image; what it held before "
                               "is kept in " + backup;
    EXPECT_NE(out.find("\n\n/dev/fake-a: " + result + "\n"), std::string::npos) << out;
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_fields(log_lines()[0]).at(5), result);
}

// The radio is programmed and logged all the same; only the table is lost, and that is said.
TEST_F(BatchProgram, AFullStandardOutputIsAFailure)
{
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(run_on({"--program-radio", plan, "--port", "/dev/fake-a"}, stdin, full), 1);
    std::fclose(full);
    EXPECT_EQ(err, "kt58: standard output: write error: No space left on device\n");
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_fields(log_lines()[0]).at(5), "programmed");
}

TEST_F(BatchProgram, PortAndPlanBelongToTheirCommands)
{
    struct Case {
        std::vector<std::string> args;
        const char* first_line;
    };
    const Case cases[] = {
        {{"--program-radio"}, "kt58: missing operand after '--program-radio' (--program-radio PLAN)"},
        {{"--program-radio", "p.ch", "--port"}, "kt58: option '--port' requires an argument"},
        {{"--read-radio", "out.ch", "--port", "/dev/ttyUSB0"}, "kt58: option '--port' does not apply to '--read-radio'"},
        {{"--hexdump", "a.ch", "--plan"}, "kt58: option '--plan' does not apply to '--hexdump'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, std::string(c.first_line) + "\nTry 'kt58 --help' for more information.\n");
    }
    // An empty name is a script's unset variable: refused in one line, as an empty KT58_COM1.
    for (const char* empty : {"--port=", ""}) {
        SCOPED_TRACE(empty);
        std::vector<std::string> args{"--program-radio", plan, "--port", "/dev/fake-a"};
        if (*empty) args.push_back(empty);
        else args.insert(args.end(), {"--port", ""});
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "kt58: --port is empty: name a device\n");
        EXPECT_EQ(radio.sim.received.size(), 0u);
    }
}

}  // namespace

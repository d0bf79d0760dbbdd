// Names from outside (file names, port names, options, the device variable) through every command
// that prints one: each reaches the output escaped, so that no control sequence of a hostile name
// can clear the screen, set the window title or break a line of a report.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "radio/escape.h"
#include "tests/link/fake_radio.h"
#include "tests/shell/batch_fixture.h"
#include "platform/environment.h"

namespace {

// Nothing but printable ASCII and line ends.
bool harmless(const std::string& text)
{
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c != '\n' && (c < 0x20 || c >= 0x7F)) return false;
    }
    return true;
}

class BatchNames : public BatchFilesTest {
protected:
    FakeRadio radio;
    std::string good;

    void SetUp() override
    {
        BatchFilesTest::SetUp();
        ENVIRONMENT.backup_dir = "";
        ENVIRONMENT.program_log = "";
        // No port opens: every radio command fails naming its port.
        radio.open_error = ENOENT;
        good = data_file("good.ch");
    }

    void TearDown() override
    {
        for (auto* field : {&ENVIRONMENT.backup_dir, &ENVIRONMENT.program_log, &ENVIRONMENT.com[0]}) field->reset();
        BatchFilesTest::TearDown();
    }
};

TEST_F(BatchNames, EveryCommandPrintsAHostileNameEscaped)
{
    const std::vector<std::string> hostile = {
        "nope\x1b]0;PWN\x07.ch", "\x1b[2J\x1b[H.ch", "tab\there.ch", "line\nfeed.ch", "back\\slash.ch", "caf\xc3\xa9.ch",
    };
    struct Case {
        const char* command;
        // The command line for a name; `file` is the name as a path in the test's directory.
        std::function<std::vector<std::string>(const std::string& name, const std::string& file)> args;
        bool name_is_path;   // the message names the path, not the bare name
    };
    const Case cases[] = {
        {"--hexdump", [](auto&, auto& f) { return std::vector<std::string>{"--hexdump", f}; }, true},
        {"--export-csv", [](auto&, auto& f) { return std::vector<std::string>{"--export-csv", f}; }, true},
        {"--import-csv", [&](auto&, auto& f) { return std::vector<std::string>{"--import-csv", f, good}; }, true},
        {"--print", [](auto&, auto& f) { return std::vector<std::string>{"--print", f, "--output", "-"}; }, true},
        {"--diff", [&](auto&, auto& f) { return std::vector<std::string>{"--diff", good, f}; }, true},
        {"--write-radio", [](auto&, auto& f) { return std::vector<std::string>{"--write-radio", f}; }, true},
        {"--read-radio into it", [](auto&, auto& f) { return std::vector<std::string>{"--read-radio", f + "/out.ch"}; }, true},
        {"--program-radio plan", [](auto&, auto& f) { return std::vector<std::string>{"--program-radio", f}; }, true},
        {"--program-radio port", [&](auto& n, auto&) { return std::vector<std::string>{"--program-radio", good, "--port", n}; }, false},
        {"extra operand", [&](auto& n, auto&) { return std::vector<std::string>{"--hexdump", good, n}; }, false},
        {"unknown option", [](auto& n, auto&) { return std::vector<std::string>{"--" + n}; }, false},
        {"unknown format", [&](auto& n, auto&) { return std::vector<std::string>{"--export-csv", good, "--format=" + n}; }, false},
        {"--read-radio port", [&](auto& n, auto&) {
             ENVIRONMENT.com[0] = n;
             return std::vector<std::string>{"--read-radio", path("out.ch")};
         }, false},
        {"--check-link port", [](auto& n, auto&) {
             ENVIRONMENT.com[0] = n;
             return std::vector<std::string>{"--check-link"};
         }, false},
    };
    for (const Case& c : cases) {
        for (const std::string& name : hostile) {
            SCOPED_TRACE(std::string(c.command) + " " + escaped_bytes(name));
            const std::string file = path(name);
            EXPECT_NE(run(c.args(name, file)), 0);
            ENVIRONMENT.com[0].reset();
            EXPECT_TRUE(harmless(out + err)) << escaped_bytes(out + err);
            EXPECT_NE((out + err).find(escaped_bytes(c.name_is_path ? file : name)), std::string::npos) << out << err;
        }
    }
}

}  // namespace

// The exchanges through the real tty code on a pseudo-terminal against tools/radiosim, on the
// real clock: the bytes on the wire, what a read hands on, and the faults a pty can show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../headless.h"
#include "../radio/image_helpers.h"
#include "clone_fixture.h"
#include "link/clone.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/serial.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "radiosim_process.h"
#include "standins/standins.h"
#include "tools/simradio.h"

namespace {

class RadioSimLink : public HeadlessTest {
protected:
    void TearDown() override
    {
        ENVIRONMENT.link_timing.reset();
        HeadlessTest::TearDown();
    }

    void SetUp() override
    {
        HeadlessTest::SetUp();
        clock_use_fake(false);   // the real tty, the real clock
        ENVIRONMENT.link_timing.reset();
    }

    // The model's radio form written: true when every byte went through.
    static bool write_model()
    {
        encode_clone(CLONEBUFF, 1);
        return clone_write_exchange();
    }
};

}  // namespace

TEST_F(RadioSimLink, WriteSendsExactlyTheRadioForm)
{
    RadioSim sim({});
    CHDATA[2].erased = 0;
    CHDATA[2].rxf = 470'000'000;
    const Image expected = slice(encode_image(1), 0, CLONE_RADIO_SIZE);
    ASSERT_TRUE(write_model());
    EXPECT_EQ(sim.dump_of(CLONE_RADIO_SIZE), expected);
    // radiosim keeps what it received as a data file the editor can load.
    Image saved;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((saved = sim.saved()).size() < std::size_t(CLONE_SIZE) && std::chrono::steady_clock::now() < until) usleep(5000);
    ASSERT_EQ(saved.size(), std::size_t(CLONE_SIZE));
    EXPECT_EQ(slice(saved, 0, CLONE_RADIO_SIZE), expected);
    EXPECT_EQ(decode_clone(saved.data(), 0), 0);
    EXPECT_EQ(CHDATA[2].rxf, 470'000'000);
}

TEST_F(RadioSimLink, WriteFaults)
{
    struct Case {
        std::vector<std::string> options;
        std::size_t bytes_sent;
    };
    const Case cases[] = {
        {{"--echo-stop", "0"}, 1},
        {{"--echo-stop", "100"}, 101},
        {{"--hangup-after", "150"}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0]);
        RadioSim sim(c.options);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(write_model());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
        EXPECT_EQ(sim.dump_of(c.bytes_sent).size(), c.bytes_sent);
    }
}

TEST_F(RadioSimLink, ReadFaults)
{
    // "link": the exchange failed; else it came whole, and "ok" or the fault of the image.
    struct Case {
        std::vector<std::string> options;
        const char* result;
        const char* timing;
    };
    const Case cases[] = {
        {{"--no-request-echo"}, "link", ""},
        {{"--late-echo", "60"}, "link", "exact"},   // past the first tick boundary, wherever it falls
        {{"--late-echo", "60"}, "ok", ""},
        {{"--late-echo", "60"}, "ok", "tolerant"},
        {{"--data-stop", "176"}, "link", ""},
        {{"--hangup-after", "1"}, "link", ""},
        {{"--bad-checksum"}, "checksum 1", ""},
        {{"--bad-header"}, "first byte", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.timing);
        ENVIRONMENT.link_timing = c.timing;
        RadioSim sim(c.options);
        const ModelSnapshot before = capture_model();
        std::string result = "link";
        if (clone_read_exchange()) {
            const char* fault = image_fault(CLONEBUFF, 1);
            result = fault ? fault : "ok";
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(model_changes(before), "");
    }
}

TEST_F(RadioSimLink, AnAdaptersRoundTripFailsOnlyTheExactWrite)
{
    // 1 ms more per echo, the least a USB adapter adds: 353 round trips no longer fit in the
    // second that exact timing gives the whole write.
    RadioSim sim({"--line-rate", "--echo-delay", "1"});
    CHDATA[4].erased = 0;
    const Image expected = slice(encode_image(1), 0, CLONE_RADIO_SIZE);
    encode_clone(CLONEBUFF, 1);
    ASSERT_TRUE(clone_write_exchange());
    EXPECT_EQ(sim.dump_of(CLONE_RADIO_SIZE), expected);
    ASSERT_TRUE(sim.log_says("write 1: 353 bytes, checks hold"));

    ENVIRONMENT.link_timing = "exact";
    EXPECT_FALSE(write_model());
    const std::size_t sent = sim.dump_of(2 * CLONE_RADIO_SIZE).size() - CLONE_RADIO_SIZE;
    EXPECT_GT(sent, 1u) << "it fails part way, at the second (sooner on a loaded machine)";
    EXPECT_LT(sent, std::size_t(CLONE_RADIO_SIZE));
}

TEST_F(RadioSimLink, TwentyReadsInARowAtTheLineRateAllSucceed)
{
    RadioSim sim({"--line-rate", "--rom-version", "1.23"});
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        VERINFO = 0;
        ASSERT_TRUE(clone_read_exchange());
        EXPECT_EQ(decode_clone(CLONEBUFF, 1), 0);
        EXPECT_EQ(VERINFO, 123);
    }
}

TEST_F(RadioSimLink, AReadRetriedAtOnceAfterOneGivenUpGetsAWholeAnswer)
{
    // The radio goes on with its answer after the editor gave up: at the exact one-tick limit of
    // the request's echo (the whole answer follows), or killed half way through the data.
    RadioSim sim({"--line-rate", "--late-echo", "60", "--rom-version", "1.23"});
    const auto a_whole_answer = [] {
        VERINFO = 0;
        if (!clone_read_exchange()) return "link failure";
        return decode_clone(CLONEBUFF, 1) == 0 && VERINFO == 123 ? "a whole answer" : "a corrupt answer";
    };
    ENVIRONMENT.link_timing = "exact";
    ASSERT_FALSE(clone_read_exchange());
    ENVIRONMENT.link_timing.reset();
    EXPECT_STREQ(a_whole_answer(), "a whole answer");

    serial_close(0);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) _exit(clone_read_exchange() ? 0 : 1);
    ASSERT_TRUE(sim.log_says("read request 3 answered"));
    usleep(200'000);   // about half of the answer
    kill(reader, SIGKILL);
    int status = 0;
    waitpid(reader, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the reader was to be killed half way";
    EXPECT_STREQ(a_whole_answer(), "a whole answer") << sim.log();
}

TEST_F(RadioSimLink, APathThatIsNoSerialPortIsNeitherWrittenNorWaitedOn)
{
    char name[] = "/tmp/kt58-notaport-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string file = dir + "/radio.ch", fifo = dir + "/fifo";
    std::ofstream(file, std::ios::binary) << "customer data";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {file, dir, fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        ENVIRONMENT.com[0] = path;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(write_model());
        EXPECT_FALSE(clone_read_exchange());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
        EXPECT_EQ(serial_open_error(0), ENOTTY);
        serial_close(0);
    }
    const std::vector<std::uint8_t> kept = file_bytes(file);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "customer data");
    ENVIRONMENT.com[0].reset();
    std::remove(file.c_str());
    std::remove(fifo.c_str());
    rmdir(dir.c_str());
}

TEST_F(RadioSimLink, APortHeldByAnotherProgramIsAFailure)
{
    RadioSim sim({});
    int other = open(sim.tty.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(write_model());
    close(other);
    EXPECT_EQ(sim.dump().size(), 0u);
}

// The radio itself, on made-up times: a write that the PC gave up half way must not swallow the
// next exchange.
TEST(SimulatedRadio, AWriteCutShortEndsAtAPauseAndTheNextReadIsAnswered)
{
    constexpr std::int64_t MS = 1'000'000;
    for (std::int64_t pause_ms : {500, 2500}) {
        SCOPED_TRACE(pause_ms);
        SimRadio radio;
        radio.receive(SIM_HEADER, 0);
        for (int i = 1; i < 100; ++i) radio.receive(0x11, i * MS);
        radio.out.clear();
        // A byte 0x96 within a write (a short pause, as a slow adapter makes) is image data.
        radio.receive(SIM_READ_REQUEST, (99 + pause_ms) * MS);
        const bool read = pause_ms > 2000;
        EXPECT_EQ(radio.requests, read ? 1 : 0);
        EXPECT_EQ(radio.out.size(), read ? 1u + SIM_IMAGE_SIZE : 1u);
        EXPECT_EQ(radio.writes_cut, read ? 1 : 0);
        EXPECT_EQ(radio.writes, 0);
    }
}

TEST(RadioSimTool, TheTtyLinkNeverReplacesAFile)
{
    char name[] = "/tmp/kt58-radiosim-link-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string file = dir + "/radio.ch";
    std::ofstream(file, std::ios::binary) << "customer data";
    // A radiosim that took the file for its link would run on; one that refuses ends at once.
    const std::string command = "timeout 5 " + std::string(KT58_RADIOSIM) + " --link " + file + " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(WEXITSTATUS(status), 124) << "radiosim did not refuse";
    const std::vector<std::uint8_t> kept = file_bytes(file);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "customer data");
    std::remove(file.c_str());
    rmdir(dir.c_str());
}

// An image that is no data file is refused at once: a pipe would wait for a writer for good, a
// device would read as endless data.
TEST(RadioSimTool, AnImageThatIsNoDataFileIsRefusedAtOnce)
{
    char name[] = "/tmp/kt58-radiosim-image-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string fifo = dir + "/pipe.ch", short_file = dir + "/short.ch";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(short_file, std::ios::binary) << std::string(CLONE_RADIO_SIZE - 1, '\0');
    for (const std::string& image : {fifo, std::string("/dev/zero"), dir, short_file}) {
        const std::string command = "timeout 5 " + std::string(KT58_RADIOSIM) + " --image " + image + " </dev/null >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << image;
        EXPECT_EQ(WEXITSTATUS(status), 1) << image;
    }
    std::remove(fifo.c_str());
    std::remove(short_file.c_str());
    rmdir(dir.c_str());
}

// The radio commands against a radio on the fake serial device: what goes over the line, the
// file they write, --verify with a radio that keeps a byte wrong, and the link failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link/clone.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "tests/link/fake_radio.h"
#include "tests/shell/batch_fixture.h"

namespace {

class BatchRadio : public BatchFilesTest {
protected:
    FakeRadio radio;

    void SetUp() override
    {
        BatchFilesTest::SetUp();
        ENVIRONMENT.link_timing.reset();
        ENVIRONMENT.com[0] = "/dev/fake-com1";
        ENVIRONMENT.com[1] = "/dev/fake-com2";
        ENVIRONMENT.backup_dir = path("backups");
    }

    void TearDown() override
    {
        ENVIRONMENT.com[0].reset();
        ENVIRONMENT.com[1].reset();
        ENVIRONMENT.backup_dir.reset();
        BatchFilesTest::TearDown();
    }

    // The radio form of the model as a vector, and the model reset.
    static std::vector<std::uint8_t> radio_form()
    {
        std::uint8_t image[CLONE_SIZE] = {};
        encode_clone(image, 1);
        return {image, image + CLONE_RADIO_SIZE};
    }

    static void a_programmed_model()
    {
        DEALER = 1;
        CHDATA[1].erased = 0;
        CHDATA[1].rxf = CHDATA[1].txf = 470025000;
        CHDATA[1].sqlofst = 12;
    }
};

const std::string LINK_FAILURE = "Problem detected with connection to Interface Box. Transfer aborted.";

TEST_F(BatchRadio, WriteSendsTheFileAndVerifyReadsItBack)
{
    a_programmed_model();
    const std::vector<std::uint8_t> expected = radio_form();
    std::string file = data_file("site.ch");
    radio.sim.rom_version = 111;   // what the radio fills in is not a difference
    EXPECT_EQ(run({"--write-radio", file, "--verify", "/P"}), 0) << err;
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(radio.written(), expected);
    EXPECT_EQ(expected[HDR_MODE], MODE_DEALER);
    EXPECT_EQ(radio.sim.writes_taken, 1);
    EXPECT_EQ(radio.sim.requests, 1);
    EXPECT_EQ(radio.path, "/dev/fake-com1");
    // Without /P the radio is told the user mode, whatever mode the file was saved in.
    const std::int64_t start = clock_now_ms();
    EXPECT_EQ(run({"--write-radio", file}), 0) << err;
    EXPECT_EQ(radio.written()[HDR_MODE], MODE_USER);
    // and the port is held while the radio stores it, as F6 holds it, read-back or not
    EXPECT_GE(clock_now_ms() - start, 2000);
}

TEST_F(BatchRadio, VerifyNamesTheFirstFieldTheRadioHoldsWrong)
{
    a_programmed_model();
    std::string file = data_file("site.ch");
    radio.sim.faults.corrupt_stored = IMG_CHANNELS + IMG_BLOCK_SIZE + BLK_SQLOFST;
    EXPECT_EQ(run({"--write-radio", file, "--verify"}), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "kt58: " + file + ": verify failed: the radio holds channel 02 sqlofst 13, written 12\n");
    EXPECT_EQ(run({"--write-radio", file}), 0) << "without --verify nothing is read back";
    EXPECT_EQ(radio.sim.requests, 1);
}

TEST_F(BatchRadio, AReadBackDamagedOnTheWayIsNotTakenForTheRadiosData)
{
    std::string file = data_file("site.ch");
    for (bool header : {false, true}) {
        radio.reset();
        (header ? radio.sim.faults.bad_header : radio.sim.faults.bad_checksum) = true;
        EXPECT_EQ(run({"--write-radio", file, "--verify"}), 1);
        EXPECT_EQ(err, "kt58: " + file + ": not verified: the radio's answer is corrupt: " +
                           (header ? "first byte" : "checksum 1") + "\n");
    }
}

TEST_F(BatchRadio, ReadSavesTheRadioAsADataFile)
{
    a_programmed_model();
    radio.answer_with(radio_form().data());
    reset_model();
    EXPECT_EQ(run({"--read-radio", path("read.ch"), "/C"}), 0) << err;
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(radio.path, "/dev/fake-com2");
    EXPECT_EQ(radio.sim.received, std::vector<std::uint8_t>{0x96});
    std::string bytes = slurp(path("read.ch"));
    ASSERT_EQ(bytes.size(), 402u);
    reset_model();
    ASSERT_EQ(decode_clone(reinterpret_cast<const std::uint8_t*>(bytes.data()), 0), 0);
    EXPECT_EQ(CHDATA[1].rxf, 470025000);
    EXPECT_EQ(CHDATA[1].sqlofst, 12);
    // and kept it as a backup, as F5 does
    std::vector<FsEntry> kept;
    ASSERT_EQ(fs_list_dir(path("backups"), kept), FsError::ok);
    int files = 0;
    for (const auto& e : kept) files += e.attr & FS_ATTR_DIRECTORY ? 0 : 1;
    EXPECT_EQ(files, 1);

    // The same data again leaves the file as it was, inode and time; "-" is standard output.
    expect_untouched({"--read-radio", path("read.ch")}, path("read.ch"));
    EXPECT_EQ(run({"--read-radio", "-"}), 0) << err;
    EXPECT_EQ(out, bytes);
}

// An output the image could not be saved to is refused before the radio is spoken to: no read,
// no backup.
TEST_F(BatchRadio, ReadRefusesAnOutputItCouldNotSaveBeforeTheRadio)
{
    ASSERT_EQ(fs_make_dir(path("dir")), FsError::ok);
    radio.answer_with(radio_form().data());
    const struct {
        std::string out, reason;
    } cases[] = {
        {path("nodir/x.ch"), "no such directory"},
        {path("dir"), "a directory: give the name of a file in it"},
        {"/dev/null", "not a plain file (devices and pipes are not written)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        radio.sim.received.clear();
        EXPECT_EQ(run({"--read-radio", c.out}), 1);
        EXPECT_EQ(err, "kt58: " + c.out + ": " + c.reason + "\n");
        EXPECT_TRUE(radio.sim.received.empty());
        std::vector<FsEntry> kept;
        EXPECT_NE(fs_list_dir(path("backups"), kept), FsError::ok) << "no backup";
    }
}

TEST_F(BatchRadio, LinkFailuresNameThePortAndWriteNothing)
{
    std::string file = data_file("site.ch");
    struct Case { const char* name; void (*fault)(FakeRadio& r); std::vector<std::string> args; std::string reason; };
    const Case cases[] = {
        {"no echo during a write", [](FakeRadio& r) { r.sim.faults.echo_limit = 100; },
         {"--write-radio", file}, LINK_FAILURE},
        {"no port", [](FakeRadio& r) { r.open_error = EACCES; },
         {"--write-radio", file}, "the serial port cannot be opened: Permission denied"},
        {"no serial port", [](FakeRadio& r) { r.open_error = ENOTTY; },
         {"--read-radio", path("out.ch")}, "the serial port cannot be opened: it is not a serial device"},
        {"DSR off", [](FakeRadio& r) { r.dsr = false; }, {"--read-radio", path("out.ch")}, LINK_FAILURE},
        {"a read that stops", [](FakeRadio& r) { r.sim.faults.data_limit = 200; },
         {"--read-radio", path("out.ch")}, LINK_FAILURE},
        {"a read-back that stops", [](FakeRadio& r) { r.sim.faults.data_limit = 200; },
         {"--write-radio", file, "--verify"}, LINK_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        radio.reset();
        c.fault(radio);
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "kt58: /dev/fake-com1 (COM1): " + c.reason + "\ntry: kt58 --check-link\n");
        EXPECT_FALSE(fs_file_exists(path("out.ch")));
    }
    radio.reset();
    radio.dsr = false;
    EXPECT_EQ(run({"--read-radio", path("out.ch"), "/C"}), 1);
    EXPECT_EQ(err, "kt58: /dev/fake-com2 (COM2): " + LINK_FAILURE + "\ntry: kt58 --check-link /C\n");
    radio.reset();
    radio.sim.faults.bad_checksum = true;
    EXPECT_EQ(run({"--read-radio", path("out.ch")}), 1);
    EXPECT_EQ(err, "kt58: /dev/fake-com1 (COM1): the radio's answer is corrupt: checksum 1\n");
    EXPECT_FALSE(fs_file_exists(path("out.ch")));
}

}  // namespace

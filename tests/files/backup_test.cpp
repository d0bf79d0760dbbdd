// Backups of radios: where they go, how they are named, that they load as the read would, and
// that a backup that cannot be written only means no backup.
#include "files/backup.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "file_fixture.h"
#include "files/image_file.h"
#include "platform/environment.h"
#include "radio/model_snapshot.h"
#include "radio/trans.h"
#include "standins/standins.h"

namespace {

// Sets or unsets a setting of the environment for one test.
class EnvGuard {
public:
    EnvGuard(std::optional<std::string>& setting, std::optional<std::string> value) : setting_(setting), old_(setting)
    {
        setting_ = std::move(value);
    }
    ~EnvGuard() { setting_ = old_; }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::optional<std::string>& setting_;
    std::optional<std::string> old_;
};

class Backup : public FileFlowTest {};

TEST_F(Backup, DirectoryFromTheEnvironment)
{
    struct Case {
        const char* name;
        std::optional<std::string> backup, state, home;
        std::string dir;
    };
    const Case cases[] = {
        {"KT58_BACKUP_DIR wins", "/b", "/s", "/h", "/b"},
        {"an empty KT58_BACKUP_DIR turns backups off", "", "/s", "/h", ""},
        {"the XDG state directory", std::nullopt, "/s", "/h", "/s/kt58/backups"},
        {"a relative XDG_STATE_HOME does not count", std::nullopt, "rel", "/h", "/h/.local/state/kt58/backups"},
        {"no home, nowhere", std::nullopt, std::nullopt, std::nullopt, ""},
        // The file selector changes the working directory; a relative one stays where it began.
        {"a relative KT58_BACKUP_DIR is in the start-up directory", "bk/x", "/s", "/h", "/start/bk/x"},
    };
    const StartDirGuard start_dir;
    proc_set_start_dir("/start");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard backup(ENVIRONMENT.backup_dir, c.backup), state(ENVIRONMENT.xdg_state_home, c.state), home(ENVIRONMENT.home, c.home);
        EXPECT_EQ(backup_dir(), c.dir);
    }
}

TEST_F(Backup, EveryImageIsANewFileNamedByTimeAndSerialThatLoadsAsTheReadDid)
{
    const std::string where = dir / "state/kt58/backups";
    EnvGuard backup(ENVIRONMENT.backup_dir, where);
    // Each squelch side of its own kind: the file form must not take the inactive side's index
    // over the tone or code in use.
    CHDATA[0].cdec = 1;
    CHDATA[0].cdec_tone = 5;
    CHDATA[0].denc = 1;
    CHDATA[0].denc_code = 7;
    CHDATA[1].erased = 0;
    CHDATA[1].ddec = 1;
    CHDATA[1].ddec_code = 9;
    CHDATA[1].cenc = 1;
    CHDATA[1].cenc_tone = 12;
    Image radio = encode_image(1);
    reset_model();
    // The serial number comes from the radio: a "/" or a control byte must not reach the name.
    const char serial[SERIAL_LENGTH] = {'1', '2', '/', '.', '.', '\x01', 'A', 'B', 0, 0};
    std::copy(serial, serial + SERIAL_LENGTH, radio.begin() + HDR_SERIAL);
    radio[IMG_SUM1] = image_sum(radio, 0, IMG_SUM1 - 1);

    const std::string first = keep_radio_backup(radio.data());
    EXPECT_EQ(first, where + "/" + file_time_stamp() + "-12____AB.ch");
    EXPECT_EQ(keep_radio_backup(radio.data()), where + "/" + file_time_stamp() + "-12____AB-2.ch");
    // Every directory made on the way is the owner's alone, whatever the umask lets through.
    for (const char* made : {"state", "state/kt58", "state/kt58/backups"}) {
        struct stat st{};
        ASSERT_EQ(stat((dir / made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }

    ASSERT_EQ(decode_clone(radio.data(), 1), 0);
    const ModelSnapshot read = capture_model();
    reset_model();
    std::copy(std::begin(read.CHGBUFF), std::end(read.CHGBUFF), CHGBUFF);
    ASSERT_EQ(read_image_file(first, CLONEBUFF), ImageRead::ok);
    EXPECT_TRUE(std::equal(CLONEBUFF, CLONEBUFF + CLONE_RADIO_SIZE, radio.begin()));
    ASSERT_EQ(decode_clone(CLONEBUFF, 0), 0);
    EXPECT_EQ(model_differences(read, capture_model()), "CLONEBUFF ");   // the file form's tail
}

TEST_F(Backup, OffOrUnwritableMeansNoBackupAndNothingElse)
{
    const Image radio = encode_image(1);
    {
        EnvGuard backup(ENVIRONMENT.backup_dir, "");
        EXPECT_EQ(keep_radio_backup(radio.data()), "");
    }
    EnvGuard backup(ENVIRONMENT.backup_dir, dir.str());
    fail_next(Fault::open, EACCES);
    EXPECT_EQ(keep_radio_backup(radio.data()), "");
    EXPECT_EQ(dir.listing(), "");
}

}  // namespace

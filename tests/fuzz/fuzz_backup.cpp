// Fuzz target: the backup of a radio read, named by the serial number the radio sent. The input is
// the radio's answer (353 bytes, cut or zero-filled); the serial number is its bytes 53 to 62.
// Rules checked: the backup is a new file directly in the backup directory, named
// DATE-TIME-SERIAL.ch or DATE-TIME-SERIAL-N.ch, where SERIAL holds only letters, digits, "-" and
// "_" ("noserial" for none) and says which bytes were plain; it holds the read as a data file.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "files/backup.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Made once, removed at the exit; never destroyed before that.
const std::string& backup_root()
{
    static const std::string* dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto* name = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/kt58_fuzz_backup.XXXXXX");
        FUZZ_CHECK(mkdtemp(name->data()) != nullptr);
        std::atexit([] { rmdir(dir->c_str()); });
        return name;
    }();
    return *dir;
}

bool plain(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t radio[CLONE_SIZE] = {};
    std::memcpy(radio, data, size < CLONE_RADIO_SIZE ? size : CLONE_RADIO_SIZE);
    const std::string& dir = backup_root();
    ENVIRONMENT.backup_dir = dir;
    const std::string path = keep_radio_backup(radio);
    FUZZ_CHECK(path.rfind(dir + "/", 0) == 0);
    const std::string name = path.substr(dir.size() + 1);
    FUZZ_CHECK(name.find('/') == std::string::npos);

    std::string expected;
    for (int i = 0; i < SERIAL_LENGTH; ++i) {
        const unsigned char c = radio[HDR_SERIAL + i];
        if (c) expected += plain(c) ? static_cast<char>(c) : '_';
    }
    if (expected.empty()) expected = "noserial";
    // 20261222-164500-SERIAL.ch: the date and time are digits.
    FUZZ_CHECK(name.size() == 16 + expected.size() + 3);
    for (int i = 0; i < 15; ++i) FUZZ_CHECK(i == 8 ? name[i] == '-' : (name[i] >= '0' && name[i] <= '9'));
    FUZZ_CHECK(name.substr(15) == "-" + expected + ".ch");

    std::uint8_t kept[CLONE_SIZE], file[CLONE_SIZE];
    FsReadFile in(path);
    FUZZ_CHECK(in.length() == CLONE_SIZE && in.read(kept, CLONE_SIZE) == CLONE_SIZE);
    file_form_of_radio(radio, file);
    FUZZ_CHECK(std::memcmp(kept, file, CLONE_SIZE) == 0);
    unlink(path.c_str());
    return 0;
}

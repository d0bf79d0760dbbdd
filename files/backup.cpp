// Backups of the images read from radios.
#include "files/backup.h"

#include "files/image_file.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "radio/model.h"
#include "radio/trans.h"

namespace {

// An environment path that XDG counts: set and absolute.
std::string absolute(const std::optional<std::string>& value) { return value && !value->empty() && value->front() == '/' ? *value : ""; }

// The serial number as it can stand in a file name: it comes from the radio, so anything but
// letters, digits and "-" becomes "_", and the zero fill goes.
std::string serial_for_name(const std::uint8_t* image)
{
    std::string serial;
    for (int i = 0; i < SERIAL_LENGTH; ++i) {
        const std::uint8_t c = image[HDR_SERIAL + i];
        if (c == 0) continue;
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        serial += plain ? static_cast<char>(c) : '_';
    }
    return serial.empty() ? "noserial" : serial;
}

}  // namespace

void make_dirs(const std::string& dir)
{
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
        fs_make_dir(dir.substr(0, slash), 0700);
    fs_make_dir(dir, 0700);
}

std::string state_dir()
{
    const std::string state = absolute(ENVIRONMENT.xdg_state_home);
    if (!state.empty()) return state + "/kt58";
    const std::string home = absolute(ENVIRONMENT.home);
    return home.empty() ? "" : home + "/.local/state/kt58";
}

std::string backup_dir()
{
    // A relative directory is taken from where the editor was started: the file selector
    // moves the working directory, and the backups must not follow it.
    if (ENVIRONMENT.backup_dir) return proc_from_start(*ENVIRONMENT.backup_dir);
    const std::string state = state_dir();
    return state.empty() ? "" : state + "/backups";
}

std::string keep_radio_backup(const std::uint8_t* radio_image)
{
    std::string dir = backup_dir();
    if (dir.empty()) return "";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    make_dirs(dir);
    std::uint8_t file[CLONE_SIZE];
    file_form_of_radio(radio_image, file);
    FsError error = FsError::ok;
    return write_image_under_new_name(dir + "/" + file_time_stamp() + "-" + serial_for_name(radio_image),
                                      fs_split(DEFAULT_NAME).ext, file, error);
}

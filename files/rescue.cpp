// Rescue of unsaved data at an end from outside.
#include "files/rescue.h"

#include <cstdlib>

#include "files/image_file.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "radio/change.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/trans.h"

namespace {

// In dir, under a name the file selector lists with its default pattern (the extension of the
// default name), so the rescued data is found where the user looks for data files.
std::string write_in(std::string dir, const std::string& stamp, FsError& error)
{
    if (dir.empty()) return "";
    if (dir.back() != '/') dir += '/';
    return write_image_under_new_name(dir + "rescue-" + stamp, fs_split(DEFAULT_NAME).ext, CLONEBUFF, error);
}

const char* reason(FsError error)
{
    switch (error) {
    case FsError::denied: return "access denied";
    case FsError::not_found: return "no such directory";
    default: return "write error";
    }
}

}  // namespace

std::string rescue_unsaved(int)
{
    if (!check_chg_buff()) return "";
    encode_clone(CLONEBUFF, 0);
    const std::string stamp = file_time_stamp();
    FsError error = FsError::ok;
    const std::string& start = proc_start_dir();
    std::string path = write_in(start, stamp, error);
    if (path.empty()) {
        const std::optional<std::string>& home = ENVIRONMENT.home;
        if (home && !home->empty() && start != *home) path = write_in(*home, stamp, error);
    }
    if (path.empty()) return std::string("kt58: unsaved changes could not be written (") + reason(error) + ")";
    // The line goes to the terminal the editor leaves: a directory's name can hold anything.
    return "kt58: unsaved changes written to " + escaped_bytes(path);
}

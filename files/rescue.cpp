// Rescue of unsaved data at an end from outside.
#include "files/rescue.h"

#include <cstdlib>
#include <ctime>

#include "files/image_file.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "radio/change.h"
#include "radio/model.h"

namespace {

constexpr int MAX_TRIES = 100;

// The selector lists the files with the default name's extension, so the rescued data is found
// where the user looks for data files.
std::string rescue_name(std::int64_t seconds, int attempt)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const FsPath default_name = fs_split(DEFAULT_NAME);
    return std::string("rescue-") + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "") + default_name.ext;
}

// The first free name in dir; error is the failure that ended the tries.
std::string write_in(const std::string& dir, std::int64_t seconds, FsError& error)
{
    for (int attempt = 1; attempt <= MAX_TRIES; ++attempt) {
        const std::string path = (dir.empty() || dir.back() == '/' ? dir : dir + "/") + rescue_name(seconds, attempt);
        error = write_new_image_file(path);
        if (error == FsError::ok) return path;
        if (!fs_file_exists(path)) return "";   // not a name taken meanwhile: this place will not do
    }
    return "";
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
    const std::int64_t now = clock_seconds();
    FsError error = FsError::ok;
    std::string path = write_in(START_CD, now, error);
    if (path.empty()) {
        const char* home = std::getenv("HOME");
        if (home && *home && START_CD != home) path = write_in(home, now, error);
    }
    if (path.empty()) return std::string("kt58: unsaved changes could not be written (") + reason(error) + ")";
    return "kt58: unsaved changes written to " + path;
}

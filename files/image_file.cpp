// Image files: one file-form clone image, nothing before or after it.
#include "files/image_file.h"

#include <ctime>

#include "platform/clock.h"
#include "radio/model.h"
#include "radio/trans.h"

ImageRead read_image_file(const std::string& path, std::uint8_t* buffer, ImageReadDetail* detail)
{
    FsReadFile file(path);
    if (detail) *detail = {file.error(), file.length()};
    if (file.error() != FsError::ok) return ImageRead::cannot_open;
    if (file.length() != CLONE_SIZE) return ImageRead::wrong_size;
    if (file.read(buffer, CLONE_SIZE) != CLONE_SIZE) return ImageRead::wrong_size;
    return ImageRead::ok;
}

FsError write_image_file(const std::string& path, FsStage* failed_at)
{
    encode_clone(CLONEBUFF, 0);
    return fs_write_atomic(path, CLONEBUFF, CLONE_SIZE, failed_at);
}

std::string write_image_under_new_name(const std::string& stem, const std::string& ext,
                                       const std::uint8_t* image, FsError& error)
{
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string path = stem;
        if (attempt > 1) path += "-" + std::to_string(attempt);
        path += ext;
        error = fs_write_new(path, image, CLONE_SIZE);
        if (error == FsError::ok) return path;
        if (!fs_name_taken(path)) return "";   // not a taken name: the place will not do
    }
    return "";
}

std::string local_time_text(const char* format)
{
    const auto t = static_cast<std::time_t>(clock_seconds());
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    return std::strftime(stamp, sizeof stamp, format, &local) ? stamp : "";
}

std::string file_time_stamp() { return local_time_text("%Y%m%d-%H%M%S"); }

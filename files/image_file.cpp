// Image files: one file-form clone image, nothing before or after it.
#include "files/image_file.h"

#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "radio/model.h"
#include "radio/trans.h"

// Reads and writes data files that consist of a single image of CLONE_SIZE bytes, and puts
// failures into words for the user. Reading checks the file's length before touching the caller's
// buffer; the fault texts are then worked out from the detail that the read leaves behind. Saving
// goes through the shared CLONEBUFF and replaces the file atomically, while images kept under a
// new name never overwrite an existing file.
const char* const FILE_NOT_PLAIN = "not a plain file (devices and pipes are not read)";
const char* const IMAGE_WRONG_SIZE = "not a data file: a data file is exactly 402 bytes, this one has ";

std::string file_read_reason(int error)
{
    return error ? std::string("cannot be read: ") + std::strerror(error) : "cannot be read";
}

std::string file_open_reason(const std::string& path, FsError error, bool data_file)
{
    // The file layer does not open a directory as a file and answers "not found", as the PC did;
    // a technician who named one is told what it is.
    if (error == FsError::not_found && !fs_is_directory(path)) return "no such file";
    if (error == FsError::not_found && data_file) return "a directory, not a data file";
    return file_read_reason(fs_last_read_errno());
}

std::string image_file_fault(const std::string& path, std::uint8_t* image)
{
    ImageReadDetail how;
    switch (read_image_file(path, image, &how)) {
    case ImageRead::ok: return "";
    case ImageRead::cannot_open: return file_open_reason(path, how.error);
    case ImageRead::wrong_size: break;
    }
    if (how.length < 0) return FILE_NOT_PLAIN;
    // The length was right, so wrong_size can here only mean that the read itself came up short:
    // the system's reason is given instead of a size.
    if (how.length == CLONE_SIZE) return file_read_reason(fs_last_read_errno());
    return IMAGE_WRONG_SIZE + std::to_string(how.length);
}

ImageRead read_image_file(const std::string& path, std::uint8_t* buffer, ImageReadDetail* detail)
{
    FsReadFile file(path);
    // Filled before the first return, so that the caller has the error and length on failure too.
    if (detail) *detail = {file.error(), file.length()};
    if (file.error() != FsError::ok) return ImageRead::cannot_open;
    if (file.length() != CLONE_SIZE) return ImageRead::wrong_size;
    if (file.read(buffer, CLONE_SIZE) != CLONE_SIZE) return ImageRead::wrong_size;
    return ImageRead::ok;
}

std::string data_file_place_fault(const std::string& path)
{
    if (fs_is_directory(path)) return "a directory: give the name of a file in it";
    if (fs_file_exists(path) && FsReadFile(path).length() < 0) return "not a plain file (devices and pipes are not written)";
    const std::string dir = fs_split(path).dir;
    if (!dir.empty() && !fs_is_directory(dir)) return "no such directory";
    return "";
}

FsError write_image_file(const std::string& path, FsStage* failed_at)
{
    // Must come before the write, since CLONEBUFF is what goes to disk; its earlier content is
    // overwritten.
    encode_clone(CLONEBUFF, 0);
    return fs_write_atomic(path, CLONEBUFF, CLONE_SIZE, failed_at);
}

std::string write_image_under_new_name(const std::string& stem, const std::string& ext,
                                       const std::uint8_t* image, FsError& error)
{
    // Tries stem.ext, then stem-2.ext up to stem-100.ext; when all are taken, the result is "" and
    // `error` holds the last failure.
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
    // strftime returns 0 when the text does not fit, and the buffer is then undefined, hence "".
    return std::strftime(stamp, sizeof stamp, format, &local) ? stamp : "";
}

// Fixed-width fields, largest unit first, so names sorted by their bytes also stand in order of
// local time.
std::string file_time_stamp() { return local_time_text("%Y%m%d-%H%M%S"); }

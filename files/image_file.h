// Data files on disk without the screen: reading a 402-byte image file into a buffer and writing
// the model's image as a new file in one atomic step. The load and save dialogs build on these,
// and so can anything else that keeps the radio's programming in a file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs.h"

enum class ImageRead : std::uint8_t {
    ok,
    cannot_open,   // missing, not readable, or a directory
    wrong_size,    // not exactly one file-form image long, or the read ended early
};

// What a failed read found, for a caller that names the reason.
struct ImageReadDetail {
    FsError error = FsError::ok;   // cannot_open: why
    std::int64_t length = -1;      // wrong_size: the file's length, -1 for a device or a pipe;
                                   // CLONE_SIZE when the read itself failed
};

// Reads the file form of an image (CLONE_SIZE bytes) into buffer; the image is not checked.
ImageRead read_image_file(const std::string& path, std::uint8_t* buffer, ImageReadDetail* detail = nullptr);

// Why a file was not read, in the words of a refusal: the file layer opens no device or pipe as
// a file (reading one may act on the device); a read that failed in the system's words ("cannot
// be read: Permission denied"); why a data file (or, with data_file false, a table) did not open.
extern const char* const FILE_NOT_PLAIN;
extern const char* const IMAGE_WRONG_SIZE;   // followed by the length the file has
std::string file_read_reason(int error);
std::string file_open_reason(const std::string& path, FsError error, bool data_file = true);

// Reads a data file by name as read_image_file does: "" when it was read, else why not
// ("no such file", "cannot be read: Permission denied", "not a data file: ...").
std::string image_file_fault(const std::string& path, std::uint8_t* image);

// What stands where a data file is to be written, as far as it shows before writing: "" for
// nothing, else why it cannot go there. A directory or a device is never replaced.
std::string data_file_place_fault(const std::string& path);

// Encodes the model into CLONEBUFF in the file form and writes it as the whole new content of
// path; on failure the old file is as it was (see fs_write_atomic).
FsError write_image_file(const std::string& path, FsStage* failed_at = nullptr);

// Files that keep data for later (rescued changes, backups of radios) take new names of the form
// stem + ext, or stem + "-2" + ext and so on when a name is taken: an existing file is never
// replaced. The path written, or "" with error telling why the place would not take one.
std::string write_image_under_new_name(const std::string& stem, const std::string& ext,
                                       const std::uint8_t* image, FsError& error);

// The calendar time as it goes into such names: "YYYYMMDD-HHMMSS", local time.
std::string file_time_stamp();
// The calendar time, local, in a strftime format.
std::string local_time_text(const char* format);

// Image files: one file-form clone image, nothing before or after it.
#include "files/image_file.h"

#include "radio/model.h"
#include "radio/trans.h"

ImageRead read_image_file(const std::string& path, std::uint8_t* buffer)
{
    FsReadFile file(path);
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

FsError write_new_image_file(const std::string& path)
{
    encode_clone(CLONEBUFF, 0);
    return fs_write_new(path, CLONEBUFF, CLONE_SIZE);
}

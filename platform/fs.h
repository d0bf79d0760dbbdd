// The file system as the editor sees it: the current directory, directory listings with the PC's
// attribute bits, paths split and merged on "/" (no drive letters, case kept), wildcard matching,
// reading files and the atomic save that never loses the old file. The editor's data files,
// backups, rescue files and help file are read and written through here (the printer, the serial
// port and the terminal open their devices in their own files of platform/); a test's stand-in
// (platform/standin) can make a call of a kind fail, or keep every change under one directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a failed file operation tells its caller: the messages of the editor tell these apart.
enum class FsError : std::uint8_t {
    ok,
    denied,      // EACCES, EPERM, EROFS: the user may not (read-only file, directory or disk)
    not_found,   // ENOENT, ENOTDIR: no such file or directory
    other,       // anything else (no space, I/O error, a directory where a file was meant, ...)
};

FsError fs_error_of(int err);

// ---- Directories ------------------------------------------------------------------------------

// The current working directory, or "" when it cannot be read (it was removed, or a parent is not
// searchable).
std::string fs_getcwd();
FsError fs_chdir(const std::string& dir);
// Made with the permissions mode leaves after the umask (0777: as mkdir makes them).
FsError fs_make_dir(const std::string& dir, unsigned mode = 0777);
FsError fs_remove_dir(const std::string& dir);

// Directory entry attributes as the PC reported them.
constexpr std::uint8_t FS_ATTR_READONLY = 0x01;   // the user may not write it
constexpr std::uint8_t FS_ATTR_HIDDEN = 0x02;     // the name begins with "."
constexpr std::uint8_t FS_ATTR_DIRECTORY = 0x10;

struct FsEntry {
    std::string name;
    std::uint8_t attr;
};

// Directories and regular files of `dir` (symbolic links followed), in the order the system gives
// them; "." is never listed, ".." is, except where it is the directory itself (the root). Given a
// pattern, only the files whose name matches it (fs_match_wild) are listed; directories always are.
// The read-only bit costs an access check per name; `access` false leaves it out (a list of a
// hundred thousand names that is only shown: deleting or saving over one checks it then).
FsError fs_list_dir(const std::string& dir, std::vector<FsEntry>& entries, const std::string* pattern = nullptr,
                    bool access = true);

// ---- Paths --------------------------------------------------------------------------------------

// A path split as the PC split it, without the drive: the directory with its trailing "/", the
// name, and the extension (the last "." of the final component and what follows, unless that dot
// is the component's first character). A final "." or ".." is part of the directory.
struct FsPath {
    std::string dir;
    std::string name;
    std::string ext;
    bool wildcard() const;   // "*" or "?" in the name or extension
};

FsPath fs_split(const std::string& path);
std::string fs_merge(const FsPath& parts);
// Name and extension of a path: what stays of it when the directory is dropped.
std::string fs_base_name(const std::string& path);
// The directory part of a path: "." for a bare name, "/" for a name in the root.
std::string fs_directory_of(const std::string& path);
// `name` in directory `dir`, with one "/" between them; "" when `dir` is empty.
std::string fs_join(const std::string& dir, const std::string& name);
// The path with every link and "." or ".." resolved, or "" when it cannot be.
std::string fs_real_path(const std::string& path);

// Name against a wildcard pattern, without regard to case: both are split at the dot of their
// extension and the parts matched separately, "*" standing for any run of characters up to the
// first occurrence of what follows it (no backtracking), "?" for one character. A name without
// extension is matched as if it ended in ".".
bool fs_match_wild(const std::string& name, const std::string& pattern);

// ---- Files --------------------------------------------------------------------------------------

// True when `path` names something other than a directory.
bool fs_file_exists(const std::string& path);
// True when `path` names a directory (through links), whether or not it may be listed.
bool fs_is_directory(const std::string& path);
// True when anything at all has the name: a file, a directory, a link even if it leads nowhere.
bool fs_name_taken(const std::string& path);
bool fs_readable(const std::string& path);
// True when `path` is a regular file (links followed) that the user may read: a FIFO, a device or
// a directory of the name is no file to read.
bool fs_regular_readable(const std::string& path);
// Deletes a file; one the user may not write is refused as denied (read-only).
FsError fs_delete(const std::string& path);

// A file open for reading. Directories do not open (not_found, as the PC answered); devices and
// pipes are not opened: they have length -1 and nothing to read.
class FsReadFile {
public:
    explicit FsReadFile(const std::string& path);
    ~FsReadFile();
    FsReadFile(const FsReadFile&) = delete;
    FsReadFile& operator=(const FsReadFile&) = delete;

    FsError error() const { return error_; }
    std::int64_t length() const { return length_; }
    // Reads up to `size` bytes; the count read (less at the end of the file), or -1 on failure.
    long read(void* buffer, std::size_t size);
    // The next read starts at `position` bytes from the start; false when it cannot.
    bool seek(std::int64_t position);

private:
    int fd_ = -1;
    FsError error_ = FsError::ok;
    std::int64_t length_ = -1;
};

// The system's error number behind the failure of the FsReadFile made last: it did not open
// (EISDIR for a directory) or a read failed (EIO, ...); 0 while it has none. For a message that
// says why in the system's words.
int fs_last_read_errno();

// Where an atomic save failed: before anything was written (the name or place cannot take a new
// file), or while the data was written, flushed and put in place.
enum class FsStage : std::uint8_t { create, write };

// Writes `size` bytes as the whole new content of `path`: a temporary file in the same directory,
// written, flushed to the disk and renamed over the target. On failure the old file is as it was
// and no temporary file is left. An existing target that the user may not write is refused as
// denied. A symbolic link keeps pointing where it did; its target is replaced.
FsError fs_write_atomic(const std::string& path, const void* data, std::size_t size,
                        FsStage* failed_at = nullptr);

// The same for a file that must not exist yet: never replaces one, not even one created while
// this one is written (that fails, and the other file stays).
FsError fs_write_new(const std::string& path, const void* data, std::size_t size);

// Appends `line` and a line feed to the file at path (created when missing) in one write with
// O_APPEND, then flushes it to the disk: lines that several processes append at once never mix,
// and a line reported written survives a power cut. A write cut short counts as failed (other).
FsError fs_append_line(const std::string& path, const std::string& line);

// The system's error number behind the last failed fs_write_atomic, fs_write_new or
// fs_append_line (ENOSPC, EDQUOT, EIO, ...), for a message that says why in the system's words.
int fs_last_write_errno();

// ---- Identity -----------------------------------------------------------------------------------

// A plain file as the system knows it, whatever name or link leads to it.
struct FsFileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FsFileId&) const = default;
};

// The identity of the plain file at path (links followed) or open as stream; false for anything
// else (nothing there, a directory, a device, a pipe), which no other name can be.
bool fs_file_id(const std::string& path, FsFileId& id);
bool fs_stream_file_id(std::FILE* stream, FsFileId& id);

// From a signal handler that ends the program: removes the temporary file of a save that is
// under way, so that nothing of it is left behind.
void fs_emergency_cleanup();

// ---- Ports and logs -----------------------------------------------------------------------------

// True when both names lead to one port: the same character device (through a link, a path with
// "..", or another node of the device), else the same file. A name that cannot be looked at is
// the same only as the same text.
bool fs_same_port(const std::string& a, const std::string& b);

// Opens path as fs_append_line does (created when missing) and writes nothing to it: a log that
// cannot take its lines is known before the work they would record. On failure the system's
// reason is fs_last_write_errno().
FsError fs_append_ready(const std::string& path);

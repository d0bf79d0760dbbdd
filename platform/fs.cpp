// The file system on POSIX: directories, listings, paths, matching, reading and the atomic save.
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/standin.h"

namespace {

// Whether path (existing or about to be made) lies outside the directory a stand-in keeps the
// changes under: its parent directory, resolved, is not that directory or below it.
bool outside_confinement(const std::string& path)
{
    const std::string* root = standin_changes_confined_to();
    if (!root) return false;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::string resolved = fs_real_path(fs_directory_of(trimmed));
    if (resolved.empty()) return true;
    return resolved != *root && resolved.rfind(*root + "/", 0) != 0;
}

// EACCES for a change outside the confinement.
bool refused(const std::string& path)
{
    if (!outside_confinement(path)) return false;
    errno = EACCES;
    return true;
}

int open_uninjected(const char* path, int flags, mode_t mode = 0)
{
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int open_file(const char* path, int flags, mode_t mode = 0)
{
    if (standin_fails(Fault::open)) return -1;
    return open_uninjected(path, flags, mode);
}

FsError last_error() { return fs_error_of(errno); }

// Name part and extension of one path component (the extension keeps its dot).
void split_component(const std::string& component, std::string& name, std::string& ext)
{
    const std::size_t dot = component.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        name = component;
        ext.clear();
    } else {
        name = component.substr(0, dot);
        ext = component.substr(dot);
    }
}

bool same_char(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The editor's wildcard rule on one part: a star runs to the first occurrence of the character
// after it and never backtracks.
bool match_part(const std::string& name, const std::string& pattern)
{
    std::size_t n = 0;
    bool star = false;
    for (char p : pattern) {
        if (p == '*') {
            star = true;
        } else if (p == '?') {
            if (n >= name.size()) return false;
            ++n;
        } else if (star) {
            while (n < name.size() && !same_char(name[n], p)) ++n;
            if (n >= name.size()) return false;
            ++n;
            star = false;
        } else {
            if (n >= name.size() || !same_char(name[n], p)) return false;
            ++n;
        }
    }
    return star || n == name.size();
}

// The written temporary file under its name. Keeping an existing file: a rename that refuses to
// replace, or where the file system has none, a second link, which refuses as well.
bool put_in_place(const std::string& temp, const std::string& target, bool keep_existing)
{
    if (!keep_existing) return ::rename(temp.c_str(), target.c_str()) == 0;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(temp.c_str(), target.c_str()) != 0) return false;
    ::unlink(temp.c_str());
    return true;
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        if (standin_fails(Fault::write)) return false;
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sync_file(int fd)
{
    if (standin_fails(Fault::fsync)) return false;
    return ::fsync(fd) == 0;
}

unsigned TEMP_COUNTER = 0;
int LAST_WRITE_ERRNO = 0;

// The temporary file of a save in progress, for the handler of a signal that ends the program
// in the middle of it: a fixed buffer, as the handler can only unlink what is already there.
char PENDING_TEMP[PATH_MAX];
volatile sig_atomic_t PENDING_SET = 0;

struct PendingTemp {
    explicit PendingTemp(const std::string& path)
    {
        if (path.size() >= sizeof PENDING_TEMP) return;
        std::memcpy(PENDING_TEMP, path.c_str(), path.size() + 1);
        PENDING_SET = 1;
    }
    ~PendingTemp() { PENDING_SET = 0; }
    PendingTemp(const PendingTemp&) = delete;
    PendingTemp& operator=(const PendingTemp&) = delete;
};

}  // namespace

FsError fs_error_of(int err)
{
    switch (err) {
    case 0: return FsError::ok;
    case EACCES: case EPERM: case EROFS: return FsError::denied;
    case ENOENT: case ENOTDIR: return FsError::not_found;
    default: return FsError::other;
    }
}

// ---- Directories ------------------------------------------------------------------------------

std::string fs_getcwd()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

FsError fs_chdir(const std::string& dir) { return ::chdir(dir.c_str()) == 0 ? FsError::ok : last_error(); }

FsError fs_make_dir(const std::string& dir, unsigned mode)
{
    return !refused(dir) && ::mkdir(dir.c_str(), static_cast<mode_t>(mode)) == 0 ? FsError::ok : last_error();
}

FsError fs_remove_dir(const std::string& dir)
{
    return !refused(dir) && ::rmdir(dir.c_str()) == 0 ? FsError::ok : last_error();
}

FsError fs_list_dir(const std::string& dir, std::vector<FsEntry>& entries, const std::string* pattern, bool access)
{
    entries.clear();
    const int fd = open_file(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return last_error();
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int err = errno;
        ::close(fd);
        return fs_error_of(err);
    }
    // The root's ".." is the root itself; the PC's root had none.
    struct stat self{}, parent{};
    const bool at_root = ::fstatat(fd, ".", &self, 0) == 0 && ::fstatat(fd, "..", &parent, 0) == 0 &&
                         self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;

    FsError result = FsError::ok;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno) result = last_error();
            break;
        }
        std::string name = e->d_name;
        if (name == "." || (name == ".." && at_root)) continue;
        bool is_dir;
        if (e->d_type == DT_DIR) {
            is_dir = true;
        } else if (e->d_type == DT_REG) {
            is_dir = false;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st{};
            if (::fstatat(fd, e->d_name, &st, 0) != 0) continue;   // a dangling link
            if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
            is_dir = S_ISDIR(st.st_mode);
        } else {
            continue;   // devices, pipes and sockets are no data files
        }
        // Before the access test, which costs a system call for every name.
        if (!is_dir && pattern && !fs_match_wild(name, *pattern)) continue;
        std::uint8_t attr = is_dir ? FS_ATTR_DIRECTORY : 0;
        if (name[0] == '.') attr |= FS_ATTR_HIDDEN;
        if (access && ::faccessat(fd, e->d_name, W_OK, AT_EACCESS) != 0) attr |= FS_ATTR_READONLY;
        entries.push_back({std::move(name), attr});
    }
    ::closedir(d);
    return result;
}

// ---- Paths --------------------------------------------------------------------------------------

bool FsPath::wildcard() const
{
    return name.find_first_of("*?") != std::string::npos || ext.find_first_of("*?") != std::string::npos;
}

FsPath fs_split(const std::string& path)
{
    FsPath parts;
    const std::size_t slash = path.rfind('/');
    const std::string component = slash == std::string::npos ? path : path.substr(slash + 1);
    if (component == "." || component == "..") {
        parts.dir = path + "/";
        return parts;
    }
    parts.dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    split_component(component, parts.name, parts.ext);
    return parts;
}

std::string fs_merge(const FsPath& parts) { return parts.dir + parts.name + parts.ext; }

std::string fs_directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// One trailing separator of dir is dropped, so that "/" gives "/name". An empty directory names
// no place to look.
std::string fs_join(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return "";
    std::string path = dir;
    if (path.back() == '/') path.pop_back();
    return path + "/" + name;
}

std::string fs_real_path(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string resolved = real;
    std::free(real);
    return resolved;
}

std::string fs_base_name(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fs_match_wild(const std::string& name, const std::string& pattern)
{
    std::string name_part, name_ext, pattern_part, pattern_ext;
    split_component(name, name_part, name_ext);
    split_component(pattern, pattern_part, pattern_ext);
    if (name_ext.empty()) name_ext = ".";
    if (pattern_ext.empty()) pattern_ext = ".";
    return match_part(name_part, pattern_part) && match_part(name_ext, pattern_ext);
}

// ---- Files --------------------------------------------------------------------------------------

bool fs_file_exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool fs_is_directory(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fs_name_taken(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

bool fs_readable(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }

bool fs_regular_readable(const std::string& path)
{
    struct stat st{};
    return fs_readable(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file the user may not write is read-only, as the PC's attribute made it: it is not deleted,
// just as a save does not replace it (a link itself is deleted whatever it points to).
FsError fs_delete(const std::string& path)
{
    if (refused(path)) return last_error();
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return last_error();
    if (!S_ISLNK(st.st_mode) &&
        (standin_fails(Fault::open) || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0))
        return last_error();
    return ::unlink(path.c_str()) == 0 ? FsError::ok : last_error();
}

namespace {
int LAST_READ_ERRNO = 0;
}  // namespace

int fs_last_read_errno() { return LAST_READ_ERRNO; }

FsReadFile::FsReadFile(const std::string& path)
{
    LAST_READ_ERRNO = 0;   // a file that ends early is no failure of the system
    struct stat st{};
    if (standin_fails(Fault::open) || ::stat(path.c_str(), &st) != 0) {
        LAST_READ_ERRNO = errno;
        error_ = last_error();
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        LAST_READ_ERRNO = EISDIR;
        error_ = FsError::not_found;
        return;
    }
    // A device or pipe named as the file is not opened at all (opening a serial port or a tape
    // acts on the device); it reads as a file of unknown length.
    if (!S_ISREG(st.st_mode)) return;
    // Non-blocking and no controlling terminal, should the name have been swapped meanwhile.
    fd_ = open_uninjected(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        LAST_READ_ERRNO = errno;
        error_ = last_error();
        return;
    }
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) length_ = st.st_size;
}

FsReadFile::~FsReadFile()
{
    if (fd_ >= 0) ::close(fd_);
}

bool FsReadFile::seek(std::int64_t position)
{
    return fd_ >= 0 && position >= 0 && ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == position;
}

long FsReadFile::read(void* buffer, std::size_t size)
{
    if (fd_ < 0) return -1;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t got = 0;
    while (got < size) {
        if (standin_fails(Fault::read)) {
            LAST_READ_ERRNO = errno;
            return -1;
        }
        const ssize_t n = ::read(fd_, out + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            LAST_READ_ERRNO = errno;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

namespace {

// An atomic save in three steps, as git's lockfile takes them: create makes a temporary file
// beside the target and changes nothing else; write puts the data in it and flushes it to the
// disk; commit renames it over the target (only onto a free name when `keep_existing`) and
// flushes the directory. Each step returns 0 or the errno of its failure; until commit succeeds
// the target is as it was, and a save that does not get there removes its temporary file.
class AtomicSave {
public:
    explicit AtomicSave(bool keep_existing) : keep_existing_(keep_existing) {}
    ~AtomicSave()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
    }
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    int create(const std::string& path)
    {
        mode_t mode = 0;
        if (const int err = check_target(path, mode)) return err;
        dir_ = fs_directory_of(target_);
        std::string name;
        for (int tries = 0; fd_ < 0 && tries < 100; ++tries) {
            name = fs_join(dir_, ".kt58-" + std::to_string(::getpid()) + "-" + std::to_string(TEMP_COUNTER++) + ".tmp");
            fd_ = open_file(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd_ < 0 && errno != EEXIST) return failure();
        }
        if (fd_ < 0) return EEXIST;
        temp_ = name;
        pending_.emplace(temp_);
        ::fchmod(fd_, mode);
        return 0;
    }

    int write(const void* data, std::size_t size)
    {
        const bool ok = write_all(fd_, static_cast<const std::uint8_t*>(data), size) && sync_file(fd_);
        const int err = ok ? 0 : failure();
        const int closed = ::close(fd_);
        fd_ = -1;
        return err ? err : closed != 0 ? failure() : 0;
    }

    int commit()
    {
        if (standin_fails(Fault::rename) || !put_in_place(temp_, target_, keep_existing_)) return failure();
        committed_ = true;
        // The new name must survive a power cut as well. The file itself is on the disk by now, so
        // a directory that cannot be flushed (some file systems refuse) does not make it fail.
        const int dir_fd = open_uninjected(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir_fd >= 0) {
            ::fsync(dir_fd);
            ::close(dir_fd);
        }
        return 0;
    }

private:
    static int failure() { return errno ? errno : EIO; }

    // The file the save replaces (a link's target, so that the link keeps pointing there), and
    // the mode the new file takes: the old one's, or what the umask leaves of 0666.
    int check_target(const std::string& path, mode_t& mode)
    {
        if (refused(path)) return EACCES;
        target_ = path;
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (std::string real = fs_real_path(path); !real.empty()) target_ = real;
        }
        if (target_ != path && refused(target_)) return EACCES;
        if (::stat(target_.c_str(), &st) != 0) {
            if (errno != ENOENT) return failure();
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
            return 0;
        }
        if (keep_existing_) return EEXIST;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        // A device or pipe named as the file is never replaced by a plain file.
        if (!S_ISREG(st.st_mode)) return EINVAL;
        if (standin_fails(Fault::open) || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return failure();
        mode = st.st_mode & 07777;
        return 0;
    }

    bool keep_existing_;
    std::string target_, dir_, temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::optional<PendingTemp> pending_;   // cleared after the destructor removed the file
};

FsError write_whole(const std::string& path, const void* data, std::size_t size, FsStage* failed_at,
                    bool keep_existing)
{
    AtomicSave save(keep_existing);
    FsStage stage = FsStage::create;
    int err = save.create(path);
    if (!err) {
        stage = FsStage::write;
        err = save.write(data, size);
    }
    if (!err) err = save.commit();
    if (!err) return FsError::ok;
    if (failed_at) *failed_at = stage;
    LAST_WRITE_ERRNO = err;
    return fs_error_of(err);
}

}  // namespace

FsError fs_write_atomic(const std::string& path, const void* data, std::size_t size, FsStage* failed_at)
{
    return write_whole(path, data, size, failed_at, false);
}

FsError fs_write_new(const std::string& path, const void* data, std::size_t size)
{
    return write_whole(path, data, size, nullptr, true);
}

namespace {

// A log opened to take lines at its end, created when missing; -1 with errno when it cannot be.
// Non-blocking: a FIFO nobody reads fails at once instead of holding the program.
int open_for_append(const std::string& path)
{
    if (refused(path)) return -1;
    return open_file(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0666);
}

int append_line(const std::string& path, const std::string& line)
{
    const int fd = open_for_append(path);
    if (fd < 0) return errno;
    const std::string text = line + "\n";
    ssize_t n = -1;
    if (!standin_fails(Fault::write)) {
        do n = ::write(fd, text.data(), text.size());
        while (n < 0 && errno == EINTR);
    }
    int err = n < 0 ? errno : n != static_cast<ssize_t>(text.size()) ? ENOSPC : 0;
    if (!err && !sync_file(fd) && errno != EINVAL) err = errno;   // EINVAL: a FIFO or a tty, which keep nothing
    if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
    return err;
}

}  // namespace

FsError fs_append_line(const std::string& path, const std::string& line)
{
    const int err = append_line(path, line);
    if (err) LAST_WRITE_ERRNO = err;
    return fs_error_of(err);
}

int fs_last_write_errno() { return LAST_WRITE_ERRNO; }

namespace {

bool plain_file_id(const struct stat& st, FsFileId& id)
{
    if (!S_ISREG(st.st_mode)) return false;
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

}  // namespace

bool fs_file_id(const std::string& path, FsFileId& id)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && plain_file_id(st, id);
}

bool fs_stream_file_id(std::FILE* stream, FsFileId& id)
{
    struct stat st{};
    const int fd = ::fileno(stream);
    return fd >= 0 && ::fstat(fd, &st) == 0 && plain_file_id(st, id);
}

void fs_emergency_cleanup()
{
    if (PENDING_SET) ::unlink(PENDING_TEMP);
}

// ---- Ports and logs -----------------------------------------------------------------------------

bool fs_same_port(const std::string& a, const std::string& b)
{
    struct stat sa{}, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return a == b;
    if (S_ISCHR(sa.st_mode) || S_ISCHR(sb.st_mode)) return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FsError fs_append_ready(const std::string& path)
{
    const int fd = open_for_append(path);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // Nothing is written; a write fault asked for by a test is taken here, as a line's would be.
        if (standin_fails(Fault::write)) err = errno;
        if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
    }
    if (err) LAST_WRITE_ERRNO = err;
    return fs_error_of(err);
}

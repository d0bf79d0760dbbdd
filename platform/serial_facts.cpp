// A device path told apart with stat() and sysfs: /sys/dev/char/MAJOR:MINOR leads to the kernel's
// device directory, whose class says whether it is a tty and whose parents say what carries it.
#include "platform/serial_facts.h"
#include "platform/fs.h"

#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string SYSFS = "/sys";

// Unix98 pseudo-terminal slaves: majors 136 to 143.
constexpr unsigned PTY_FIRST_MAJOR = 136, PTY_LAST_MAJOR = 143;

// The last part of where a sysfs link points: a driver's or a class's name.
std::string link_name(const std::string& link)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? fs_base_name(std::string(buffer, static_cast<std::size_t>(n))) : std::string();
}

// The first line of a sysfs attribute, "" when there is none.
std::string attribute(const std::string& path)
{
    FsReadFile in(path);
    char buffer[256];
    const long got = in.read(buffer, sizeof buffer);
    if (got <= 0) return {};
    const std::string text(buffer, static_cast<std::size_t>(got));
    return text.substr(0, text.find('\n'));
}

int number_attribute(const std::string& path)
{
    const std::string text = attribute(path);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return text.empty() || end == text.c_str() || value < 0 || value > 1'000'000 ? -1 : static_cast<int>(value);
}

std::string group_of(gid_t gid)
{
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found) return found->gr_name;
    return std::to_string(gid);
}

const char* node_kind(mode_t mode)
{
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device (a disk)";
    return nullptr;
}

// The driver of a UART: the newer kernels put "port" and "ctrl" devices of the serial core
// between the tty and the device that carries it; their drivers say nothing.
std::string uart_driver(const std::string& device)
{
    std::string dir = device;
    for (int up = 0; up < 4 && dir.size() > SYSFS.size(); ++up) {
        if (link_name(dir + "/subsystem") != "serial-base") {
            std::string driver = link_name(dir + "/driver");
            if (!driver.empty()) return driver;
        }
        dir.resize(dir.rfind('/'));
    }
    return "";
}

// A tty of the kernel, from its sysfs directory.
void describe_tty(const std::string& tty_dir, SerialFacts& facts)
{
    facts.name = fs_base_name(tty_dir);
    const std::string device = fs_real_path(tty_dir + "/device");
    if (device.empty()) {
        facts.kind = SerialKind::terminal;
        return;
    }
    // Only the part below the sysfs root counts: a test's tree may sit anywhere.
    if (device.find("/usb", SYSFS.size()) != std::string::npos) {
        facts.kind = SerialKind::usb_adapter;
        facts.driver = link_name(device + "/driver");
        facts.latency_ms = number_attribute(device + "/latency_timer");
        return;
    }
    // An on-board port name that no UART answers at reads as type 0 (unknown).
    facts.kind = attribute(tty_dir + "/type") == "0" ? SerialKind::no_uart : SerialKind::onboard_uart;
    facts.driver = uart_driver(device);
    facts.fifo_trigger = number_attribute(tty_dir + "/rx_trig_bytes");
}

}  // namespace

SerialFacts serial_facts(const std::string& path)
{
    SerialFacts facts;
    struct stat node{};
    if (stat(path.c_str(), &node) != 0) {
        facts.kind = errno == ENOENT || errno == ENOTDIR ? SerialKind::missing : SerialKind::unknown;
        facts.what = std::strerror(errno);
        return facts;
    }
    facts.group = group_of(node.st_gid);
    if (const char* kind = node_kind(node.st_mode)) {
        facts.kind = SerialKind::not_serial;
        facts.what = kind;
        return facts;
    }
    const unsigned maj = major(node.st_rdev), min = minor(node.st_rdev);
    if (maj >= PTY_FIRST_MAJOR && maj <= PTY_LAST_MAJOR) {
        facts.kind = SerialKind::pseudo_terminal;
        facts.name = "pts/" + std::to_string((maj - PTY_FIRST_MAJOR) * 256 + min);
        return facts;
    }
    const std::string dir = fs_real_path(SYSFS + "/dev/char/" + std::to_string(maj) + ":" + std::to_string(min));
    const std::string kernel_class = dir.empty() ? std::string() : link_name(dir + "/subsystem");
    if (kernel_class != "tty") {
        facts.kind = SerialKind::not_serial;
        facts.what = dir.empty() ? "a character device the kernel lists no class for"
                                 : "a " + kernel_class + " device (" + fs_base_name(dir) + ")";
        return facts;
    }
    describe_tty(dir, facts);
    return facts;
}

std::vector<std::string> serial_devices_present()
{
    std::vector<std::string> found;
    const std::string classes = SYSFS + "/class/tty";
    std::vector<FsEntry> entries;
    if (fs_list_dir(classes, entries) != FsError::ok) return found;
    for (const FsEntry& e : entries) {
        if (e.name[0] == '.') continue;
        const std::string dir = fs_real_path(classes + "/" + e.name);
        if (dir.empty()) continue;
        SerialFacts facts;
        describe_tty(dir, facts);
        if (facts.kind == SerialKind::usb_adapter || facts.kind == SerialKind::onboard_uart)
            found.push_back("/dev/" + facts.name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string serial_use_sysfs(const std::string& root)
{
    std::string before = SYSFS == "/sys" ? std::string() : SYSFS;
    // Kept as the real path, the prefix of every real path found below it.
    const std::string real = root.empty() ? std::string() : fs_real_path(root);
    SYSFS = root.empty() ? "/sys" : real.empty() ? root : real;
    return before;
}

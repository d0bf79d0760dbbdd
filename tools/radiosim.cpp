// radiosim: a simulated radio with its interface box on a pseudo-terminal, for trying the
// editor's read and write without hardware. It prints the tty to give the editor as KT58_COM1,
// echoes every byte, answers the read request with its image and takes writes.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "platform/fs.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "tools/simradio.h"

namespace {

const char* const USAGE =
    "usage: radiosim [options]\n"
    "\n"
    "A simulated radio on a pseudo-terminal. The first line printed is the tty to use:\n"
    "    KT58_COM1=$(that path) kt58\n"
    "The radio echoes every byte, answers the read request (0x96) with the 353 bytes of its\n"
    "image and takes writes (353 bytes from the header 0x5A); a write whose checks hold becomes\n"
    "the image that the next read returns; a write that pauses for 2 seconds has been given up\n"
    "by the editor and is dropped. It runs until interrupted.\n"
    "\n"
    "  --image FILE       answer with this data file (402 bytes) instead of the defaults\n"
    "  --rom-version V    ROM version the radio reports, e.g. 1.11 (the default)\n"
    "  --save FILE        keep each image written to the radio as a data file FILE\n"
    "  --dump FILE        append every byte received from the editor to FILE, raw\n"
    "  --link PATH        also make the symbolic link PATH to the tty (an old link there is\n"
    "                     replaced; any other file is left alone and radiosim does not start)\n"
    "  --line-rate        take as long as a 9600-baud 8N2 line: 1.146 ms a byte each way\n"
    "\n"
    "Faults:\n"
    "  --silent           answer nothing at all, as a radio switched off\n"
    "  --echo-stop N      echo only the first N bytes\n"
    "  --echo-delay MS    answer every echo MS milliseconds late, as a USB serial adapter\n"
    "                     does (1 to 16 ms a round trip)\n"
    "  --no-request-echo  do not echo the read request\n"
    "  --late-echo MS     echo the read request MS milliseconds late\n"
    "  --late-data MS     start the answer MS milliseconds after the request's echo\n"
    "  --data-stop N      send only the first N bytes of the answer\n"
    "  --bad-checksum     answer with a wrong checksum\n"
    "  --bad-header       answer with a wrong first byte\n"
    "  --hangup-after N   hang up after N bytes from the editor, as an unplugged adapter\n"
    "  --corrupt-byte N   keep every image written with bit 0 of byte N flipped, as a\n"
    "                     failing EEPROM cell would (a read-back then differs)\n"
    "  --help             this text\n";

// How long before a byte is due the simulator stops sleeping and watches the clock.
constexpr std::int64_t SPIN_NS = 200'000;

volatile std::sig_atomic_t STOP = 0;
void on_signal(int) { STOP = 1; }

std::int64_t now_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A span of nanoseconds for ppoll.
timespec timespec_of(std::int64_t ns)
{
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

struct Options {
    SimRadio radio;
    std::string image_file, save_file, dump_file, link_path;
};

bool number(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= 0;
}

bool version(const char* text, int& value)
{
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || v < 0 || v >= 100) return false;
    value = static_cast<int>(std::lround(v * 100));
    return true;
}

// 0: go on; 1: --help shown; 2: bad usage.
int parse(int argc, char** argv, Options& o)
{
    o.radio.rom_version = 111;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        auto take_number = [&](long& to) {
            if (!value || !number(value, n)) return false;
            to = n;
            ++i;
            return true;
        };
        auto take_ms = [&](std::int64_t& to) {
            long ms = 0;
            if (!take_number(ms)) return false;
            to = std::int64_t(ms) * 1'000'000;
            return true;
        };
        auto take_text = [&](std::string& to) {
            if (!value) return false;
            to = value;
            ++i;
            return true;
        };
        SimFaults& f = o.radio.faults;
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 1;
        } else if (arg == "--image") ok = take_text(o.image_file);
        else if (arg == "--save") ok = take_text(o.save_file);
        else if (arg == "--dump") ok = take_text(o.dump_file);
        else if (arg == "--link") ok = take_text(o.link_path);
        else if (arg == "--rom-version") ok = value && version(value, o.radio.rom_version) && ++i;
        else if (arg == "--line-rate") o.radio.line_rate = true;
        else if (arg == "--silent") f.echo_limit = 0, f.data_limit = 0;
        else if (arg == "--echo-stop") ok = take_number(f.echo_limit);
        else if (arg == "--echo-delay") ok = take_ms(f.echo_delay_ns);
        else if (arg == "--no-request-echo") f.request_echo = false;
        else if (arg == "--late-echo") ok = take_ms(f.request_echo_delay_ns);
        else if (arg == "--late-data") ok = take_ms(f.data_delay_ns);
        else if (arg == "--data-stop") ok = take_number(f.data_limit);
        else if (arg == "--bad-checksum") f.bad_checksum = true;
        else if (arg == "--bad-header") f.bad_header = true;
        else if (arg == "--hangup-after") ok = take_number(f.hangup_after);
        else if (arg == "--corrupt-byte") ok = take_number(f.corrupt_stored);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "radiosim: bad option or value: %s\n%s", arg.c_str(), USAGE);
            return 2;
        }
    }
    return 0;
}

bool load_image(const std::string& file, SimRadio::Image& image)
{
    if (file.empty()) {
        // The defaults, as the editor starts with them, in the radio form.
        std::uint8_t img[CLONE_SIZE];
        reset_model();
        encode_clone(img, 1);
        std::memcpy(image.data(), img, SIM_IMAGE_SIZE);
        return true;
    }
    // Read as the editor loads a data file: a pipe or a device is no data file.
    std::uint8_t img[CLONE_SIZE];
    if (read_image_file(file, img) != ImageRead::ok) return false;
    std::memcpy(image.data(), img, SIM_IMAGE_SIZE);
    return true;
}

// The data file of a written image: its 353 bytes as received, the rest of the file form from
// the decoded data (the standby area the radio does not keep), saved as the editor saves.
bool save_image(const std::string& file, const SimRadio::Image& image)
{
    std::uint8_t img[CLONE_SIZE];
    std::memcpy(img, image.data(), SIM_IMAGE_SIZE);
    if (decode_clone(img, 1) != 0) return false;
    std::uint8_t file_form[CLONE_SIZE];
    encode_clone(file_form, 0);
    std::memcpy(file_form, image.data(), SIM_IMAGE_SIZE);
    return fs_write_atomic(file, file_form, sizeof file_form) == FsError::ok;
}

int open_pty(std::string& path, int& keep)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    const char* name = ptsname(master);
    if (!name) return -1;
    path = name;
    // Our own hold on the tty: the line stays up between two runs of the editor, and the tty
    // is raw until the editor sets it, so nothing is echoed back by the line discipline.
    keep = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keep < 0) return -1;
    termios t{};
    tcgetattr(keep, &t);
    cfmakeraw(&t);
    tcsetattr(keep, TCSANOW, &t);
    return master;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (int r = parse(argc, argv, o)) return r == 1 ? 0 : 2;
    SimRadio& radio = o.radio;
    if (!load_image(o.image_file, radio.image)) {
        std::fprintf(stderr, "radiosim: cannot read a data file from %s\n", o.image_file.c_str());
        return 1;
    }
    // The link may replace an old link of ours, never a file that is in the way.
    struct stat in_way{};
    if (!o.link_path.empty() && lstat(o.link_path.c_str(), &in_way) == 0 && !S_ISLNK(in_way.st_mode)) {
        std::fprintf(stderr, "radiosim: %s is in the way and is not a symbolic link; not replaced\n", o.link_path.c_str());
        return 1;
    }
    std::string path;
    int keep = -1;
    int master = open_pty(path, keep);
    if (master < 0) {
        std::fprintf(stderr, "radiosim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    if (!o.link_path.empty()) {
        unlink(o.link_path.c_str());
        if (symlink(path.c_str(), o.link_path.c_str()) != 0)
            std::fprintf(stderr, "radiosim: cannot make %s: %s\n", o.link_path.c_str(), std::strerror(errno));
    }
    std::FILE* dump = o.dump_file.empty() ? nullptr : std::fopen(o.dump_file.c_str(), "ab");
    // The stop signals are let in only while the loop waits in ppoll: one that came between the
    // loop's check of STOP and the wait would otherwise leave it waiting for ever.
    sigset_t stop_signals, waiting_mask;
    sigemptyset(&stop_signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(sig, on_signal);
        sigaddset(&stop_signals, sig);
    }
    sigprocmask(SIG_BLOCK, &stop_signals, &waiting_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waiting_mask, sig);
    std::signal(SIGPIPE, SIG_IGN);
    // Wake-ups as close to the byte times as the kernel allows.
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "radiosim: radio on %s%s, ROM version %d.%02d\n", path.c_str(),
                 radio.line_rate ? " at the 9600-baud line rate" : "", radio.rom_version / 100, radio.rom_version % 100);

    int requests = 0, writes = 0, taken = 0, cut = 0;
    std::size_t dumped = 0;
    while (!STOP) {
        const std::int64_t now = now_ns();
        radio.expire(now);
        if (radio.writes_cut != cut) {
            cut = radio.writes_cut;
            std::fprintf(stderr, "radiosim: write given up by the editor after %ld of 353 bytes\n", radio.cut_length);
        }
        while (!radio.out.empty() && radio.out.front().due_ns <= now) {
            std::uint8_t byte = radio.out.front().byte;
            if (write(master, &byte, 1) != 1 && errno != EINTR) break;
            radio.out.pop_front();
        }
        if (radio.requests != requests) {
            requests = radio.requests;
            std::fprintf(stderr, "radiosim: read request %d answered\n", requests);
        }
        if (radio.writes != writes) {
            writes = radio.writes;
            const bool good = radio.writes_taken != taken;
            taken = radio.writes_taken;
            std::fprintf(stderr, "radiosim: write %d: 353 bytes, %s\n", writes,
                         good ? "checks hold" : "rejected (header or checksum wrong)");
            if (good && !o.save_file.empty())
                std::fprintf(stderr, "radiosim: %s %s\n", save_image(o.save_file, radio.last_write) ? "saved" : "could not save",
                             o.save_file.c_str());
        }
        if (dump && radio.received.size() > dumped) {
            std::fwrite(radio.received.data() + dumped, 1, radio.received.size() - dumped, dump);
            std::fflush(dump);
            dumped = radio.received.size();
        }
        if (radio.hung_up) {
            std::fprintf(stderr, "radiosim: hanging up after %zu bytes\n", radio.received.size());
            break;
        }
        pollfd fd{master, POLLIN, 0};
        timespec wait{}, *timeout = nullptr;
        const std::int64_t give_up = radio.write_deadline();
        if (radio.out.empty() && give_up >= 0) {
            // Wake when an unfinished write is to be given up, to say so.
            const std::int64_t left = give_up > now_ns() ? give_up - now_ns() : 0;
            wait = timespec_of(left);
            if (ppoll(&fd, 1, &wait, &waiting_mask) <= 0) continue;
        } else if (!radio.out.empty()) {
            std::int64_t left = radio.out.front().due_ns - now_ns();
            if (left < SPIN_NS) {
                // A wake-up from a timer comes some tens of microseconds late, which would
                // count against the editor at every byte: the last stretch is waited out
                // watching the clock (and the line).
                if (poll(&fd, 1, 0) <= 0) continue;
            } else {
                left -= SPIN_NS;
                wait = timespec_of(left);
                timeout = &wait;
                if (ppoll(&fd, 1, timeout, &waiting_mask) <= 0) continue;
            }
        } else if (ppoll(&fd, 1, nullptr, &waiting_mask) <= 0) {
            continue;
        }
        std::uint8_t buffer[512];
        ssize_t got = read(master, buffer, sizeof buffer);
        const std::int64_t at = now_ns();
        for (ssize_t i = 0; i < got; ++i) radio.receive(buffer[i], at);
    }
    if (dump) std::fclose(dump);
    if (!o.link_path.empty()) {
        // Only our own link to the tty goes; whatever took its place meanwhile stays.
        char target[256] = {};
        const ssize_t n = readlink(o.link_path.c_str(), target, sizeof target - 1);
        if (n > 0 && path == std::string(target, static_cast<std::size_t>(n))) unlink(o.link_path.c_str());
    }
    close(master);
    close(keep);
    return 0;
}

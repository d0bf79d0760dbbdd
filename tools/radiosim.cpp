// radiosim: a simulated radio with its interface box on a pseudo-terminal, for trying the
// editor's read and write without hardware. It prints the tty to give the editor as KT58_COM1,
// echoes every byte, answers the read request with its image and takes writes.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "tools/simradio.h"

namespace {

// The name it was started under: build/radiosim in the build tree, kt58-radiosim installed.
std::string PROGRAM = "kt58-radiosim";

const char* const USAGE =
    "Usage: %1$s [OPTION]...\n"
    "  or:  %1$s --new-radio SERIAL [--band uhf|vhf] [--seed N] --save FILE\n"
    "A simulated radio on a pseudo-terminal. The first line printed is the tty to\n"
    "use, as in KT58_COM1=/dev/pts/7 kt58. The radio echoes every byte, answers the\n"
    "read request (0x96) with the 353 bytes of its image and takes writes (353 bytes\n"
    "from the header 0x5A); a write whose checks hold becomes the image that the\n"
    "next read returns; a write that pauses for 2 seconds has been given up by the\n"
    "editor and is dropped. It runs until interrupted.\n"
    "\n"
    "  --image FILE       answer with this data file (402 bytes), not the defaults\n"
    "  --rom-version V    the ROM version the radio reports (default 1.11)\n"
    "  --save FILE        keep each image written to the radio as the data file FILE\n"
    "  --dump FILE        append every byte received from the editor to FILE, raw\n"
    "  --link PATH        also make the symbolic link PATH to the tty (an old link\n"
    "                       there is replaced; any other file is left alone and\n"
    "                       the radio does not start)\n"
    "  --line-rate        take as long as a 9600-baud 8N2 line: 1.146 ms a byte\n"
    "\n"
    "Making radios:\n"
    "  --new-radio SERIAL write the data file of a new radio to the --save FILE and\n"
    "                       exit: the serial number SERIAL (up to 10 characters),\n"
    "                       the editor's channels and a calibration of its own\n"
    "  --band uhf|vhf     the new radio's band (default uhf)\n"
    "  --seed N           where its calibration comes from (default: its serial\n"
    "                       number): the same seed makes the same radio\n"
    "\n"
    "Faults:\n"
    "  --silent           answer nothing at all, as a radio switched off\n"
    "  --echo-stop N      echo only the first N bytes\n"
    "  --echo-delay MS    answer every echo MS milliseconds late, as a USB serial\n"
    "                       adapter does (1 to 16 ms a round trip)\n"
    "  --no-request-echo  do not echo the read request\n"
    "  --late-echo MS     echo the read request MS milliseconds late\n"
    "  --late-data MS     start the answer MS milliseconds after the request's echo\n"
    "  --data-stop N      send only the first N bytes of the answer\n"
    "  --bad-checksum     answer with a wrong checksum\n"
    "  --bad-header       answer with a wrong first byte\n"
    "  --hangup-after N   hang up after N bytes from the editor, as an unplugged\n"
    "                       adapter does\n"
    "  --corrupt-byte N   keep every image written with bit 0 of byte N flipped, as\n"
    "                       a failing EEPROM cell would (a read-back then differs)\n"
    "\n"
    "  --help             display this help and exit\n"
    "  --version          output version information and exit\n"
    "\n"
    "Exit status: 0 when interrupted or when the new radio is written, 1 on a\n"
    "failure, 2 on a wrong command line. The full manual is kt58-radiosim(1).\n";

const char* const VERSION =
    "%s (EEPROM DATA EDITOR <KT-58>) 1.11\n"
    "Copyright (c) 2026 the kt58 developers\n"
    "License MIT: the MIT License <https://opensource.org/licenses/MIT>.\n";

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
    bool new_radio = false;
    std::string serial;
    int band = 0;                 // 0 UHF, 1 VHF
    bool seeded = false;
    unsigned long long seed = 0;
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

// A message names what the user gave (a file, an option, a serial number) as it may reach a
// terminal: escaped, so that none of it can put control sequences there.
void say(const std::string& text) { std::fprintf(stderr, "%s: %s\n", PROGRAM.c_str(), escaped_bytes(text).c_str()); }

// A wrong command line: one line and where to look, as GNU tools answer it.
int usage_error(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", PROGRAM.c_str(), escaped_bytes(text).c_str(),
                 PROGRAM.c_str());
    return 2;
}

// --help and --version: exit 1 when the text could not be written (a full disk, a closed pipe).
int print_text(const char* format)
{
    std::printf(format, PROGRAM.c_str());
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int error = errno;
    say(std::string("write error") + (error ? std::string(": ") + std::strerror(error) : ""));
    return 1;
}

// -1: go on; else the exit status.
int parse(int argc, char** argv, Options& o)
{
    o.radio.rom_version = 111;
    bool band_given = false;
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
        long seed = 0;
        std::string band;
        if (arg == "--help" || arg == "-h") return print_text(USAGE);
        if (arg == "--version") return print_text(VERSION);
        if (arg == "--image") ok = take_text(o.image_file);
        else if (arg == "--save") ok = take_text(o.save_file);
        else if (arg == "--dump") ok = take_text(o.dump_file);
        else if (arg == "--link") ok = take_text(o.link_path);
        else if (arg == "--rom-version") ok = value && version(value, o.radio.rom_version) && ++i;
        else if (arg == "--line-rate") o.radio.line_rate = true;
        else if (arg == "--new-radio") ok = take_text(o.serial) && (o.new_radio = true);
        else if (arg == "--band") ok = take_text(band) && (band == "uhf" || band == "vhf") && (band_given = true);
        else if (arg == "--seed") ok = take_number(seed) && (o.seeded = true);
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
        else if (arg.rfind("--", 0) == 0 || arg.rfind('-', 0) == 0) return usage_error("unrecognized option '" + arg + "'");
        else return usage_error("extra operand '" + arg + "'");
        if (!ok && !value) return usage_error("option '" + arg + "' requires an argument");
        if (!ok) return usage_error("invalid value '" + std::string(value) + "' for '" + arg + "'");
        if (arg == "--band") o.band = band == "vhf";
        if (arg == "--seed") o.seed = static_cast<unsigned long long>(seed);
    }
    if (!o.new_radio && (band_given || o.seeded)) return usage_error("--band and --seed go with --new-radio");
    if (o.new_radio) {
        if (o.save_file.empty()) return usage_error("--new-radio needs --save FILE, the data file to write");
        if (!o.image_file.empty()) return usage_error("--new-radio and --image: a new radio has no image to start from");
        if (o.serial.empty() || o.serial.size() > 10) return usage_error("a serial number is 1 to 10 characters: '" + o.serial + "'");
        for (unsigned char c : o.serial)
            if (c < 0x20 || c > 0x7E) return usage_error("a serial number is printable characters: '" + o.serial + "'");
    }
    return -1;
}

// A radio off a calibration bench: the serial number given, the editor's channels and common data
// in its band, and every calibration value near the factory one as each radio's own parts make
// it, inside what the hardware environment and TX power forms accept (frequencies inside the
// band with high above low, levels of one byte). The same seed gives the same radio.
class NewRadio {
public:
    explicit NewRadio(unsigned long long seed) : state_(seed) {}

    void make(const std::string& serial, int band)
    {
        reset_model();
        BAND = static_cast<std::uint8_t>(band);
        reset_ch_freq();
        // Zero-filled after the text, as the radio holds a short serial number.
        std::memset(SERIAL, 0, sizeof SERIAL);
        serial.copy(SERIAL, sizeof SERIAL - 1);
        freq_pair(SQFHI[band], SQFLW[band], band);
        freq_pair(TXPFHI[band], TXPFLW[band], band);
        for (auto* level : {&SQTHI[band], &SQTMD[band], &SQTLW[band]}) near(*level, 15);
        near(SQADJL[band], 6);
        near(SQHSTL[band], 4);
        for (int l = 0; l < 4; ++l)
            for (auto* table : {TPLHI, TPLMD, TPLLW}) near(table[band * 4 + l], 8);
    }

private:
    unsigned long long state_;

    // splitmix64: the same numbers from the same seed on every machine.
    int spread(int span)
    {
        unsigned long long z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<int>(z % static_cast<unsigned long long>(2 * span + 1)) - span;
    }

    void near(std::uint8_t& value, int span) { value = static_cast<std::uint8_t>(std::clamp(value + spread(span), 0, 255)); }

    // In 0.1 MHz, as the forms take them.
    void freq_pair(std::int16_t& high, std::int16_t& low, int band)
    {
        const int lowest = FQMIN[band] / 100000, highest = FQMAX[band] / 100000;
        int h = std::clamp(high + spread(30), lowest, highest), l = std::clamp(low + spread(30), lowest, highest);
        if (h < l) std::swap(h, l);
        high = static_cast<std::int16_t>(h);
        low = static_cast<std::int16_t>(l);
    }
};

// The seed of a radio named only by its serial number (FNV-1a of the text).
unsigned long long seed_of(const std::string& serial)
{
    unsigned long long h = 0xCBF29CE484222325ULL;
    for (unsigned char c : serial) h = (h ^ c) * 0x100000001B3ULL;
    return h;
}

int make_new_radio(const Options& o)
{
    NewRadio(o.seeded ? o.seed : seed_of(o.serial)).make(o.serial, o.band);
    if (write_image_file(o.save_file) != FsError::ok) {
        say(o.save_file + ": cannot be written: " + std::strerror(fs_last_write_errno()));
        return 1;
    }
    return 0;
}

// The image the radio starts with: the editor's defaults, or a data file's ("" when read, else
// why not).
std::string load_image(const std::string& file, SimRadio::Image& image)
{
    std::uint8_t img[CLONE_SIZE];
    if (file.empty()) {
        // The defaults, as the editor starts with them, in the radio form.
        reset_model();
        encode_clone(img, 1);
    } else if (std::string fault = image_file_fault(file, img); !fault.empty()) {
        return fault;
    }
    std::memcpy(image.data(), img, SIM_IMAGE_SIZE);
    return "";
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
    if (fs_write_atomic(file, file_form, sizeof file_form) == FsError::ok) return true;
    say(file + ": cannot be written: " + std::strerror(fs_last_write_errno()));
    return false;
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

// The stop signals are let in only while the loop waits in ppoll: one that came between the
// loop's check of STOP and the wait would otherwise leave it waiting for ever. Returns the mask
// to wait with.
sigset_t hold_stop_signals()
{
    sigset_t stop_signals, waiting_mask;
    sigemptyset(&stop_signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(sig, on_signal);
        sigaddset(&stop_signals, sig);
    }
    sigprocmask(SIG_BLOCK, &stop_signals, &waiting_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waiting_mask, sig);
    return waiting_mask;
}

// What the log has told so far, so that each change is told once.
struct Told {
    int requests = 0, writes = 0, taken = 0, cut = 0;
    std::size_t dumped = 0;
};

// The radio's news since the last time: writes given up, requests answered, writes taken or
// rejected (and saved), and the bytes received into the dump.
void tell_news(SimRadio& radio, Told& told, const Options& o, std::FILE* dump)
{
    if (radio.writes_cut != told.cut) {
        told.cut = radio.writes_cut;
        std::fprintf(stderr, "%s: write given up by the editor after %ld of 353 bytes\n", PROGRAM.c_str(), radio.cut_length);
    }
    if (radio.requests != told.requests) {
        told.requests = radio.requests;
        std::fprintf(stderr, "%s: read request %d answered\n", PROGRAM.c_str(), told.requests);
    }
    if (radio.writes != told.writes) {
        told.writes = radio.writes;
        const bool good = radio.writes_taken != told.taken;
        told.taken = radio.writes_taken;
        std::fprintf(stderr, "%s: write %d: 353 bytes, %s\n", PROGRAM.c_str(), told.writes,
                     good ? "checks hold" : "rejected (header or checksum wrong)");
        if (good && !o.save_file.empty() && save_image(o.save_file, radio.last_write)) say("saved " + o.save_file);
    }
    if (dump && radio.received.size() > told.dumped) {
        std::fwrite(radio.received.data() + told.dumped, 1, radio.received.size() - told.dumped, dump);
        std::fflush(dump);
        told.dumped = radio.received.size();
    }
}

// Waits for the editor's next bytes, the next byte the radio is due to send or an unfinished
// write to be given up. True when the line has bytes to read.
bool await_line(const SimRadio& radio, int master, const sigset_t& waiting_mask)
{
    pollfd fd{master, POLLIN, 0};
    timespec wait{};
    const std::int64_t give_up = radio.write_deadline();
    if (radio.out.empty() && give_up >= 0) {
        // Wake when an unfinished write is to be given up, to say so.
        const std::int64_t left = give_up > now_ns() ? give_up - now_ns() : 0;
        wait = timespec_of(left);
        return ppoll(&fd, 1, &wait, &waiting_mask) > 0;
    }
    if (!radio.out.empty()) {
        std::int64_t left = radio.out.front().due_ns - now_ns();
        // A wake-up from a timer comes some tens of microseconds late, which would count against
        // the editor at every byte: the last stretch is waited out watching the clock (and the line).
        if (left < SPIN_NS) return poll(&fd, 1, 0) > 0;
        left -= SPIN_NS;
        wait = timespec_of(left);
        return ppoll(&fd, 1, &wait, &waiting_mask) > 0;
    }
    return ppoll(&fd, 1, nullptr, &waiting_mask) > 0;
}

// The radio on the line until a stop signal or its hang-up.
void serve(SimRadio& radio, int master, const Options& o, std::FILE* dump, const sigset_t& waiting_mask)
{
    Told told;
    while (!STOP) {
        const std::int64_t now = now_ns();
        radio.expire(now);
        while (!radio.out.empty() && radio.out.front().due_ns <= now) {
            std::uint8_t byte = radio.out.front().byte;
            if (write(master, &byte, 1) != 1 && errno != EINTR) break;
            radio.out.pop_front();
        }
        tell_news(radio, told, o, dump);
        if (radio.hung_up) {
            std::fprintf(stderr, "%s: hanging up after %zu bytes\n", PROGRAM.c_str(), radio.received.size());
            return;
        }
        if (!await_line(radio, master, waiting_mask)) continue;
        std::uint8_t buffer[512];
        ssize_t got = read(master, buffer, sizeof buffer);
        const std::int64_t at = now_ns();
        for (ssize_t i = 0; i < got; ++i) radio.receive(buffer[i], at);
    }
}

// Only our own link to the tty goes; whatever took its place meanwhile stays.
void remove_own_link(const std::string& link_path, const std::string& path)
{
    if (link_path.empty()) return;
    char target[256] = {};
    const ssize_t n = readlink(link_path.c_str(), target, sizeof target - 1);
    if (n > 0 && path == std::string(target, static_cast<std::size_t>(n))) unlink(link_path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 0 && argv[0][0]) PROGRAM = escaped_bytes(fs_base_name(argv[0]));
    Options o;
    if (int r = parse(argc, argv, o); r >= 0) return r;
    if (o.new_radio) return make_new_radio(o);
    SimRadio& radio = o.radio;
    if (const std::string fault = load_image(o.image_file, radio.image); !fault.empty()) {
        say(o.image_file + ": " + fault);
        return 1;
    }
    // The link may replace an old link of ours, never a file that is in the way.
    struct stat in_way{};
    if (!o.link_path.empty() && lstat(o.link_path.c_str(), &in_way) == 0 && !S_ISLNK(in_way.st_mode)) {
        say(o.link_path + ": in the way and not a symbolic link; not replaced");
        return 1;
    }
    std::string path;
    int keep = -1;
    int master = open_pty(path, keep);
    if (master < 0) {
        say(std::string("no pseudo-terminal: ") + std::strerror(errno));
        return 1;
    }
    if (!o.link_path.empty()) {
        unlink(o.link_path.c_str());
        if (symlink(path.c_str(), o.link_path.c_str()) != 0)
            say(o.link_path + ": cannot be made: " + std::strerror(errno));
    }
    std::FILE* dump = o.dump_file.empty() ? nullptr : std::fopen(o.dump_file.c_str(), "ab");
    if (!o.dump_file.empty() && !dump) {
        say(o.dump_file + ": cannot be opened: " + std::strerror(errno));
        return 1;
    }
    const sigset_t waiting_mask = hold_stop_signals();
    std::signal(SIGPIPE, SIG_IGN);
    // Wake-ups as close to the byte times as the kernel allows.
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s: radio on %s%s, ROM version %d.%02d\n", PROGRAM.c_str(), path.c_str(),
                 radio.line_rate ? " at the 9600-baud line rate" : "", radio.rom_version / 100, radio.rom_version % 100);

    serve(radio, master, o, dump, waiting_mask);

    if (dump) std::fclose(dump);
    remove_own_link(o.link_path, path);
    close(master);
    close(keep);
    return 0;
}

// The key storm's walk. Every key is chosen when the editor asks for one: a script check step
// looks at the model and the screen, then queues the next key and another check, so the walk
// goes wherever the keys lead.
#include "tests/soak/soak.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <vector>

#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "channel/cframe.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "radio/freq.h"
#include "radio/model.h"
#include "radio/model_snapshot.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/saved.h"
#include "standins/keyscript.h"
#include "standins/standins.h"
#include "tests/link/fake_radio.h"

namespace {

struct SoakFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Screen = std::vector<ConCell>;

Screen grab()
{
    Screen s(CON_COLS * CON_ROWS);
    con_gettext(1, 1, CON_COLS, CON_ROWS, s.data());
    return s;
}

// Keys and how often each comes: the grid's own keys, the keys every dialog knows, and what the
// typed entries take.
struct WeightedKey {
    std::uint16_t key;
    int weight;
};

std::vector<WeightedKey> key_table()
{
    std::vector<WeightedKey> keys = {
        {KEY_UP, 6},   {KEY_DOWN, 6},  {KEY_LEFT, 6}, {KEY_RIGHT, 8}, {KEY_PGUP, 1}, {KEY_PGDN, 1},
        {KEY_HOME, 1}, {KEY_END, 1},   {KEY_ENTER, 8}, {KEY_ESC, 6},  {KEY_SPACE, 6}, {KEY_TAB, 2},
        {KEY_BS, 2},   {KEY_DEL, 1},   {KEY_INS, 1},  {KEY_F1, 1},   {KEY_F2, 3},   {KEY_F3, 2},
        {KEY_F4, 2},   {KEY_F5, 2},    {KEY_F6, 2},   {KEY_F7, 2},   {KEY_F8, 1},
    };
    for (char c : std::string("0123456789.")) keys.push_back({kbd_char_code(c), 2});
    for (char c : std::string("yYnN")) keys.push_back({kbd_char_code(c), 2});
    for (char c : std::string("abcxz*?/-")) keys.push_back({kbd_char_code(c), 1});
    return keys;
}

// Whole entries typed at once now and then, so that typed values get accepted, not only refused.
const char* const TYPED[] = {"450.0125\r", "469.99\r", "145.5\r", "161.0125\r", "174\r", "400\r", "12\r", "1\r"};

std::string key_name(std::uint16_t key)
{
    static const std::pair<std::uint16_t, const char*> names[] = {
        {KEY_UP, "Up"}, {KEY_DOWN, "Down"}, {KEY_LEFT, "Left"}, {KEY_RIGHT, "Right"}, {KEY_PGUP, "PgUp"},
        {KEY_PGDN, "PgDn"}, {KEY_HOME, "Home"}, {KEY_END, "End"}, {KEY_ENTER, "Enter"}, {KEY_ESC, "Esc"},
        {KEY_SPACE, "Space"}, {KEY_TAB, "Tab"}, {KEY_BS, "BS"}, {KEY_DEL, "Del"}, {KEY_INS, "Ins"},
        {KEY_F1, "F1"}, {KEY_F2, "F2"}, {KEY_F3, "F3"}, {KEY_F4, "F4"}, {KEY_F5, "F5"}, {KEY_F6, "F6"},
        {KEY_F7, "F7"}, {KEY_F8, "F8"},
    };
    for (const auto& [k, name] : names)
        if (k == key) return name;
    return std::string(1, static_cast<char>(key & 0xFF));
}

// Radio images the fake radio answers with: the defaults, and two with channels, tones and the
// other band set from the walk's seed. Built on a copy of the model, which encoding would change.
std::vector<SimRadio::Image> radio_images(std::mt19937& rng)
{
    const ModelSnapshot before = capture_model();
    std::vector<SimRadio::Image> images;
    for (int n = 0; n < 3; ++n) {
        reset_model();
        BAND = static_cast<std::uint8_t>(n == 2);
        init_chdata();
        for (int i = 1; i < NUM_CHANNELS && n > 0; ++i) {
            ChannelRecord& ch = CHDATA[i];
            ch.erased = rng() % 3 == 0;
            ch.rxf = ch.txf = set_freq_ref(FQMIN[BAND] + static_cast<std::int32_t>(rng() % 1000) * 12500);
            ch.cdec = rng() % 2, ch.cdec_tone = static_cast<std::uint8_t>(rng() % CTC_COUNT);
            ch.denc = rng() % 2, ch.denc_code = static_cast<std::uint8_t>(rng() % DCS_COUNT);
            ch.wide = rng() % 2, ch.pritmr = static_cast<std::uint8_t>(rng() % 16);
        }
        std::uint8_t image[CLONE_SIZE];
        encode_clone(image, 1);
        SimRadio::Image radio{};
        std::copy(image, image + SIM_IMAGE_SIZE, radio.begin());
        images.push_back(radio);
    }
    restore_model(before);
    return images;
}

class Walk {
public:
    Walk(std::uint32_t seed, long budget, FakeRadio& radio)
        : seed_(seed), budget_(budget), rng_(seed), keys_(key_table()), radio_(radio), images_(radio_images(rng_))
    {
        new_radio();
        std::vector<int> weights;
        for (const auto& k : keys_) weights.push_back(k.weight);
        pick_ = std::discrete_distribution<int>(weights.begin(), weights.end());
        // The function-key bar of the channel editor, as it is drawn: the sign of being at the grid.
        dsp_funckey(LABELS_CHEDIT);
        grid_bar_ = con_text(1, CON_ROWS, CON_COLS);
    }

    void step()
    {
        check_model();
        if (at_grid()) {
            check_grid();
            if (std::uniform_int_distribution<int>(0, 299)(rng_) == 0) new_radio();
        }
        if (!ending_ && pressed_ >= budget_) ending_ = true;
        press(ending_ ? leaving_key() : next_key());
        kbd_script_check([this] { step(); });
    }

    bool done() const { return ending_; }
    long progress() const { return progress_.load(std::memory_order_relaxed); }
    // For the watchdog: the walk's seed and its last keys, as a failure names them.
    std::string where() const
    {
        std::ostringstream out;
        out << "seed " << seed_ << ", after key " << progress() << "; the last keys:";
        for (auto key : recent_) out << ' ' << key_name(key);
        return out.str();
    }
    void session_ended()
    {
        if (saved_area_count() != 0) fail("the channel editor ended with saved screen areas not given back");
        quit_sent_ = false;
    }
    SoakResult& result() { return result_; }

    [[noreturn]] void fail(const std::string& what) const
    {
        std::ostringstream out;
        out << what << "\n  seed " << seed_ << ", after key " << pressed_ << "; the last keys:";
        for (auto key : recent_) out << ' ' << key_name(key);
        out << "\n  screen:\n";
        for (int y = 1; y <= CON_ROWS; ++y) out << "  |" << con_text(1, y, CON_COLS) << "|\n";
        throw SoakFailure(out.str());
    }

private:
    // Another radio on the cable, now and then one that fails: it stops echoing, answers short,
    // with a wrong checksum or first byte, drops DSR, is not there at all, vanishes during an
    // exchange or garbles a byte.
    void new_radio()
    {
        result_.radio_reads += radio_.sim.requests;
        result_.radio_writes += radio_.sim.writes;
        radio_.reset();
        radio_.answer_with(images_[rng_() % images_.size()].data());
        switch (std::uniform_int_distribution<int>(0, 15)(rng_)) {
        case 0: radio_.sim.faults.echo_limit = static_cast<long>(rng_() % 360); break;
        case 1: radio_.sim.faults.data_limit = static_cast<long>(rng_() % 353); break;
        case 2: radio_.sim.faults.bad_checksum = true; break;
        case 3: radio_.sim.faults.bad_header = true; break;
        case 4: radio_.dsr = false; break;
        case 5: radio_.open_error = ENOENT; break;
        case 6: radio_.vanish_after = static_cast<long>(rng_() % 360); break;
        case 7: radio_.line_errors[static_cast<long>(rng_() % 354)] = SER_FRAMING; break;
        case 8: radio_.sim.faults.request_echo = false; break;
        default: break;   // a radio that works
        }
    }

    void press(std::uint16_t key)
    {
        kbd_script_key(key);
        ++pressed_;
        progress_.store(pressed_, std::memory_order_relaxed);
        result_.keys = pressed_;
        recent_.push_back(key);
        if (recent_.size() > 40) recent_.pop_front();
    }

    std::uint16_t next_key()
    {
        if (!typing_.empty()) {
            const char c = typing_.front();
            typing_.pop_front();
            return c == '\r' ? KEY_ENTER : kbd_char_code(c);
        }
        if (std::uniform_int_distribution<int>(0, 39)(rng_) == 0) {
            const char* text = TYPED[std::uniform_int_distribution<std::size_t>(0, std::size(TYPED) - 1)(rng_)];
            typing_.assign(text, text + std::char_traits<char>::length(text));
            return next_key();
        }
        return keys_[static_cast<std::size_t>(pick_(rng_))].key;
    }

    // Out of wherever the walk is: Esc until the grid, then F8 and "y".
    std::uint16_t leaving_key()
    {
        if (++leaving_ > 5000) fail("the editor could not be left with Esc, F8 and y");
        typing_.clear();
        if (quit_sent_) {
            quit_sent_ = false;
            return kbd_char_code('y');
        }
        if (at_grid()) {
            quit_sent_ = true;
            return KEY_F8;
        }
        return KEY_ESC;
    }

    bool at_grid() const { return saved_area_count() == 0 && con_text(1, CON_ROWS, CON_COLS) == grid_bar_; }

    void check_model() const
    {
        if (CHDATA[0].erased) fail("channel 1 is erased");
        if (BAND > 1) fail("BAND is outside its table");
        if (MSTINT < 120 || MSTINT > 300) fail("MSTINT " + std::to_string(MSTINT) + " is outside 120 to 300 s");
        if (COM_PORT < 0 || COM_PORT > 1) fail("COM_PORT is outside its table");
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            const ChannelRecord& ch = CHDATA[i];
            const std::string at = " of channel " + std::to_string(i + 1);
            if (ch.cdec_tone >= CTC_COUNT || ch.cenc_tone >= CTC_COUNT) fail("a CTCSS index is outside its table" + at);
            if (ch.ddec_code >= DCS_COUNT || ch.denc_code >= DCS_COUNT || ch.msdcs >= DCS_COUNT)
                fail("a DCS index is outside its table" + at);
            if (ch.zepomode > 3 || ch.mstslv > 2 || ch.micctrl > 3 || ch.extctrl > 3 || ch.pritmr > 15 || ch.mtone > 1)
                fail("a list index is outside its table" + at);
        }
    }

    // At the grid the band is settled: every frequency is inside it and on the raster, and the
    // screen is what a fresh drawing of the model shows.
    void check_grid()
    {
        ++result_.grid_checks;
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            for (std::int32_t f : {CHDATA[i].rxf, CHDATA[i].txf}) {
                if (f < FQMIN[BAND] || f > FQMAX[BAND])
                    fail("frequency " + std::to_string(f) + " of channel " + std::to_string(i + 1) + " is outside the band");
                if (set_freq_ref(f) != f)
                    fail("frequency " + std::to_string(f) + " of channel " + std::to_string(i + 1) + " is off the raster");
            }
        }
        const Screen shown = grab();
        int wl, wt, wr, wb;
        con_get_window(wl, wt, wr, wb);
        const int attr = con_get_attr(), x = con_wherex(), y = con_wherey(), shape = con_get_cursor_shape();

        con_window(1, 1, CON_COLS, CON_ROWS);
        con_set_attr(ATTR_NORMAL);
        con_clrscr();
        cedit_box();
        dsp_com_data(0);
        dsp_title();
        dsp_funckey(LABELS_CHEDIT);
        dsp_chall();
        cursor_help();
        dsp_chdata(CMDX, CMDY, 1);
        const Screen fresh = grab();

        con_puttext(1, 1, CON_COLS, CON_ROWS, shown.data());
        con_window(wl, wt, wr, wb);
        con_set_attr(static_cast<std::uint8_t>(attr));
        con_gotoxy(x, y);
        con_cursor_shape(shape);
        for (int i = 0; i < CON_COLS * CON_ROWS; ++i) {
            if (shown[i] == fresh[i]) continue;
            std::ostringstream what;
            what << "the grid differs from a fresh drawing at column " << i % CON_COLS + 1 << ", row "
                 << i / CON_COLS + 1 << ": shown '" << shown[i].ch << "' 0x" << std::hex << int(shown[i].attr)
                 << ", drawn '" << fresh[i].ch << "' 0x" << int(fresh[i].attr) << "\n  shown |";
            const int row = i / CON_COLS * CON_COLS;
            for (int c = 0; c < CON_COLS; ++c) what << shown[row + c].ch;
            what << "|\n  drawn |";
            for (int c = 0; c < CON_COLS; ++c) what << fresh[row + c].ch;
            what << "|\n  cursor at column " << std::dec << CMDX << ", channel " << CMDY + 1;
            fail(what.str());
        }
    }

    std::uint32_t seed_;
    long budget_;
    long pressed_ = 0;
    long leaving_ = 0;
    bool ending_ = false;
    bool quit_sent_ = false;
    std::mt19937 rng_;
    std::vector<WeightedKey> keys_;
    std::discrete_distribution<int> pick_;
    std::deque<char> typing_;
    std::deque<std::uint16_t> recent_;
    std::string grid_bar_;
    std::atomic<long> progress_{0};
    FakeRadio& radio_;
    std::vector<SimRadio::Image> images_;
    SoakResult result_;
};

// A private directory for the walk: the working directory, where the file selector starts, the
// printer's file, and the only place where the walk may change anything on disk.
class WalkDirectory {
public:
    WalkDirectory()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kt58_soak.XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory for the key storm");
        path_ = pattern;
        saved_cwd_ = fs_getcwd();
        saved_prn_ = ENVIRONMENT.printer;
        ENVIRONMENT.printer = (path_ + "/listing.prn");
        fs_chdir(path_);
        fs_confine(path_);
    }
    ~WalkDirectory()
    {
        fs_confine("");
        fs_chdir(saved_cwd_);
        ENVIRONMENT.printer = saved_prn_;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WalkDirectory(const WalkDirectory&) = delete;
    WalkDirectory& operator=(const WalkDirectory&) = delete;
    const std::string& path() const { return path_; }
    // The listing grows with every print; a new session starts it afresh.
    void new_session() const { std::remove((path_ + "/listing.prn").c_str()); }

private:
    std::string path_, saved_cwd_;
    std::optional<std::string> saved_prn_;
};

// A walk that stops asking for keys hangs somewhere in the editor: with the fake clock nothing
// else can end it. After a while without a key the watchdog names the walk and aborts, so that
// the hang shows with its keys instead of as a test that never ends.
class Watchdog {
public:
    explicit Watchdog(const Walk& walk) : thread_([this, &walk] { watch(walk); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch(const Walk& walk)
    {
        constexpr auto LIMIT = std::chrono::seconds(60);
        std::unique_lock<std::mutex> lock(mutex_);
        long seen = walk.progress();
        auto since = std::chrono::steady_clock::now();
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::seconds(1));
            const long now = walk.progress();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (!stop_ && std::chrono::steady_clock::now() - since > LIMIT) {
                std::fprintf(stderr, "key storm: the editor asked for no key for a minute (a hang)\n  %s\n",
                             walk.where().c_str());
                std::abort();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// The three operating modes in turn, one per session: user, dealer (/P), factory (/F).
void set_mode(int session)
{
    DEALER = session % 3 != 0;
    FACTORY = session % 3 == 2;
}

}  // namespace

SoakResult run_soak(std::uint32_t seed, long keys)
{
    reset_model();
    HELP_FILE_NAME = "KT58.HLP";
    const WalkDirectory directory;
    FakeRadio radio;
    Walk walk(seed, keys, radio);
    const Watchdog watchdog(walk);
    try {
        for (int session = 0; !walk.done() || session == 0; ++session) {
            // Each session is a new run of the program, as start-up leaves it; the help file is
            // found beside the program (the build directory) as the start-up directory has none.
            reset_model();
            proc_set_start_dir(directory.path());
            fs_chdir(proc_start_dir());
            directory.new_session();
            set_mode(session);
            con_window(1, 1, CON_COLS, CON_ROWS);
            con_set_attr(ATTR_NORMAL);
            con_clrscr();   // as the title box leaves it
            cedit_box();
            init_chdata();
            walk.result().sessions = session + 1;
            kbd_script_check([&walk] { walk.step(); });
            cedit();
            kbd_script_end();
            kbd_script_begin();
            walk.session_ended();
        }
    } catch (const SoakFailure& failure) {
        walk.result().failure = failure.what();
    }
    kbd_script_end();
    kbd_script_begin();
    walk.result().radio_reads += radio.sim.requests;
    walk.result().radio_writes += radio.sim.writes;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(directory.path(), ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ++walk.result().files;
    serial_close(0);
    serial_close(1);
    clear_help_index();
    reset_model();
    return walk.result();
}

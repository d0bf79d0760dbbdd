// --program-radio: one channel plan into many radios at once, each radio keeping its own serial
// number and calibration (radio/plan). The link keeps its state in the model's globals, so every
// port gets a child process of its own; the parent shows how each one is doing and the results.
// A child reads its radio (kept as a backup, as every read is), refuses a radio of the other
// band, writes the merged image as F6 does, holds the port while the radio stores it, reads it
// back, compares, and appends its line to the programming log.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/backup.h"
#include "files/image_file.h"
#include "link/clone.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "platform/statuslines.h"
#include "platform/workers.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/plan.h"
#include "radio/trans.h"
#include "shell/batch_call.h"
#include "shell/datadiff.h"
#include "platform/wait.h"

namespace {

// ---- The programming log -----------------------------------------------------------------------

// KT58_PROGRAM_LOG names the log (empty: none), else programming.log in the state directory,
// beside the backups.
std::string log_path()
{
    if (ENVIRONMENT.program_log) return *ENVIRONMENT.program_log;
    const std::string state = state_dir();
    return state.empty() ? "" : state + "/programming.log";
}

// One line per port, its fields apart by tabs: time, device, serial number, plan, the checksum of
// the image sent, the result. Nothing from outside can add a tab or a line of its own.
struct LogEntry {
    std::string device, serial = "-", plan, sum = "-", result;
};

FsError append_log(const std::string& log, const LogEntry& e)
{
    std::string line = local_time_text("%Y-%m-%dT%H:%M:%S%z");
    for (const std::string* field : {&e.device, &e.serial, &e.plan, &e.sum, &e.result}) line += "\t" + escaped_bytes(*field);
    return fs_append_line(log, line);
}

int log_failure(const BatchCall& call, const std::string& log)
{
    return batch_fail(call, log, std::string("the programming log cannot be written: ") + std::strerror(fs_last_write_errno()));
}

// ---- One port, in its child process ------------------------------------------------------------

// What a child tells the parent, one line each, the kind first and the fields apart by tabs:
//   serial TEXT | backup PATH | link "" | sum HH | step NAME PERCENT | result OK LOGGED TEXT
// The last field of each kind is the rest of the line, so it may hold any byte, tabs included
// (a backup directory with a tab in its name).
constexpr char TAB = '\t';

// How many fields each kind has, the kind counted.
struct SaidKind {
    const char* kind;
    std::size_t fields;
};
constexpr SaidKind SAID[] = {{"serial", 2}, {"backup", 2}, {"link", 2}, {"sum", 2}, {"step", 3}, {"result", 4}};

// The longest a port's process goes without a word while all is well: it speaks at least every
// HEARTBEAT_MS while bytes move, and the longest wait of an exchange is the read's 2 s for the
// radio's answer after the request's echo (1 s). Past this it is stopped or stuck, and ended.
constexpr int HEARTBEAT_MS = 500;
constexpr int PORT_SILENCE_MS = 5000;
// A new percentage is told at most this often, and the parent redraws a terminal at most as
// often: ten times a second is smooth to the eye, and 64 ports stay cheap for the parent and for
// the terminal (an ssh session) that shows them.
constexpr int REDRAW_MS = 100;

struct PortJob {
    const std::uint8_t* plan = nullptr;   // the plan's image, checked
    std::string log;            // "" for none
    LogEntry entry;
    const char* step = "";
    int bytes = 0, percent = -1;
    std::int64_t said_ms = 0;   // when the step was last told
    std::string backup;         // where the radio's data before the write is kept, or ""
};
PortJob JOB;

// A child asked to stop at a point where stopping leaves the radio whole.
struct PortStopped {
    std::string result;
};

const char* const READING = "reading";
const char* const WRITING = "writing";
const char* const STORING = "storing";
const char* const CHECKING = "reading back";

void say(const std::string& kind, const std::string& text) { worker_say(kind + TAB + text); }

void say_step(int percent)
{
    JOB.percent = percent;
    JOB.said_ms = clock_now_ms();
    say("step", std::string(JOB.step) + TAB + std::to_string(percent));
}

void enter_step(const char* step)
{
    JOB.step = step;
    JOB.bytes = 0;
    say_step(0);
}

// Where the radio's data from before the write is, for a result that leaves the radio changed.
std::string kept_in(const std::string& backup)
{
    return backup.empty() ? "" : "; what it held before is kept in " + backup;
}

// A write cut short: the radio has had a part of the image; the read before it is what to put back.
std::string part_written() { return "; it got only part of the image" + kept_in(JOB.backup); }

std::string interrupted_text()
{
    if (JOB.step == READING) return "while reading the radio: nothing written";
    if (JOB.step == WRITING)
        return "while writing, after " + std::to_string(JOB.bytes) + " of " +
               std::to_string(CLONE_RADIO_SIZE) + " bytes" + part_written();
    if (JOB.step == STORING) return "while the radio stored the image: written, not read back";
    return "while reading back: written, not verified";
}

// A read changes nothing in the radio and stops at the first stop asked for; a write and the
// store pause after it go on to their end, so the radio holds a whole image, unless a second
// stop insists.
void stop_if_asked()
{
    const int stops = worker_stops();
    const bool radio_busy = JOB.step == WRITING || JOB.step == STORING;
    if (stops >= (radio_busy ? 2 : 1)) throw PortStopped{interrupted_text()};
}

void on_bytes(int bytes)
{
    JOB.bytes = bytes;
    const int percent = bytes * 100 / CLONE_RADIO_SIZE;
    // Told again after a while without a new figure: the parent takes silence for a hang.
    const std::int64_t since = clock_now_ms() - JOB.said_ms;
    if ((percent != JOB.percent && since >= REDRAW_MS) || since >= HEARTBEAT_MS) say_step(percent);
    stop_if_asked();
}

// The link message in words for the table: what failed, and how far it had come.
std::string link_trouble(const char* doing)
{
    say("link", "");
    if (serial_open_error(COM_PORT)) return batch_link_reason();
    std::string text = std::string(doing) + ": ";
    if (JOB.bytes == 0) return text + "no answer from the radio or the interface box";
    return text + "the radio stopped answering after " + std::to_string(JOB.bytes) + " of " +
           std::to_string(CLONE_RADIO_SIZE) + " bytes";
}

std::string serial_of(const std::uint8_t* image)
{
    std::string serial;
    for (int i = 0; i < SERIAL_LENGTH && image[HDR_SERIAL + i]; ++i) serial += static_cast<char>(image[HDR_SERIAL + i]);
    return serial;
}

// The steps of one port; the result is "" when the radio is programmed, else what went wrong.
std::string program_steps()
{
    enter_step(READING);
    if (!clone_read_exchange(on_bytes)) return link_trouble("reading the radio");
    std::uint8_t radio[CLONE_SIZE] = {};
    std::memcpy(radio, CLONEBUFF, CLONE_RADIO_SIZE);
    JOB.backup = keep_radio_backup(radio);
    // Told at once: a process killed later leaves the parent to say where the old data is.
    if (!JOB.backup.empty()) say("backup", JOB.backup);
    JOB.entry.serial = serial_of(radio);
    say("serial", JOB.entry.serial);

    const PlanMergeResult merged = plan_merge(JOB.plan, radio, CLONEBUFF);
    if (merged.result == PlanMerge::radio_corrupt) return batch_corrupt_answer(image_fault(radio, 1)) + ": nothing written";
    if (merged.result == PlanMerge::other_band)
        return std::string("the radio is ") + band_name(merged.radio_band) + ", the plan " + band_name(merged.plan_band) +
               ": nothing written";
    if (merged.result != PlanMerge::ok) return "the plan is corrupt: nothing written";
    stop_if_asked();
    std::uint8_t sent[CLONE_SIZE];
    std::memcpy(sent, CLONEBUFF, sizeof sent);
    JOB.entry.sum = hex_byte(sent[IMG_SUM1]);
    say("sum", JOB.entry.sum);

    enter_step(WRITING);
    if (!clone_write_exchange(on_bytes)) return link_trouble("writing") + part_written();
    enter_step(STORING);
    for (std::int64_t start = clock_now_ms(), left; (left = start + RADIO_STORE_PAUSE_MS - clock_now_ms()) > 0;) {
        clock_pause_ms(static_cast<int>(left < 100 ? left : 100));
        on_bytes(static_cast<int>((clock_now_ms() - start) * CLONE_RADIO_SIZE / RADIO_STORE_PAUSE_MS));
    }
    if (worker_stops()) throw PortStopped{"after the radio stored the image: written, not read back"};

    enter_step(CHECKING);
    if (!clone_read_exchange(on_bytes)) return link_trouble("reading back") + ": written, not verified";
    keep_radio_backup(CLONEBUFF);
    if (const char* fault = image_fault(CLONEBUFF, 1)) return "reading back: " + batch_corrupt_answer(fault) + ": written, not verified";
    return batch_verify_reason(sent, CLONEBUFF);
}

int program_port(const std::string& device, bool named)
{
    // The device named on the command line is COM1 of this process.
    if (named) {
        COM_PORT = 0;
        ENVIRONMENT.com[0] = device;
    }
    std::string trouble;
    const char* kind = "failed: ";
    try {
        trouble = program_steps();
    } catch (const PortStopped& stopped) {
        trouble = stopped.result;
        kind = "interrupted: ";
    }
    rs232c_close_port();
    JOB.entry.result = trouble.empty() ? "programmed" : kind + trouble;
    const bool logged = !JOB.log.empty() && append_log(JOB.log, JOB.entry) == FsError::ok;
    say("result", std::string(trouble.empty() ? "1" : "0") + TAB + (logged ? "1" : "0") + TAB + JOB.entry.result);
    return trouble.empty() ? 0 : 1;
}

// ---- The parent --------------------------------------------------------------------------------

struct Port {
    std::string device;
    std::string serial;              // as shown, once known
    std::string backup;              // the radio's read before the write, once kept
    std::string sum = "-";
    std::string step = "waiting";
    int percent = 0;
    bool ended = false, ok = false, logged = false;
    bool link_failed = false;        // the port check would tell more
    std::string result;
    std::int64_t start_ms = 0, end_ms = 0;
};

// A said line in its fields: as many as its kind has, the last one the rest of the line; none
// for a kind that is not known or a line with too few.
std::vector<std::string> said_fields(const std::string& line)
{
    const std::string kind = line.substr(0, line.find(TAB));
    const auto known = std::find_if(std::begin(SAID), std::end(SAID), [&](const SaidKind& k) { return kind == k.kind; });
    if (known == std::end(SAID)) return {};
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; fields.size() + 1 < known->fields && (tab = line.find(TAB, from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    if (fields.size() != known->fields) return {};
    return fields;
}

// Names, serial numbers and results hold bytes from outside (a port's name, what a radio sent, a
// backup directory): they reach the terminal and the table escaped, and the log escaped by itself.
std::string shown_serial(const Port& p) { return p.serial.empty() ? "-" : escaped_bytes(p.serial); }

std::string seconds(std::int64_t ms)
{
    char t[24];
    std::snprintf(t, sizeof t, "%.1f", static_cast<double>(ms) / 1000.0);
    return t;
}

// "programmed", "failed", "interrupted".
constexpr std::size_t RESULT_WIDTH = 11;

std::string padded(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// How the parent shows the ports while they run. On a terminal with room for them, a line per
// port, each rewritten in place; on one with too little room (32 or 64 ports on 25 rows), one line
// that counts the ports in each step, rewritten in place, and a line of its own for each port that
// fails as it fails. In a pipe, a log or on a dumb terminal, a line for each step of each port.
enum class View { steps, port_lines, summary };

// The summary and the note under it.
constexpr int SUMMARY_LINES = 2;

View view_for(std::FILE* out, int ports)
{
    if (status_lines_fit(out, ports + 1)) return View::port_lines;
    return status_lines_fit(out, SUMMARY_LINES) ? View::summary : View::steps;
}

class Fleet {
public:
    Fleet(const BatchCall& call, std::vector<Port> ports, std::string log, std::string plan)
        : call_(call), named_(!call.ports.empty()), ports_(std::move(ports)), log_(std::move(log)), plan_(std::move(plan)),
          view_(view_for(call.out, size())), lines_(call.out, line_count())
    {
        for (const auto& p : ports_) device_width_ = std::max(device_width_, escaped_bytes(p.device).size());
    }

    Port& port(int i) { return ports_[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(ports_.size()); }

    void begin()
    {
        for (int i = 0; i < size(); ++i) {
            Port& p = port(i);
            p.start_ms = p.end_ms = clock_now_ms();
            if (p.ended) announce_end(i);
        }
        draw(true);
    }

    void heard(int i, const std::string& line)
    {
        Port& p = port(i);
        const std::vector<std::string> f = said_fields(line);
        if (f.empty()) return;   // nothing a port's process says
        if (f[0] == "serial") {
            p.serial = f[1];
            announce(i, "serial number " + p.serial);
        } else if (f[0] == "backup") {
            p.backup = f[1];
        } else if (f[0] == "link") {
            p.link_failed = true;
        } else if (f[0] == "sum") {
            p.sum = f[1];
        } else if (f[0] == "step") {
            if (f[1] != p.step) announce(i, f[1]);
            p.step = f[1];
            p.percent = std::atoi(f[2].c_str());
        } else if (f[0] == "result") {
            p.ok = f[1] == "1";
            p.logged = f[2] == "1";
            p.result = f[3];
        }
        draw();
    }

    void ended(int i, int status)
    {
        Port& p = port(i);
        p.ended = true;
        p.end_ms = clock_now_ms();
        if (p.result.empty()) {
            // Nothing said: the process could not start, was ended here, or something killed it.
            p.ok = false;
            p.result = status == WORKER_NOT_STARTED ? "failed: no process could be started for the port"
                       : status == WORKER_SILENT
                           ? "failed: the port's process made no progress for " + seconds(PORT_SILENCE_MS) + " s and was ended"
                       : status == WORKER_CUT_SHORT ? "interrupted: the port's process was ended at once"
                                                    : "failed: the port's process ended without a result";
            if (p.step != "waiting") p.result += " while " + p.step;
            if (p.step == WRITING) p.result += "; it may hold part of the image";
            p.result += kept_in(p.backup);
        }
        if (status != 0) p.ok = false;
        announce_end(i);
        draw();
    }

    void interrupted(int count)
    {
        note_ = count == 1 ? "interrupted: a radio being written is written to the end and stores it; "
                             "interrupt again to stop at once"
                           : "interrupted again: stopping at once";
        if (view_ == View::steps) std::fprintf(call_.out, "%s\n", note_.c_str());
        draw(true);
    }

    // Log lines the children could not write: ports that never ran or whose process died.
    bool log_the_rest()
    {
        bool all = true;
        for (const auto& p : ports_) {
            if (p.logged || log_.empty()) continue;
            LogEntry e{p.device, p.serial.empty() ? "-" : p.serial, plan_, p.sum, p.result};
            if (append_log(log_, e) == FsError::ok) continue;
            all = false;
        }
        return all;
    }

    // What the terminal shows, at most every REDRAW_MS unless `now`.
    void draw(bool now = false)
    {
        if (view_ == View::steps) return;
        const std::int64_t at = clock_now_ms();
        if (!now && at - drawn_ms_ < REDRAW_MS) return;
        drawn_ms_ = at;
        if (view_ == View::port_lines)
            for (int i = 0; i < size(); ++i) lines_.set(i, progress_line(port(i)));
        else
            lines_.set(0, summary_line());
        lines_.set(line_count() - 1, note_);
        lines_.show();
    }

    // The results, one row each with the result's first word, the ports that were not programmed
    // first; then what went wrong, port by port. The summary is gone first: the table comes after
    // the failures told as they came. False, said on the error stream, when they cannot be written.
    bool table()
    {
        if (view_ == View::summary) lines_.clear();
        else draw(true);   // every port's line as it ended
        std::vector<const Port*> order;
        for (const auto& p : ports_) order.push_back(&p);
        std::stable_partition(order.begin(), order.end(), [](const Port* p) { return !p->ok; });
        std::size_t serial_width = 6;
        for (const auto& p : ports_) serial_width = std::max(serial_width, shown_serial(p).size());
        std::string text = padded("DEVICE", device_width_) + "  " + padded("SERIAL", serial_width) + "  " +
                           padded("RESULT", RESULT_WIDTH) + "  SECONDS\n";
        std::string details;
        for (const Port* port : order) {
            const Port& p = *port;
            const std::size_t colon = p.result.find(": ");
            const std::string device = escaped_bytes(p.device);
            text += padded(device, device_width_) + "  " + padded(shown_serial(p), serial_width) + "  " +
                    padded(p.result.substr(0, colon), RESULT_WIDTH) + "  " + seconds(p.end_ms - p.start_ms) + "\n";
            if (colon != std::string::npos) details += device + ": " + escaped_bytes(p.result) + "\n";
            // The port check tells what is wrong with the port, the adapter or the interface box.
            if (p.link_failed) details += named_ ? "try: KT58_COM1=" + device + " kt58 --check-link\n" : batch_link_hint() + "\n";
        }
        if (!details.empty()) text += "\n" + details;
        return batch_write_out(call_, text);
    }

    bool all_programmed() const
    {
        for (const auto& p : ports_)
            if (!p.ok) return false;
        return true;
    }

private:
    // A line per port and the note under them, or the summary and the note.
    int line_count() const
    {
        return view_ == View::port_lines ? size() + 1 : view_ == View::summary ? SUMMARY_LINES : 0;
    }

    // "reading 3  writing 24  storing 5  done 30  failed 2  (64 ports, 41.2 s)": the steps that
    // have ports, in their order.
    std::string summary_line() const
    {
        static const char* const STATES[] = {"waiting", READING, WRITING, STORING, CHECKING, "done", "failed", "interrupted"};
        int count[std::size(STATES)] = {};
        for (const auto& p : ports_) {
            const std::string state = !p.ended ? p.step : p.ok ? "done" : p.result.substr(0, p.result.find(':'));
            for (std::size_t k = 0; k < std::size(STATES); ++k) count[k] += state == STATES[k];
        }
        std::string text;
        for (std::size_t k = 0; k < std::size(STATES); ++k)
            if (count[k]) text += std::string(text.empty() ? "" : "  ") + STATES[k] + " " + std::to_string(count[k]);
        return text + "  (" + std::to_string(size()) + " ports, " + seconds(clock_now_ms() - start_ms_) + " s)";
    }

    std::string progress_line(const Port& p) const
    {
        char percent[8] = "";
        if (!p.ended) std::snprintf(percent, sizeof percent, "%3d%%", p.percent);
        const std::int64_t ms = (p.ended ? p.end_ms : clock_now_ms()) - p.start_ms;
        return padded(escaped_bytes(p.device), device_width_) + "  " + padded(shown_serial(p), 10) + "  " +
               padded(p.ended ? escaped_bytes(p.result) : p.step, 12) + " " + percent + "  " + seconds(ms) + " s";
    }

    std::string said_line(int i, const std::string& what)
    {
        return escaped_bytes(port(i).device) + ": " + escaped_bytes(what);
    }

    // Without a terminal: one line per step of each port.
    void announce(int i, const std::string& what)
    {
        if (view_ != View::steps) return;
        std::fprintf(call_.out, "%s\n", said_line(i, what).c_str());
        std::fflush(call_.out);
    }

    // A port's end: a step of its own, or in the summary a line that stays when it failed.
    void announce_end(int i)
    {
        if (view_ == View::summary && !port(i).ok) lines_.print_above(said_line(i, port(i).result));
        announce(i, port(i).result);
    }

    const BatchCall& call_;
    bool named_;   // the ports come from --port, not COM1 or COM2
    std::vector<Port> ports_;
    std::string log_, plan_;
    View view_;
    StatusLines lines_;
    std::int64_t start_ms_ = clock_now_ms();
    std::int64_t drawn_ms_ = 0;
    std::size_t device_width_ = 6;
    std::string note_;
};

}  // namespace

int run_program_radio(const BatchCall& call)
{
    const std::string& plan_file = call.operands[0];
    // The log as the plan's other name: each line appended would leave the plan no data file.
    std::string log = log_path();
    if (!log.empty() && !is_standard_stream(log) && !batch_distinct(call, {plan_file}, log)) return 1;
    // A plan that cannot be used stops everything before any radio is spoken to.
    if (!batch_load(call, plan_file, false)) return 1;
    std::uint8_t plan[CLONE_SIZE];
    std::memcpy(plan, CLONEBUFF, sizeof plan);
    // No radio is programmed without its record: a log that cannot be opened stops everything.
    if (!log.empty() && !ENVIRONMENT.program_log) make_dirs(state_dir());
    if (!log.empty() && fs_append_ready(log) != FsError::ok) return log_failure(call, log);
    // A reader of the table that goes early (| head) is a write error at the end, not the parent's
    // death while its children write radios.
    proc_ignore_sigpipe();

    const bool named = !call.ports.empty();
    std::vector<Port> ports;
    for (const std::string& device : named ? call.ports : std::vector<std::string>{serial_device_path(COM_PORT)}) {
        Port p;
        p.device = device;
        // One port under two names (a link, "..", another node of the device; a server's host
        // in other letters) would have two processes talking to one radio at once.
        // The first name is told where the names differ: the user sees which of them are one.
        for (const auto& earlier : ports) {
            if (!serial_same_port(earlier.device, device)) continue;
            p.ended = true;
            p.result = "failed: the port is given twice";
            if (earlier.device != device) p.result += ", first as " + earlier.device;
            break;
        }
        ports.push_back(p);
    }

    Fleet fleet(call, ports, log, input_name(plan_file));
    std::vector<int> runs;   // the ports that get a child, by their index in the fleet
    for (int i = 0; i < fleet.size(); ++i)
        if (!fleet.port(i).ended) runs.push_back(i);
    JOB = PortJob{};
    JOB.plan = plan;
    JOB.log = log;
    JOB.entry.plan = input_name(plan_file);

    fleet.begin();
    WorkerHooks hooks;
    hooks.heard = [&](int k, const std::string& line) { fleet.heard(runs[static_cast<std::size_t>(k)], line); };
    hooks.ended = [&](int k, int status) { fleet.ended(runs[static_cast<std::size_t>(k)], status); };
    hooks.interrupted = [&](int count) { fleet.interrupted(count); };
    hooks.tick = [&] { fleet.draw(); };
    hooks.silence_ms = PORT_SILENCE_MS;
    hooks.tick_ms = REDRAW_MS;
    workers_run(static_cast<int>(runs.size()), [&](int k) {
        const Port& p = fleet.port(runs[static_cast<std::size_t>(k)]);
        JOB.entry.device = p.device;
        return program_port(p.device, named);
    }, hooks);

    int status = fleet.table() && fleet.all_programmed() ? 0 : 1;
    if (!fleet.log_the_rest()) status = log_failure(call, log);
    return status;
}

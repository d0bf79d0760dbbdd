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

#include "channel/csv.h"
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
#include "radio/model.h"
#include "radio/plan.h"
#include "radio/trans.h"
#include "shell/batch_call.h"
#include "shell/datadiff.h"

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
//   serial TEXT | backup PATH | sum HH | step NAME PERCENT | result OK LOGGED TEXT
constexpr char TAB = '\t';

struct PortJob {
    const std::uint8_t* plan = nullptr;   // the plan's image, checked
    std::string log;            // "" for none
    LogEntry entry;
    const char* step = "";
    int bytes = 0, percent = -1;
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

void enter_step(const char* step)
{
    JOB.step = step;
    JOB.bytes = 0;
    JOB.percent = -1;
    say("step", std::string(step) + TAB + "0");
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
    if (percent != JOB.percent) {
        JOB.percent = percent;
        say("step", std::string(JOB.step) + TAB + std::to_string(percent));
    }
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
    say("serial", escaped_bytes(JOB.entry.serial));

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

std::vector<std::string> split_tabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find(TAB, from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    return fields;
}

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

class Fleet {
public:
    Fleet(const BatchCall& call, std::vector<Port> ports, std::string log, std::string plan)
        : call_(call), named_(!call.ports.empty()), ports_(std::move(ports)), log_(std::move(log)), plan_(std::move(plan)),
          terminal_(status_lines_fit(call.out, line_count())), lines_(call.out, terminal_ ? line_count() : 0)
    {
        for (const auto& p : ports_) device_width_ = std::max(device_width_, p.device.size());
    }

    Port& port(int i) { return ports_[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(ports_.size()); }

    void begin()
    {
        for (int i = 0; i < size(); ++i) {
            Port& p = port(i);
            p.start_ms = p.end_ms = clock_now_ms();
            if (p.ended) announce(i, p.result);
        }
        draw();
    }

    void heard(int i, const std::string& line)
    {
        Port& p = port(i);
        const std::vector<std::string> f = split_tabs(line);
        if (f[0] == "serial" && f.size() == 2) {
            p.serial = f[1];
            announce(i, "serial number " + p.serial);
        } else if (f[0] == "backup" && f.size() >= 2) {
            p.backup = line.substr(line.find(TAB) + 1);
        } else if (f[0] == "link") {
            p.link_failed = true;
        } else if (f[0] == "sum" && f.size() == 2) {
            p.sum = f[1];
        } else if (f[0] == "step" && f.size() == 3) {
            if (f[1] != p.step) announce(i, f[1]);
            p.step = f[1];
            p.percent = std::atoi(f[2].c_str());
        } else if (f[0] == "result" && f.size() == 4) {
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
            // Nothing said: the process could not start, or something killed it on the way.
            p.ok = false;
            p.result = status == WORKER_NOT_STARTED ? "failed: no process could be started for the port"
                                                    : "failed: the port's process ended without a result";
            if (p.step != "waiting" && p.step != READING) p.result += " while " + p.step;
            p.result += kept_in(p.backup);
        }
        if (status != 0) p.ok = false;
        announce(i, p.result);
        draw();
    }

    void interrupted(int count)
    {
        note_ = count == 1 ? "interrupted: a radio being written is written to the end and stores it; "
                             "interrupt again to stop at once"
                           : "interrupted again: stopping at once";
        if (!terminal_) std::fprintf(call_.out, "%s\n", note_.c_str());
        draw();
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

    void draw()
    {
        if (!terminal_) return;
        for (int i = 0; i < size(); ++i) lines_.set(i, progress_line(port(i)));
        lines_.set(size(), note_);
        lines_.show();
    }

    // The results, one row each with the result's first word; then what went wrong, port by port.
    // False, said on the error stream, when they cannot be written.
    bool table() const
    {
        std::size_t serial_width = 6;
        for (const auto& p : ports_) serial_width = std::max(serial_width, p.serial.size());
        std::string text = padded("DEVICE", device_width_) + "  " + padded("SERIAL", serial_width) + "  " +
                           padded("RESULT", RESULT_WIDTH) + "  SECONDS\n";
        std::string details;
        for (const auto& p : ports_) {
            const std::size_t colon = p.result.find(": ");
            text += padded(p.device, device_width_) + "  " + padded(p.serial.empty() ? "-" : p.serial, serial_width) +
                    "  " + padded(p.result.substr(0, colon), RESULT_WIDTH) + "  " + seconds(p.end_ms - p.start_ms) + "\n";
            if (colon != std::string::npos) details += p.device + ": " + p.result + "\n";
            // The port check tells what is wrong with the port, the adapter or the interface box.
            if (p.link_failed) details += named_ ? "try: KT58_COM1=" + p.device + " kt58 --check-link\n" : batch_link_hint() + "\n";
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
    // A line per port and the note under them.
    int line_count() const { return static_cast<int>(ports_.size()) + 1; }

    std::string progress_line(const Port& p) const
    {
        char percent[8] = "";
        if (!p.ended) std::snprintf(percent, sizeof percent, "%3d%%", p.percent);
        const std::int64_t ms = (p.ended ? p.end_ms : clock_now_ms()) - p.start_ms;
        return padded(p.device, device_width_) + "  " + padded(p.serial.empty() ? "-" : p.serial, 10) + "  " +
               padded(p.ended ? p.result : p.step, 12) + " " + percent + "  " + seconds(ms) + " s";
    }

    // Without a terminal: one line per step of each port.
    void announce(int i, const std::string& what)
    {
        if (terminal_) return;
        std::fprintf(call_.out, "%s: %s\n", port(i).device.c_str(), what.c_str());
        std::fflush(call_.out);
    }

    const BatchCall& call_;
    bool named_;   // the ports come from --port, not COM1 or COM2
    std::vector<Port> ports_;
    std::string log_, plan_;
    bool terminal_;
    StatusLines lines_;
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
        // One port under two names (a link, "..", another node of the device) would have two
        // processes talking to one radio at once.
        // The first name is told where the names differ: the user sees which of them are one.
        for (const auto& earlier : ports) {
            if (!fs_same_port(earlier.device, device)) continue;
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
    workers_run(static_cast<int>(runs.size()), [&](int k) {
        const Port& p = fleet.port(runs[static_cast<std::size_t>(k)]);
        JOB.entry.device = p.device;
        return program_port(p.device, named);
    }, hooks);

    int status = fleet.table() && fleet.all_programmed() ? 0 : 1;
    if (!fleet.log_the_rest()) status = log_failure(call, log);
    return status;
}

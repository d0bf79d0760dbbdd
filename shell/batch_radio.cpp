// The radio commands: the exchanges of F5 and F6 without the screen, with their limits, port and
// backups, a progress line on standard error when someone watches it, and an exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/backup.h"
#include "link/clone.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "shell/batch_call.h"
#include "shell/datadiff.h"

namespace {

// The radio stores a write before it answers again; F6 waits as long before its box closes.
constexpr int STORE_PAUSE_MS = 2000;

struct Progress {
    bool shown = false;
    bool open_line = false;   // a count is on the line and no line feed yet
    const char* what = "";
};
Progress PROGRESS;

}  // namespace

void radio_progress_show(int done)
{
    if (!PROGRESS.shown || (done % 16 != 0 && done != CLONE_RADIO_SIZE)) return;
    std::fprintf(stderr, "\r%s %3d of %d bytes", PROGRESS.what, done, CLONE_RADIO_SIZE);
    PROGRESS.open_line = done != CLONE_RADIO_SIZE;
    if (done == CLONE_RADIO_SIZE) std::fputs("\n", stderr);
}

void radio_progress_start(const char* what)
{
    PROGRESS = {proc_stderr_is_terminal(), false, what};
}

// A progress line cut short by a failure ends before the message.
void radio_progress_end()
{
    if (PROGRESS.open_line) std::fputs("\n", stderr);
    PROGRESS = {};
}

namespace {

std::string port_name() { return serial_device_path(COM_PORT) + (COM_PORT ? " (COM2)" : " (COM1)"); }

int link_failure(const BatchCall& call)
{
    radio_progress_end();
    int error = serial_open_error(COM_PORT);
    // A file, a FIFO or another device named as the port is never opened: it is no serial port.
    const std::string why = error == ENOTTY ? "it is not a serial device" : std::strerror(error);
    std::string reason = error ? "the serial port cannot be opened: " + why
                               : "Problem detected with connection to Interface Box. Transfer aborted.";
    rs232c_close_port();
    batch_fail(call, port_name(), reason);
    // The port check tells what is wrong with the port, the adapter or the interface box.
    std::fprintf(call.err, "try: kt58 --check-link%s\n", COM_PORT ? " /C" : "");
    return 1;
}

// What is wrong with an answer of the radio, in the words of both commands that check one.
std::string corrupt_answer(const char* fault) { return std::string("the radio's answer is corrupt: ") + fault; }

}  // namespace

int run_read_radio(const BatchCall& call)
{
    if (!batch_binary_output(call, call.operands[0])) return 1;
    radio_progress_start("Reading");
    bool read = clone_read_exchange(radio_progress_show);
    if (!read) return link_failure(call);
    rs232c_close_port();
    // Every radio read is kept, whatever becomes of it, as F5 keeps it.
    keep_radio_backup(CLONEBUFF);
    if (decode_clone(CLONEBUFF, 1)) return batch_fail(call, port_name(), corrupt_answer(image_fault(CLONEBUFF, 1)));
    return batch_save(call, call.operands[0]) ? 0 : 1;
}

int run_write_radio(const BatchCall& call)
{
    const std::string& in = call.operands[0];
    // The mode byte tells the radio which options the editor runs with: /P and /F decide, as
    // for F6, never the file.
    if (!batch_load(call, in, false)) return 1;
    encode_clone(CLONEBUFF, 1);
    std::uint8_t sent[CLONE_SIZE];
    std::memcpy(sent, CLONEBUFF, sizeof sent);
    radio_progress_start("Sending");
    if (!clone_write_exchange(true, radio_progress_show)) return link_failure(call);
    // Also without a read-back: F6 holds the port as long, so that nothing meets the radio
    // while it stores (the next command of a script, the control lines dropped at the end).
    clock_pause_ms(STORE_PAUSE_MS);
    if (!call.verify) {
        rs232c_close_port();
        return 0;
    }
    radio_progress_start("Reading back");
    if (!clone_read_exchange(radio_progress_show)) return link_failure(call);
    rs232c_close_port();
    keep_radio_backup(CLONEBUFF);
    // An answer damaged on the way says nothing about what the radio holds.
    if (const char* fault = image_fault(CLONEBUFF, 1)) return batch_fail(call, in, "not verified: " + corrupt_answer(fault));
    // The radio fills in its ROM version, which the editor sends as zero; the checksum follows.
    std::memcpy(sent + HDR_ROMVER, CLONEBUFF + HDR_ROMVER, 2);
    sent[IMG_SUM1] = image_sum(sent, 0, IMG_SUM1 - 1);
    if (std::memcmp(sent, CLONEBUFF, CLONE_RADIO_SIZE) == 0) return 0;
    std::vector<DataChange> changes = image_changes(sent, CLONEBUFF, 1);
    const DataChange& first = changes.front();
    return batch_fail(call, in, "verify failed: the radio holds " + first.name + " " + first.after + ", written " +
                                    first.before);
}

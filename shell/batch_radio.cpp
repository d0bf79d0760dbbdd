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
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/plan.h"
#include "radio/trans.h"
#include "screen/saved.h"
#include "shell/batch_call.h"
#include "shell/datadiff.h"
#include "platform/wait.h"

namespace {

struct Progress {
    bool shown = false;
    int width = 0;   // of the count on the line, rewritten in place; 0: the line is empty
    const char* what = "";
};
Progress PROGRESS;

}  // namespace

void radio_progress_show(int done)
{
    if (!PROGRESS.shown || (done % 16 != 0 && done != CLONE_RADIO_SIZE)) return;
    const int width = std::fprintf(stderr, "\r%s %3d of %d bytes", PROGRESS.what, done, CLONE_RADIO_SIZE) - 1;
    if (width > PROGRESS.width) PROGRESS.width = width;
}

void radio_progress_start(const char* what)
{
    radio_progress_end();
    PROGRESS = {proc_stderr_is_terminal(), 0, what};
}

// The count is overwritten with blanks, which any terminal (TERM=dumb too) takes, so that only
// the results stay on the screen and a message after a failure starts on a clean line.
void radio_progress_end()
{
    if (PROGRESS.width > 0) std::fprintf(stderr, "\r%*s\r", PROGRESS.width, "");
    PROGRESS = {};
}

namespace {

int link_failure(const BatchCall& call)
{
    radio_progress_end();
    // A network port's reason may carry the server's own words.
    const std::string reason = escaped_bytes(batch_link_reason());
    rs232c_close_port();
    batch_fail(call, batch_port_name(), reason);
    // The port check tells what is wrong with the port, the adapter or the interface box.
    std::fprintf(call.err, "%s\n", batch_link_hint().c_str());
    return 1;
}

}  // namespace

std::string batch_corrupt_answer(const char* fault) { return std::string("the radio's answer is corrupt: ") + fault; }

std::string batch_port_name() { return serial_device_path(COM_PORT) + (COM_PORT ? " (COM2)" : " (COM1)"); }

std::string batch_link_hint() { return std::string("try: kt58 --check-link") + (COM_PORT ? " /C" : ""); }

std::string batch_link_reason()
{
    const int error = serial_open_error(COM_PORT);
    // A network port says what of the name, the connection or the server failed.
    if (const std::string reason = serial_open_reason(COM_PORT); !reason.empty()) return "the port cannot be opened: " + reason;
    // A file, a FIFO or another device named as the port is never opened: it is no serial port.
    const std::string why = error == ENOTTY             ? "it is not a serial device"
                            : error == SER_OWN_TERMINAL ? "it is your terminal"
                                                        : std::strerror(error);
    return error ? "the serial port cannot be opened: " + why : std::string(LINK_FAILURE_MESSAGE);
}

std::string batch_verify_reason(const std::uint8_t* sent, const std::uint8_t* answer)
{
    std::uint8_t expected[CLONE_SIZE];
    std::memcpy(expected, sent, sizeof expected);
    plan_take_radio_fill(expected, answer);
    if (std::memcmp(expected, answer, CLONE_RADIO_SIZE) == 0) return "";
    std::vector<DataChange> changes = image_changes(expected, answer, 1);
    const DataChange& first = changes.front();
    return "verify failed: the radio holds " + first.name + " " + first.after + ", written " + first.before;
}

int run_read_radio(const BatchCall& call)
{
    // A read whose image could not be saved would only leave a backup behind.
    if (!batch_binary_output(call, call.operands[0]) || !batch_output_place(call, call.operands[0])) return 1;
    radio_progress_start("Reading");
    bool read = clone_read_exchange(radio_progress_show);
    radio_progress_end();
    if (!read) return link_failure(call);
    rs232c_close_port();
    // Every radio read is kept, whatever becomes of it, as F5 keeps it.
    keep_radio_backup(CLONEBUFF);
    if (decode_clone(CLONEBUFF, 1)) return batch_fail(call, batch_port_name(), batch_corrupt_answer(image_fault(CLONEBUFF, 1)));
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
    const bool written = clone_write_exchange(radio_progress_show);
    radio_progress_end();
    if (!written) return link_failure(call);
    // Also without a read-back: F6 holds the port as long, so that nothing meets the radio
    // while it stores (the next command of a script, the control lines dropped at the end).
    clock_pause_ms(RADIO_STORE_PAUSE_MS);
    if (!call.verify) {
        rs232c_close_port();
        return 0;
    }
    radio_progress_start("Reading back");
    const bool read = clone_read_exchange(radio_progress_show);
    radio_progress_end();
    if (!read) return link_failure(call);
    rs232c_close_port();
    keep_radio_backup(CLONEBUFF);
    // An answer damaged on the way says nothing about what the radio holds.
    if (const char* fault = image_fault(CLONEBUFF, 1)) return batch_fail(call, in, "not verified: " + batch_corrupt_answer(fault));
    const std::string differs = batch_verify_reason(sent, CLONEBUFF);
    return differs.empty() ? 0 : batch_fail(call, in, differs);
}

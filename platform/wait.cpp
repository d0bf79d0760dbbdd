// The one wait: poll() on the terminal and the serial devices with a deadline, or a stand-in's
// clock moved on.
#include "platform/wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/standin.h"
#include "platform/terminal.h"

namespace {

const WaitLines* LINES = nullptr;   // none until platform/serial hands its ports over

bool serial_waiting() { return LINES && (LINES->has_waiting(0) || LINES->has_waiting(1)); }

// What is there already, before any waiting.
unsigned ready_now(unsigned sources)
{
    unsigned ready = 0;
    // A key the terminal library has read in already would never wake poll().
    if ((sources & WAIT_KEYS) && (kbd_waiting() || kbd_take_terminal_key())) ready |= WAIT_KEYS;
    if ((sources & WAIT_SERIAL) && serial_waiting()) ready |= WAIT_SERIAL;
    return ready;
}

// Keys for the caller are taken one at a time, the rest stay typed ahead; keys nobody waits for
// go into the buffer. True when the caller's key was taken.
bool take_terminal_keys(unsigned sources)
{
    if (sources & WAIT_KEYS) return kbd_take_terminal_key();
    kbd_take_terminal_keys();
    return false;
}

// Milliseconds until a stand-in serial device delivers, when the wait watches the line.
long stand_in_event(unsigned sources) { return LINES && (sources & WAIT_SERIAL) ? LINES->ms_to_next_event() : -1; }

unsigned wait_standin(unsigned sources, int timeout_ms)
{
    long step = timeout_ms;
    const long next = stand_in_event(sources);
    const bool event = next >= 0 && (step < 0 || next <= step);
    if (event) step = next;
    if (step < 0) {
        if (sources & WAIT_KEYS) standin_keys_ran_dry();
        return 0;   // nothing can ever come; the callers' loops count the time themselves
    }
    standin_advance_ms(step);
    return event ? unsigned{WAIT_SERIAL} : 0u;
}

// The descriptors one wait blocks on: the pipe an ending signal writes to, the terminal, the
// open serial ports; for each, the port it belongs to (-1: not a port).
struct PollSet {
    pollfd fds[4];
    int ports[4] = {-1, -1, -1, -1};
    nfds_t count = 0;
};

PollSet poll_set(unsigned sources, bool terminal)
{
    PollSet set;
    set.fds[set.count++] = {proc_end_fd(), POLLIN, 0};
    if (terminal) set.fds[set.count++] = {term_input_fd(), POLLIN, 0};
    if (LINES && (sources & WAIT_SERIAL))
        for (int port = 0; port < 2; ++port)
            if (int fd = LINES->fd(port); fd >= 0) set.ports[set.count] = port, set.fds[set.count++] = {fd, POLLIN, 0};
    return set;
}

// The sources that poll() found something on; a hang-up of the terminal or of a port is handed
// on to its owner.
unsigned ready_after_poll(const PollSet& set, unsigned sources)
{
    unsigned ready = 0;
    for (nfds_t i = 1; i < set.count; ++i) {
        const short revents = set.fds[i].revents;
        if (!revents) continue;
        if (set.ports[i] < 0) {
            if (revents & (POLLHUP | POLLERR | POLLNVAL)) term_gone();
            if (take_terminal_keys(sources)) ready |= WAIT_KEYS;
            con_present();   // after a resize, whatever was drawn meanwhile
        } else {
            if (revents & (POLLHUP | POLLERR | POLLNVAL)) LINES->hung_up(set.ports[i]);
            ready |= WAIT_SERIAL;
        }
    }
    return ready;
}

// Milliseconds left of a wait begun at `start` (negative: no limit), or 0 once it is over.
int ms_left(std::chrono::steady_clock::time_point start, int timeout_ms)
{
    if (timeout_ms < 0) return -1;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return spent >= timeout_ms ? 0 : timeout_ms - static_cast<int>(spent);
}

}  // namespace

void wait_watch_lines(const WaitLines* lines) { LINES = lines; }

unsigned wait_input(unsigned sources, int timeout_ms)
{
    con_present();
    if (standin_keeps_time()) {
        if (unsigned ready = ready_now(sources)) return ready;
        return wait_standin(sources, timeout_ms);
    }
    // An ending signal (SIGTERM, SIGHUP) ends the program here, in every wait: never returns.
    proc_check_end();
    if (unsigned ready = ready_now(sources)) return ready;

    const bool terminal = term_active() && !standin_supplies_keys();
    // A stand-in's keys have run dry and no serial line is watched, whose stand-in could still
    // deliver: nothing comes.
    if ((sources & WAIT_KEYS) && !(sources & WAIT_SERIAL) && standin_supplies_keys() && timeout_ms < 0) {
        standin_keys_ran_dry();
        return 0;
    }

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int left = ms_left(start, timeout_ms);
        if (left == 0) return 0;
        const long next = stand_in_event(sources);
        const bool capped = next >= 0 && (left < 0 || next < left);
        if (capped) left = static_cast<int>(next);

        PollSet set = poll_set(sources, terminal);
        const int n = poll(set.fds, set.count, left);
        proc_check_end();
        if (n < 0) {
            if (errno != EINTR) return 0;
            // A SIGWINCH: curses turns it into KEY_RESIZE, which the next read draws.
            if (terminal && term_size_changed()) {
                if (take_terminal_keys(sources)) return WAIT_KEYS;
                con_present();
            }
            continue;
        }
        if (n == 0) {
            if (capped) return WAIT_SERIAL;
            if (timeout_ms >= 0) continue;   // the loop's own clock decides
            return 0;
        }
        if (unsigned ready = ready_after_poll(set, sources)) return ready;
    }
}

void clock_pause_ms(int ms) { wait_input(0, ms); }

bool kbd_wait(int timeout_ms) { return (wait_input(WAIT_KEYS, timeout_ms) & WAIT_KEYS) != 0; }

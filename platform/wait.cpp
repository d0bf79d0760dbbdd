// The one wait: poll() on the serial devices with a deadline, or the fake clock moved on.
#include "platform/wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/serial.h"

namespace {

unsigned wait_fake(unsigned sources, int timeout_ms)
{
    long step = timeout_ms;
    bool event = false;
    if (sources & WAIT_SERIAL) {
        if (serial_has_waiting(0) || serial_has_waiting(1)) return WAIT_SERIAL;
        long next = serial_ms_to_next_event();
        if (next >= 0 && (step < 0 || next <= step)) step = next, event = true;
    }
    if (step > 0) clock_fake_advance_ms(step);
    return event ? unsigned{WAIT_SERIAL} : 0u;
}

}  // namespace

unsigned wait_input(unsigned sources, int timeout_ms)
{
    con_present();
    if (clock_is_fake()) return wait_fake(sources, timeout_ms);

    pollfd fds[2];
    int ports[2];
    nfds_t count = 0;
    if (sources & WAIT_SERIAL) {
        for (int port = 0; port < 2; ++port) {
            if (serial_has_waiting(port)) return WAIT_SERIAL;
            int fd = serial_wait_fd(port);
            if (fd >= 0) fds[count] = {fd, POLLIN, 0}, ports[count++] = port;
        }
        // A stand-in device without a descriptor delivers on the real clock.
        long next = serial_ms_to_next_event();
        if (next >= 0 && (timeout_ms < 0 || next < timeout_ms)) timeout_ms = static_cast<int>(next);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    int left = timeout_ms;
    for (;;) {
        int n = poll(fds, count, left);
        if (n > 0) {
            unsigned result = 0;
            for (nfds_t i = 0; i < count; ++i) {
                if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) serial_hung_up(ports[i]);
                if (fds[i].revents) result |= WAIT_SERIAL;
            }
            return result;
        }
        if (n == 0 || errno != EINTR) return 0;
        if (timeout_ms >= 0) {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (ms <= 0) return 0;
            left = static_cast<int>(ms);
        }
    }
}

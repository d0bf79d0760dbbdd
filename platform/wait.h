// The program's way of waiting for input and for time, used by the keyboard, the pauses and the
// serial link: the screen is presented, then the process blocks in poll() on the terminal and the
// serial devices until a watched source has input or the deadline passes. Waits for room to write
// are not here: a serial send blocks in its own poll() for the port's output, at most until the
// next tick, and the printer in its own for a command's pipe or its end, 50 ms at a time; neither
// presents the screen, and an ending signal is acted on at the next wait here. Terminal keys that come while the
// keyboard is not watched go into its buffer (and a resize is drawn), so a wait never spins on
// them. Under the clock of a test's stand-in (platform/standin) nothing blocks: the clock moves on to the deadline or
// to the moment a stand-in serial device has something, and the stand-in supplies the keys.
#pragma once

enum WaitSource : unsigned {
    WAIT_KEYS = 1u << 0,     // a key waiting
    WAIT_SERIAL = 1u << 1,   // a byte (or a hang-up) on an open serial port
};

// Waits for one of the sources or timeout_ms (negative: no limit). Returns the watched sources
// that have something, 0 when the deadline came first. An untimed wait for keys alone that a
// stand-in's keys can no longer end is the stand-in's to end (StandIn::keys_ran_dry: the tests'
// throws), so a test never hangs.
unsigned wait_input(unsigned sources, int timeout_ms);

// The serial ports as the wait watches them, handed over by platform/serial, which lies over the
// wait (its own reads wait here): a port's descriptor to poll (-1: none), a hang-up seen on it,
// the time until a stand-in device has something (-1: none planned), a byte already waiting.
struct WaitLines {
    int (*fd)(int port);
    void (*hung_up)(int port);
    long (*ms_to_next_event)();
    bool (*has_waiting)(int port);
};
void wait_watch_lines(const WaitLines* lines);

// A pause of `ms` milliseconds: presents the screen, then sleeps; a stand-in's clock moves on at
// once. Keys typed meanwhile go into the keyboard's buffer; a resize is drawn.
void clock_pause_ms(int ms);

// Presents the screen, then blocks until a key is waiting or `timeout_ms` has passed (negative:
// no limit). True when a key is waiting (kbd_read takes it). Never spins.
bool kbd_wait(int timeout_ms);

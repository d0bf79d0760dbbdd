// The program's one way of waiting: the screen is presented, then the process blocks in poll()
// on the terminal and the serial device until input arrives or a deadline passes. Under the fake
// clock of the tests nothing blocks: the clock moves to the deadline or to the moment a stand-in
// device has something to deliver.
#pragma once

enum WaitSource : unsigned {
    WAIT_SERIAL = 1u << 1,   // a byte (or a hang-up) on an open serial port
};

// Waits for one of the sources or timeout_ms (negative: no limit; only sensible when a source
// can end the wait). Returns the sources that have something, 0 when the deadline came first.
unsigned wait_input(unsigned sources, int timeout_ms);

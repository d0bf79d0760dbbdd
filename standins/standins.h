// The stand-in under platform/ (platform/standin) of the tests and the benchmarks: one table of
// planned faults for the file calls, the printer and the serial port, the status a printer answers
// with, a directory that keeps every change to the files, the start-up directory, a clock that
// only moves when told, and the scripted keyboard (standins/keyscript.h). Installed before any
// test runs; with nothing planned, platform/ runs on the machine as the program does.
#pragma once

#include "platform/standin.h"

#include <cstdint>
#include <string>

// The next call of `kind` after `skip` units went through (calls; bytes for printer writes) fails
// with `err`; the calls after it go through again. One plan per kind.
void fail_next(Fault kind, int err, long skip = 0);
// Every call of `kind` fails with `err` once `after` units went through.
void fail_from(Fault kind, int err, long after = 0);
// Every printer answers the status request with this byte (-1: the device answers).
void printer_answers(int lp_status);
// Every serial tty's driver seems not to keep these bits of c_cflag (0: it keeps them all).
void serial_drops_cflag(unsigned bits);
// No fault planned, the printers answer for themselves and the serial drivers keep their settings.
void faults_clear();

// A printer in trouble, as a table of cases states it: the printer's plans of the table above.
struct PrnFault {
    int open_errno = 0;      // opening (and the status probe) fails with this errno
    int lp_status = -1;      // every opened target answers the status request with this byte
    long write_limit = -1;   // bytes accepted before writes fail with EIO
};
// Replaces the printer's plans (not the files') with these.
void prn_set_fault(const PrnFault& fault);

// For tests that let random keys loose: every change to the file system (write, delete, make or
// remove a directory) outside root, or through a link out of it, fails as access denied. Reading
// and changing directory stay free. An empty root lifts it.
void fs_confine(const std::string& root);

// The start-up directory the program takes as its own (platform/process: proc_start_dir), instead
// of the one it started in, until it is set again.
void proc_set_start_dir(const std::string& dir);

// The clock that only moves when told, from 0 each time it is taken up; false gives the time back
// to the machine.
void clock_use_fake(bool on);
void clock_fake_advance_ms(std::int64_t ms);
bool clock_is_fake();

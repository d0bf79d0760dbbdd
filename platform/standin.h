// The one seam through which the tests put stand-ins under platform/. The program installs none,
// and platform/ then runs on the machine alone; a test installs its own, and platform/ asks it at
// the few points below. Nothing in platform/ knows what a test does behind it.
#pragma once

#include <cstdint>

// Work a stand-in can make fail: the file calls of platform/fs and the printer's.
enum class Fault : std::uint8_t {
    open,            // opening a file or a directory, and the test whether a file may be written
    read,
    write,
    fsync,
    rename,
    printer_open,    // opening a printer target (device, file or command) and its status probe
    printer_write,   // a printer's bytes, counted one by one
};

class StandIn {
public:
    virtual ~StandIn() = default;
    // Of `units` units of `kind` about to be done (one call; a printer write's bytes), how many go
    // through. When fewer, the rest fails with the errno put in `err`.
    virtual long passes(Fault kind, long units, int& err) = 0;
    // The status byte every printer answers with, -1 to let the device answer.
    virtual int printer_status() = 0;
};

// nullptr takes the stand-in away again.
void standin_install(StandIn* standin);

// ---- For platform/ ------------------------------------------------------------------------------

// True, with errno set, when the stand-in makes this call of `kind` fail.
bool standin_fails(Fault kind);
// How many of `units` go through; errno is set when fewer do.
long standin_passes(Fault kind, long units);
// As StandIn::printer_status, -1 without a stand-in.
int standin_printer_status();

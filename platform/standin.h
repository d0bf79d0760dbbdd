// The one seam through which the tests put stand-ins under platform/. The program installs none,
// and platform/ then runs on the machine alone; a test installs its own (standins/), and platform/
// asks it at the few points below. Nothing in platform/ knows what a test does behind it. Each
// question has the answer of the machine alone as its default, so a stand-in overrides only what
// it replaces.
#pragma once

#include <cstdint>
#include <string>

// Work a stand-in can make fail: the file calls of platform/fs, the printer's and the serial port's.
enum class Fault : std::uint8_t {
    open,            // opening a file or a directory, and the test whether a file may be written
    read,
    write,
    fsync,
    rename,
    printer_open,    // opening a printer target (device, file or command) and its status probe
    printer_write,   // a printer's bytes, counted one by one
    serial_open,     // opening a serial port's device (root opens any device node whatever its
                     // mode, so a refused permission is made here)
};
// How many kinds there are: Fault::serial_open is the last.
constexpr int FAULT_KINDS = static_cast<int>(Fault::serial_open) + 1;

class StandIn {
public:
    virtual ~StandIn() = default;
    // Of `units` units of `kind` about to be done (one call; a printer write's bytes), how many go
    // through. When fewer, the rest fails with the errno put in `err`.
    virtual long passes(Fault /*kind*/, long units, int& /*err*/) { return units; }
    // The status byte every printer answers with, -1 to let the device answer.
    virtual int printer_status() { return -1; }
    // Bits of a serial tty's c_cflag that its driver seems not to keep when they are set (some USB
    // adapters take two stop bits without a word and send one), 0 for none.
    virtual unsigned serial_cflag_dropped() { return 0; }

    // True when the stand-in keeps the time: a clock that moves only when told, in milliseconds.
    // A wait under it blocks on nothing; the time moves on to the wait's end at once.
    virtual bool keeps_time() { return false; }
    virtual std::int64_t now_ms() { return 0; }
    virtual void advance_ms(std::int64_t /*ms*/) {}

    // The directory, resolved, under which every change to the file system (a write, a delete, a
    // directory made or removed) is to stay, for a test that lets random keys loose; nullptr for
    // none. A change outside it fails as access denied.
    virtual const std::string* changes_confined_to() { return nullptr; }

    // The start-up directory the program is to take as its own instead of the one it started in
    // (a test's temporary directory), nullptr for that one.
    virtual const std::string* start_dir() { return nullptr; }

    // True when the stand-in supplies the keys: the terminal's are not read meanwhile.
    virtual bool supplies_keys() { return false; }
    // Its next waiting key, 0 for none; never waits.
    virtual std::uint16_t take_key() { return 0; }
    // The program waits for a key: true when one is waiting, or the stand-in makes one waiting now.
    virtual bool key_ready() { return false; }
    // An untimed wait for keys found none waiting and none that can come: the stand-in ends it
    // (a test's throws, so that the test fails instead of hanging). If it returns, the wait
    // reports no key.
    virtual void keys_ran_dry() {}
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
// As StandIn::serial_cflag_dropped, 0 without a stand-in.
unsigned standin_serial_cflag_dropped();
// As StandIn::keeps_time, now_ms and advance_ms; false (and nothing) without a stand-in.
bool standin_keeps_time();
std::int64_t standin_now_ms();
void standin_advance_ms(std::int64_t ms);
// As StandIn::changes_confined_to, nullptr without a stand-in.
const std::string* standin_changes_confined_to();
// As StandIn::start_dir, nullptr without a stand-in.
const std::string* standin_start_dir();
// As StandIn::supplies_keys, take_key, key_ready and keys_ran_dry; false, 0 (and nothing)
// without a stand-in.
bool standin_supplies_keys();
std::uint16_t standin_take_key();
bool standin_key_ready();
void standin_keys_ran_dry();

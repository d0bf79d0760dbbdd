// The stand-in of the tests and the benchmarks: the planned faults, the printers' status and the clock.
#include "standins/standins.h"

#include <cerrno>

#include "platform/fs.h"
#include "standins/machine.h"

namespace {

// One Machine holds the planned faults, the printer status, the clock and the key script; the
// functions below write to it, and platform/ asks it through the StandIn overrides. It is defined
// before INSTALLED because the objects of one file are initialised in order, so the Machine is
// constructed by the time it is installed.
Machine MACHINE;
[[maybe_unused]] const bool INSTALLED = (standin_install(&MACHINE), true);

}  // namespace

Machine& machine() { return MACHINE; }

long Machine::passes(Fault kind, long units, int& err)
{
    FaultPlan& plan = plans[static_cast<int>(kind)];
    if (plan.err == 0) return units;
    // With skip 10, a printer write of 6 bytes passes and leaves 4; the next 6 bytes let 4 through
    // and set err. A lasting plan then stays at skip 0, so later writes pass nothing.
    if (plan.skip >= units) {
        plan.skip -= units;
        return units;
    }
    const long through = plan.skip;
    plan.skip = 0;
    err = plan.err;
    if (!plan.lasting) plan = {};
    return through;
}

void Machine::advance_ms(std::int64_t ms)
{
    if (ms > 0) fake_ms += ms;
}

void fail_next(Fault kind, int err, long skip) { MACHINE.plans[static_cast<int>(kind)] = {err, skip, false}; }

void fail_from(Fault kind, int err, long after) { MACHINE.plans[static_cast<int>(kind)] = {err, after, true}; }

void printer_answers(int lp_status) { MACHINE.lp_status = lp_status; }

void serial_drops_cflag(unsigned bits) { MACHINE.cflag_dropped = bits; }

void faults_clear()
{
    for (FaultPlan& plan : MACHINE.plans) plan = {};
    MACHINE.lp_status = -1;
    MACHINE.cflag_dropped = 0;
}

void prn_set_fault(const PrnFault& fault)
{
    // Both plans are dropped first, since the lines below plan only the faults that are set.
    MACHINE.plans[static_cast<int>(Fault::printer_open)] = {};
    MACHINE.plans[static_cast<int>(Fault::printer_write)] = {};
    if (fault.open_errno) fail_from(Fault::printer_open, fault.open_errno);
    if (fault.write_limit >= 0) fail_from(Fault::printer_write, EIO, fault.write_limit);
    printer_answers(fault.lp_status);
}

void fs_confine(const std::string& root) { MACHINE.confined = root.empty() ? "" : fs_real_path(root); }

void proc_set_start_dir(const std::string& dir) { MACHINE.start = dir; }

void clock_use_fake(bool on)
{
    MACHINE.fake_clock = on;
    MACHINE.fake_ms = 0;
}

void clock_fake_advance_ms(std::int64_t ms) { MACHINE.advance_ms(ms); }

bool clock_is_fake() { return MACHINE.fake_clock; }

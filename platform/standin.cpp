// The stand-in the tests installed, asked at the points platform/ offers it.
#include "platform/standin.h"

#include <cerrno>

namespace {

StandIn* INSTALLED = nullptr;

}  // namespace

void standin_install(StandIn* standin) { INSTALLED = standin; }

bool standin_fails(Fault kind) { return standin_passes(kind, 1) < 1; }

long standin_passes(Fault kind, long units)
{
    if (!INSTALLED) return units;
    int err = 0;
    const long through = INSTALLED->passes(kind, units, err);
    if (through < units) errno = err;
    return through;
}

int standin_printer_status() { return INSTALLED ? INSTALLED->printer_status() : -1; }

unsigned standin_serial_cflag_dropped() { return INSTALLED ? INSTALLED->serial_cflag_dropped() : 0; }

bool standin_keeps_time() { return INSTALLED && INSTALLED->keeps_time(); }

std::int64_t standin_now_ms() { return INSTALLED ? INSTALLED->now_ms() : 0; }

void standin_advance_ms(std::int64_t ms)
{
    if (INSTALLED) INSTALLED->advance_ms(ms);
}

const std::string* standin_changes_confined_to() { return INSTALLED ? INSTALLED->changes_confined_to() : nullptr; }

const std::string* standin_start_dir() { return INSTALLED ? INSTALLED->start_dir() : nullptr; }

bool standin_supplies_keys() { return INSTALLED && INSTALLED->supplies_keys(); }

std::uint16_t standin_take_key() { return INSTALLED ? INSTALLED->take_key() : 0; }

bool standin_key_ready() { return INSTALLED && INSTALLED->key_ready(); }

void standin_keys_ran_dry()
{
    if (INSTALLED) INSTALLED->keys_ran_dry();
}

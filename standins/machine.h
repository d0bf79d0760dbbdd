// The one stand-in that standins/ installs under platform/ (platform/standin), for its own files:
// the planned faults and the clock (standins.cpp), the key script (keyscript.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/standin.h"

// A fault planned for one kind of work.
struct FaultPlan {
    int err = 0;   // 0: nothing planned
    long skip = 0;
    bool lasting = false;
};

// The scripted keyboard: its steps not yet consumed, and the keys they made waiting.
struct KeyScript {
    struct Step {
        std::vector<std::uint16_t> keys;
        std::function<void()> check;   // a check step when set
    };
    bool on = false;
    std::deque<Step> steps;
    std::deque<std::uint16_t> waiting;

    // Runs check steps and makes the next key step waiting. False when the script is empty.
    bool advance();
};

class Machine final : public StandIn {
public:
    FaultPlan plans[FAULT_KINDS];
    int lp_status = -1;
    unsigned cflag_dropped = 0;
    bool fake_clock = false;
    std::int64_t fake_ms = 0;
    KeyScript keys;

    long passes(Fault kind, long units, int& err) override;
    int printer_status() override { return lp_status; }
    unsigned serial_cflag_dropped() override { return cflag_dropped; }

    std::string confined;   // resolved; "" for no confinement
    const std::string* changes_confined_to() override { return confined.empty() ? nullptr : &confined; }
    std::optional<std::string> start;   // the start-up directory, when one is set
    const std::string* start_dir() override { return start ? &*start : nullptr; }

    bool keeps_time() override { return fake_clock; }
    std::int64_t now_ms() override { return fake_ms; }
    void advance_ms(std::int64_t ms) override;

    bool supplies_keys() override { return keys.on; }
    std::uint16_t take_key() override;
    bool key_ready() override;
    [[noreturn]] void keys_ran_dry() override;
};

// The stand-in, installed before any test runs.
Machine& machine();

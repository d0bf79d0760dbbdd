// make soak: the long key storm. kt58_soak [KEYS [SEED]], by default a million keys from seed 1.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/console.h"
#include "standins/keyscript.h"
#include "standins/standins.h"
#include "tests/soak/soak.h"

// Sets up the console, fake clock and scripted keyboard that run_soak needs, runs one walk, and
// turns its failure text into exit status 0 or 1.
int main(int argc, char** argv)
{
    // Text that is no number gives 0: the walk then starts leaving at its first step.
    const long keys = argc > 1 ? std::atol(argv[1]) : 1000000;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    con_reset();
    clock_use_fake(true);
    kbd_script_begin();
    const SoakResult result = run_soak(seed, keys);
    // Matches the script that run_soak begins again before returning.
    kbd_script_end();
    // The count can exceed KEYS, since the keys that leave the editor are counted too.
    std::printf("soak: %ld keys from seed %u, %d editor sessions, the grid checked %ld times\n", result.keys, seed,
                result.sessions, result.grid_checks);
    std::printf("soak: %ld reads and %ld writes reached the radio, %ld entries left in the walk's directory\n",
                result.radio_reads, result.radio_writes, result.files);
    if (!result.failure.empty()) {
        std::printf("FAILED: %s\n", result.failure.c_str());
        return 1;
    }
    std::puts("soak: every rule held");
    return 0;
}

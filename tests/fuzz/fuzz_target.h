// What every fuzz target shares: the entry point libFuzzer calls, which the replay program calls
// too, and a check that stops the run with a message when an input breaks a rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// abort() is what libFuzzer and the replay program both report as a finding, with the input.
#define FUZZ_CHECK(cond)                                                                          \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

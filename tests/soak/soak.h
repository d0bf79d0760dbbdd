// The key storm: a random walk of keys, from a fixed seed, through every screen of the headless
// editor, checking after every key that the model keeps its rules and that the grid, whenever the
// editor is back at it, is exactly what a fresh drawing of the model shows (so every pop-up gave
// back the cells it covered).
#pragma once

#include <cstdint>
#include <string>

struct SoakResult {
    long keys = 0;          // keys pressed
    long grid_checks = 0;   // times the grid was compared with a fresh drawing
    int sessions = 0;       // runs of the channel editor (a quit ends one; the next one follows)
    long radio_reads = 0;   // read requests and images written that reached the fake radio
    long radio_writes = 0;
    long files = 0;         // entries the walk left in its directory (files saved, directories made)
    std::string failure;    // empty when every check held; else what broke, the seed and the keys
};

// Presses `keys` keys, then leaves the editor. Needs the headless console, the fake clock and
// the scripted keyboard (as HeadlessTest sets them up); puts back the model's start values.
SoakResult run_soak(std::uint32_t seed, long keys);

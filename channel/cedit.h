// The channel editor's main loop: the cursor over the grid, key help, the function-key commands
// and the hand-over of every other key to the editor of the cursor's column.
#pragma once

#include <cstdint>

#include "screen/keys.h"

using ColumnEditor = void (*)(std::uint16_t key);

extern const char* const CH_HELPKEY[26];
extern const KeyHelp CH_KEYHELP[26];
extern const ColumnEditor CH_EDITFUNC[26];

void cedit();
int chdata_skip(int col, int row);
void cursor_help();
void restore_channel();
void reset_ch_freq();

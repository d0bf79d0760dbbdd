// The channel editor's main loop: the cursor over the grid, key help, the function-key commands
// and the hand-over of every other key to the editor of the cursor's column.
#pragma once

void cedit();
int chdata_skip(int col, int row);
void cursor_help();
void restore_channel();

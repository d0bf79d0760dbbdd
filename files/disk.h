// Loading and saving the data file: dialogs around the file selector that try the chosen file,
// tell what went wrong and offer the selector again.
#pragma once

// 0 when a file was loaded, 1 when nothing was (cancelled, or unsaved data kept). direct non-zero:
// the first attempt takes EDITNAME as it is (a file named on the command line).
int disk_load(int direct);

void disk_save();

// True when the data may be replaced by a load or a radio read: nothing is unsaved, or the user
// answers Y to "Current data not yet saved. Load new data anyway?".
bool may_replace_data();

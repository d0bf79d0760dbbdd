// Saved screen areas under pop-ups, and the centred message and question box.
#pragma once

struct SavedArea;   // a rectangle of cells with the console state at the time it was saved

SavedArea* save_text(int left, int top, int right, int bottom);   // nullptr when memory is short
void load_text(SavedArea* area);                                  // restores and frees; nullptr: nothing
int saved_area_count();                                           // saved and not yet restored

// Mode 0: any key closes the box; 1 and 2: a yes/no question, 1 for Y or y.
int check_box(const char* message, int mode);

// What the editor and the batch commands say when an exchange with the radio fails.
constexpr const char* LINK_FAILURE_MESSAGE = "Problem detected with connection to Interface Box. Transfer aborted.";
void link_error_box();   // the message in a box

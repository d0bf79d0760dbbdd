// The program shell: memory check, options, the title box, the main screen and the shutdown.
#pragma once

// The whole run; the result is the exit status (0 after a quit, 1 when memory is short or no
// terminal can be used).
int kt58_main(int argc, char** argv);

// Applies arg when it is an option (/P, /F, /C, or any other "/" or "-" argument, which is
// ignored); false when it is a file name.
bool apply_option(const char* arg);

// Options and the data file name, walked from the last argument to the first so that the first
// file name stays in EDITNAME.
void parse_options(int argc, char** argv);

void startup_title();

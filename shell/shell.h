// The program shell: memory check, options, the title box, the main screen and the shutdown.
#pragma once

// The whole run; the result is the exit status (0 after a quit, 1 when memory is short or no
// terminal can be used, 2 on a wrong command line).
int kt58_main(int argc, char** argv);

// The one argument rule of the editor and the commands: "/" or "-" followed by exactly one letter
// is an option; every other argument is an operand (a file name, "-" for standard input or output).
bool is_option(const char* arg);
// Applies arg when it is an option (/P, /F, /C; other letters are ignored); false when it is not.
bool apply_option(const char* arg);
// The index of the first "--", which ends the options (what follows are operands), or argc.
int end_of_options(int argc, char** argv);

// Options and the data file name, walked from the last argument to the first so that the first
// file name stays in EDITNAME. False when "-" is named: the editor takes its keys from standard
// input and cannot load a data file from there.
bool parse_options(int argc, char** argv);

// The title box and its wait of a few seconds, which a key ends. `meanwhile` runs once the title
// is on the screen, inside the wait, as the help index is read there.
void startup_title(void (*meanwhile)() = nullptr);

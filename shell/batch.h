// Commands run from a shell script, a pipe or cron instead of the screen: an argument that begins
// with "--", before a "--" that ends the options. They never touch a terminal.
#pragma once

#include <cstdio>

// True when the command line asks for a command rather than the full-screen editor.
bool batch_requested(int argc, char** argv);

// Runs the command; the result is the exit status (0 success, 1 failure, 2 a wrong command line;
// --diff: 0 equal, 1 different, 2 trouble). "-" reads in, results go to out, messages to err.
int batch_main(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err);

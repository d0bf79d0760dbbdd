// Unsaved data kept when the editor is ended from outside (SIGTERM, or SIGHUP as the terminal
// window closes): a new data file beside the user's other data files, never replacing one.
#pragma once

#include <string>

// The end hook of the editor: with unsaved changes, writes the data as a new data file in the
// start-up directory, or in the home directory where that cannot take it, named
// "rescue-YYYYMMDD-HHMMSS.ch" (a "-2" and so on before the extension when that is taken), and
// returns the line for standard error that names it or says why nothing could be written. With
// nothing unsaved it writes nothing and returns "".
std::string rescue_unsaved(int sig);

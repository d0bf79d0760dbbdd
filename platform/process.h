// The process around the editor: free memory, signals, the working directory and the exit.
#pragma once

#include <cstdint>
#include <string>

// Bytes available for dynamic allocation (MemAvailable, checked by a trial allocation of `need`).
// Returns at least `need` when that much can be had, else what is available.
std::int64_t proc_free_memory(std::int64_t need);

// For the whole run: SIGPIPE ignored; SIGTERM, SIGHUP and fatal signals restore the terminal and
// end the process; SIGINT, SIGQUIT and SIGTSTP never stop the editor. The ending signals are
// unblocked, whatever mask the editor was started with.
void proc_install_handlers();

// Hold off and release the ending signals around taking over and giving back the terminal, so
// that no signal finds it half set up or half restored.
void proc_hold_ending_signals();
void proc_release_ending_signals();

std::string proc_getcwd();
bool proc_chdir(const std::string& dir);

// Directory of the running executable, or "" when it cannot be told.
std::string proc_exe_dir();

// The installed data directory (where the help file goes on install).
std::string proc_data_dir();

bool proc_file_readable(const std::string& path);

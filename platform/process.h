// The process around the editor: free memory, signals and where the program lives.
#pragma once

#include <cstdint>
#include <string>

// Bytes available for dynamic allocation (MemAvailable, checked by a trial allocation of `need`).
// Returns at least `need` when that much can be had, else what is available.
std::int64_t proc_free_memory(std::int64_t need);

// For the whole run: SIGPIPE ignored; SIGTERM, SIGHUP and fatal signals restore the terminal and
// end the process; SIGINT, SIGQUIT and SIGTSTP never stop the editor.
void proc_install_handlers();

// Directory of the running executable, or "" when it cannot be told.
std::string proc_exe_dir();

// The installed data directory (where the help file goes on install).
std::string proc_data_dir();

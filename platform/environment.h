// What the editor takes from its environment, read once as the program starts into ENVIRONMENT,
// which the layers read from then on; nothing else reads these variables. A variable that is not
// set is std::nullopt: for some, set and empty means something else (KT58_PROGRAM_LOG= keeps no
// log). Tests set the fields instead of the variables. TERM, TMUX, ESCDELAY and PATH are not
// here: they belong to the terminal and to running commands, which curses and posix_spawnp read
// themselves, and only the platform files beside those calls look at them.
#pragma once

#include <optional>
#include <string>

struct Environment {
    std::optional<std::string> com[2];           // KT58_COM1, KT58_COM2: the serial devices
    std::optional<std::string> link_timing;      // KT58_LINK_TIMING: exact or tolerant
    std::optional<std::string> backup_dir;       // KT58_BACKUP_DIR: where radio reads are kept
    std::optional<std::string> program_log;      // KT58_PROGRAM_LOG: --program-radio's log
    std::optional<std::string> printer;          // KT58_PRN: the printer device, file or command
    std::optional<std::string> xdg_state_home;   // XDG_STATE_HOME
    std::optional<std::string> home;             // HOME
    std::optional<std::string> user;             // USER
};

// The process's environment as it is now.
Environment environment_read();

// The environment the program started with.
extern Environment ENVIRONMENT;

// The names of the variables of the serial ports, "KT58_COM1" and "KT58_COM2".
const char* environment_com_variable(int port);

// What the editor takes from its environment, read once as the program starts into ENVIRONMENT,
// which the layers read from then on; nothing else reads these variables. A variable that is not
// set is std::nullopt: for some, set and empty means something else (KT58_PROGRAM_LOG= keeps no
// log). Tests set the fields instead of the variables. TERM, TMUX and ESCDELAY are not here: they
// belong to the terminal, which curses reads itself, and only the platform files beside those
// calls look at them. PATH is here for the searches of platform/process (the help file, whether a
// printer command is there); posix_spawnp, which runs the command, reads the process's own.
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
    std::optional<std::string> path;             // PATH: where commands and the help file are looked for
};

// The process's environment as it is now.
Environment environment_read();

// The environment the program started with.
extern Environment ENVIRONMENT;

// The names of the variables of the serial ports, "KT58_COM1" and "KT58_COM2".
const char* environment_com_variable(int port);

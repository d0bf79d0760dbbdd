// The one place that reads the editor's environment variables.
#include "platform/environment.h"

#include <cstdlib>

namespace {

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

const char* environment_com_variable(int port) { return port == 1 ? "KT58_COM2" : "KT58_COM1"; }

Environment environment_read()
{
    Environment env;
    env.com[0] = variable(environment_com_variable(0));
    env.com[1] = variable(environment_com_variable(1));
    env.link_timing = variable("KT58_LINK_TIMING");
    env.backup_dir = variable("KT58_BACKUP_DIR");
    env.program_log = variable("KT58_PROGRAM_LOG");
    env.printer = variable("KT58_PRN");
    env.xdg_state_home = variable("XDG_STATE_HOME");
    env.home = variable("HOME");
    env.user = variable("USER");
    env.path = variable("PATH");
    return env;
}

// Read before main: every program of the tree starts with it, and nothing reads the variables later.
Environment ENVIRONMENT = environment_read();

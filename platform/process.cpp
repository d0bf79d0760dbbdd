// Placeholder until the process layer lands.
#include "platform/process.h"

#include <unistd.h>

#include <climits>

std::int64_t proc_free_memory(std::int64_t need) { return need; }
void proc_install_handlers() {}
std::string proc_getcwd()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}
bool proc_chdir(const std::string& dir) { return chdir(dir.c_str()) == 0; }
std::string proc_exe_dir() { return ""; }
std::string proc_data_dir() { return KT58_DATADIR; }
bool proc_file_readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Entry point of the editor: a command from the shell, or the real terminal and then the shell.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/clone.h"
#include "platform/console.h"
#include "platform/portname.h"
#include "platform/serial.h"
#include "shell/batch.h"
#include "shell/shell.h"

int main(int argc, char** argv)
{
    // A misspelt timing is refused before anything starts rather than taken for either one.
    if (const std::string refusal = link_timing_refusal(); !refusal.empty()) {
        std::fprintf(stderr, "kt58: %s\n", refusal.c_str());
        return 2;
    }
    // So is a port whose name is no name of a port (a URL without its port, say).
    for (int port = 0; port < 2; ++port) {
        const char* variable = serial_device_variable(port);
        const char* value = std::getenv(variable);
        if (!value) continue;
        if (const std::string refusal = port_name_refusal(variable, value); !refusal.empty()) {
            std::fprintf(stderr, "kt58: %s\n", refusal.c_str());
            return 2;
        }
    }
    // Commands run in scripts and pipes: decided before anything looks at a terminal.
    if (batch_requested(argc, argv)) return batch_main(argc, argv, stdin, stdout, stderr);
    con_use_terminal();
    return kt58_main(argc, argv);
}

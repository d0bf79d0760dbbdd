// Entry point of the editor: a command from the shell, or the real terminal and then the shell.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/clone.h"
#include "platform/console.h"
#include "platform/serial.h"
#include "radio/escape.h"
#include "shell/batch.h"
#include "shell/shell.h"

int main(int argc, char** argv)
{
    // A misspelt timing is refused before anything starts rather than taken for either one.
    if (const std::string refusal = link_timing_refusal(); !refusal.empty()) {
        std::fprintf(stderr, "kt58: %s\n", escaped_bytes(refusal).c_str());   // it names the value as it was set
        return 2;
    }
    // An empty port variable names nothing: never the machine's own port in its place. Nor does
    // a malformed URL (one without its port, say).
    for (int port : {0, 1}) {
        if (const std::string refusal = serial_setting_refusal(port); !refusal.empty()) {
            std::fprintf(stderr, "kt58: %s\n", escaped_bytes(refusal).c_str());   // it names the value as set
            return 2;
        }
    }
    // Commands run in scripts and pipes: decided before anything looks at a terminal.
    if (batch_requested(argc, argv)) return batch_main(argc, argv, stdin, stdout, stderr);
    con_use_terminal();
    return kt58_main(argc, argv);
}

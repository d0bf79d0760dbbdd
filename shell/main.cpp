// Entry point of the editor: a command from the shell, or the real terminal and then the shell.
#include <cstdio>

#include "platform/console.h"
#include "shell/batch.h"
#include "shell/shell.h"

int main(int argc, char** argv)
{
    // Commands run in scripts and pipes: decided before anything looks at a terminal.
    if (batch_requested(argc, argv)) return batch_main(argc, argv, stdin, stdout, stderr);
    con_use_terminal();
    return kt58_main(argc, argv);
}

// Entry point of the editor: the real terminal, then the shell.
#include "platform/console.h"
#include "shell/shell.h"

int main(int argc, char** argv)
{
    con_use_terminal();
    return kt58_main(argc, argv);
}

/* The least a curses program does to show the editor's title box: the yardstick of the
   editor's start-up in `make bench`, which builds it (cc bench/startup_box.c -lncursesw). */
#include <curses.h>
#include <locale.h>

int main(void)
{
    setlocale(LC_CTYPE, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    refresh();
    WINDOW* title = newwin(9, 53, 6, 13);
    box(title, 0, 0);
    mvwaddstr(title, 2, 13, "EEPROM DATA EDITOR <KT-58>");
    mvwaddstr(title, 6, 20, "Version 1.11");
    wrefresh(title);
    getch();
    endwin();
    return 0;
}

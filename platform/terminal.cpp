// The ncursesw presenter: shows the screen array on the terminal and reads its keys.
#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <termios.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/charset.h"
#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/termkeys.h"

namespace {

// How the cursor shape reaches the terminal, beyond curs_set.
enum class ShapeControl { none, decscusr, linux_console };

SCREEN* SCR = nullptr;
bool ACTIVE = false;
bool UTF8 = false;
bool CAN_BLINK = false;
bool TOO_SMALL = false;
ShapeControl SHAPE_CONTROL = ShapeControl::none;
bool SHAPE_SENT = false;   // a shape sequence went out and must be undone on leaving
// Clears the terminal and homes the cursor on leaving, where no alternate screen hides what the
// editor showed (the Linux console, a VT220); empty where one does.
char CLEAR_ON_LEAVE[32];

// What the terminal shows, to send only changed cells; `SHOWN_VALID` false forces a full redraw.
ConCell SHOWN[CON_ROWS][CON_COLS];
bool SHOWN_VALID = false;
int SHOWN_X = 0, SHOWN_Y = 0, SHOWN_SHAPE = -1;

// The array last pushed (the console's, alive for the whole run), for the redraw after a resize.
const ConCell (*LAST_CELLS)[CON_ROWS][CON_COLS] = nullptr;
int LAST_X = 1, LAST_Y = 1, LAST_SHAPE = 0;

// The terminal's colours, asked once on taking it over: curses would look them up for every cell.
bool COLOURS = false;
// Whether the locale draws each code page 437 glyph one column wide: 1 yes, 0 no, -1 not asked
// yet. A screen asks for a few dozen glyphs, not for each of its 2000 cells.
signed char GLYPH_FITS[256];
// The curses character last made from a cell: most cells repeat the one before (blanks of one
// colour), and making one costs more than comparing.
ConCell MADE_FROM{};
cchar_t MADE{};
bool MADE_VALID = false;
// The raw-key sequences are bound on the first key read, after the title is on the screen.
bool KEYS_BOUND = false;

// Colour pairs are made as attributes first need them: the editor uses two.
short PAIR_OF[8][8];   // [background][foreground], 0 for not yet made
short NEXT_PAIR = 1;

constexpr char SMALL_TEXT[] = "The terminal must be at least 80x25; please make it larger.";

// What a signal handler needs to give the terminal back without curses, which it may have
// interrupted half way through a refresh: the modes found at start and the sequences that
// undo what the editor set, both made while the ending signals are held off.
termios SAVED_MODES{};
char RESTORE_SEQ[256];
volatile sig_atomic_t RESTORE_ARMED = 0;

// PC colour numbers (blue 1, red 4) in curses order (red 1, blue 4).
constexpr short CURSES_COLOUR[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Safe in a signal handler.
void write_raw(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, text, left);
        if (n < 0 && errno == EINTR) continue;   // a resize or another signal, not an error
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

short pair_for(int fg, int bg)
{
    if (!COLOURS) return 0;
    short& pair = PAIR_OF[bg][fg];
    if (pair == 0 && NEXT_PAIR < COLOR_PAIRS) {
        if (init_pair(NEXT_PAIR, CURSES_COLOUR[fg], CURSES_COLOUR[bg]) == OK) pair = NEXT_PAIR++;
    }
    return pair;
}

// Low nibble foreground with intensity, high nibble background with the blink bit, as on the PC.
void attr_style(std::uint8_t attr, attr_t& style, short& pair)
{
    int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    style = A_NORMAL;
    if (attr & 0x08) style |= A_BOLD;
    if (attr & 0x80) style |= CAN_BLINK ? A_BLINK : (A_REVERSE | A_BOLD);
    if (COLOURS) {
        pair = pair_for(fg, bg);
        if (pair == 0 && !(fg == 7 && bg == 0)) style |= bg > fg ? A_REVERSE : A_NORMAL;
    } else {
        pair = 0;
        if (bg > fg) style ^= A_REVERSE;   // monochrome: light background is reverse video
    }
}

wchar_t glyph_of(std::uint8_t ch)
{
    signed char& fits = GLYPH_FITS[ch];
    // A glyph the locale draws double-width (some CJK settings) would shift the row.
    if (fits < 0) fits = wcwidth(static_cast<wchar_t>(CP437_UNICODE[ch])) == 1 ? 1 : 0;
    return fits ? static_cast<wchar_t>(CP437_UNICODE[ch]) : static_cast<wchar_t>(cp437_plain(ch).ascii);
}

// A cell that shows a character of a name itself: one of a single column with its marks, or the
// left half of a wide one whose right half is still beside it.
bool shows_text(const ConCell* row, int x)
{
    const ConCell& cell = row[x];
    if (cell.text[0] == 0) return false;
    return cell.wide != CON_WIDE_LEFT || (x + 1 < CON_COLS && row[x + 1].wide == CON_WIDE_RIGHT);
}

// The right half of a wide character shown from the cell before: curses fills it itself.
bool covered(const ConCell* row, int x)
{
    return row[x].wide == CON_WIDE_RIGHT && x > 0 && row[x - 1].wide == CON_WIDE_LEFT && row[x - 1].text[0] != 0;
}

const cchar_t& wide_char_of(ConCell cell, bool text)
{
    if (!text) {
        // A half of a wide character without its other half shows its one-cell stand-in.
        cell.wide = 0;
        cell.text[0] = cell.text[1] = cell.text[2] = 0;
    }
    if (MADE_VALID && MADE_FROM == cell) return MADE;
    attr_t style;
    short pair;
    attr_style(cell.attr, style, pair);
    wchar_t glyph[4] = {glyph_of(cell.ch), 0, 0, 0};
    if (text)
        for (int i = 0; i < 3; ++i) glyph[i] = static_cast<wchar_t>(cell.text[i]);
    setcchar(&MADE, glyph, style, pair, nullptr);
    MADE_FROM = cell;
    MADE_VALID = true;
    return MADE;
}

// Clears curses' screen to the editor's own blank, a space in attribute 0x07, rather than to the
// terminal's default one, and takes that as shown: a push then sends only the cells that differ
// from it (on the title, the box) instead of all 2000. The next refresh clears the terminal and
// paints every cell that is not the terminal's default blank.
void clear_to_blank()
{
    constexpr ConCell BLANK{' ', 0x07};
    cchar_t saved;
    wgetbkgrnd(stdscr, &saved);
    wbkgrndset(stdscr, &wide_char_of(BLANK, false));
    werase(stdscr);
    wbkgrndset(stdscr, &saved);
    clearok(stdscr, TRUE);
    for (auto& row : SHOWN)
        for (auto& cell : row) cell = BLANK;
    SHOWN_VALID = true;
}

// Cells [col, col + count) of a row. Every glyph is one printable column (glyph_of) and every
// character of a name the columns it was given (platform/charset), so a UTF-8 row goes in as one
// string of curses characters, a wide character once for its two cells.
void put_cells(int row, int col, const ConCell* cells, int count)
{
    if (UTF8) {
        cchar_t run[CON_COLS];
        int n = 0;
        for (int x = col; x < col + count; ++x)
            if (!covered(cells, x)) run[n++] = wide_char_of(cells[x], shows_text(cells, x));
        mvadd_wchnstr(row, col, run, n);
        return;
    }
    for (int x = col; x < col + count; ++x) {
        attr_t style;
        short pair;
        attr_style(cells[x].attr, style, pair);
        Cp437Plain plain = cp437_plain(cells[x].ch);
        chtype ch = plain.acs ? NCURSES_ACS(plain.acs) : static_cast<chtype>(static_cast<unsigned char>(plain.ascii));
        mvaddch(row, x, ch | style | COLOR_PAIR(pair));
    }
}

// The terminal's string capability, or nullptr when it has none.
const char* string_cap(const char* name)
{
    const char* cap = tigetstr(name);
    // terminfo marks a cancelled capability with (char*)-1.
    return cap != reinterpret_cast<const char*>(-1) ? cap : nullptr;   // NOLINT(performance-no-int-to-ptr)
}

bool has_string_cap(const char* name) { return string_cap(name) != nullptr; }

bool terminal_too_small() { return LINES < CON_ROWS || COLS < CON_COLS; }

void show_too_small()
{
    erase();
    mvaddnstr(0, 0, SMALL_TEXT, COLS);
    curs_set(0);
    refresh();
    SHOWN_VALID = false;
    SHOWN_SHAPE = -1;
}

// Underline 1, block 2; the PC cursor blinks.
void send_shape(int shape)
{
    if (shape == 0) return;
    if (SHAPE_CONTROL == ShapeControl::decscusr) {
        write_raw(shape == 1 ? "\033[3 q" : "\033[1 q");
        SHAPE_SENT = true;
    } else if (SHAPE_CONTROL == ShapeControl::linux_console) {
        // Linux console: 2 underline, 4 lower half, the PC's two shapes exactly.
        write_raw(shape == 1 ? "\033[?2c" : "\033[?4c");
        SHAPE_SENT = true;
    }
}

const char* shape_reset_sequence()
{
    switch (SHAPE_CONTROL) {
    case ShapeControl::decscusr: return "\033[0 q";
    case ShapeControl::linux_console: return "\033[?0c";
    case ShapeControl::none: break;
    }
    return "";
}

void reset_shape()
{
    if (!SHAPE_SENT) return;
    write_raw(shape_reset_sequence());
    SHAPE_SENT = false;
}

void append_cap(std::string& seq, const char* name, const char* fallback)
{
    const char* cap = string_cap(name);
    seq += cap ? cap : fallback;
}

// Home and clear to the end of the screen rather than `clear`, which on some entries (linux,
// xterm) also wipes the scroll-back the user had before the editor started.
void prepare_clear_on_leave()
{
    std::string seq;
    if (!has_string_cap("smcup")) {
        const char* home = string_cap("home");
        const char* to_end = string_cap("ed");
        if (home && to_end) seq = std::string(home) + to_end;
        else append_cap(seq, "clear", "\033[H\033[J");
    }
    if (seq.size() >= sizeof CLEAR_ON_LEAVE) seq = "\033[H\033[J";
    std::memcpy(CLEAR_ON_LEAVE, seq.c_str(), seq.size() + 1);
}

// CAN first: it ends an escape sequence curses may have been cut off in the middle of. Then
// the attributes, the cursor's shape and visibility, the keypad and the alternate screen, as
// endwin leaves them, and the clear of a terminal without an alternate screen.
void prepare_restore_sequence()
{
    std::string seq = "\030";
    append_cap(seq, "sgr0", "\033[m");
    seq += shape_reset_sequence();
    append_cap(seq, "cnorm", "\033[?25h");
    append_cap(seq, "rmkx", "");
    append_cap(seq, "rmcup", "");
    seq += CLEAR_ON_LEAVE;
    if (seq.size() >= sizeof RESTORE_SEQ) seq = std::string("\030\033[m\033[?25h") + CLEAR_ON_LEAVE;
    std::memcpy(RESTORE_SEQ, seq.c_str(), seq.size() + 1);
}

ShapeControl shape_control()
{
    if (has_string_cap("Ss")) return ShapeControl::decscusr;
    const char* term = std::getenv("TERM");
    if (term && std::strncmp(term, "linux", 5) == 0) return ShapeControl::linux_console;
    // tmux understands DECSCUSR and passes it on, also under TERM=screen, whose entry lacks Ss.
    if (std::getenv("TMUX")) return ShapeControl::decscusr;
    return ShapeControl::none;
}

void register_raw_keys()
{
    // A mouse report is read whole by the key decoder and dropped. Left bound to its kmous
    // prefix, curses would hand over KEY_MOUSE and the rest of the report as typed characters.
    if (const char* mouse = string_cap("kmous")) define_key(mouse, 0);
    for (std::size_t i = 0; i < TERM_RAW_KEY_COUNT; ++i) {
        define_key(TERM_RAW_KEYS[i].seq, 0);   // drops terminfo's binding of the sequence
        define_key(TERM_RAW_KEYS[i].seq, TERM_RAW_KEY_BASE + static_cast<int>(i));
    }
}

void redraw_after_resize()
{
    if (terminal_too_small()) {
        TOO_SMALL = true;
        show_too_small();
        return;
    }
    TOO_SMALL = false;
    clear_to_blank();   // the next refresh repaints every cell of the terminal
    SHOWN_SHAPE = -1;
    if (LAST_CELLS) term_push(*LAST_CELLS, LAST_X, LAST_Y, LAST_SHAPE);
}

// The terminal's size differs from the one curses works with: a SIGWINCH is pending.
bool size_changed()
{
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
    return ws.ws_row != LINES || ws.ws_col != COLS;
}

// The codes curses hands over, with a wait of the escape delay for the rest of a sequence.
class CursesInput final : public TermInput {
public:
    int next(bool wait) override
    {
        int code = getch();
        if (code == ERR && wait) {
            pollfd fd{STDIN_FILENO, POLLIN, 0};
            if (poll(&fd, 1, get_escdelay()) > 0) code = getch();
        }
        return code == ERR ? -1 : code;
    }
    void unget(int code) override { ungetch(code); }
};

}  // namespace

namespace {

bool enter_held()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    if (tcgetattr(STDOUT_FILENO, &SAVED_MODES) != 0) return false;
    // Only the character type: the user's LC_NUMERIC would turn the decimal points of the
    // frequencies into commas.
    std::setlocale(LC_CTYPE, "");
    UTF8 = names_utf8();
    if (SCR == nullptr) {
        SCR = newterm(nullptr, stdout, stdin);
        if (SCR == nullptr) return false;
    } else {
        set_term(SCR);
        reset_prog_mode();
    }
    if (!has_string_cap("cup")) {
        // A terminal that cannot place the cursor (TERM=dumb) cannot show a full screen.
        endwin();
        return false;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    COLOURS = has_colors();
    if (COLOURS) start_color();
    std::memset(GLYPH_FITS, -1, sizeof GLYPH_FITS);
    MADE_VALID = false;
    CAN_BLINK = has_string_cap("blink");
    SHAPE_CONTROL = shape_control();
    prepare_clear_on_leave();
    prepare_restore_sequence();
    RESTORE_ARMED = 1;
    ACTIVE = true;
    SHOWN_SHAPE = -1;
    LAST_CELLS = nullptr;
    clear_to_blank();
    TOO_SMALL = terminal_too_small();
    if (TOO_SMALL) show_too_small();
    return true;
}

void leave_held()
{
    RESTORE_ARMED = 0;
    ACTIVE = false;
    reset_shape();
    curs_set(1);
    endwin();
    write_raw(CLEAR_ON_LEAVE);
}

}  // namespace

// Taking over and giving back run with the ending signals held off: a signal that comes
// meanwhile is handled once the terminal is wholly in one state or the other.
bool term_enter()
{
    if (ACTIVE) return true;
    proc_hold_ending_signals();
    bool entered = enter_held();
    proc_release_ending_signals();
    return entered;
}

void term_leave()
{
    if (!ACTIVE) return;
    proc_hold_ending_signals();
    leave_held();
    proc_release_ending_signals();
}

void term_emergency_restore()
{
    if (!RESTORE_ARMED) return;
    RESTORE_ARMED = 0;
    write_raw(RESTORE_SEQ);
    tcsetattr(STDOUT_FILENO, TCSANOW, &SAVED_MODES);
}

bool term_active() { return ACTIVE; }

void term_push(const ConCell (&cells)[CON_ROWS][CON_COLS], int cursor_x, int cursor_y, int shape)
{
    if (!ACTIVE) return;
    LAST_CELLS = &cells;
    LAST_X = cursor_x, LAST_Y = cursor_y, LAST_SHAPE = shape;
    if (TOO_SMALL) return;   // the notice stays until a resize makes room

    bool changed = false;
    for (int y = 0; y < CON_ROWS; ++y) {
        // Each run of changed cells goes to curses at once.
        for (int x = 0; x < CON_COLS;) {
            if (SHOWN_VALID && SHOWN[y][x] == cells[y][x]) {
                ++x;
                continue;
            }
            // A wide character goes out whole, also when only one of its halves changed.
            const int from = x > 0 && cells[y][x].wide == CON_WIDE_RIGHT ? x - 1 : x;
            for (; x < CON_COLS && (!SHOWN_VALID || !(SHOWN[y][x] == cells[y][x])); ++x) SHOWN[y][x] = cells[y][x];
            if (x < CON_COLS && cells[y][x].wide == CON_WIDE_RIGHT) ++x;
            put_cells(y, from, cells[y], x - from);
            changed = true;
        }
    }
    SHOWN_VALID = true;

    bool on_screen = cursor_x >= 1 && cursor_x <= CON_COLS && cursor_y >= 1 && cursor_y <= CON_ROWS;
    if (!on_screen) shape = 0;
    if (!changed && shape == SHOWN_SHAPE && (shape == 0 || (cursor_x == SHOWN_X && cursor_y == SHOWN_Y))) return;

    bool shape_changed = shape != SHOWN_SHAPE;
    if (shape_changed && shape == 0) curs_set(0);   // hide before drawing, so no cursor flickers over it
    if (on_screen) move(cursor_y - 1, cursor_x - 1);
    refresh();
    if (shape_changed && shape != 0) {
        // Without a shape sequence, "very visible" is the nearest thing to a block.
        curs_set(shape == 2 && SHAPE_CONTROL == ShapeControl::none ? 2 : 1);
        send_shape(shape);
    }
    SHOWN_X = cursor_x, SHOWN_Y = cursor_y, SHOWN_SHAPE = shape;
}

std::uint16_t term_read_key()
{
    if (!ACTIVE) return 0;
    if (!KEYS_BOUND) {
        // Bound to the terminal's curses screen, which lives as long as the program.
        register_raw_keys();
        KEYS_BOUND = true;
    }
    for (;;) {
        int code = getch();
        if (code == ERR) return 0;
        if (code == KEY_RESIZE) {
            redraw_after_resize();
            return 0;
        }
        // A code that is no PC key (mouse, an unknown sequence) is dropped; look at the next.
        // So is every key while the screen cannot be seen: nothing is done blind.
        CursesInput input;
        std::uint16_t key = term_decode_key(code, input);
        if (key && !TOO_SMALL) return key;
    }
}

int term_input_fd() { return STDIN_FILENO; }

bool term_size_changed() { return size_changed(); }

void term_gone()
{
    // The terminal is gone (its window closed): end as on a hang-up, which keeps unsaved data
    // first, and never spin on a descriptor that will stay readable.
    proc_request_end(SIGHUP);
    proc_check_end();
    _exit(128 + SIGHUP);   // not reached
}

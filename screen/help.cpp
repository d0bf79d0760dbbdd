// The help viewer: finds the help file, indexes its sections once, and shows a section page by
// page in the help window over the middle of the screen.
#include "screen/help.h"

#include <cstring>

#include "platform/console.h"
#include "platform/process.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/saved.h"

// Shows one section of the help file in a boxed window, then puts back the screen areas it
// covered. A request that finds the index empty fills it with header positions; the file is then
// opened afresh, moved to the indexed header and read line by line up to the next header. The
// index and the file name are shared globals, so after a change of name the index must be cleared
// or loaded again.
HelpIndexEntry HELP_INDEX[HELP_INDEX_MAX + 1];
std::string HELP_FILE_NAME = "KT58.HLP";

namespace {

constexpr int HELP_LINE_SIZE = 62;    // 61 characters fit the 62-column window without wrapping
constexpr int INDEX_LINE_SIZE = 128;
constexpr int PAGE_LINES = 16;

constexpr const char* MORE_PROMPT = " [ Enter/F1 ] for MORE Help, [ Esc ] to resume ";
constexpr const char* FINAL_PROMPT = " [ Enter/Esc/F1 ] to resume ";
constexpr int PROMPT_END = 70;   // prompts end in column 69 of the window's bottom border
constexpr int PROMPT_ROW = 22;

constexpr const char* NOT_FOUND_TEXT =
    "<KT58.HLP> Not Found!\r\n\r\nPlease copy the file <KT58.HLP>\r\nto the current directory or path.\r\n";
constexpr const char* NO_SECTION_TEXT = "Sorry. no Help Info available for this function.\r\n";

bool is_page_break(const char* line) { return std::strcmp(line, ":page") == 0; }

std::string help_file_path() { return proc_search_path(proc_start_dir(), HELP_FILE_NAME); }

// The walk stops at the first empty name, which is why the table has one entry more than
// HELP_INDEX_MAX. Of two equal names the first wins.
long indexed_position(const char* key)
{
    for (const HelpIndexEntry* e = HELP_INDEX; !e->name.empty(); ++e)
        if (e->name == key) return e->position;
    return -1;
}

}  // namespace

int HelpFile::get()
{
    // Both are 0 at first, so the first call fills the block. Adding the used size to start_ keeps
    // tell right: after a full first block start_ becomes 4096 and next_ 0.
    if (next_ == size_) {
        start_ += static_cast<long>(size_);
        next_ = size_ = 0;
        const long got = file_.read(buffer_, sizeof buffer_);
        if (got <= 0) return -1;
        size_ = static_cast<std::size_t>(got);
    }
    return buffer_[next_++];
}

bool HelpFile::seek(long position)
{
    if (!file_.seek(position)) return false;
    start_ = position;
    next_ = size_ = 0;
    return true;
}

void clear_help_index()
{
    for (auto& entry : HELP_INDEX) entry = {"", 0};
}

void load_help_index()
{
    clear_help_index();
    HelpFile file(help_file_path());
    if (!file.is_open()) return;
    char line[INDEX_LINE_SIZE];
    int count = 0;
    while (count < HELP_INDEX_MAX) {
        // Taken before the line is read, so it points at the colon; dsp_help must meet the header
        // again to set found.
        const long position = file.tell();
        if (read_help_line(file, line, sizeof line) < 0) break;
        // A header without a name can be asked for by no key; leaving it out keeps it from
        // looking like the end of the table.
        if (line[0] != ':' || is_page_break(line) || line[1] == '\0') continue;
        HELP_INDEX[count++] = {line + 1, position};
        HELP_INDEX[count] = {"", 0};
    }
}

int read_help_line(HelpFile& file, char* buffer, int size)
{
    if (size < 1) return -1;
    int stored = 0;
    int c;
    // Characters that do not fit are still consumed up to the newline, so the rest of a long line
    // never appears as the next one. The CR of a CR LF ending is dropped as a control character.
    while ((c = file.get()) >= 0 && c != '\n') {
        if (c == '\t') {
            // A tab after 2 characters adds 6 blanks, one after 8 adds 8 more.
            do {
                if (stored >= size - 1) break;
                buffer[stored++] = ' ';
            } while (stored % 8 != 0);
        } else if (c >= 0x20 && stored < size - 1) {
            buffer[stored++] = static_cast<char>(c);
        }
    }
    buffer[stored] = '\0';
    // An empty line gives 0, as does text that ends without a newline; -1 follows on the next
    // call.
    return c < 0 && stored == 0 ? -1 : 0;
}

void help_page(int n)
{
    dsp_box(9, 5, 72, 22, 1, 0);
    con_gotoxy(12, 5);
    con_printf(" HELP.%d ", n);
    // 17 rows for 16 lines of text: the newline after the last one moves onto the border row
    // instead of scrolling the page.
    con_window(10, 6, 71, 22);
    con_gotoxy(1, 1);
}

std::uint16_t help_wait(int final)
{
    discard_keys();
    con_window(1, 1, CON_COLS, CON_ROWS);
    const char* prompt = final ? FINAL_PROMPT : MORE_PROMPT;
    con_set_attr(ATTR_REVERSE);
    con_gotoxy(PROMPT_END - static_cast<int>(std::strlen(prompt)), PROMPT_ROW);
    con_puts(prompt);
    for (;;) {
        const std::uint16_t key = wait_plain_key();
        if (key == KEY_ESC || key == KEY_ENTER || key == KEY_F1) return key;
    }
}

void dsp_help(const char* key)
{
    if (!key) key = "";
    SavedArea* funckeys = save_text(1, 25, 79, 25);
    SavedArea* keyhelp = save_text(41, 2, 79, 4);
    SavedArea* window = save_text(9, 5, 72, 22);

    dsp_keyhelp(KEYHELP_BLANK);
    dsp_funckey(LABELS_HELP);
    int page = 1;
    help_page(page);
    if (HELP_INDEX[0].name.empty()) load_help_index();

    HelpFile file(help_file_path());
    if (!file.is_open()) {
        con_puts(NOT_FOUND_TEXT);
        help_wait(1);
    } else {
        // Sections after the 64th are not indexed: they are found by reading from the start.
        const long position = indexed_position(key);
        if (position >= 0) file.seek(position);

        bool found = false, left_early = false;
        int lines = 0;
        char line[HELP_LINE_SIZE];
        auto page_break = [&] {
            if (help_wait(0) == KEY_ESC) return false;
            help_page(++page);
            lines = 0;
            return true;
        };
        while (!left_early && read_help_line(file, line, sizeof line) == 0) {
            if (line[0] == '#') continue;
            if (!found) {
                found = line[0] == ':' && std::strcmp(line + 1, key) == 0;
                continue;
            }
            // Has to precede the colon test below, which would end the section here.
            if (is_page_break(line)) {
                left_early = !page_break();
                continue;
            }
            if (line[0] == ':') break;
            // Prompts only once a 17th line is at hand, so a section of exactly 16 lines goes
            // straight to the final prompt.
            if (lines >= PAGE_LINES && !page_break()) {
                left_early = true;
                break;
            }
            con_puts(line);
            con_puts("\r\n");
            ++lines;
        }
        if (!found) con_puts(NO_SECTION_TEXT);
        // Esc at a MORE prompt has already closed the help; no second key is asked for.
        if (!left_early) help_wait(1);
    }

    load_text(window);
    load_text(keyhelp);
    load_text(funckeys);
}

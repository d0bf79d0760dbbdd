// The file selector and its stages: the list, the path entry and the make-directory box.
#include "files/filesel.h"

#include <algorithm>
#include <climits>
#include <new>

#include "platform/charset.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/lineedit.h"
#include "screen/saved.h"

namespace {

constexpr int BOX_LEFT = 10, BOX_TOP = 8, BOX_RIGHT = 71, BOX_BOTTOM = 19;
constexpr int SLOTS = 32, SLOTS_PER_ROW = 4, SLOT_STEP = 15, SLOT_WIDTH = 12;
constexpr int SLOT_LEFT = 11, SLOT_TOP = 9;
constexpr int LINE_ROW = 18, TITLE_COLUMN = 11, TITLE_WIDTH = 14;
constexpr int PATH_COLUMN = 26, PATH_WIDTH = 45, PATH_TAIL = 39;

// The path entry holds any path the system takes; it scrolls over the 45 cells in steps of 16.
constexpr std::size_t PATH_EDIT_MAX = PATH_MAX - 1;
constexpr TextField PATH_FIELD = {PATH_COLUMN, LINE_ROW, PATH_WIDTH, ATTR_REVERSE, 16, 4, 41, true};

constexpr int MKDIR_LEFT = 21, MKDIR_TOP = 11, MKDIR_RIGHT = 60, MKDIR_BOTTOM = 15;
constexpr int MKDIR_PATH_WIDTH = 33, MKDIR_PATH_TAIL = 27;
constexpr int DIRNAME_COLUMN = 33, DIRNAME_ROW = 14, DIRNAME_WIDTH = 26, DIRNAME_LABEL_WIDTH = 10;
constexpr TextField DIRNAME_FIELD = {DIRNAME_COLUMN, DIRNAME_ROW, DIRNAME_WIDTH, ATTR_NORMAL};

const char* const NOT_FOUND_NOTICE = "--- Oops, File not Found! ---";
const char* const NOT_READY_NOTICE = "--- Oops, Drive not Ready! ---";

const KeyHelp KEYHELP_LIST = {
    {"~[Esc]~ Return to Ch Editor", "~Arrows~ Select File  ~[Tab]~ Edit Path", "~[Enter]~ Accept  ~Ltrs~ Drive/Path"}};
const KeyHelp KEYHELP_PATH = {
    {"~[Esc]~ Return Ch Editor", "~[Tab]~ Select Files  ~[Ins]~ ins/over", "~[Enter]~ Accept Entry"}};
const KeyHelp KEYHELP_MAKEDIR = {
    {"~[Esc]~ Cancel Make Directory", "~[BS]/[Del]~ Delete char  ~[Ins]~ ins/over", "~[Enter]~ Accept Entry"}};

std::uint8_t key_char(std::uint16_t key) { return static_cast<std::uint8_t>(key & 0xFF); }

// Control characters are never entered. A blank is: Linux names hold them ("Küste Nord.ch").
bool path_char(std::uint8_t ch) { return ch >= 0x20; }
// Nor the separators of a path, in a directory name.
bool dirname_char(std::uint8_t ch) { return ch >= 0x20 && ch != '/' && ch != '\\' && ch != ':'; }

void dsp_list_path(const std::string& P)
{
    con_set_attr(ATTR_REVERSE);
    put_name(PATH_COLUMN, LINE_ROW, abbreviate_path(P, PATH_WIDTH, PATH_TAIL));
}

FileEntry notice(const char* text) { return {text, 0, true}; }

// The listed directory, with its trailing "/", or "" when it cannot be read.
std::string listed_directory()
{
    std::string cwd = fs_getcwd();
    if (!cwd.empty() && cwd.back() != '/') cwd += '/';
    return cwd;
}

}  // namespace

std::string abbreviate_path(const std::string& path, int width, int tail)
{
    const auto w = static_cast<std::size_t>(width), t = static_cast<std::size_t>(tail);
    std::size_t left = name_cells(path);   // the cells from `i` on
    if (left <= w) return fit_text(path, w);
    std::string end;
    for (std::size_t i = 0; i < path.size(); i = name_char_end(path, i)) {
        const std::size_t cells = name_cells(path.substr(i, name_char_end(path, i) - i));
        if (path[i] == '/' && left - cells <= t) {
            end = path.substr(i + 1);
            break;
        }
        left -= cells;
    }
    // A last component longer than the tail: its end, the cut marked.
    if (end.empty()) {
        std::size_t from = path.size();
        while (from > 0) {
            const std::size_t start = name_char_start(path, from);
            if (name_cells(path.substr(start)) > t - 1) break;
            from = start;
        }
        end = "~" + path.substr(from);
    }
    return "  /..." + fit_text(end, t);
}

int match_wild(const std::string& name, const std::string& pattern) { return fs_match_wild(name, pattern) ? 1 : 0; }

int read_dir(const std::string& P, std::vector<FileEntry>& entries, int& count)
{
    entries.clear();
    count = 0;
    const FsPath parts = fs_split(P);
    const std::string pattern = parts.name + parts.ext;
    std::vector<FsEntry> found;
    // No access check per name: the list does not show it, and deleting or saving over the entry
    // taken finds a read-only file out then.
    const FsError error = fs_list_dir(parts.dir.empty() ? "." : parts.dir, found, &pattern, false);
    std::sort(found.begin(), found.end(), [](const FsEntry& a, const FsEntry& b) {
        const bool a_dir = a.attr & FS_ATTR_DIRECTORY, b_dir = b.attr & FS_ATTR_DIRECTORY;
        if (a_dir != b_dir) return a_dir;
        return a.name < b.name;
    });
    entries.reserve(found.size());
    for (FsEntry& e : found) entries.push_back({std::move(e.name), e.attr});
    count = static_cast<int>(entries.size());
    return error == FsError::not_found ? 0 : static_cast<int>(error);
}

void dsp_fileitem(int slot, const FileEntry* entry, int plain)
{
    const int x = slot % SLOTS_PER_ROW * SLOT_STEP + SLOT_LEFT, y = slot / SLOTS_PER_ROW + SLOT_TOP;
    con_set_attr(plain ? ATTR_REVERSE : ATTR_NORMAL);
    if (!entry) {
        put_text(x, y, std::string(SLOT_WIDTH, ' '));
    } else if (entry->notice) {
        put_text(x, y, entry->name);   // written in full, over the slots beside
    } else if (entry->attr & FS_ATTR_DIRECTORY) {
        // Apart, so that a name that begins with a combining mark does not put it on the "<".
        put_text(x, y, "<");
        put_name(x + 1, y, fit_name(entry->name, SLOT_WIDTH - 2));
        put_text(x + SLOT_WIDTH - 1, y, ">");
    } else {
        put_name(x, y, fit_name(entry->name, SLOT_WIDTH));
    }
}

namespace {

// What the list is of: the directory's patterns, and for a save the name proposed.
struct Listing {
    std::string name_pattern = "*", ext_pattern = ".*", proposed;
};

// Takes a path given to the selector apart. True when it names one file plainly and the mode asks
// for no list: P is then that file. Else P is the directory to list, its patterns and a save's
// proposed name are in `listing`, and a path that is no save's lists for opening (mode 0).
bool take_path(std::string& P, int& mode, Listing& listing)
{
    FsPath parts = fs_split(P);
    if (!parts.name.empty() && !parts.wildcard()) {
        if (mode == 0) {
            if (parts.ext == ".") parts.ext.clear();
            P = fs_merge(parts);
            return true;
        }
        listing.proposed = parts.name;
        parts.name.clear();
        if (parts.ext.empty()) parts.ext = ".";
    } else {
        mode = 0;
    }
    if (!parts.name.empty()) listing.name_pattern = parts.name;
    if (!parts.ext.empty()) listing.ext_pattern = parts.ext;
    if (!parts.name.empty() && parts.ext.empty()) listing.ext_pattern = ".*";
    if (parts.name.empty() && !parts.ext.empty()) listing.name_pattern = "*";
    if (parts.dir.size() > 1 && parts.dir.back() == '/') parts.dir.pop_back();
    P = parts.dir;
    return false;
}

}  // namespace

int file_select(const char* title, std::string& path, int mode)
{
    std::vector<FileEntry> entries;
    std::string P = path;
    Listing listing;
    bool split = true, shown = false;
    cursor_disp(0);

    for (;;) {
        if (split && take_path(P, mode, listing)) {
            if (shown) dsp_list_path(P);
            path = P;
            return 0;
        }
        // P may be a pattern or a name that is no directory: then the current one is listed again.
        if (!P.empty()) fs_chdir(P);
        const std::string listed = listed_directory();
        const bool ready = !listed.empty();
        P = (ready ? listed : "/") + listing.name_pattern + listing.ext_pattern;

        int count = 0;
        try {
            if (ready) read_dir(P, entries, count);
        } catch (const std::bad_alloc&) {
            return 8;
        }
        if (count == 0) entries.assign(1, notice(ready ? NOT_FOUND_NOTICE : NOT_READY_NOTICE));

        dsp_keyhelp(KEYHELP_LIST);
        dsp_funckey(LABELS_FILESEL);
        const int result = file_list(title, P, entries, count, mode, mode == 1 ? &listing.proposed : nullptr);
        if (result == 0) break;
        if (result == 2) {
            // The real name as listed: it is not split again, so that a name holding "*" or "?"
            // or ending in a point is still the file that was picked.
            path = listed + P;
            dsp_list_path(path);
            return 0;
        }
        split = result != 1;
        mode = 0;
        shown = true;
    }
    cursor_disp(0);
    return 1;
}

namespace {

// The part of the list on screen: the first entry shown and the highlighted slot.
struct ListView {
    int top = 0, cursor = 0;
};

constexpr int LAST_ROW = SLOTS - SLOTS_PER_ROW;   // the first slot of the bottom row

// The top that shows the last of `count` entries in the bottom row: the last page, in whole rows.
int last_page_top(int count) { return count > LAST_ROW ? (count - 1 - LAST_ROW) / SLOTS_PER_ROW * SLOTS_PER_ROW : 0; }

// The key moves below each set `redraw` when the slots show other entries now.
void move_up(ListView& v, bool& redraw)
{
    if (v.cursor >= SLOTS_PER_ROW) {
        v.cursor -= SLOTS_PER_ROW;
    } else if (v.top >= SLOTS_PER_ROW) {
        v.top -= SLOTS_PER_ROW;
        redraw = true;
    }
}

void move_down(ListView& v, int count, bool& redraw)
{
    if (v.top + v.cursor + SLOTS_PER_ROW < count) {
        if (v.cursor + SLOTS_PER_ROW < SLOTS) {
            v.cursor += SLOTS_PER_ROW;
        } else {
            v.top += SLOTS_PER_ROW;
            redraw = true;
        }
    } else if (v.top + SLOTS < count) {
        // The row below is short: scroll, keeping the same entry highlighted.
        v.top += SLOTS_PER_ROW;
        v.cursor -= SLOTS_PER_ROW;
        redraw = true;
    }
}

// Left of the first slot is the end of the row above.
void move_left(ListView& v, bool& redraw)
{
    if (v.cursor > 0) {
        --v.cursor;
    } else if (v.top >= SLOTS_PER_ROW) {
        v.cursor = SLOTS_PER_ROW - 1;
        v.top -= SLOTS_PER_ROW;
        redraw = true;
    }
}

// Right of the last slot is the start of the row below.
void move_right(ListView& v, int count, bool& redraw)
{
    if (v.top + v.cursor + 1 >= count) return;
    if (v.cursor + 1 < SLOTS) {
        ++v.cursor;
    } else {
        v.cursor = LAST_ROW;
        v.top += SLOTS_PER_ROW;
        redraw = true;
    }
}

void page_up(ListView& v, bool& redraw)
{
    if (v.top == 0) return;
    v.top = std::max(v.top - SLOTS, 0);
    redraw = true;
}

void page_down(ListView& v, int count, bool& redraw)
{
    if (v.top + SLOTS >= count) return;
    if (v.top + 2 * SLOTS < count) {
        v.top += SLOTS;
    } else {
        v.top = last_page_top(count);
        while (v.top + v.cursor >= count) v.cursor -= SLOTS_PER_ROW;
    }
    redraw = true;
}

void move_home(ListView& v, bool& redraw)
{
    if (v.top + v.cursor == 0) return;
    v.top = v.cursor = 0;
    redraw = true;
}

void move_end(ListView& v, int count, bool& redraw)
{
    if (v.top + v.cursor == count - 1) return;
    v.top = last_page_top(count);
    v.cursor = count - 1 - v.top;
    if (v.cursor < 0) v.top = v.cursor = 0;
    redraw = true;
}

// Moves the highlight over `count` entries for an arrow, page, Home or End key, scrolling by rows
// at the edges. Returns whether the key was one of those, and sets `redraw` when the slots show
// other entries now.
bool move_in_list(ListView& v, std::uint16_t key, int count, bool& redraw)
{
    switch (key) {
    case KEY_UP: move_up(v, redraw); return true;
    case KEY_DOWN: move_down(v, count, redraw); return true;
    case KEY_LEFT: move_left(v, redraw); return true;
    case KEY_RIGHT: move_right(v, count, redraw); return true;
    case KEY_PGUP: page_up(v, redraw); return true;
    case KEY_PGDN: page_down(v, count, redraw); return true;
    case KEY_HOME: move_home(v, redraw); return true;
    case KEY_END: move_end(v, count, redraw); return true;
    default: return false;
    }
}

void dsp_list_page(const std::string& P, const std::vector<FileEntry>& entries, int count, int top)
{
    dsp_list_path(P);
    for (int slot = 0; slot < SLOTS; ++slot) {
        const int e = top + slot;
        dsp_fileitem(slot, e < count ? &entries[static_cast<std::size_t>(e)] : nullptr, 1);
    }
}

}  // namespace

int file_list(const char* title, std::string& P, const std::vector<FileEntry>& entries, int count, int mode,
              const std::string* proposed)
{
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 1);
    con_set_attr(ATTR_REVERSE);
    put_text(TITLE_COLUMN, LINE_ROW, fit_text(title ? title : "", TITLE_WIDTH));
    ListView view;
    bool redraw = true, first_of_save = mode == 1;

    for (;;) {
        if (redraw) {
            dsp_list_page(P, entries, count, view.top);
            discard_keys();
            redraw = false;
        }
        const int e = view.top + view.cursor;
        const FileEntry& highlighted = entries[static_cast<std::size_t>(count == 0 ? 0 : e)];
        std::uint16_t key;
        if (first_of_save) {
            key = KEY_TAB;   // a save opens the path entry with the proposed name at once
            first_of_save = false;
        } else {
            dsp_fileitem(view.cursor, &highlighted, 0);
            key = wait_plain_key();
            dsp_fileitem(view.cursor, &highlighted, 1);
        }
        if (move_in_list(view, key, count, redraw)) continue;

        switch (key) {
        case KEY_ESC:
        case KEY_F8: return 0;
        case KEY_ENTER:
            if (count == 0) return path_edit(P, KEY_TAB, nullptr);
            P = highlighted.name;
            return highlighted.attr & FS_ATTR_DIRECTORY ? 1 : 2;
        case KEY_TAB:
        case KEY_BS:
        case KEY_INS:
        case KEY_DEL: return path_edit(P, key, mode == 1 ? proposed : nullptr);
        case KEY_F1: dsp_help("file_select"); break;
        case KEY_F3: make_dir(); return 1;
        case KEY_F4:
            if (count > 0) {
                delete_entry(highlighted.attr, highlighted.name);
                return 1;
            }
            break;
        default:
            if (key_char(key) > 0x20) return path_edit(P, key, nullptr);
            break;
        }
    }
}

int path_edit(std::string& P, std::uint16_t key, const std::string* proposed)
{
    TextEntry entry;
    entry.max = PATH_EDIT_MAX;
    entry.accepts = path_char;
    entry.text = P;
    if (proposed) {
        FsPath parts = fs_split(entry.text);
        parts.name = *proposed;
        entry.text = fs_merge(parts);
    }
    if (entry.text.size() > entry.max) entry.text.resize(entry.max);

    entry.cursor = entry.text.size();
    if (key == KEY_BS) entry.key(key);
    if (key != KEY_BS && key != KEY_TAB && key_char(key) > 0x20) {
        // Typing in the list starts a new path (with the first byte of a UTF-8 character).
        entry.text.clear();
        entry.cursor = 0;
        entry.key(key);
    }

    dsp_keyhelp(KEYHELP_PATH);
    dsp_funckey(LABELS_PATH);
    const std::uint16_t end = text_entry(entry, PATH_FIELD, "path_edit");
    if (end == KEY_ENTER) P = entry.text;
    return end == KEY_ENTER || end == KEY_TAB ? 3 : 0;
}

int input_dirname(const char* help_key, std::string& name, const char* label)
{
    con_set_attr(ATTR_REVERSE);
    put_text(MKDIR_LEFT + 1, DIRNAME_ROW, fit_text(label ? label : "", DIRNAME_LABEL_WIDTH));
    TextEntry entry;
    entry.max = NAME_MAX;
    entry.max_cells = DIRNAME_WIDTH;
    entry.accepts = dirname_char;
    entry.text = name;
    entry.cursor = entry.text.size();
    if (text_entry(entry, DIRNAME_FIELD, help_key) != KEY_ENTER) return 1;
    name = entry.text;
    return 0;
}

void dsp_path()
{
    const std::string dir = listed_directory();
    con_set_attr(ATTR_REVERSE);
    put_name(MKDIR_LEFT + 1, MKDIR_TOP + 1,
             "Path " + abbreviate_path(dir.empty() ? "/" : dir, MKDIR_PATH_WIDTH, MKDIR_PATH_TAIL));
}

void make_dir()
{
    SavedArea* area = save_text(MKDIR_LEFT, MKDIR_TOP, MKDIR_RIGHT, MKDIR_BOTTOM);
    dsp_keyhelp(KEYHELP_MAKEDIR);
    dsp_funckey(LABELS_MAKEDIR);
    dsp_box(MKDIR_LEFT, MKDIR_TOP, MKDIR_RIGHT, MKDIR_BOTTOM, 1, 1);
    dsp_path();
    std::string name;
    if (input_dirname("make_dir", name, "Make Dir") == 0 && !name.empty() && fs_make_dir(name) != FsError::ok)
        check_box("Entered name is invalid for subdirectory!", 0);
    load_text(area);
}

void delete_entry(std::uint8_t attr, const std::string& name)
{
    if (attr & FS_ATTR_DIRECTORY) {
        const std::string question = "<" + fit_name(name, 8) + ">" + " Are you sure you want to remove?";
        if (check_box(question.c_str(), 2) && fs_remove_dir(name) != FsError::ok)
            check_box("Can't remove subdirectory: not found, or not empty!", 0);
    } else {
        const std::string question = fit_name(name, 12) + " " + " Aer you sure you want to Delete?";
        if (check_box(question.c_str(), 2) && fs_delete(name) != FsError::ok)
            check_box(" File or disk is write-protected", 0);
    }
}

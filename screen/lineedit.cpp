// The one-line entry and the rows of the kinds of value typed in it; the free text entry.
#include "screen/lineedit.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/charset.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/help.h"

namespace {

// Bounds the arrays in Buffer and in the functions that rebuild its text; entries_in_order checks
// at compile time that no row is wider, so a kind wider than this needs a larger value here first.
constexpr int ENTRY_MAX = 16;

// The take functions return the character to store, or 0 for one that is not taken. That 0 cannot
// be confused with a typed zero, which is the character '0'.
char take_digit(char ch, int) { return ch >= '0' && ch <= '9' ? ch : 0; }
char take_octal(char ch, int) { return ch >= '0' && ch <= '7' ? ch : 0; }
char take_printable(char ch, int) { return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) <= 0x7F ? ch : 0; }
// A watt value starting with the point has no units digit: the point stands for "0".
char take_watt(char ch, int pos) { return ch == '.' && pos == 0 ? '0' : take_digit(ch, pos); }

// The grid's entries name Esc as the grid's key help does; the forms' entries write it "ESC".
constexpr KeyHelp KEYHELP_CHANNEL_DECIMAL = {
    {"~[Esc]~ Undo  ~[BS]~ Delete character", "~0...9~, ~[.]~ Enter character", "~[Enter]~ Accept Entry"}};
constexpr KeyHelp KEYHELP_CHANNEL_CODE = {
    {"~[Esc]~ Undo  ~[BS]~ Delete character", "~0...7~ Enter character", "~[Enter]~ Accept Entry"}};
constexpr KeyHelp KEYHELP_CHANNEL_LEVEL = {
    {"~[Esc]~ Undo  ~[BS]~ Delete character", "~0...9~ Enter character", "~[Enter]~ Accept Entry"}};
constexpr KeyHelp KEYHELP_DECIMAL = {
    {"~[ESC]~ Undo  ~[BS]~ Delete character", "~0...9~, ~[.]~ Enter character", "~[Enter]~ Accept Entry"}};
constexpr KeyHelp KEYHELP_NUMBER = {
    {"~[ESC]~ Undo  ~[BS]~ Delete char", "~0...9~ Enter a number", "~[Enter]~ Accept Entry"}};

// The state of one open entry. line_entry fills text with blanks and sets the point before the
// first character, so the buffer has its full width on screen from the start. Between calls pos
// runs from 0 to kind.width and skips the index of the point.
struct Buffer {
    const LineEntry& kind;
    char text[ENTRY_MAX + 1];
    int pos;   // positions entered; the cursor stands on the next one

    // A character for a full buffer first pushes the first one out; the point never moves.
    void put(char ch)
    {
        // The characters without the point go to chars and are written back one place to the left
        // around it. In a tone entry "123.4" followed by 5 becomes "234. " with pos 4, and then
        // "234.5".
        if (pos == kind.width) {
            char chars[ENTRY_MAX];
            int n = 0;
            for (int i = 0; i < kind.width; ++i)
                if (i != kind.point) chars[n++] = text[i];
            for (int i = 0, j = 1; i < kind.width; ++i)
                if (i != kind.point) text[i] = j < n ? chars[j++] : ' ';
            pos = kind.width - 1;
            // Keeps the new character off the point in a kind whose point would be the last
            // position.
            if (pos == kind.point) --pos;
        }
        text[pos++] = ch;
        // After the last whole-number digit the cursor jumps over the point, so the user need not
        // type it.
        if (pos == kind.point) ++pos;
    }

    // False when nothing is left to delete: the entry is cancelled.
    bool back()
    {
        if (pos == 0) return false;
        // Stepping back from the first fraction position has to pass the point too: in "123. " pos
        // goes from 4 over 3 to 2, and the 3 is blanked.
        if (--pos == kind.point) --pos;
        if (pos < 0) return false;
        text[pos] = ' ';
        return true;
    }

    // Rebuilds the whole-number part from right to left: first the characters typed, last one
    // first, then the digits of src at the same index, or "0" without a src. With src "155.00000"
    // a typed 4 and "." give "154." and a blank fraction. Needs a kind with a point, since
    // kind.point is used as an index; the rows that set point_reenters have theirs at 3.
    void reenter_whole(const char* src)
    {
        char whole[ENTRY_MAX + 1] = {};
        std::memset(whole, ' ', static_cast<std::size_t>(kind.width));
        whole[kind.point] = '.';
        for (int j = kind.point - 1; j >= 0; --j) {
            if (pos > 0) {
                // Typed fraction digits count as well: "." on a full "123.4" gives "234.", as the
                // walk back skips the point and carries on with the digits before it.
                if (--pos == kind.point) --pos;
                whole[j] = text[pos];
            } else {
                whole[j] = src ? src[j] : '0';
            }
        }
        std::memcpy(text, whole, sizeof whole);
        pos = kind.point + 1;
    }

    // Fills the positions not typed, so that the text has no gaps when line_entry copies it out.
    // It also works with pos 0, after everything was deleted: a RIGHT kind of width 3 then gives
    // "000".
    void complete()
    {
        // In a tone entry "12" is moved to "012." here, and the loop below adds the fraction,
        // giving "012.0". A kind without a point has point -1, so this step never runs for it and
        // its digits stay at the left: "23" in three positions becomes "230".
        if (kind.enter == EntryEnter::POINT_ALIGN && pos < kind.point) {
            const int shift = kind.point - pos;
            std::memmove(text + shift, text, static_cast<std::size_t>(pos));
            std::memset(text, '0', static_cast<std::size_t>(shift));
            pos = kind.point + 1;
        }
        switch (kind.enter) {
        case EntryEnter::RIGHT: {
            const int shift = kind.width - pos;
            // The ranges may overlap, hence memmove; a 7 typed in three positions becomes "007".
            // The move takes no account of a point, so RIGHT suits only kinds without one, as in
            // the present rows.
            std::memmove(text + shift, text, static_cast<std::size_t>(pos));
            std::memset(text, '0', static_cast<std::size_t>(shift));
            break;
        }
        case EntryEnter::LEFT_ZERO:
        case EntryEnter::LEFT_SPACE:
        case EntryEnter::POINT_ALIGN:
            for (int i = pos; i < kind.width; ++i)
                if (i != kind.point) text[i] = kind.enter == EntryEnter::LEFT_SPACE ? ' ' : '0';
            break;
        }
        pos = kind.width;
    }

    void draw(int column, int row) const
    {
        cursor_disp(0);
        // Column and row count from the corner of the screen, so the window is set to the full
        // screen before the cursor is placed.
        con_window(1, 1, CON_COLS, CON_ROWS);
        con_set_attr(ATTR_NORMAL);
        con_gotoxy(column, row);
        con_puts(text);
        // With a full buffer pos equals the width; the cursor then stays on the last cell instead
        // of leaving the entry.
        con_gotoxy(column + (pos < kind.width - 1 ? pos : kind.width - 1), row);
        cursor_disp(1);
    }
};

}  // namespace

// clang-format off
constexpr LineEntry LINE_ENTRIES[ENTRY_KINDS] = {
    // kind          width point take            enter                    "." re-enters key help
    {ENTRY_CHFREQ,   9,    3,    take_digit,     EntryEnter::POINT_ALIGN, true,  KEYHELP_CHANNEL_DECIMAL},
    {ENTRY_TONE,     5,    3,    take_digit,     EntryEnter::POINT_ALIGN, true,  KEYHELP_CHANNEL_DECIMAL},
    {ENTRY_DCS,      3,    -1,   take_octal,     EntryEnter::POINT_ALIGN, false, KEYHELP_CHANNEL_CODE},
    {ENTRY_SQLOFST,  3,    -1,   take_digit,     EntryEnter::RIGHT,       false, KEYHELP_CHANNEL_LEVEL},
    {ENTRY_VALUE5,   5,    -1,   take_digit,     EntryEnter::RIGHT,       false, KEYHELP_NUMBER},
    {ENTRY_VALUE3,   3,    -1,   take_digit,     EntryEnter::RIGHT,       false, KEYHELP_NUMBER},
    {ENTRY_SETFREQ,  5,    3,    take_digit,     EntryEnter::LEFT_ZERO,   false, KEYHELP_DECIMAL},
    {ENTRY_LEVEL,    3,    -1,   take_digit,     EntryEnter::RIGHT,       false, KEYHELP_NUMBER},
    {ENTRY_SERIAL,   10,   -1,   take_printable, EntryEnter::LEFT_SPACE,  false, KEYHELP_NUMBER},
    {ENTRY_WATT,     3,    1,    take_watt,      EntryEnter::LEFT_ZERO,   false, KEYHELP_DECIMAL},
};
// clang-format on

constexpr bool entries_in_order()
{
    // line_entry indexes the table directly by EntryKind, so a row added or moved out of step with
    // the enum would give an entry another kind's rules.
    for (int i = 0; i < ENTRY_KINDS; ++i)
        if (LINE_ENTRIES[i].kind != i || LINE_ENTRIES[i].width > ENTRY_MAX) return false;
    return true;
}
static_assert(entries_in_order(), "LINE_ENTRIES rows must stand at their own index");

int line_entry(EntryKind kind_index, const char* help_key, int column, int row, std::uint16_t key, char* text,
               const char* src)
{
    const LineEntry& kind = LINE_ENTRIES[kind_index];
    const char first = static_cast<char>(key & 0xFF);
    // In the watt entry a first "." is taken as a character by take_watt; in the frequency and
    // tone entries take refuses it and it re-enters the number instead.
    const bool reenters = first == '.' && kind.point_reenters;
    if (!kind.take(first, 0) && !reenters) return 1;

    // The empty braces zero the whole text, which leaves the terminating zero that draw relies on
    // behind the last position.
    Buffer b{kind, {}, 0};
    std::memset(b.text, ' ', static_cast<std::size_t>(kind.width));
    if (kind.point >= 0) b.text[kind.point] = '.';
    dsp_funckey(LABELS_ENTRY);
    dsp_keyhelp(kind.keyhelp);
    con_set_attr(ATTR_NORMAL);
    if (reenters)
        b.reenter_whole(src);
    else
        b.put(kind.take(first, 0));

    for (;;) {
        b.draw(column, row);
        const std::uint16_t k = wait_plain_key();
        // The control keys are tested before take, so none of them can end up in the buffer as a
        // character.
        if (k == KEY_ESC || k == KEY_F8) break;
        if (k == KEY_BS) {
            if (!b.back()) break;
        } else if (k == KEY_F1) {
            dsp_help(help_key);
        } else if (k == KEY_ENTER) {
            b.complete();
            cursor_disp(0);
            // The only write to text, made after the last use of src, so both may point to the
            // same buffer. text needs room for width + 1 characters.
            std::memcpy(text, b.text, static_cast<std::size_t>(kind.width));
            text[kind.width] = 0;
            return 0;
        } else if (char ch = kind.take(static_cast<char>(k & 0xFF), b.pos)) {
            b.put(ch);
        } else if (key_is_point(k) && kind.point_reenters) {
            b.reenter_whole(src);
        }
    }
    cursor_disp(0);
    return 1;
}

namespace {

// The length of the UTF-8 character a byte begins, or 0 for a byte that begins none.
std::size_t utf8_length(std::uint8_t b) { return b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0; }

}  // namespace

// One character typed: over the one under the cursor in overwrite mode (a combining mark goes
// with the one before it instead), within the limits of bytes and cells.
void TextEntry::put(const std::string& chars)
{
    // A sequence of several bytes must decode as exactly one character. If not, it is put again
    // byte by byte, and each byte must then pass accepts by itself; the recursion goes one level
    // deep.
    const NameChar c = name_char(chars, 0);
    const bool multi = chars.size() > 1;
    if (multi ? c.bytes != chars.size() || c.code == 0 : !accepts(static_cast<std::uint8_t>(chars[0]))) {
        if (multi)
            for (char b : chars) put(std::string(1, b));   // not a character: its bytes, as typed
        return;
    }
    // The change is made on a copy, so a character that breaks a limit leaves both text and cursor
    // as they were. As the overwritten character is erased first, overwriting still works in a
    // full text.
    std::string after = text;
    std::size_t at = cursor;
    if (!insert && cursor < text.size() && (!multi || name_cells(chars) > 0))
        after.erase(at, name_char_end(text, at) - at);
    after.insert(at, chars);
    if (after.size() > max || (max_cells && name_cells(after) > max_cells)) return;
    text = std::move(after);
    cursor = at + chars.size();
}

// The bytes of a character cut short by another key: each is a character of its own.
void TextEntry::flush()
{
    const std::string bytes = std::move(pending);
    // A moved-from string has no specified content, so pending is emptied explicitly.
    pending.clear();
    for (char b : bytes) put(std::string(1, b));
}

// Handles one key in three stages: a continuation byte goes to the character being collected, an
// editing key acts on the text, and the rest is offered to accepts. accepts must be set before the
// first such key.
bool TextEntry::key(std::uint16_t key)
{
    const auto ch = static_cast<std::uint8_t>(key & 0xFF);
    // Continuation bytes have the form 10xxxxxx. After C3 has been kept in pending, A9 brings it
    // to the two bytes that C3 announces, and the pair goes to put as one character.
    if (!pending.empty() && (key >> 8) == 0 && (ch & 0xC0) == 0x80) {
        pending += static_cast<char>(ch);
        if (pending.size() == utf8_length(static_cast<std::uint8_t>(pending[0]))) {
            const std::string chars = std::move(pending);
            pending.clear();
            put(chars);
        }
        return true;
    }
    // Must come before the switch: the leftover bytes belong at the cursor's present place, before
    // an arrow or a delete changes it.
    flush();
    switch (key) {
    case KEY_LEFT: cursor = name_char_start(text, cursor); return true;
    case KEY_RIGHT: cursor = name_char_end(text, cursor); return true;
    case KEY_HOME: cursor = 0; return true;
    case KEY_END: cursor = text.size(); return true;
    case KEY_INS: insert = !insert; return true;
    case KEY_BS:
        if (cursor > 0) {
            const std::size_t start = name_char_start(text, cursor);
            text.erase(start, cursor - start);
            cursor = start;
        }
        return true;
    case KEY_DEL:
        if (cursor < text.size()) text.erase(cursor, name_char_end(text, cursor) - cursor);
        return true;
    default: break;
    }
    if (!accepts(ch)) return false;
    // Only the first byte of a longer character is put to accepts here; the character is stored
    // when its last byte arrives.
    if (names_utf8() && (key >> 8) == 0 && utf8_length(ch)) {
        pending.assign(1, static_cast<char>(ch));
        return true;
    }
    // The result is true even if put refuses the character for lack of room.
    put(std::string(1, static_cast<char>(ch)));
    return true;
}

namespace {

// The first cell shown, moved in whole steps until the cursor is inside the margins.
std::size_t scrolled(std::size_t offset, const TextEntry& entry, const TextField& field)
{
    // A step of 0 would also keep the loops below from ever ending.
    if (field.scroll_step == 0) return 0;
    const std::size_t width = static_cast<std::size_t>(field.width);
    const std::size_t most = entry.max_cells ? entry.max_cells : entry.max;
    // The farthest offset worth showing: with room for 60 cells and a field of 20 it is 40. Where
    // no cell limit is set, the byte limit stands in for it.
    const std::size_t last = most > width ? most - width : 0;
    const std::size_t cursor = name_cells(std::string_view(entry.text).substr(0, entry.cursor));
    // With step 10, left margin 2 and cursor limit 20, cursor cell 20 moves the offset from 0 to
    // 10, and going back to cell 11 returns it to 0. The step must not exceed cursor_limit minus
    // margin_left, or a move right could put the cursor inside the left margin.
    while (cursor < offset + field.margin_left) {
        // The offset is unsigned and would wrap below 0; this also ends the loop for a cursor near
        // the start of the text.
        if (offset < field.scroll_step) return 0;
        offset -= field.scroll_step;
    }
    while (cursor >= offset + field.cursor_limit) {
        if (offset + field.scroll_step > last) return last;
        offset += field.scroll_step;
    }
    return offset;
}

// The characters wholly inside cells [offset, offset + width); a wide one cut by an edge is a blank.
std::string visible_part(const std::string& text, std::size_t offset, std::size_t width)
{
    // A two-cell character on cells 9 and 10 with offset 10 adds one blank, so the characters
    // after it keep their columns.
    std::string shown;
    std::size_t cell = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = name_char_end(text, at);
        const std::size_t cells = name_cells(std::string_view(text).substr(at, end - at));
        if (cell >= offset + width) break;
        if (cell >= offset && cell + cells <= offset + width)
            shown.append(text, at, end - at);
        else if (cell + cells > offset)
            shown.append(std::min(cell + cells, offset + width) - std::max(cell, offset), ' ');
        cell += cells;
        at = end;
    }
    return shown;
}

// The cursor is placed by counting cells, not bytes, because entry.cursor is a byte offset and a
// character may take more bytes than cells.
void dsp_text_entry(const TextEntry& entry, const TextField& field, std::size_t offset)
{
    cursor_disp(0);
    const auto width = static_cast<std::size_t>(field.width);
    con_set_attr(field.attr);
    put_name(field.column, field.row, fit_text(visible_part(entry.text, offset, width), width));
    con_window(1, 1, CON_COLS, CON_ROWS);
    const std::size_t cursor = name_cells(std::string_view(entry.text).substr(0, entry.cursor));
    con_gotoxy(field.column + static_cast<int>(cursor - offset), field.row);
    cursor_disp(entry.insert ? 1 : 2);
}

}  // namespace

// The edits are made in entry itself and remain there after Esc or F8 too; the caller has to go by
// the returned key.
std::uint16_t text_entry(TextEntry& entry, const TextField& field, const char* help_key)
{
    // The offset is kept from key to key, so the view stays still until the cursor leaves the
    // margins.
    std::size_t offset = 0;
    for (;;) {
        offset = scrolled(offset, entry, field);
        dsp_text_entry(entry, field, offset);
        const std::uint16_t k = wait_plain_key();
        if (k == KEY_ESC || k == KEY_F8 || k == KEY_ENTER || (k == KEY_TAB && field.tab_ends)) {
            cursor_disp(0);
            return k;
        }
        if (k == KEY_F1)
            dsp_help(help_key);
        else
            entry.key(k);
    }
}

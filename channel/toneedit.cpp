// The squelch columns of the grid (CTCSS and DCS, decoder and encoder side, and the master/slave
// DCS code) and the tone and code choosers they share.
#include "channel/toneedit.h"

#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "channel/editors.h"
#include "platform/console.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/lineedit.h"
#include "screen/steps.h"
#include "screen/saved.h"

namespace {

// What the tone chooser and the code chooser do differently; the steps are the same.
struct ChooserKind {
    EntryKind entry;             // the typed entry
    const char* src;             // what a leading "." keeps of the whole-number part
    const char* const* table;
    int count;
    int left, top, right, bottom;
    const char* title;
    int title_column;
    KeyHelp list_help;
    int columns, rows, cell_width;
    bool discard_before_list;
};

const ChooserKind TONE_CHOOSER = {
    ENTRY_TONE, "000.0",
    CTC_STR, CTC_COUNT,
    28, 8, 57, 21,
    " Tone Select ", 31,
    {"~[Esc]~ Undo", "~Cursor keys~ Select CTCSS Decoder", "~[Enter]~ Accept Entry"},
    4, 12, 7,
    false,
};

const ChooserKind CODE_CHOOSER = {
    ENTRY_DCS, "000",
    DCS_STR, DCS_COUNT,
    20, 8, 61, 22,
    " Code Select ", 23,
    {"~[Esc]~ Undo", "~Cursor keys~ Select DCS Decoder", "~[Enter]~ Accept Entry"},
    8, 13, 5,
    true,
};

int choose(const ChooserKind& kind, const char* help_key, int& result, int column, int row,
           std::uint16_t key, int current)
{
    dsp_funckey(LABELS_ENTRY);
    int start = current;
    if (key != KEY_ENTER) {
        char text[16];
        if (line_entry(kind.entry, help_key, column, row, key, text, kind.src)) return 1;
        int nearest = 0;
        if (find_nearest(text, kind.table, nearest, kind.count) == 0) {
            result = nearest;
            return 0;
        }
        start = nearest;   // no exact hit: the list opens on the nearest entry
    }

    SavedArea* under = save_text(kind.left, kind.top, kind.right, kind.bottom);
    dsp_box(kind.left, kind.top, kind.right, kind.bottom, 1, 0);
    con_gotoxy(kind.title_column, kind.top);
    con_puts(kind.title);
    dsp_keyhelp(kind.list_help);
    if (kind.discard_before_list) discard_keys();
    int chosen = 0;
    int cancelled = list_select(help_key, kind.left, kind.top, start, kind.columns, kind.rows,
                                kind.table, kind.count, kind.cell_width, chosen);
    load_text(under);
    if (cancelled) return 1;
    result = chosen;
    return 0;
}

// A tone such as "088.5" or " 67.0" or a code such as "023", in tenths; codes read as decimal
// numbers keep the order of their three octal digits.
int tenths(const char* text)
{
    while (*text == ' ') ++text;
    int value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
    value *= 10;
    if (*text == '.' && text[1] >= '0' && text[1] <= '9') value += text[1] - '0';
    return value;
}

}  // namespace

int tone_select(const char* help_key, int& result, int column, int row, std::uint16_t key, int current)
{
    return choose(TONE_CHOOSER, help_key, result, column, row, key, current);
}

int code_select(const char* help_key, int& result, int column, int row, std::uint16_t key, int current)
{
    return choose(CODE_CHOOSER, help_key, result, column, row, key, current);
}

int find_nearest(const char* text, const char* const* table, int& index, int count)
{
    if (count <= 0) {
        index = 0;
        return 1;
    }
    int t = tenths(text);
    if (t < tenths(table[0])) {
        index = 0;
        return 1;
    }
    if (t > tenths(table[count - 1])) {
        index = count - 1;
        return 1;
    }
    // The tones appended after the ascending run are never reached when an ascending entry above
    // them comes first; the radio's users know the list to open on that neighbour.
    int i = 0;
    while (tenths(table[i]) < t) ++i;   // ends at the latest on the last entry, which is not below t
    int above = tenths(table[i]);
    if (above == t) {
        index = i;
        return 0;
    }
    int below = tenths(table[i - 1]);   // i > 0: entry 0 is below t here
    index = above - t < t - below ? i : i - 1;
    return 1;
}

int list_select(const char* help_key, int left, int top, int current, int columns, int rows,
                const char* const* table, int count, int cell_width, int& result)
{
    if (count <= 0 || columns <= 0 || rows <= 0) return 1;
    if (current < 0 || current >= count) current = 0;   // an index from outside the table
    con_window(1, 1, CON_COLS, CON_ROWS);
    auto put = [&](int k) {
        con_gotoxy(left + cell_width * (k % columns) + 2, top + k / columns + 1);
        con_puts(table[k]);
    };
    for (int k = 0; k < count; ++k) put(k);   // in the box's attribute

    // Keys typed before the list was on screen are dropped once; after that every key counts,
    // so a held cursor key steps the highlight once per repeat instead of losing repeats.
    discard_keys();
    for (;;) {
        con_set_attr(ATTR_NORMAL);
        put(current);
        std::uint16_t key = wait_plain_key();
        con_set_attr(ATTR_REVERSE);
        put(current);
        if (key == KEY_ESC || key == KEY_F8) return 1;
        if (key == KEY_ENTER) {
            result = current;
            return 0;
        }
        if (key == KEY_F1) {
            dsp_help(help_key);
            con_window(1, 1, CON_COLS, CON_ROWS);
        } else if (key == KEY_UP) {
            current -= columns;
            if (current < 0) {
                current += columns * rows;
                if (current >= count) current -= columns;   // lowest filled cell of the list column
            }
        } else if (key == KEY_DOWN) {
            current += columns;
            if (current >= count) current %= columns;
        } else if (key == KEY_LEFT) {
            current = current == 0 ? count - 1 : current - 1;
        } else if (key == KEY_RIGHT) {
            current = current == count - 1 ? 0 : current + 1;
        }
    }
}

namespace {

// The squelch columns: what the CTCSS and the DCS columns do differently.
struct SquelchKind {
    bool (*opens_chooser)(std::uint16_t key);   // the keys of a typed entry (Enter opens the list)
    int (*choose)(const char* help_key, int& result, int column, int row, std::uint16_t key, int current);
    Refusal (*switch_on_off)(ChannelRecord& ch, const SquelchSide& side, std::uint8_t on);
    // Under ZEPO a side's CTCSS column does not apply and a key only restores an erased channel;
    // under MORVA the DCS columns take no key of a live channel.
    bool not_applicable_restores;
};

bool tone_key(std::uint16_t key) { return key_is_point(key) || key_is_digit(key); }

const SquelchKind CTCSS_KIND = {tone_key, tone_select, switch_ctcss, true};
const SquelchKind DCS_KIND = {key_is_octal, code_select, switch_dcs, false};

void edit_squelch(const SquelchKind& kind, std::uint16_t key)
{
    if (!key_is_space(key) && !kind.opens_chooser(key) && key != KEY_ENTER) return;
    const GridColumn& column = CH_COLUMNS[CMDX];
    ChannelRecord& ch = CHDATA[CMDY];
    if (kind.not_applicable_restores && !column_applies(CMDX, ch)) {
        restore_channel();
        return;
    }
    if (key_is_space(key)) {
        if (ch.erased) {
            restore_channel();
            return;
        }
        std::uint8_t on = ch.*column.flag;
        step_value(on, column.space, 0, 1);
        kind.switch_on_off(ch, *column.side, on);   // DCS: refused under ZEPO, which keeps the code on
        return;
    }
    if (!column_applies(CMDX, ch)) return;
    int chosen = 0;
    if (kind.choose(column.helpkey, chosen, grid_screen_column(CMDX), GRID_TOP_ROW + CMDY, key, ch.*column.field)) return;
    restore_channel();
    column_set(CMDX, ch, chosen);
}

}  // namespace

void edit_ctcss(std::uint16_t key) { edit_squelch(CTCSS_KIND, key); }
void edit_dcs(std::uint16_t key) { edit_squelch(DCS_KIND, key); }

void edit_msdcs(std::uint16_t key)
{
    if (!key_is_space(key) && !key_is_octal(key) && key != KEY_ENTER) return;
    ChannelRecord& ch = CHDATA[CMDY];
    if (key_is_space(key)) {
        if (ch.erased)
            restore_channel();
        else
            dsp_chline(CMDY);
        return;
    }
    if (!column_applies(CMDX, ch)) return;
    int code = 0;
    if (code_select(CH_COLUMNS[CMDX].helpkey, code, grid_screen_column(CMDX), GRID_TOP_ROW + CMDY, key, ch.msdcs))
        return;
    column_set(CMDX, ch, code);
    restore_channel();
    dsp_chline(CMDY);
}

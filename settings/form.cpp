// The settings forms' one routine, the cursor walk and the entries.
#include "settings/form.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/lineedit.h"
#include "screen/saved.h"
#include "screen/steps.h"
#include "settings/hexdump.h"
#include "settings/transfer.h"

// edit_level's callers assign its result here, so a cancelled entry stores 0. In a factory form
// that loses no request, because write_through has dealt with the last one before the next key is
// read.
std::int16_t SENDREQ = 0;

namespace {

// The innermost form running, with its current field; forms nest (common, environment, power).
struct Running {
    const Form* form;
    // -1 when no field is current: a view-only form without an editing field, or form_field_texts
    // at work.
    int current;
};
// Points at a local of run_form or form_field_texts, which both put the outer pointer back before
// they return. It is null while no form runs, so the label, redraw and entry functions may only be
// called from inside one.
Running* RUNNING = nullptr;

// An edit_only command is passed over in a view-only form, so its key can still reach the field
// that edits there.
const FormCommand* find_command(const Form& form, std::uint16_t key, bool edit)
{
    for (const FormCommand& c : form.commands)
        if (c.key == key && (edit || !c.edit_only)) return &c;
    return nullptr;
}

// A cursor key the form does not move with gives false and so goes on to the current field's edit
// function.
bool moves(const Form& form, std::uint16_t key)
{
    if (key == KEY_UP || key == KEY_DOWN) return form.moves & MOVES_UP_DOWN;
    if (key == KEY_LEFT || key == KEY_RIGHT) return form.moves & MOVES_LEFT_RIGHT;
    return false;
}

// There is no range check: an index of -1 has to be caught by the caller, as run_form does with
// cur >= 0.
const FORM_FIELD& field_at(const Form& form, int index) { return form.fields[static_cast<std::size_t>(index)]; }

void draw_field(const Form& form, int index, std::uint8_t attr)
{
    con_set_attr(attr);
    if (const auto disp = field_at(form, index).disp) disp(static_cast<std::int16_t>(index));
}

// Entry column and row of the current field: right after its label, where its value stands.
const FORM_FIELD& current_field() { return field_at(*RUNNING->form, RUNNING->current); }
// A field that opens an entry needs a label, if only an empty one, since strlen cannot take null.
// At x 10 with a label of 8 characters the entry starts in column 18.
int entry_column() { return current_field().x + static_cast<int>(std::strlen(current_field().label)); }
int entry_row() { return current_field().y; }

// The digits of a completed buffer as one number, the point skipped.
std::int32_t number_of(const char* text)
{
    // Skipping the point gives tenths: "146.5" becomes 1465. A text without digits gives 0.
    std::int32_t n = 0;
    for (const char* p = text; *p; ++p)
        if (*p >= '0' && *p <= '9') n = n * 10 + (*p - '0');
    return n;
}

}  // namespace

int form_step(const Form& form, int index, std::uint16_t key)
{
    const int count = static_cast<int>(form.fields.size());
    // The table must fill its grid, with placeholders where needed: Up and Down reckon with whole
    // rows, and entries of a short last row would upset the walk.
    const int columns = form.columns, rows = count / columns;
    int i = index;
    for (int steps = 0; steps < count; ++steps) {
        const int row = i / columns, column = i % columns;
        if (key == KEY_LEFT)
            i = i == 0 ? count - 1 : i - 1;
        else if (key == KEY_RIGHT)
            i = i == count - 1 ? 0 : i + 1;
        else if (key == KEY_UP)
            i = row > 0 ? i - columns : column > 0 ? (rows - 1) * columns + column - 1 : count - 1;
        else if (key == KEY_DOWN)
            i = row < rows - 1 ? i + columns : column < columns - 1 ? column + 1 : 0;
        else
            return index;
        if (field_at(form, i).edit) return i;
    }
    // After count steps without a hit the cursor stays put, so a form without edit functions
    // cannot loop for ever.
    return index;
}

const FORM_FIELD& form_entry(std::int16_t index) { return field_at(*RUNNING->form, index); }

void form_label(std::int16_t index)
{
    const FORM_FIELD& f = form_entry(index);
    // Table positions are screen positions, while con_gotoxy counts from the window's corner, so a
    // smaller window left by a box must be widened first.
    con_window(1, 1, CON_COLS, CON_ROWS);
    con_gotoxy(f.x, f.y);
    if (f.label) con_puts(f.label);
}

// Fields are found by function address. Each template instance has its own, so edit_freq_pair can
// redraw just the Low field when a new High has pulled it down.
void form_redraw(void (*disp)(std::int16_t index))
{
    const Form& form = *RUNNING->form;
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (form.fields[i].disp == disp) draw_field(form, static_cast<int>(i), ATTR_REVERSE);
}

void form_draw_all()
{
    const Form& form = *RUNNING->form;
    for (std::size_t i = 0; i < form.fields.size(); ++i) draw_field(form, static_cast<int>(i), ATTR_REVERSE);
}

namespace {

// What the form's loop draws again before the next key.
struct FormDue {
    // The labels start as not due because dsp_form has just drawn them.
    bool help = true, labels = false;
};

// The screen is saved before the box covers it. RUNNING must already point at this form, since
// form_draw_all draws through it.
SavedArea* dsp_form(const Form& form, const FuncLabels& labels)
{
    SavedArea* area = save_text(form.left, form.top, form.right, form.bottom);
    dsp_box(form.left, form.top, form.right, form.bottom, 1, 0);
    con_gotoxy(form.left + 3, form.top);
    con_puts(form.title);
    form_draw_all();
    dsp_funckey(labels);
    return area;
}

// A factory form writes a stored value into the radio after the new value is on the screen and
// before the next key: keys typed while the radio is written are dropped by the command wait.
void write_through(const Form& form)
{
    if (!form.writes_through || !SENDREQ) return;
    send_clone(1);
    SENDREQ = 0;
}

// Carries out a command of the form's table; true when the form closes.
bool run_command(const Form& form, const FormCommand& c, std::uint16_t& result, FormDue& due)
{
    switch (c.action) {
    case FormAction::CLOSE: return true;
    case FormAction::CLOSE_TO_CHEDIT:
        result |= FORM_TO_CHEDIT;
        return true;
    case FormAction::HELP:
        dsp_help(form.help_key);
        due.labels = true;
        return false;
    case FormAction::OPEN: {
        const std::uint16_t r = c.open();
        result |= r;
        due = {true, true};
        // The bit closes every form on the way out: a nested form returning 0x80 ends this one
        // too, which passes the bit on. A result of 0x02 is kept, but the form stays open.
        return (r & FORM_TO_CHEDIT) != 0;
    }
    case FormAction::READ_RADIO:
        read_clone(1);
        form_draw_all();
        due = {true, true};
        return false;
    case FormAction::DATA_DUMP:
        dsp_keyhelp(KEYHELP_BLANK);
        dsp_funckey(LABELS_BLANK);
        data_dump();
        due = {true, true};
        return false;
    }
    return false;
}

}  // namespace

std::uint16_t run_form(const Form& form)
{
    const bool edit = form.edit_mode() != 0;
    // A view-only form starts on view_field and stays there, since cursor moves need edit mode.
    Running me{&form, edit ? form.start : form.view_field};
    Running* outer = RUNNING;
    RUNNING = &me;
    const FuncLabels& labels = edit ? *form.labels : *form.view_labels;
    SavedArea* area = dsp_form(form, labels);

    std::uint16_t result = 0;
    FormDue due;
    for (;;) {
        const int cur = me.current;
        if (due.labels) dsp_funckey(labels);
        if (due.help || !edit) dsp_keyhelp(edit ? *field_at(form, cur).help : *form.view_help);
        due = {false, false};
        if (cur >= 0) draw_field(form, cur, ATTR_NORMAL);
        if (edit) write_through(form);
        const std::uint16_t key = edit ? wait_command_key() : wait_plain_key();
        if (edit) draw_field(form, cur, ATTR_REVERSE);

        // A key is offered to the command table first, then to the cursor walk, and last to the
        // current field.
        if (const FormCommand* c = find_command(form, key, edit)) {
            if (run_command(form, *c, result, due)) break;
        } else if (edit && moves(form, key)) {
            me.current = form_step(form, cur, key);
            due.help = true;
        } else if (cur >= 0 && field_at(form, cur).edit) {
            field_at(form, cur).edit(key);
            due = {true, true};
        }
    }
    // Runs while RUNNING is still this form and its box is on the screen, and may replace the
    // result.
    if (edit && form.closing) result = form.closing(result);
    load_text(area);
    RUNNING = outer;
    return result;
}

// ---- Texts ----

namespace {

std::string trimmed(std::string text, const char* junk)
{
    // A text of nothing but junk comes out empty: the first erase removes it all, and in the
    // second npos + 1 wraps to 0.
    text.erase(0, text.find_first_not_of(junk));
    text.erase(text.find_last_not_of(junk) + 1);
    return text;
}

// The heading nearest above a field that starts at or left of it.
const FORM_FIELD* heading_above(const Form& form, const FORM_FIELD& field)
{
    const FORM_FIELD* best = nullptr;
    for (const FORM_FIELD& f : form.fields) {
        if (!f.disp || f.edit || !f.label || f.y >= field.y || f.x > field.x) continue;
        // The lowest row wins, then the rightmost heading in it: with headings at x 10, 20 and 30,
        // a field at x 21 gets the one at 20.
        if (!best || f.y > best->y || (f.y == best->y && f.x > best->x)) best = &f;
    }
    return best;
}

}  // namespace

std::vector<FormFieldText> form_field_texts(const Form& form)
{
    std::vector<FormFieldText> texts;
    SavedArea* area = save_text(1, 1, CON_COLS, CON_ROWS);
    // The display functions find their labels through RUNNING, so the form is made the running one
    // without being opened.
    Running me{&form, -1};
    Running* outer = RUNNING;
    RUNNING = &me;
    const int count = static_cast<int>(form.fields.size());
    for (int i = 0; i < count; ++i) {
        const FORM_FIELD& f = field_at(form, i);
        if (!f.disp || !f.edit) continue;
        // The value runs from the end of the label to the next entry of the row or the box.
        const int from = f.x + static_cast<int>(f.label ? std::strlen(f.label) : 0);
        int to = form.right;
        for (const FORM_FIELD& other : form.fields)
            if (other.y == f.y && other.x > f.x && other.x < to && other.disp) to = other.x;
        // Blanks first: whatever the cells held before must not count as part of the value.
        con_window(1, 1, CON_COLS, CON_ROWS);
        for (int x = from; x < to; ++x) con_put_cell(x, f.y, {' ', ATTR_NORMAL});
        draw_field(form, i, ATTR_NORMAL);
        std::string value = trimmed(con_text(from, f.y, to - from), " ");

        std::string label = trimmed(f.label ? f.label : "", " :");
        const FORM_FIELD* heading = heading_above(form, f);
        std::string head = heading ? trimmed(heading->label, " :") : "";
        // A heading "High" in row 10 names an unlabelled field in row 12 "High 2".
        if (label.empty() && heading) label = head + " " + std::to_string(f.y - heading->y);
        else if (heading && f.x > heading->x) label = head + " " + label;
        texts.push_back({label, value});
    }
    RUNNING = outer;
    load_text(area);
    return texts;
}

// ---- Entries ----

std::int32_t input_value(std::uint16_t key, int digits)
{
    char text[8];
    if (line_entry(digits == 3 ? ENTRY_VALUE3 : ENTRY_VALUE5, "edit_common", entry_column(), entry_row(), key, text))
        return 0;
    const std::int32_t n = number_of(text);
    // A typed 0 becomes 1, which leaves 0 free to mean cancelled; 70000 becomes 65535.
    return std::clamp(n, TYPED_VALUE_LOWEST, TYPED_VALUE_HIGHEST);
}

// The squelch and TX power frequencies are typed and kept in 0.1 MHz.
constexpr std::int32_t HZ_PER_ENTRY_UNIT = 100000;

std::int16_t input_freq(std::uint16_t key)
{
    char text[8];
    if (line_entry(ENTRY_SETFREQ, "edit_enviro", entry_column(), entry_row(), key, text)) return 0;
    const std::int32_t n = number_of(text);
    // 1465 is checked as 146500000 Hz. The 32-bit product holds up to an n of 21474. A refusal
    // returns the same 0 as a cancel, so the caller keeps the stored frequency.
    if (!freq_in_band(n * HZ_PER_ENTRY_UNIT, BAND)) {
        check_box("This Frequency is not valid.", 0);
        return 0;
    }
    return static_cast<std::int16_t>(n);
}

std::int16_t edit_level(std::uint8_t& value, std::uint16_t key)
{
    // A key that step_level handles changes the byte at once; any other is offered to the typed
    // entry, and a cancel there leaves the byte alone.
    if (step_level(value, key)) return 1;
    char text[8];
    if (line_entry(ENTRY_LEVEL, "edit_common", entry_column(), entry_row(), key, text)) return 0;
    const std::int32_t n = number_of(text);
    value = typed_byte(n);
    return 1;
}

void input_serial(std::uint16_t key)
{
    char text[16];
    if (line_entry(ENTRY_SERIAL, "edit_enviro", entry_column(), entry_row(), key, text)) return;
    // Copies exactly ten bytes and writes no terminator after them.
    std::memcpy(SERIAL, text, 10);
    SENDREQ = 1;
}

std::int16_t input_watt(std::uint16_t key)
{
    char text[8];
    // Cancel is -1 here, and unlike input_serial this leaves SENDREQ to the caller. A typed 7.5 is
    // 75 and is held to 50, or 5.0 W.
    if (line_entry(ENTRY_WATT, "edit_enviro", entry_column(), entry_row(), key, text)) return -1;
    const std::int32_t n = number_of(text);
    return static_cast<std::int16_t>(std::clamp(n, WATT_LOWEST, WATT_HIGHEST));
}

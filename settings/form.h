// The mechanism under the three settings forms (common data, hardware environment, TX power
// levels): a constant table of FORM_FIELD records per form, one form routine that draws the table,
// walks the cursor over it and hands keys to the fields, the entries the fields type their values
// in, and the write-through flag of the factory forms.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/keys.h"

// One entry of a form's table, which is a grid stored row by row (index = row x columns + column).
// A field has a display and an edit function, a label or heading only a display function, a
// placeholder neither; the cursor rests only on entries with an edit function.
struct FORM_FIELD {
    std::uint8_t x, y;                     // screen column and row
    void (*disp)(std::int16_t index);      // draws label and value in the current attribute
    void (*edit)(std::uint16_t key);       // ignores every key it does not handle
    const char* label;                     // written at (x, y); the value and its entry follow it
    const KeyHelp* help;                   // key help while the field is current
};

enum class FormAction {
    CLOSE,            // close with the result so far
    CLOSE_TO_CHEDIT,  // close with bit 0x80: straight back to the channel editor
    HELP,             // the form's help section
    OPEN,             // a form or box opened from here; its result is ORed in, 0x80 closes this one
    READ_RADIO,       // read the radio at once, then show the values read
    DATA_DUMP,        // the EEPROM hex dump
};

struct FormCommand {
    std::uint16_t key;
    FormAction action;
    std::uint16_t (*open)();   // OPEN: what it opens
    bool edit_only;            // does nothing while the form is view-only
};

// The cursor keys that move in a form; the others go to the current field.
constexpr std::uint8_t MOVES_UP_DOWN = 1;
constexpr std::uint8_t MOVES_LEFT_RIGHT = 2;
constexpr std::uint8_t MOVES_ALL = MOVES_UP_DOWN | MOVES_LEFT_RIGHT;

struct Form {
    std::span<const FORM_FIELD> fields;
    int columns;
    int start;                              // the field current when the form opens
    int left, top, right, bottom;           // the box
    const char* title;                      // on the top border from column left + 3
    std::uint8_t moves;
    bool writes_through;                    // factory forms: every stored value goes to the radio
    int (*edit_mode)();                     // non-zero: the fields edit; else view-only
    int view_field;                         // view-only: the one field that still edits, or -1
    const FuncLabels* labels;
    const FuncLabels* view_labels;
    const KeyHelp* view_help;
    const char* help_key;
    std::span<const FormCommand> commands;
    std::uint16_t (*closing)(std::uint16_t result);   // edit mode, before the box is restored
};

// Result bits of the forms.
constexpr std::uint16_t FORM_BAND_CHANGED = 0x02;   // common form: band changed and confirmed
constexpr std::uint16_t FORM_TO_CHEDIT = 0x80;

// Set by the fields of the factory forms when they stored a value; the form writes the radio
// before it reads the next key and clears it.
extern std::int16_t SENDREQ;

std::uint16_t run_form(const Form& form);

// The field the cursor key moves to from `index`: Left and Right in reading order, Up and Down
// column by column, both around the whole form, over entries without an edit function.
int form_step(const Form& form, int index, std::uint16_t key);

// The fields of a form that hold a value, each named as the form labels it and with the text the
// form shows for it: drawn onto the screen array, read back, and the screen put back as it was.
// A label indented under a heading takes the heading in front ("Squelch Frequency High"); a
// field without a label is named by the heading of its column and its place under it ("High 2").
struct FormFieldText {
    std::string name;
    std::string value;
};
std::vector<FormFieldText> form_field_texts(const Form& form);

// For the display and edit functions, which always work on the innermost form running.
const FORM_FIELD& form_entry(std::int16_t index);
void form_label(std::int16_t index);                 // cursor to (x, y), the label written
void form_redraw(void (*disp)(std::int16_t index));  // the fields `disp` shows, at rest
void form_draw_all();                                // every entry, at rest

// The ranges a typed value is held to (one outside becomes the nearest end): TYPED_VALUE_ for
// a timer or a count, a word of the image; MSTINT_ for the master interval, in seconds; WATT_
// for a power level's watts, in 0.1 W.
constexpr std::int32_t TYPED_VALUE_LOWEST = 1, TYPED_VALUE_HIGHEST = 65535;
constexpr std::int32_t MSTINT_LOWEST = 120, MSTINT_HIGHEST = 300;
constexpr std::int32_t WATT_LOWEST = 2, WATT_HIGHEST = 50;

// The entries, run on the current field right after its label. Each returns its "no change"
// result without opening when the key does not open it.
std::int32_t input_value(std::uint16_t key, int digits);        // 0 cancelled, else in TYPED_VALUE_
std::int16_t input_freq(std::uint16_t key);                     // 0 cancelled or refused, else 0.1 MHz
std::int16_t edit_level(std::uint8_t& value, std::uint16_t key);   // 1 when the byte was written
void input_serial(std::uint16_t key);                           // SERIAL and SENDREQ on Enter
std::int16_t input_watt(std::uint16_t key);                     // -1 cancelled, else in WATT_

// The 26 columns of the channel grid, one descriptor row each, holding everything about the
// column: where it stands and its titles, the record field and the texts of its values, when it
// applies, how its editor steps it and which rule takes a value, its help and key help, its
// printed form and its CSV form. The grid, the column editors, the printout, the CSV export and
// import and the list of differences all read the row. A column over a field the model has is
// one row, its help section and its description for the user; a new field of the radio is also
// the model, the image codec and, for the right half, the layout (doc/adding-a-field.md).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "radio/chrules.h"
#include "radio/model.h"
#include "screen/keys.h"
#include "screen/steps.h"

constexpr int GRID_COLUMNS = 26;
constexpr int CELL_TEXT = 16;   // room for any cell's text and its NUL
// A field that does not apply shows as a run of these in its cell, on the grid and in the
// listing: code page 437's small centred dot.
constexpr char NOT_APPLICABLE_MARK = '\xf9';

using ColumnEditor = void (*)(std::uint16_t key);

// A title line's text over the column and the cell it starts in, relative to the column's first
// cell: "Decoders" stands one cell to the right of the CTCSS decoder column and spans the DCS one.
struct TitleText {
    const char* text;
    int shift;
};

struct ColumnTitle {
    TitleText top, bottom;
};

// Which text a stored value outside lo..hi shows (only an image brings one): a value of the
// range, or one of these.
constexpr int OTHER_LOW_BIT = -1;   // the lowest bit picks the first or the second text
constexpr int OTHER_WRAP = -2;      // the value modulo the number of texts
constexpr int OTHER_AS_GRID = -3;   // in the printed form: as the grid shows it

// The column in page 2 of the listing. A value prints as the grid shows it followed by `gap`
// blanks, except where a member below says otherwise; the listing shows the stored values with
// fewer of the grid's rules.
struct ColumnPrint {
    int table;                   // CH DATA 1 or 2; CH DATA 2 also starts with the channel number
    const char* erased;          // an erased channel's dashes and the blanks that follow them
    int gap;
    int other = OTHER_AS_GRID;   // the value printed for a stored value outside lo..hi
    bool (*applies)(const ChannelRecord& ch) = nullptr;   // nullptr: where the grid shows a value
    void (*format)(const ChannelRecord& ch, char* text) = nullptr;   // nullptr: the grid's text
    const char* not_applicable = nullptr;   // nullptr: the grid's dots and the gap
    const ColumnTitle* heading = nullptr;   // nullptr: the grid's title
};

// What a mode column's value makes of the channel, for a refusal it causes: "in ZEPO rx mode",
// "which keys the receive side with DCS" (empty: nothing to add).
struct ModeText {
    const char* name;
    const char* effect;
};

// Where a column applies only under a mode: the mode column, the value that makes the field
// apply, and what that gives the channel ("to use a tone").
struct AppliesWith {
    const char* mode;
    const char* value;
    const char* purpose;
};

// The columns of the left half are 0 to LEND, those of the right half RTOP to 25; column 0 is in
// both. A right-half column stands at its grid position minus the scroll of that half.
constexpr std::int16_t LEND = 12, RTOP = LEND + 1;

struct GridColumn {
    const char* key;          // names the column in CSV files, lists of differences and help keys
    ColumnTitle title;        // the two title rows of the grid
    int position;             // grid position: a screen column of the left half, or 74 more
    int width;                // cells; the erased text and every value text are this wide
    const char* erased_text;  // shown on an erased channel, whatever the record holds

    // The value. A frequency column shows `frequency` (Hz); the others show the byte `field`, which
    // for the squelch columns is the tone or code index of `side`, with `flag` saying whether it is
    // on. The values lo..hi are what the editor steps through and an import may name; `texts` holds
    // one text per value (each `width` wide, "off" for a flag that is off), or `format` writes it.
    std::int32_t ChannelRecord::*frequency = nullptr;
    std::uint8_t ChannelRecord::*field = nullptr;
    std::uint8_t ChannelRecord::*flag = nullptr;
    const SquelchSide* side = nullptr;
    int lo = 0, hi = 0;
    const char* const* texts = nullptr;
    int other = 0;            // see OTHER_LOW_BIT
    void (*format)(const ChannelRecord& ch, char* text) = nullptr;

    bool (*applies)(const ChannelRecord& ch) = nullptr;   // nullptr: always; otherwise NOT_APPLICABLE_MARK
    void (*repair)(ChannelRecord& ch) = nullptr;   // when the value is shown: puts right what only an image brings
    bool mode = false;        // its value decides what other columns apply and hold
    const ModeText* mode_texts = nullptr;       // a mode column: one per value lo..hi
    const AppliesWith* applies_with = nullptr;  // where `applies` says no, the mode that decides it
    // The editor's rule for a value of the column (see column_set); nullptr: the value is stored.
    Refusal (*set)(ChannelRecord& ch, std::int32_t value) = nullptr;
    const char* refused = nullptr;   // what the editor says when the rule refuses a typed value

    Step space = Step::NONE;         // what SPACE does to the value
    Step backspace = Step::NONE;     // what BS does
    ColumnEditor editfunc = nullptr; // gets every key the loop does not handle itself
    const char* helpkey = nullptr;   // section of the help file
    KeyHelp keyhelp = {};            // key help while the cursor is on the column
    const KeyHelp* keyhelp_first = nullptr;   // on channel 1, which cannot be erased: the set
                                              // without the erase line; nullptr: keyhelp
    ColumnPrint print = {};
    const char* expects = nullptr;   // what a CSV cell holds, where the values are too many to list
    // The CSV cell, where the grid shows two values alike and a table must tell them apart;
    // nullptr: the grid's text.
    std::string (*csv_text)(const ChannelRecord& ch) = nullptr;
};

extern const GridColumn CH_COLUMNS[GRID_COLUMNS];

// Columns 1 to 25 in the order an import applies a row's cells, so that side effects come first:
// the modes (their values decide what the others apply and hold), then the grid's order, which
// puts the receive frequency (its rule sets the transmit frequency too) before the transmit one.
const std::array<int, GRID_COLUMNS - 1>& import_order();

// The cell's text of the stored value, exactly `width` characters and a NUL, whether or not the
// channel is erased or the field applies. `other` (OTHER_AS_GRID: the column's own) picks the
// text of a stored value outside lo..hi.
void column_text(int col, const ChannelRecord& ch, char* text, int other = OTHER_AS_GRID);

// The column's text of the stored value without the blanks that pad its cell, whether or not the
// channel is erased or the field applies: what a CSV cell or a list of differences shows.
std::string column_value(int col, const ChannelRecord& ch);
// True when power level `level` (0 to 3) has the watts of another level of TXPWR, so that the
// watts alone do not tell which level a channel is on.
bool power_level_shared(int level);

// True when the field applies to the channel's modes (the grid shows a value, not NOT_APPLICABLE_MARK).
bool column_applies(int col, const ChannelRecord& ch);

// The column's value as an editor's rule takes it: a frequency in Hz; for a squelch column the
// tone or code index, or -1 when the flag is off; else the field's byte. The channel number has
// none (-1): no rule sets it.
std::int32_t column_get(int col, const ChannelRecord& ch);
// The record with `value` stored in the column's field as it is, with no rule applied: what the
// value would show.
ChannelRecord column_with(int col, const ChannelRecord& ch, std::int32_t value);
// Applies `value` to the record through the column's editing rule, side effects included, or
// refuses and leaves the record as it was: where the field does not apply, where the value lies
// outside the column's values, and where the rule itself refuses.
Refusal column_set(int col, ChannelRecord& ch, std::int32_t value);

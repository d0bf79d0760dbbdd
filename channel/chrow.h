// A channel row as a table states it, made real through the column editors' own rules. A table
// import (the CSV import, and any other layout once its cells are put in the grid's texts) states
// a result, not a sequence of edits: after the row is applied every cell it gives reads back,
// through the export's own formatting, as the value it states, or the row is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "channel/columns.h"
#include "channel/csv.h"
#include "radio/model.h"

// The cells of one row, per grid column, in the grid's texts (as the CSV export writes them).
// Column 0, the channel number, is the caller's: it chooses the record the row applies to.
struct StatedRow {
    bool given[GRID_COLUMNS] = {};    // the table has the column; a left-out column states nothing
    std::string cell[GRID_COLUMNS];   // without surrounding blanks; empty: see apply_stated_row
    // How the table writes a setting, for a refusal that names one: the prefix before
    // "key=value" ("kt58:" in a CHIRP comment, nothing in the grid's layout).
    std::string setting_prefix;
};

struct RowRefusal {
    int column = 0;        // the grid column of the cell refused; 0 for the row as a whole
    std::string reason;    // what the editor would make of the cell, in words for the technician
};

// The cell as the export writes it: empty for an erased channel and for a field that does not
// apply.
std::string exported_cell(int col, const ChannelRecord& ch);
// True when the cell reads back as the channel shows it: as the export writes it, or as the grid
// shows it where the export tells apart values the grid shows alike (a power level that shares
// its watts keeps its level when a table gives only the watts).
bool reads_back(int col, const ChannelRecord& ch, const std::string& cell);

// Texts compared as values, as a spreadsheet rewrites them: without regard to case ("ON", "mix"),
// numbers by value (450.125 = 450.12500, 67 = 67.0, 23 = 023).
bool same_cell(const std::string& shown, const std::string& cell);

// A header line read against a table of `count` columns named by `name_of`, each name compared as
// same_cell does: for each field of the line, the column it names, or -1 for an empty name where
// `blank_names` lets one stand (a spreadsheet writes the empty columns it has seen used). False,
// with the problem, for a name not in the table (`not_a_column` says what it is not a column of)
// or a column named twice. Both layouts read their headers here, each over its own table.
bool read_header_columns(const CsvRecord& record, int count, const std::function<const char*(int)>& name_of,
                         bool blank_names, const char* not_a_column, std::vector<int>& column_of_field,
                         CsvProblem& problem);

// The column value (see column_get) a cell names on this channel: a frequency in MHz to 10 Hz, or
// the value whose text the channel would show. Where the grid shows two values alike, the cell
// names the channel's own value if it is one of them, else it must tell them apart as the export
// does. False with the reason when it names none, or more than one.
bool cell_value(int col, const ChannelRecord& ch, const std::string& cell, std::int32_t& value, std::string& reason);

// Makes channel `index` (0 to 15) what the row states. The cells are applied in import_order(),
// each that does not read back as stated yet through its column's rule, so side effects come
// first (the modes before the fields they govern, the receive frequency before the transmit
// frequency). Refused, with `ch` left as it was, where a rule refuses a cell, where it would
// make a cell something else (a frequency off the raster: the nearest raster point), and where
// a later cell's side effect undoes an earlier one (two values for one cell).
//
// A row that reads back as the channel shows changes nothing. An empty cell states nothing,
// except that a row whose given cells are all empty erases the channel (channel 1 cannot be
// erased), and a cell emptied where the channel showed a value is refused while the field
// still applies. Any other row restores an erased channel with the values it kept.
bool apply_stated_row(const StatedRow& row, int index, ChannelRecord& ch, RowRefusal& refusal);

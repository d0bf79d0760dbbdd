// The sixteen channels as CSV: one column per grid column, named by its key, with the values as
// the grid shows them; and the way back, each row stated through the column editors' rules.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "channel/csv.h"
#include "radio/model.h"

// A header of the 26 column keys, then one row per channel. An erased channel is its number and
// empty cells; a field that does not apply to its channel is an empty cell.
std::string csv_export_channels();

using ChannelTable = std::array<ChannelRecord, NUM_CHANNELS>;

// What an import makes of the channels: all of them as the CSV states them, or the first
// problem (line, column, reason) and nothing else.
struct CsvImport {
    bool ok = false;
    ChannelTable channels{};   // when ok; the caller decides whether to keep or write them
    CsvProblem problem;        // when not
};

// The frame of a table import, whatever its layout: the text parsed, its header read, then each
// row applied to `current` in turn, until the first problem. `row` gets the record, the channels
// so far and which of them a row has set already.
CsvImport import_table(std::string_view text, const ChannelTable& current,
                       const std::function<bool(const CsvRecord& record, CsvProblem& problem)>& header,
                       const std::function<bool(const CsvRecord& record, ChannelTable& channels, bool* seen,
                                                CsvProblem& problem)>& row);

// An import kept in CHDATA when the whole table is accepted; false with its problem, and then
// CHDATA is as it was.
bool keep_import(const CsvImport& result, CsvProblem& problem);

// The channels `current` (the model's, as std::to_array(CHDATA) gives them) with CSV text
// applied; reads BAND and the power table, changes nothing. Each row names its channel by its
// chno cell; columns may come in any order and may be left out. A channel left out stays as it
// is, and a column left out keeps its value wherever the row's modes still show it. A row states a result (see apply_stated_row): after the import every
// non-empty cell reads back, as the export writes it, as the value the CSV gives, or the import
// is refused: a value the editor would change (off the raster, outside the band, a tone the row's
// modes switch off, a field that does not apply), two values for one cell through side effects.
// A row whose cells are all empty erases its channel; one without even a channel number is a
// blank line, as are columns that have no name and only empty cells.
CsvImport csv_import(std::string_view text, const ChannelTable& current);

// csv_import on CHDATA, kept only when the whole table is accepted; false with the problem, and
// then CHDATA is as it was.
bool csv_import_channels(std::string_view text, CsvProblem& problem);

// The sixteen channels as CSV: one column per grid column, named by its key, with the values as
// the grid shows them; and the way back, through the same rules as the column editors.
#pragma once

#include <string>
#include <string_view>

#include "channel/csv.h"

// A header of the 26 column keys, then one row per channel. An erased channel is its number and
// empty cells; a field that does not apply to its channel is an empty cell.
std::string csv_export_channels();

// Applies CSV text to CHDATA. Each row names its channel by its chno cell; columns may come in
// any order and may be left out, a left-out column or channel stays as it is. A cell that shows
// what the grid shows now changes nothing; any other value is applied as the column's editor
// would (band limits, raster, the tone and code lists, the ZEPO and master/slave side effects).
// A row whose cells are all empty erases its channel; one without even a channel number is a
// blank line, as are columns that have no name and only empty cells. False with the first
// problem found, and then CHDATA is as it was.
bool csv_import_channels(std::string_view text, CsvProblem& problem);

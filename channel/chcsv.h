// The sixteen channels as CSV: one column per grid column, named by its key, with the values as
// the grid shows them; and the way back, each row stated through the column editors' rules.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "channel/csv.h"
#include "radio/model.h"

// A header of the 26 column keys, then one row per channel. An erased channel is its number and
// empty cells; a field that does not apply to its channel is an empty cell.
std::string csv_export_channels();

using ChannelTable = std::array<ChannelRecord, NUM_CHANNELS>;

// How an import reads its table, as the command line asks.
struct ImportOptions {
    // --locations: the numbers of the rows taken (Location, or chno in the grid's layout), in the
    // order they become channels 1, 2, ...; the other rows are not read. Empty: each row sets the
    // channel its number names.
    std::vector<long> locations;
    bool exact_power = false;   // --exact-power: a Power that is none of the levels is refused
    // A new data file: its band is the one every row taken lies in, or `band` (0 UHF, 1 VHF)
    // where --band names it; the import then sets BAND and the channels' frequencies to it.
    bool new_plan = false;
    int band = -1;
};

// What an import makes of the channels: all of them as the CSV states them, or every row it
// cannot take.
struct CsvImport {
    bool ok = false;
    ChannelTable channels{};            // when ok; the caller decides whether to keep or write them
    std::vector<CsvProblem> problems;   // when not: one per row refused, in the order of the lines
    CsvProblem problem;                 // the first of them, for callers that show one
    // Rows taken otherwise than they are written (a Power taken as the closest level), to be
    // told beside a success.
    std::vector<CsvProblem> notes;
};

// A frequency a row gives (Hz), where it stands and how a message shows it ("\"70.000000\" puts
// the transmit frequency at 521.000000").
struct RowFrequency {
    long long hz;
    std::string column;
    std::string shown;
};

// One layout's reading of a table, for import_table.
class TableLayout {
public:
    virtual ~TableLayout() = default;
    // The header row; false with the problem, and then no row is read.
    virtual bool header(const CsvRecord& record, CsvProblem& problem) = 0;
    // The column whose number names a row, as messages name it ("Location", "chno").
    virtual const char* number_column() const = 0;
    // The field that names the rows (0 for the first), read before the rest of a row.
    virtual std::size_t number_field() const = 0;
    // The cell that names the row: 1 with it, 0 for a blank row, which is passed over, -1 with
    // the problem.
    virtual int number_cell(const CsvRecord& record, std::string& cell, CsvProblem& problem) = 0;
    // The row applied to `ch`, channel `index` (0 to 15); false with the problem. A row taken
    // otherwise than written adds a note.
    virtual bool row(const CsvRecord& record, int index, ChannelRecord& ch, std::vector<CsvProblem>& notes,
                     CsvProblem& problem) = 0;
    // The frequencies the row gives, as far as they read, for the band of a new plan: each with
    // the column it comes from and the cell quoted as a refusal quotes it.
    virtual void frequencies(const CsvRecord& record, std::vector<RowFrequency>& found) = 0;
};

// The frame of a table import, whatever its layout: the text read record by record, its header
// read, the rows chosen (options.locations, or each by its number) and each applied to its
// channel of `current`. Every row that cannot be taken is a problem of its own; rows after it
// are still read. For a new plan it first chooses the band and sets BAND.
CsvImport import_table(std::string_view text, const ChannelTable& current, const ImportOptions& options,
                       TableLayout& layout);

// An import kept in CHDATA when the whole table is accepted; false with its first problem, and
// then CHDATA is as it was.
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
CsvImport csv_import(std::string_view text, const ChannelTable& current, const ImportOptions& options = {});

// csv_import on CHDATA, kept only when the whole table is accepted; false with the problem, and
// then CHDATA is as it was.
bool csv_import_channels(std::string_view text, CsvProblem& problem);

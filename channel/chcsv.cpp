// The channels to CSV and back. Every cell goes through the grid's own formatters, both ways: a
// value is read back by finding the field value whose grid text it is, and each row is applied
// through the editors' rules and must then read back as it stands, so the CSV takes exactly what
// the grid shows, and an export imports as no change at all.
#include "channel/chcsv.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <vector>

#include "channel/chrow.h"
#include "channel/csv.h"
#include "channel/columns.h"
#include "radio/freq.h"
#include "radio/model.h"
#include "radio/tables.h"

namespace {

// ---- the rows

struct Header {
    std::vector<int> column_of_field;   // per CSV field: the grid column, or -1 for one without a name
    int field_of_column[GRID_COLUMNS];  // per grid column: the CSV field, or -1
};

bool read_header(const CsvRecord& record, Header& header, CsvProblem& problem)
{
    for (int& f : header.field_of_column) f = -1;
    // Empty names stand for columns whose cells must stay empty.
    if (!read_header_columns(record, GRID_COLUMNS, [](int c) { return CH_COLUMNS[c].key; }, true, "the channel grid",
                             header.column_of_field, problem))
        return false;
    for (std::size_t k = 0; k < header.column_of_field.size(); ++k)
        if (const int col = header.column_of_field[k]; col >= 0) header.field_of_column[col] = static_cast<int>(k);
    if (header.field_of_column[0] < 0) {
        problem = {record.line, "", "the header has no chno column to name the channels"};
        return false;
    }
    return true;
}

// The row's cells under the header's columns, stated for its channel.
bool apply_row(const CsvRecord& record, const Header& header, ChannelRecord& ch, int index, CsvProblem& problem)
{
    StatedRow row;
    for (int col = 1; col < GRID_COLUMNS; ++col) {
        const int f = header.field_of_column[col];
        if (f < 0) continue;
        row.given[col] = true;
        row.cell[col] = csv_trimmed(record.fields[static_cast<std::size_t>(f)]);
    }
    RowRefusal refusal;
    if (apply_stated_row(row, index, ch, refusal)) return true;
    problem = {record.line, CH_COLUMNS[refusal.column].key, refusal.reason};
    return false;
}

}  // namespace

std::string csv_export_channels()
{
    std::vector<std::string> fields;
    for (const auto& column : CH_COLUMNS) fields.push_back(column.key);
    std::string out = csv_record(fields);
    for (const auto& ch : CHDATA) {
        // The channel number names the row even where the channel is erased.
        for (int col = 0; col < GRID_COLUMNS; ++col)
            fields[static_cast<std::size_t>(col)] = col == 0 ? column_value(col, ch) : exported_cell(col, ch);
        out += csv_record(fields);
    }
    return out;
}

namespace {

// The grid's layout: a header of column keys, each row named by its chno cell.
class GridLayout : public TableLayout {
public:
    bool header(const CsvRecord& record, CsvProblem& problem) override { return read_header(record, header_, problem); }
    const char* number_column() const override { return "chno"; }
    std::size_t number_field() const override { return static_cast<std::size_t>(header_.field_of_column[0]); }

    int number_cell(const CsvRecord& record, std::string& cell, CsvProblem& problem) override
    {
        // A row of empty cells is what a spreadsheet writes for a blank line.
        if (csv_blank(record)) return 0;
        const auto f = static_cast<std::size_t>(header_.field_of_column[0]);
        if (f >= record.fields.size()) return size_problem(record, problem);
        cell = csv_trimmed(record.fields[f]);
        return 1;
    }

    bool row(const CsvRecord& record, int index, ChannelRecord& ch, std::vector<CsvProblem>&, CsvProblem& problem) override
    {
        if (record.fields.size() != header_.column_of_field.size()) return size_problem(record, problem) > 0;
        for (std::size_t k = 0; k < record.fields.size(); ++k) {
            if (header_.column_of_field[k] >= 0 || csv_trimmed(record.fields[k]).empty()) continue;
            problem = {record.line, "", csv_shown(csv_trimmed(record.fields[k])) + " stands in cell " + std::to_string(k + 1) +
                                            ", whose column has no name in the header"};
            return false;
        }
        return apply_row(record, header_, ch, index, problem);
    }

    void frequencies(const CsvRecord& record, std::vector<RowFrequency>& found) override
    {
        for (int col = 1; col < GRID_COLUMNS; ++col) {
            const int f = header_.field_of_column[col];
            long long value = 0;
            if (!CH_COLUMNS[col].frequency || f < 0 || static_cast<std::size_t>(f) >= record.fields.size()) continue;
            const std::string cell = csv_trimmed(record.fields[static_cast<std::size_t>(f)]);
            if (csv_decimal(cell, 5, 9, value)) found.push_back({value * 10, CH_COLUMNS[col].key, csv_shown(cell)});
        }
    }

private:
    int size_problem(const CsvRecord& record, CsvProblem& problem) const
    {
        problem = {record.line, "", "the row has " + std::to_string(record.fields.size()) + " cells, the header " +
                                        std::to_string(header_.column_of_field.size())};
        return -1;
    }

    Header header_;
};

constexpr const char* MID_BOM = "\xEF\xBB\xBF";

// A row number as a table writes it: digits, at most six.
long row_number(std::string_view cell)
{
    if (cell.empty() || cell.size() > 6) return -1;
    long n = 0;
    for (char c : cell) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

int band_of(long long hz)
{
    for (int band = 0; band < 2; ++band)
        if (FQMIN[band] <= hz && hz <= FQMAX[band]) return band;
    return -1;
}

struct TakenRow {
    const CsvRecord* record;
    int index;   // the channel it sets
};

// The band of a new plan: the one every frequency of the rows taken lies in. -1 after the
// problems: a frequency in neither band, rows in both, or no frequency at all.
int plan_band(const std::vector<TakenRow>& taken, TableLayout& layout, std::vector<CsvProblem>& problems)
{
    int first_line[2] = {0, 0};
    bool neither = false;
    for (const TakenRow& t : taken) {
        std::vector<RowFrequency> found;
        layout.frequencies(*t.record, found);
        for (const RowFrequency& f : found) {
            const int band = band_of(f.hz);
            if (band >= 0) {
                if (!first_line[band]) first_line[band] = t.record->line;
                continue;
            }
            // Named as the row's refusals name a frequency: the column and the cell as the file
            // holds it, not the grid's rendering of a value the file may only imply.
            problems.push_back({t.record->line, f.column,
                                f.shown + " lies in neither band (UHF " + mhz_text(FQMIN[0]) + " to " + mhz_text(FQMAX[0]) +
                                    ", VHF " + mhz_text(FQMIN[1]) + " to " + mhz_text(FQMAX[1]) + ")"});
            neither = true;
            break;
        }
    }
    if (!neither && (first_line[0] > 0) != (first_line[1] > 0)) return first_line[0] ? 0 : 1;
    if (first_line[0] && first_line[1])
        problems.push_back({0, "", "the rows lie in both bands: UHF from line " + std::to_string(first_line[0]) +
                                       ", VHF from line " + std::to_string(first_line[1])});
    if (!first_line[0] && !first_line[1] && !neither) problems.push_back({0, "", "no row gives a frequency"});
    problems.push_back({0, "", "a new data file takes the band its rows lie in: give --band uhf or --band vhf"});
    return -1;
}

// The rows the import takes, each with its channel, and the problems of choosing them. The
// records are read one at a time and only those taken are kept: a list of thousands of rows
// costs its reading and no more.
void take_rows(CsvReader& reader, const ChannelTable& current, const ImportOptions& options, TableLayout& layout,
               std::deque<CsvRecord>& kept, std::vector<TakenRow>& taken, std::vector<CsvProblem>& problems)
{
    int line_of[NUM_CHANNELS] = {};   // per channel: the line of its row
    const std::string column = layout.number_column();
    CsvRecord record;
    for (;;) {
        CsvProblem problem;
        // Rows are chosen by their number: a row --locations leaves out is read no further.
        const CsvReader::Place start = reader.place();
        int read = reader.next(record, problem, options.locations.empty() ? SIZE_MAX : layout.number_field() + 1);
        if (read > 0 && !options.locations.empty() && record.fields.size() > layout.number_field()) {
            const long number = row_number(csv_trimmed(record.fields[layout.number_field()]));
            if (std::find(options.locations.begin(), options.locations.end(), number) == options.locations.end()) continue;
            reader.go_back(start);
            read = reader.next(record, problem);
        }
        if (read < 0) problems.push_back(problem);
        if (read <= 0) break;
        if (!record.fields.empty() && record.fields[0].rfind(MID_BOM, 0) == 0) {
            problems.push_back({record.line, "", "a byte-order mark in the middle of the file: are two files joined into one?"});
            continue;
        }
        std::string cell;
        const int got = layout.number_cell(record, cell, problem);
        if (got == 0) continue;
        if (got < 0) {
            problems.push_back(problem);
            continue;
        }
        const long number = row_number(cell);
        int index = -1;
        if (options.locations.empty()) {
            for (int i = 0; i < NUM_CHANNELS; ++i)
                if (number >= 0 && current[static_cast<std::size_t>(i)].chno == number) index = i;
            if (index < 0) {
                problems.push_back({record.line, column, csv_shown(cell) + " is not a channel of the radio (1 to 16); "
                                                                           "--locations takes other rows as channels 1, 2, ..."});
                continue;
            }
        } else {
            const auto at = std::find(options.locations.begin(), options.locations.end(), number);
            if (number < 0 || at == options.locations.end()) continue;   // not taken, so not read at all
            index = static_cast<int>(at - options.locations.begin());
        }
        if (line_of[index]) {
            const std::string what = options.locations.empty() ? "channel " + cell : column + " " + cell;
            problems.push_back({record.line, column, what + " has a row already, on line " + std::to_string(line_of[index])});
            continue;
        }
        line_of[index] = record.line;
        kept.push_back(record);
        taken.push_back({&kept.back(), index});
    }
    std::string missing;
    for (std::size_t k = 0; k < options.locations.size(); ++k)
        if (!line_of[k]) missing += (missing.empty() ? "" : ", ") + std::to_string(options.locations[k]);
    if (!missing.empty()) problems.push_back({0, "", "--locations names rows the file does not have: " + column + " " + missing});
}

}  // namespace

CsvImport import_table(std::string_view text, const ChannelTable& current, const ImportOptions& options,
                       TableLayout& layout)
{
    CsvImport result;
    result.channels = current;
    auto done = [&]() {
        // In the order of the lines; what belongs to no line comes last.
        std::stable_sort(result.problems.begin(), result.problems.end(), [](const CsvProblem& a, const CsvProblem& b) {
            return (a.line ? a.line : INT_MAX) < (b.line ? b.line : INT_MAX);
        });
        result.ok = result.problems.empty();
        if (!result.ok) result.problem = result.problems.front();
        return result;
    };
    CsvReader reader(text);
    CsvRecord header;
    CsvProblem problem;
    const int read = reader.next(header, problem);
    if (read <= 0) {
        result.problems.push_back(read < 0 ? problem : CsvProblem{1, "", "no header line: the file holds no rows"});
        return done();
    }
    if (!layout.header(header, problem)) {
        result.problems.push_back(problem);
        return done();
    }
    std::deque<CsvRecord> kept;
    std::vector<TakenRow> taken;
    take_rows(reader, current, options, layout, kept, taken, result.problems);
    if (options.new_plan) {
        const int band = options.band >= 0 ? options.band : plan_band(taken, layout, result.problems);
        if (band < 0) return done();
        BAND = static_cast<std::uint8_t>(band);
        for (ChannelRecord& ch : result.channels) ch.rxf = ch.txf = FQDEF[band];
    }
    for (const TakenRow& t : taken)
        if (!layout.row(*t.record, t.index, result.channels[static_cast<std::size_t>(t.index)], result.notes, problem))
            result.problems.push_back(problem);
    return done();
}

bool keep_import(const CsvImport& result, CsvProblem& problem)
{
    if (!result.ok) {
        problem = result.problem;
        return false;
    }
    std::copy(result.channels.begin(), result.channels.end(), CHDATA);
    return true;
}

CsvImport csv_import(std::string_view text, const ChannelTable& channels, const ImportOptions& options)
{
    GridLayout layout;
    return import_table(text, channels, options, layout);
}

bool csv_import_channels(std::string_view text, CsvProblem& problem)
{
    return keep_import(csv_import(text, std::to_array(CHDATA)), problem);
}

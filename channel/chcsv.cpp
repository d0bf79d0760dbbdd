// The channels to CSV and back. Every cell goes through the grid's own formatters, both ways: a
// value is read back by finding the field value whose grid text it is, and each row is applied
// through the editors' rules and must then read back as it stands, so the CSV takes exactly what
// the grid shows, and an export imports as no change at all.
#include "channel/chcsv.h"

#include <algorithm>
#include <vector>

#include "channel/chrow.h"
#include "channel/csv.h"
#include "channel/columns.h"
#include "radio/model.h"

namespace {

// ---- the rows

struct Header {
    std::vector<int> column_of_field;   // per CSV field: the grid column, or -1 for one without a name
    int field_of_column[GRID_COLUMNS];  // per grid column: the CSV field, or -1
};

bool read_header(const CsvRecord& record, Header& header, CsvProblem& problem)
{
    for (int& f : header.field_of_column) f = -1;
    for (std::size_t k = 0; k < record.fields.size(); ++k) {
        std::string name = csv_trimmed(record.fields[k]);
        int col = -1;
        if (name.empty()) {
            // A spreadsheet writes the empty columns it has seen used; their cells must stay empty.
            header.column_of_field.push_back(-1);
            continue;
        }
        for (int c = 0; c < GRID_COLUMNS; ++c)
            if (same_cell(name, CH_COLUMNS[c].key)) col = c;   // without regard to case
        if (col < 0) {
            problem = {record.line, csv_shown(name), "not a column of the channel grid"};
            return false;
        }
        if (header.field_of_column[col] >= 0) {
            problem = {record.line, CH_COLUMNS[col].key, "the column is named twice"};
            return false;
        }
        header.field_of_column[col] = static_cast<int>(k);
        header.column_of_field.push_back(col);
    }
    if (header.field_of_column[0] < 0) {
        problem = {record.line, "", "the header has no chno column to name the channels"};
        return false;
    }
    return true;
}

int find_channel(const std::string& cell, const ChannelTable& channels)
{
    if (cell.empty() || cell.size() > 2) return -1;
    for (char c : cell)
        if (c < '0' || c > '9') return -1;
    int n = std::stoi(cell);
    for (int i = 0; i < NUM_CHANNELS; ++i)
        if (channels[static_cast<std::size_t>(i)].chno == n) return i;
    return -1;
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

// A row's problems before its cells are read: its size, values under unnamed columns, its channel.
int row_channel(const CsvRecord& record, const Header& header, const ChannelTable& channels, const bool* seen,
                CsvProblem& problem)
{
    if (record.fields.size() != header.column_of_field.size()) {
        problem = {record.line, "", "the row has " + std::to_string(record.fields.size()) + " cells, the header " +
                                        std::to_string(header.column_of_field.size())};
        return -1;
    }
    for (std::size_t k = 0; k < record.fields.size(); ++k) {
        if (header.column_of_field[k] >= 0 || csv_trimmed(record.fields[k]).empty()) continue;
        problem = {record.line, "", csv_shown(csv_trimmed(record.fields[k])) + " stands in cell " + std::to_string(k + 1) +
                                        ", whose column has no name in the header"};
        return -1;
    }
    std::string number = csv_trimmed(record.fields[static_cast<std::size_t>(header.field_of_column[0])]);
    int index = find_channel(number, channels);
    if (index < 0) {
        problem = {record.line, "chno", csv_shown(number) + " is not the number of a channel (01 to 16)"};
        return -1;
    }
    if (seen[index]) {
        problem = {record.line, "chno", "channel " + number + " has a row already"};
        return -1;
    }
    return index;
}

bool blank_row(const CsvRecord& record)
{
    for (const auto& field : record.fields)
        if (!csv_trimmed(field).empty()) return false;
    return true;
}

}  // namespace

CsvImport import_table(std::string_view text, const ChannelTable& current,
                       const std::function<bool(const CsvRecord&, CsvProblem&)>& header,
                       const std::function<bool(const CsvRecord&, ChannelTable&, bool*, CsvProblem&)>& row)
{
    CsvImport result;
    result.channels = current;
    std::vector<CsvRecord> records;
    if (!csv_parse(text, records, result.problem)) return result;
    if (records.empty()) {
        result.problem = {1, "", "no header line: the file is empty"};
        return result;
    }
    if (!header(records[0], result.problem)) return result;
    bool seen[NUM_CHANNELS] = {};
    for (std::size_t r = 1; r < records.size(); ++r)
        if (!row(records[r], result.channels, seen, result.problem)) return result;
    result.ok = true;
    return result;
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

CsvImport csv_import(std::string_view text, const ChannelTable& channels)
{
    Header header;
    return import_table(
        text, channels, [&](const CsvRecord& record, CsvProblem& problem) { return read_header(record, header, problem); },
        [&](const CsvRecord& record, ChannelTable& now, bool* seen, CsvProblem& problem) {
            // A row of empty cells is what a spreadsheet writes for a blank line.
            if (record.fields.size() == header.column_of_field.size() && blank_row(record)) return true;
            const int index = row_channel(record, header, channels, seen, problem);
            if (index < 0) return false;
            seen[index] = true;
            return apply_row(record, header, now[static_cast<std::size_t>(index)], index, problem);
        });
}

bool csv_import_channels(std::string_view text, CsvProblem& problem)
{
    return keep_import(csv_import(text, std::to_array(CHDATA)), problem);
}

// The channels to CSV and back. Every cell goes through the grid's own formatters, both ways: a
// value is read back by finding the field value whose grid text it is, so the CSV takes exactly
// what the grid shows, and the identity of export and import holds by construction.
#include "channel/chcsv.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "channel/columns.h"
#include "radio/chrules.h"
#include "radio/freq.h"
#include "radio/model.h"
#include "radio/tables.h"

namespace {

// ---- the grid's view of a cell

std::string trimmed(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// A decimal number in units of 10^-5 (the finest the grid shows, 10 Hz in MHz), for cells a
// spreadsheet may have rewritten ("5" for "5.0", "23" for "023", "450" for "450.00000").
constexpr int FRACTION_DIGITS = 5;

bool decimal_value(const std::string& s, long long& value)
{
    long long whole = 0, fraction = 0;
    int digits = 0, fraction_digits = 0;
    bool point = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 9) return false;
            if (point) {
                if (++fraction_digits > FRACTION_DIGITS) return false;
                fraction = fraction * 10 + (c - '0');
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    for (int k = fraction_digits; k < FRACTION_DIGITS; ++k) fraction *= 10;
    value = whole * 100000 + fraction;
    return true;
}

bool equal_nocase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
    return true;
}

// Texts compare without regard to case ("ON", "mix"), numbers by value.
bool same_value(const std::string& shown, const std::string& cell)
{
    if (equal_nocase(shown, cell)) return true;
    long long a, b;
    return decimal_value(shown, a) && decimal_value(cell, b) && a == b;
}

// ---- reading a cell back, column by column

// The candidates a cell may name: the column's values, and -1 (off) where it has a flag.
int lowest_value(const GridColumn& column) { return column.flag ? -1 : column.lo; }

std::string choices(int col, const ChannelRecord& ch)
{
    const GridColumn& column = CH_COLUMNS[col];
    if (column.expects) return column.expects;
    std::string list;
    for (int v = column.lo; v <= column.hi; ++v) {
        std::string t = column_value(col, column_with(col, ch, v));
        if (list.find(t) != std::string::npos) continue;   // two power levels may show alike
        list += (list.empty() ? "" : ", ") + t;
    }
    return "one of " + list;
}

// MHz to 10 Hz, as the frequency entry takes it: up to three whole digits, up to five after the
// point.
bool parse_mhz(const std::string& s, std::int32_t& f)
{
    std::size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
    if (whole.empty() || whole.size() > 3 || fraction.size() > 5) return false;
    for (char c : whole + fraction)
        if (c < '0' || c > '9') return false;
    fraction.resize(5, '0');
    f = static_cast<std::int32_t>((std::stol(whole) * 100000 + std::stol(fraction)) * 10);
    return true;
}

// The column value a cell names: a frequency as typed, or the value whose text on this channel
// the cell holds.
bool cell_value(int col, const ChannelRecord& ch, const std::string& cell, std::int32_t& value, std::string& reason)
{
    const GridColumn& column = CH_COLUMNS[col];
    if (column.frequency) {
        if (parse_mhz(cell, value)) return true;
        reason = "not a frequency in MHz (such as 450.01250)";
        return false;
    }
    for (int v = lowest_value(column); v <= column.hi; ++v) {
        if (!same_value(column_value(col, column_with(col, ch, v)), cell)) continue;
        value = v;
        return true;
    }
    reason = csv_shown(cell) + " is not " + choices(col, ch);
    return false;
}

// What the column's rule refusing a cell means for the technician.
std::string refusal_reason(int col, const ChannelRecord& ch, Refusal refusal, const std::string& cell)
{
    const GridColumn& column = CH_COLUMNS[col];
    switch (refusal) {
    case Refusal::OUT_OF_BAND: {
        std::string refused = column.refused;   // the editor's message, which ends with a point
        refused.pop_back();
        return refused + ": the " + (BAND ? "VHF" : "UHF") + " band is " + mhz_text(FQMIN[BAND]) + " to " +
               mhz_text(FQMAX[BAND]) + " MHz";
    }
    case Refusal::ZEPO_KEEPS_DCS: return "the ZEPO mode keeps the DCS code of this side on";
    case Refusal::NOT_APPLICABLE: return csv_shown(cell) + ": the field does not apply to this channel's modes";
    default: return csv_shown(cell) + " is not " + choices(col, ch);
    }
}

// ---- the rows

struct Header {
    std::vector<int> column_of_field;   // per CSV field: the grid column, or -1 for one without a name
    int field_of_column[GRID_COLUMNS];  // per grid column: the CSV field, or -1
};

bool read_header(const CsvRecord& record, Header& header, CsvProblem& problem)
{
    for (int& f : header.field_of_column) f = -1;
    for (std::size_t k = 0; k < record.fields.size(); ++k) {
        std::string name = trimmed(record.fields[k]);
        int col = -1;
        if (name.empty()) {
            // A spreadsheet writes the empty columns it has seen used; their cells must stay empty.
            header.column_of_field.push_back(-1);
            continue;
        }
        for (int c = 0; c < GRID_COLUMNS; ++c)
            if (equal_nocase(name, CH_COLUMNS[c].key)) col = c;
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

int find_channel(const std::string& cell)
{
    if (cell.empty() || cell.size() > 2) return -1;
    for (char c : cell)
        if (c < '0' || c > '9') return -1;
    int n = std::stoi(cell);
    for (int i = 0; i < NUM_CHANNELS; ++i)
        if (CHDATA[i].chno == n) return i;
    return -1;
}

// The cell as the export writes it: empty for an erased channel and for a field that does not
// apply.
std::string exported_text(int col, const ChannelRecord& ch)
{
    return ch.erased || !column_applies(col, ch) ? std::string() : column_value(col, ch);
}

// Only the cells that differ from what the channel showed are applied, in the editors' way and
// with their side effects; the cells left as they were do not undo those effects.
bool apply_row(const CsvRecord& record, const Header& header, ChannelRecord& ch, int index, CsvProblem& problem)
{
    auto fail = [&](int col, std::string reason) {
        problem = {record.line, CH_COLUMNS[col].key, std::move(reason)};
        return false;
    };
    const ChannelRecord before = ch;
    std::string cells[GRID_COLUMNS];
    bool changed[GRID_COLUMNS] = {};
    bool all_empty = true, any_changed = false;
    for (int col = 1; col < GRID_COLUMNS; ++col) {
        int f = header.field_of_column[col];
        if (f < 0) continue;
        cells[col] = trimmed(record.fields[static_cast<std::size_t>(f)]);
        if (!cells[col].empty()) all_empty = false;
        changed[col] = !same_value(exported_text(col, before), cells[col]);
        if (changed[col]) any_changed = true;
    }
    if (!any_changed) return true;
    if (all_empty) {
        if (index == 0) return fail(0, "channel 1 cannot be erased");
        ch.erased = 1;
        return true;
    }
    ch.erased = 0;

    // What each applied cell set, as the grid then showed it: a later cell must not undo it.
    std::string set_text[GRID_COLUMNS];
    for (int col : import_order()) {
        if (!changed[col] || cells[col].empty()) continue;
        const std::string& cell = cells[col];
        if (!column_applies(col, ch)) return fail(col, refusal_reason(col, ch, Refusal::NOT_APPLICABLE, cell));
        std::string reason;
        std::int32_t value = 0;
        if (!cell_value(col, ch, cell, value, reason)) return fail(col, reason);
        Refusal refusal = column_set(col, ch, value);
        if (refusal != Refusal::NONE) return fail(col, refusal_reason(col, ch, refusal, cell));
        set_text[col] = column_value(col, ch);
    }
    for (int col = 1; col < GRID_COLUMNS; ++col) {
        if (!changed[col]) continue;
        if (cells[col].empty()) {
            if (column_applies(col, ch)) return fail(col, "the cell is empty, but the field applies");
        } else if (column_value(col, ch) != set_text[col]) {
            return fail(col, csv_shown(cells[col]) + " was changed again by another cell of the row (the editors let"
                             " the setting made last win)");
        }
    }
    return true;
}

}  // namespace

std::string csv_export_channels()
{
    std::vector<std::string> fields;
    for (const auto& column : CH_COLUMNS) fields.push_back(column.key);
    std::string out = csv_record(fields);
    for (const auto& ch : CHDATA) {
        for (int col = 0; col < GRID_COLUMNS; ++col)
            fields[static_cast<std::size_t>(col)] =
                col == 0 || (!ch.erased && column_applies(col, ch)) ? column_value(col, ch) : std::string();
        out += csv_record(fields);
    }
    return out;
}

bool csv_import_channels(std::string_view text, CsvProblem& problem)
{
    std::vector<CsvRecord> records;
    if (!csv_parse(text, records, problem)) return false;
    if (records.empty()) {
        problem = {1, "", "no header line: the file is empty"};
        return false;
    }
    Header header;
    if (!read_header(records[0], header, problem)) return false;

    ChannelRecord work[NUM_CHANNELS];
    std::memcpy(work, CHDATA, sizeof work);
    bool seen[NUM_CHANNELS] = {};
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != header.column_of_field.size()) {
            problem = {record.line, "", "the row has " + std::to_string(record.fields.size()) + " cells, the header " +
                                            std::to_string(header.column_of_field.size())};
            return false;
        }
        // A row of empty cells is what a spreadsheet writes for a blank line.
        bool blank = true;
        for (const auto& field : record.fields) blank = blank && trimmed(field).empty();
        if (blank) continue;
        for (std::size_t k = 0; k < record.fields.size(); ++k) {
            if (header.column_of_field[k] >= 0 || trimmed(record.fields[k]).empty()) continue;
            problem = {record.line, "", csv_shown(trimmed(record.fields[k])) + " stands in cell " + std::to_string(k + 1) +
                                            ", whose column has no name in the header"};
            return false;
        }
        std::string number = trimmed(record.fields[static_cast<std::size_t>(header.field_of_column[0])]);
        int index = find_channel(number);
        if (index < 0) {
            problem = {record.line, "chno", csv_shown(number) + " is not the number of a channel (01 to 16)"};
            return false;
        }
        if (seen[index]) {
            problem = {record.line, "chno", "channel " + number + " has a row already"};
            return false;
        }
        seen[index] = true;
        if (!apply_row(record, header, work[index], index, problem)) return false;
    }
    std::memcpy(CHDATA, work, sizeof work);
    return true;
}

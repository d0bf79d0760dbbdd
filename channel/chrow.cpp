// A stated channel row through the editors' rules, and the comparison of what reads back.
#include "channel/chrow.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "channel/csv.h"
#include "radio/chrules.h"
#include "radio/freq.h"
#include "radio/tables.h"

namespace {

// A decimal number in units of 10^-5 (the finest the grid shows, 10 Hz in MHz), for cells a
// spreadsheet may have rewritten ("5" for "5.0", "23" for "023", "450" for "450.00000").
bool decimal_value(const std::string& s, long long& value)
{
    return csv_decimal(s, 5, 9, value);
}

bool equal_nocase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
    return true;
}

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

// MHz to 10 Hz, as the frequency entry takes it: one to three whole digits, up to five after the
// point.
bool parse_mhz(const std::string& s, std::int32_t& f)
{
    const std::size_t whole = std::min(s.find('.'), s.size());
    long long value = 0;
    if (whole == 0 || whole > 3 || !decimal_value(s, value)) return false;
    f = static_cast<std::int32_t>(value * 10);
    return true;
}

int column_of(const char* key)
{
    for (int col = 0; col < GRID_COLUMNS; ++col)
        if (std::string_view(CH_COLUMNS[col].key) == key) return col;
    return -1;
}

// A refusal a mode causes, naming the mode as the table writes it and the setting that lifts it:
// "the channel is in ZEPO rx mode (kt58:zepomode=rx), which keys the receive side with DCS; give
// kt58:zepomode=off to use a tone".
std::string mode_reason(const ChannelRecord& ch, const AppliesWith& with, const std::string& prefix)
{
    const int mode = column_of(with.mode);
    const GridColumn& column = CH_COLUMNS[mode];
    const int value = std::clamp<int>(column_get(mode, ch), column.lo, column.hi);
    const ModeText& text = column.mode_texts[value - column.lo];
    std::string reason = std::string("the channel is ") + text.name + " (" + prefix + column.key + "=" +
                         column_value(mode, ch) + ")";
    if (*text.effect) reason += std::string(", ") + text.effect;
    return reason + "; give " + prefix + column.key + "=" + with.value + " " + with.purpose;
}

// ZEPO keys a side with its DCS code, which no table can switch off.
constexpr AppliesWith DCS_WITHOUT_ZEPO = {"zepomode", "off", "to switch the code off"};

// What a rule refusing a cell means for the technician.
std::string refusal_reason(int col, const ChannelRecord& ch, Refusal refusal, const std::string& cell,
                           const std::string& prefix)
{
    const GridColumn& column = CH_COLUMNS[col];
    switch (refusal) {
    case Refusal::OUT_OF_BAND: {
        std::string refused = column.refused;   // the editor's message, which ends with a point
        refused.pop_back();
        return csv_shown(cell) + ": " + refused + ": the " + band_name(BAND) + " band is " + mhz_text(FQMIN[BAND]) +
               " to " + mhz_text(FQMAX[BAND]) + " MHz";
    }
    case Refusal::ZEPO_KEEPS_DCS: return csv_shown(cell) + ": " + mode_reason(ch, DCS_WITHOUT_ZEPO, prefix);
    case Refusal::NOT_APPLICABLE:
        if (column.applies_with) return csv_shown(cell) + ": " + mode_reason(ch, *column.applies_with, prefix);
        return csv_shown(cell) + ": the field does not apply to this channel's modes";
    default: return csv_shown(cell) + " is not " + choices(col, ch);
    }
}

// The cell `col` through its rule on `ch`; false with the refusal.
bool apply_cell(int col, const std::string& cell, ChannelRecord& ch, const std::string& prefix, RowRefusal& refusal)
{
    auto refuse = [&](std::string reason) {
        refusal = {col, std::move(reason)};
        return false;
    };
    if (!column_applies(col, ch)) return refuse(refusal_reason(col, ch, Refusal::NOT_APPLICABLE, cell, prefix));
    std::string reason;
    std::int32_t value = 0;
    if (!cell_value(col, ch, cell, value, reason)) return refuse(reason);
    const Refusal refused = column_set(col, ch, value);
    if (refused != Refusal::NONE) return refuse(refusal_reason(col, ch, refused, cell, prefix));
    const std::string made = exported_cell(col, ch);
    if (reads_back(col, ch, cell)) return true;
    if (CH_COLUMNS[col].frequency)
        return refuse(csv_shown(cell) + " is not on the channel raster: the editor would make it " + made);
    return refuse(csv_shown(cell) + ": the editor would make it " + (made.empty() ? "empty" : made));
}

}  // namespace

std::string exported_cell(int col, const ChannelRecord& ch)
{
    if (ch.erased || !column_applies(col, ch)) return std::string();
    return CH_COLUMNS[col].csv_text ? CH_COLUMNS[col].csv_text(ch) : column_value(col, ch);
}

bool reads_back(int col, const ChannelRecord& ch, const std::string& cell)
{
    const std::string shown = exported_cell(col, ch);
    if (same_cell(shown, cell)) return true;
    return CH_COLUMNS[col].csv_text && !shown.empty() && same_cell(column_value(col, ch), cell);
}

bool same_cell(const std::string& shown, const std::string& cell)
{
    if (equal_nocase(shown, cell)) return true;
    long long a, b;
    return decimal_value(shown, a) && decimal_value(cell, b) && a == b;
}

bool read_header_columns(const CsvRecord& record, int count, const std::function<const char*(int)>& name_of,
                         bool blank_names, const char* not_a_column, std::vector<int>& column_of_field,
                         CsvProblem& problem)
{
    column_of_field.clear();
    std::vector<bool> named(static_cast<std::size_t>(count), false);
    for (const std::string& field : record.fields) {
        const std::string name = csv_trimmed(field);
        if (name.empty() && blank_names) {
            column_of_field.push_back(-1);
            continue;
        }
        int col = -1;
        for (int c = 0; c < count; ++c)
            if (same_cell(name, name_of(c))) col = c;
        if (col < 0) {
            problem = {record.line, csv_shown(name), std::string("not a column of ") + not_a_column};
            return false;
        }
        if (named[static_cast<std::size_t>(col)]) {
            problem = {record.line, name_of(col), "the column is named twice"};
            return false;
        }
        named[static_cast<std::size_t>(col)] = true;
        column_of_field.push_back(col);
    }
    return true;
}

bool cell_value(int col, const ChannelRecord& ch, const std::string& cell, std::int32_t& value, std::string& reason)
{
    const GridColumn& column = CH_COLUMNS[col];
    if (column.frequency) {
        if (parse_mhz(cell, value)) return true;
        reason = "not a frequency in MHz (such as 450.01250)";
        return false;
    }
    std::vector<std::int32_t> alike;   // the values whose grid text the cell is
    for (int v = column.flag ? -1 : column.lo; v <= column.hi; ++v) {   // -1: the flag off
        const ChannelRecord with = column_with(col, ch, v);
        if (column.csv_text && same_cell(column.csv_text(with), cell)) {
            value = v;
            return true;
        }
        if (same_cell(column_value(col, with), cell)) alike.push_back(v);
    }
    // Of values the grid shows alike, the channel's own stays what it is.
    const auto own = std::find(alike.begin(), alike.end(), column_get(col, ch));
    if (alike.size() == 1 || own != alike.end()) {
        value = alike.size() == 1 ? alike[0] : *own;
        return true;
    }
    if (alike.empty()) {
        reason = csv_shown(cell) + " is not " + choices(col, ch);
        return false;
    }
    reason = csv_shown(cell) + " could be";
    for (std::size_t k = 0; k < alike.size(); ++k) {
        const ChannelRecord with = column_with(col, ch, alike[k]);
        reason += (k ? " or " : " ") + csv_shown(column.csv_text ? column.csv_text(with) : column_value(col, with));
    }
    reason += ": give one of them";
    return false;
}

namespace {
bool apply_full_row(const StatedRow& row, const bool* kept, ChannelRecord& ch, RowRefusal& refusal);
}  // namespace

bool apply_stated_row(const StatedRow& row, int index, ChannelRecord& ch, RowRefusal& refusal)
{
    bool all_empty = true, as_shown = true;
    for (int col = 1; col < GRID_COLUMNS; ++col) {
        if (!row.given[col]) continue;
        if (!row.cell[col].empty()) all_empty = false;
        if (!reads_back(col, ch, row.cell[col])) as_shown = false;
    }
    if (as_shown) return true;
    if (all_empty) {
        if (erase_channel(ch, index) == Refusal::NONE) return true;
        refusal = {0, "channel 1 cannot be erased"};
        return false;
    }

    // A column the table leaves out keeps what the channel shows wherever it still applies: the
    // rules' side effects (a new receive frequency copied into the transmit one) may not change it
    // behind the table's back.
    StatedRow full = row;
    bool kept[GRID_COLUMNS] = {};
    for (int col = 1; col < GRID_COLUMNS; ++col) {
        if (full.given[col]) continue;
        full.given[col] = kept[col] = true;
        full.cell[col] = exported_cell(col, ch);
    }
    if (!apply_full_row(full, kept, ch, refusal)) {
        if (refusal.column > 0 && !row.given[refusal.column])
            refusal.reason += " (the column is left out, so the channel keeps its value)";
        return false;
    }
    return true;
}

namespace {

bool apply_full_row(const StatedRow& row, const bool* kept, ChannelRecord& ch, RowRefusal& refusal)
{
    // A left-out column whose field the row's modes switch off has nothing to keep.
    auto hidden = [&](int col, const ChannelRecord& now) { return kept[col] && !column_applies(col, now); };
    ChannelRecord work = ch;
    work.erased = 0;
    int applied[GRID_COLUMNS - 1];   // the stated cells so far, in the order they were applied
    int count = 0;
    for (int col : import_order()) {
        const std::string& cell = row.cell[col];
        if (!row.given[col] || cell.empty() || hidden(col, work)) continue;
        if (!reads_back(col, work, cell) && !apply_cell(col, cell, work, row.setting_prefix, refusal)) return false;
        // A cell stated before must still read back as stated.
        for (int k = 0; k < count; ++k) {
            const int earlier = applied[k];
            const std::string now = exported_cell(earlier, work);
            if (reads_back(earlier, work, row.cell[earlier]) || hidden(earlier, work)) continue;
            refusal = {earlier, csv_shown(row.cell[earlier]) + " is undone by the " + CH_COLUMNS[col].key + " cell " +
                                    csv_shown(cell) + ": the editor would make it " + (now.empty() ? "empty" : now)};
            return false;
        }
        applied[count++] = col;
    }
    for (int col = 1; col < GRID_COLUMNS; ++col) {
        if (!row.given[col] || !row.cell[col].empty()) continue;
        if (!exported_cell(col, ch).empty() && column_applies(col, work)) {
            refusal = {col, "the cell is empty, but the field applies"};
            return false;
        }
    }
    // The encoder puts right what the image cannot hold (master/slave under ZEPO), so a cell the
    // editor keeps on screen may still not be what the data file and the radio get.
    ChannelRecord stored = work;
    normalise_channel(stored);
    for (int col : import_order()) {
        const std::string& cell = row.cell[col];
        if (!row.given[col] || cell.empty() || hidden(col, stored)) continue;
        const std::string stays = exported_cell(col, stored);
        if (reads_back(col, stored, cell)) continue;
        refusal = {col, csv_shown(cell) + ": the image stores it as " + (stays.empty() ? "empty" : stays) +
                            " with this row's modes"};
        return false;
    }
    ch = work;
    return true;
}

}  // namespace

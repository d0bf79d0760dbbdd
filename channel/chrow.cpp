// A stated channel row through the editors' rules, and the comparison of what reads back.
#include "channel/chrow.h"

#include <algorithm>
#include <cctype>
#include <string_view>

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

// What a rule refusing a cell means for the technician.
std::string refusal_reason(int col, const ChannelRecord& ch, Refusal refusal, const std::string& cell)
{
    const GridColumn& column = CH_COLUMNS[col];
    switch (refusal) {
    case Refusal::OUT_OF_BAND: {
        std::string refused = column.refused;   // the editor's message, which ends with a point
        refused.pop_back();
        return refused + ": the " + band_name(BAND) + " band is " + mhz_text(FQMIN[BAND]) + " to " +
               mhz_text(FQMAX[BAND]) + " MHz";
    }
    case Refusal::ZEPO_KEEPS_DCS: return "the ZEPO mode keeps the DCS code of this side on";
    case Refusal::NOT_APPLICABLE: return csv_shown(cell) + ": the field does not apply to this channel's modes";
    default: return csv_shown(cell) + " is not " + choices(col, ch);
    }
}

// The cell `col` through its rule on `ch`; false with the refusal.
bool apply_cell(int col, const std::string& cell, ChannelRecord& ch, RowRefusal& refusal)
{
    auto refuse = [&](std::string reason) {
        refusal = {col, std::move(reason)};
        return false;
    };
    if (!column_applies(col, ch)) return refuse(refusal_reason(col, ch, Refusal::NOT_APPLICABLE, cell));
    std::string reason;
    std::int32_t value = 0;
    if (!cell_value(col, ch, cell, value, reason)) return refuse(reason);
    const Refusal refused = column_set(col, ch, value);
    if (refused != Refusal::NONE) return refuse(refusal_reason(col, ch, refused, cell));
    const std::string made = exported_cell(col, ch);
    if (same_cell(made, cell)) return true;
    if (CH_COLUMNS[col].frequency)
        return refuse(csv_shown(cell) + " is not on the channel raster: the editor would make it " + made);
    return refuse(csv_shown(cell) + ": the editor would make it " + (made.empty() ? "empty" : made));
}

}  // namespace

std::string exported_cell(int col, const ChannelRecord& ch)
{
    return ch.erased || !column_applies(col, ch) ? std::string() : column_value(col, ch);
}

bool same_cell(const std::string& shown, const std::string& cell)
{
    if (equal_nocase(shown, cell)) return true;
    long long a, b;
    return decimal_value(shown, a) && decimal_value(cell, b) && a == b;
}

bool cell_value(int col, const ChannelRecord& ch, const std::string& cell, std::int32_t& value, std::string& reason)
{
    const GridColumn& column = CH_COLUMNS[col];
    if (column.frequency) {
        if (parse_mhz(cell, value)) return true;
        reason = "not a frequency in MHz (such as 450.01250)";
        return false;
    }
    for (int v = column.flag ? -1 : column.lo; v <= column.hi; ++v) {   // -1: the flag off
        if (!same_cell(column_value(col, column_with(col, ch, v)), cell)) continue;
        value = v;
        return true;
    }
    reason = csv_shown(cell) + " is not " + choices(col, ch);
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
        if (!same_cell(exported_cell(col, ch), row.cell[col])) as_shown = false;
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
        if (!same_cell(exported_cell(col, work), cell) && !apply_cell(col, cell, work, refusal)) return false;
        // A cell stated before must still read back as stated.
        for (int k = 0; k < count; ++k) {
            const int earlier = applied[k];
            const std::string now = exported_cell(earlier, work);
            if (same_cell(now, row.cell[earlier]) || hidden(earlier, work)) continue;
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
        if (same_cell(stays, cell)) continue;
        refusal = {col, csv_shown(cell) + ": the image stores it as " + (stays.empty() ? "empty" : stays) +
                            " with this row's modes"};
        return false;
    }
    ch = work;
    return true;
}

}  // namespace

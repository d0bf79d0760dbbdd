// CHIRP's CSV layout: its columns, the one table of its tone modes, the export, and the import,
// which puts each row's cells into the grid's texts and states them through the grid's rules.
#include "channel/chirpcsv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "channel/chrow.h"
#include "channel/csv.h"
#include "channel/columns.h"
#include "radio/chrules.h"
#include "radio/escape.h"
#include "radio/freq.h"
#include "radio/model.h"
#include "radio/tables.h"

namespace {

// ---- the layout

enum LayoutKey {
    LOCATION, NAME, FREQUENCY, DUPLEX, OFFSET, TONE, RTONEFREQ, CTONEFREQ, DTCSCODE, DTCSPOLARITY, RXDTCSCODE,
    CROSSMODE, MODE, TSTEP, SKIP, POWER, COMMENT, URCALL, RPT1CALL, RPT2CALL, DVCODE, LAYOUT_COLUMNS,
};

struct LayoutColumn {
    const char* name;
    bool required;   // files of older versions leave out trailing columns, never these
};

constexpr LayoutColumn LAYOUT[LAYOUT_COLUMNS] = {
    {"Location", true},   {"Name", false},       {"Frequency", true},    {"Duplex", true},
    {"Offset", true},     {"Tone", false},       {"rToneFreq", false},   {"cToneFreq", false},
    {"DtcsCode", false},  {"DtcsPolarity", false}, {"RxDtcsCode", false}, {"CrossMode", false},
    {"Mode", true},       {"TStep", false},      {"Skip", false},        {"Power", false},
    {"Comment", false},   {"URCALL", false},     {"RPT1CALL", false},    {"RPT2CALL", false},
    {"DVCODE", false},
};

// The grid columns that have a column of the layout; every other one goes into Comment.
constexpr const char* LAYOUT_FIELDS[] = {"chno", "rxf", "txf", "cdec", "ddec", "cenc", "denc", "wide", "txpwrlv"};

// What the export writes into the tone columns a row does not use, as the layout's own tool does.
constexpr const char* UNUSED_TONE = "88.5";
constexpr const char* UNUSED_CODE = "023";
constexpr const char* UNUSED_POLARITY = "NN";
constexpr const char* UNUSED_CROSS = "Tone->Tone";
constexpr const char* PAIR_PREFIX = "kt58:";
// The pair that tells which power level a channel is on where two levels give the same watts.
constexpr const char* LEVEL_KEY = "level";

// The tone modes, both ways: for each pair of Tone and CrossMode cells, the layout column that
// carries the transmit side's tone or code and the one that carries the receive side's (-1: the
// side has none). The export writes the first row that fits the channel, so the modes that use
// one column for both sides come before the crossed form of the same.
struct ToneMode {
    const char* tone;
    const char* cross;   // the CrossMode cell where Tone is "Cross"; nullptr: not read
    int tx, rx;
};

constexpr ToneMode TONE_MODES[] = {
    {"", nullptr, -1, -1},
    {"Tone", nullptr, RTONEFREQ, -1},
    {"TSQL", nullptr, CTONEFREQ, CTONEFREQ},
    {"DTCS", nullptr, DTCSCODE, DTCSCODE},
    {"Cross", "Tone->Tone", RTONEFREQ, CTONEFREQ},
    {"Cross", "Tone->DTCS", RTONEFREQ, RXDTCSCODE},
    {"Cross", "DTCS->Tone", DTCSCODE, CTONEFREQ},
    {"Cross", "DTCS->DTCS", DTCSCODE, RXDTCSCODE},
    {"Cross", "->Tone", -1, CTONEFREQ},
    {"Cross", "->DTCS", -1, RXDTCSCODE},
    {"Cross", "DTCS->", DTCSCODE, -1},
    {"Cross", "Tone->", RTONEFREQ, -1},   // as Tone, which the export writes for it
};

// The reverse squelch modes: the receiver mutes while the tone comes. The radio has none.
constexpr const char* REVERSE_MODES[] = {"TSQL-R", "DTCS-R"};

// The Mode cell and the text of the grid's W/N column.
struct Bandwidth {
    const char* mode;
    const char* wide;
};

constexpr Bandwidth BANDWIDTHS[] = {{"FM", "W"}, {"NFM", "N"}};

// ---- the grid's side of it

int grid_column(const char* key)
{
    for (int col = 0; col < GRID_COLUMNS; ++col)
        if (std::string_view(CH_COLUMNS[col].key) == key) return col;
    return -1;
}

bool in_comment(int col)
{
    if (col == 0) return false;
    return std::none_of(std::begin(LAYOUT_FIELDS), std::end(LAYOUT_FIELDS),
                        [&](const char* key) { return std::string_view(CH_COLUMNS[col].key) == key; });
}

enum class Kind { NONE, CTCSS, DCS };

Kind kind_of(int layout_column)
{
    if (layout_column < 0) return Kind::NONE;
    return layout_column == DTCSCODE || layout_column == RXDTCSCODE ? Kind::DCS : Kind::CTCSS;
}

// One squelch side as two grid columns, the CTCSS tone's and the DCS code's.
struct GridSide {
    int ctcss, dcs;
    int column(Kind kind) const { return kind == Kind::DCS ? dcs : ctcss; }
};

GridSide tx_side() { return {grid_column("cenc"), grid_column("denc")}; }
GridSide rx_side() { return {grid_column("cdec"), grid_column("ddec")}; }

struct SideValue {
    Kind kind = Kind::NONE;
    std::string text;   // the tone or code as the grid shows it
};

// What the side sends or listens for, as the grid shows it; a record with both on (only an image
// brings one) counts as the encoder writes it, by its tone.
SideValue side_value(const ChannelRecord& ch, const GridSide& side)
{
    for (Kind kind : {Kind::CTCSS, Kind::DCS}) {
        const int col = side.column(kind);
        if (column_applies(col, ch) && column_get(col, ch) >= 0) return {kind, column_value(col, ch)};
    }
    return {};
}

// ---- texts

// Hz as MHz with six decimals: 146520000 is "146.520000".
std::string layout_mhz(std::int32_t hz)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld.%06ld", static_cast<long>(hz / 1000000), static_cast<long>(hz % 1000000));
    return text;
}

// MHz with up to six decimals to Hz; false where the text is no such number.
bool layout_hz(const std::string& s, long long& hz)
{
    return std::min(s.find('.'), s.size()) <= 4 && csv_decimal(s, 6, 10, hz);
}

// A tone in Hz or a DCS code: digits, a point in a tone.
bool number_text(const std::string& s, bool point_allowed)
{
    if (s.empty()) return false;
    bool point = false;
    for (char c : s) {
        if (c == '.' && point_allowed && !point) point = true;
        else if (c < '0' || c > '9') return false;
    }
    return true;
}

// The channel step the receive frequency lies on; 10 kHz where both do.
std::string step_text(std::int32_t hz)
{
    std::int32_t step = FQSTEP[0];
    for (std::int32_t s : FQSTEP)
        if (hz % s == 0) {
            step = s;
            break;
        }
    char text[16];
    std::snprintf(text, sizeof text, "%ld.%02ld", static_cast<long>(step / 1000), static_cast<long>(step % 1000 / 10));
    return text;
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : s + ' ') {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

// ---- the export

std::string tone_cells(const ChannelRecord& ch, std::vector<std::string>& fields)
{
    const SideValue tx = side_value(ch, tx_side()), rx = side_value(ch, rx_side());
    for (const ToneMode& mode : TONE_MODES) {
        if (kind_of(mode.tx) != tx.kind || kind_of(mode.rx) != rx.kind) continue;
        if (mode.tx == mode.rx && tx.text != rx.text) continue;
        if (mode.tx >= 0) fields[static_cast<std::size_t>(mode.tx)] = tx.text;
        if (mode.rx >= 0) fields[static_cast<std::size_t>(mode.rx)] = rx.text;
        if (mode.cross) fields[CROSSMODE] = mode.cross;
        return mode.tone;
    }
    return "";   // every pair of kinds has a row
}

std::string comment_pairs(const ChannelRecord& ch)
{
    std::string comment;
    for (int col = 1; col < GRID_COLUMNS; ++col) {
        const std::string text = exported_cell(col, ch);
        if (!in_comment(col) || text.empty()) continue;
        comment += (comment.empty() ? "" : " ") + std::string(PAIR_PREFIX) + CH_COLUMNS[col].key + "=" + text;
    }
    // Power gives the watts, which do not tell apart two levels of the same.
    const int level = txpwr_level(ch);
    if (power_level_shared(level)) comment += (comment.empty() ? "" : " ") + std::string(PAIR_PREFIX) + LEVEL_KEY + "=" + std::to_string(level);
    return comment;
}

std::vector<std::string> export_row(const ChannelRecord& ch)
{
    std::vector<std::string> fields(LAYOUT_COLUMNS);
    fields[LOCATION] = std::to_string(ch.chno);
    fields[FREQUENCY] = layout_mhz(ch.rxf);
    fields[OFFSET] = layout_mhz(std::abs(ch.txf - ch.rxf));
    if (ch.txf != ch.rxf) fields[DUPLEX] = ch.txf > ch.rxf ? "+" : "-";
    fields[RTONEFREQ] = fields[CTONEFREQ] = UNUSED_TONE;
    fields[DTCSCODE] = fields[RXDTCSCODE] = UNUSED_CODE;
    fields[DTCSPOLARITY] = UNUSED_POLARITY;
    fields[CROSSMODE] = UNUSED_CROSS;
    fields[TONE] = tone_cells(ch, fields);
    const std::string wide = column_value(grid_column("wide"), ch);
    for (const Bandwidth& b : BANDWIDTHS)
        if (same_cell(b.wide, wide)) fields[MODE] = b.mode;
    fields[TSTEP] = step_text(ch.rxf);
    fields[POWER] = column_value(grid_column("txpwrlv"), ch) + "W";   // the watts alone, as CHIRP writes them
    fields[COMMENT] = comment_pairs(ch);
    return fields;
}

// ---- the import: the header

struct Header {
    int field[LAYOUT_COLUMNS] = {};   // per layout column: its field in the rows, or -1
    std::size_t size = 0;
};

bool read_header(const CsvRecord& record, Header& header, CsvProblem& problem)
{
    std::fill(std::begin(header.field), std::end(header.field), -1);
    header.size = record.fields.size();
    std::vector<int> column_of_field;
    if (!read_header_columns(record, LAYOUT_COLUMNS, [](int c) { return LAYOUT[c].name; }, false, "the layout",
                             column_of_field, problem))
        return false;
    for (std::size_t k = 0; k < column_of_field.size(); ++k) header.field[column_of_field[k]] = static_cast<int>(k);
    for (int c = 0; c < LAYOUT_COLUMNS; ++c)
        if (LAYOUT[c].required && header.field[c] < 0) {
            problem = {record.line, LAYOUT[c].name, "the header has no such column, and every row needs one"};
            return false;
        }
    return true;
}

// ---- the import: a row

// The grid cells a row states, and for each the layout column it came from and the text a
// message starts with for it (the layout's cell or the comment's pair, quoted, rather than the
// grid's text).
struct Statement {
    StatedRow row;
    int source[GRID_COLUMNS] = {};
    std::string shown[GRID_COLUMNS];
    int level = -1;   // the power level a kt58:level pair names

    void state(int col, std::string cell, int from, std::string quoted)
    {
        row.given[col] = true;
        row.cell[col] = std::move(cell);
        source[col] = from;
        shown[col] = std::move(quoted);
    }
};

// Watts as a Power cell gives them ("50W", "5.0 W", "500mW", "5"), in milliwatts.
bool power_mw(const std::string& power, long long& mw)
{
    std::string number = power;
    int places = 3;   // watts to milliwatts
    auto ends_with = [&](const char* unit) {
        const std::size_t n = std::string_view(unit).size();
        if (number.size() <= n || !same_cell(number.substr(number.size() - n), unit)) return false;
        number = csv_trimmed(number.substr(0, number.size() - n));
        return true;
    };
    if (ends_with("mW")) places = 0;
    else ends_with("W");
    return csv_decimal(number, places, 9, mw);
}

std::string level_watts(int level)
{
    return std::to_string(TXPWR[level] / 10) + "." + std::to_string(TXPWR[level] % 10);
}

// The grid cell that names power level `level` of the channel, as the export tells it apart.
std::string level_cell(const ChannelRecord& ch, int level)
{
    const int col = grid_column("txpwrlv");
    ChannelRecord with = column_with(col, ch, level);
    with.erased = 0;
    return exported_cell(col, with);
}

class RowReader {
public:
    RowReader(const CsvRecord& record, const Header& header, CsvProblem& problem)
        : record_(record), header_(header), problem_(problem)
    {
    }

    // The layout column a cell is read from: a file without RxDtcsCode (CHIRP's older layout)
    // receives with the transmit code, as CHIRP reads it.
    int source(int key) const { return key == RXDTCSCODE && header_.field[key] < 0 ? DTCSCODE : key; }

    // The cell of the layout column, empty where the header or the row has none.
    std::string cell(int key) const
    {
        const int f = header_.field[source(key)];
        if (f < 0 || static_cast<std::size_t>(f) >= record_.fields.size()) return "";
        return csv_trimmed(record_.fields[static_cast<std::size_t>(f)]);
    }

    bool refuse(int key, std::string reason)
    {
        problem_ = {record_.line, key < 0 ? "" : LAYOUT[source(key)].name, std::move(reason)};
        return false;
    }

    // The pairs of Comment, each stated for its grid column. Other words are the technician's
    // own comment and are passed over. False with the first bad pair.
    bool comment(Statement& s)
    {
        for (const std::string& word : words(cell(COMMENT))) {
            if (word.size() < 5 || !same_cell(word.substr(0, 5), PAIR_PREFIX)) continue;
            const std::string pair = word.substr(5);
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0)
                return refuse(COMMENT, csv_shown(word) + " is not a pair kt58:key=value");
            const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
            if (same_cell(LEVEL_KEY, key)) {
                if (s.level >= 0) return refuse(COMMENT, csv_shown(word) + ": level is given twice");
                if (value.size() != 1 || value[0] < '0' || value[0] > '3')
                    return refuse(COMMENT, csv_shown(word) + " is not a power level (0 to 3)");
                s.level = value[0] - '0';
                continue;
            }
            int col = -1;
            for (int c = 1; c < GRID_COLUMNS; ++c)
                if (in_comment(c) && same_cell(CH_COLUMNS[c].key, key)) col = c;
            if (col < 0) return refuse(COMMENT, csv_shown(word) + ": " + comment_keys());
            if (value.empty()) return refuse(COMMENT, csv_shown(word) + " gives no value");
            if (s.row.given[col]) return refuse(COMMENT, csv_shown(word) + ": " + CH_COLUMNS[col].key + " is given twice");
            s.state(col, value, COMMENT, csv_shown(word));
        }
        return true;
    }

    // A frequency cell as the grid's rule takes it. Off the raster is refused here, in the
    // layout's six decimals; outside the band is left to the row's check, which names the band.
    // `shown` quotes the cell, and where the frequency is made from it, says so ("... puts the
    // transmit frequency at 451.601000").
    bool frequency(Statement& s, const ChannelRecord& ch, const char* key, long long hz, int from, const std::string& shown,
                   bool made = false)
    {
        const int col = grid_column(key);
        // Anything past the grid's highest frequency is out of either band as well.
        const auto f = static_cast<std::int32_t>(std::clamp<long long>(hz, 0, FQ_CEILING));
        ChannelRecord scratch = ch;
        if (column_set(col, scratch, f) == Refusal::NONE && column_get(col, scratch) != f)
            return refuse(from, shown + (made ? ", which" : "") +
                                    " is not on the channel raster: the nearest raster point is " +
                                    layout_mhz(column_get(col, scratch)));
        s.state(col, mhz_text(f), from, shown);
        return true;
    }

    // The receive frequency, and the transmit one as Duplex and Offset make it; false with the
    // refusal of a cell that is not one.
    bool read_frequencies(long long& rxf, long long& txf)
    {
        const std::string rx = cell(FREQUENCY), duplex = cell(DUPLEX), offset = cell(OFFSET);
        long long value = 0;
        if (!layout_hz(rx, rxf)) return refuse(FREQUENCY, csv_shown(rx) + " is not a frequency in MHz (such as 146.520000)");
        txf = rxf;
        if (duplex.empty()) return true;
        if (same_cell(duplex, "off")) return refuse(DUPLEX, "\"off\": the radio cannot leave a channel without transmit");
        const bool split = same_cell(duplex, "split");
        if (!split && duplex != "+" && duplex != "-")
            return refuse(DUPLEX, csv_shown(duplex) + " is not one of +, -, split, off or empty");
        if (!layout_hz(offset, value))
            return refuse(OFFSET, csv_shown(offset) + " is not " + (split ? "a frequency" : "an offset") +
                                      " in MHz (such as " + (split ? "146.520000" : "0.600000") + ")");
        txf = split ? value : duplex == "+" ? rxf + value : rxf - value;
        return true;
    }

    // Where the transmit frequency of a row whose frequencies read comes from, and how a message
    // shows it: the Frequency cell (simplex), the Offset cell (split), or the Offset cell with
    // the frequency it makes. True where it is made from the offset.
    bool transmit_source(long long txf, int& from, std::string& shown) const
    {
        from = cell(DUPLEX).empty() ? FREQUENCY : OFFSET;
        shown = csv_shown(cell(from));
        if (from == FREQUENCY || same_cell(cell(DUPLEX), "split")) return false;
        shown += " puts the transmit frequency at " +
                 layout_mhz(static_cast<std::int32_t>(std::clamp<long long>(txf, 0, FQ_CEILING)));
        return true;
    }

    bool frequencies(Statement& s, const ChannelRecord& ch)
    {
        long long rxf = 0, txf = 0;
        if (!read_frequencies(rxf, txf)) return false;
        if (!frequency(s, ch, "rxf", rxf, FREQUENCY, csv_shown(cell(FREQUENCY)))) return false;
        int from = FREQUENCY;
        std::string shown;
        const bool made = transmit_source(txf, from, shown);
        return frequency(s, ch, "txf", txf, from, shown, made);
    }

    bool tones(Statement& s, const ChannelRecord& ch)
    {
        // A table without the Tone column says nothing of the squelch: the channel keeps its own.
        if (header_.field[TONE] < 0) return true;
        // Without the CrossMode column (CHIRP's older layout) a Cross row is Tone->Tone.
        const std::string tone = cell(TONE), cross = header_.field[CROSSMODE] < 0 ? UNUSED_CROSS : cell(CROSSMODE);
        for (const char* reverse : REVERSE_MODES)
            if (same_cell(reverse, tone))
                return refuse(TONE, csv_shown(tone) + ": the radio has no reverse squelch (muted while the tone comes)");
        const ToneMode* mode = nullptr;
        bool tone_known = false;
        for (const ToneMode& m : TONE_MODES) {
            if (!same_cell(m.tone, tone)) continue;
            tone_known = true;
            if (!m.cross || same_cell(m.cross, cross)) mode = &m;
        }
        if (!mode) return tone_known ? refuse(CROSSMODE, csv_shown(cross) + " is not one of " + mode_list(true))
                                     : refuse(TONE, csv_shown(tone) + " is not one of " + mode_list(false));

        // The squelch columns of a side the row's modes leave without them (ZEPO keys the side with
        // its DCS code, MORVA replaces the channel's own codes) are not stated. The modes are
        // applied as the row's statement applies them: only where they do not read back already.
        ChannelRecord modes = ch;
        modes.erased = 0;
        for (int col : import_order()) {
            const std::string& stated = s.row.cell[col];
            std::int32_t value = 0;
            std::string reason;
            if (CH_COLUMNS[col].mode && s.row.given[col] && !reads_back(col, modes, stated) &&
                cell_value(col, modes, stated, value, reason))
                column_set(col, modes, value);
        }
        auto state_side = [&](int from, const GridSide& side) {
            const Kind kind = kind_of(from);
            for (Kind k : {Kind::CTCSS, Kind::DCS}) {
                const int col = side.column(k);
                if (k != kind) {
                    if (column_applies(col, modes)) s.state(col, "off", TONE, csv_shown(tone));
                    continue;
                }
                const std::string value = cell(from);
                if (!number_text(value, kind == Kind::CTCSS))
                    return refuse(from, csv_shown(value) + " is not " +
                                            (kind == Kind::CTCSS ? "a CTCSS tone in Hz (such as 88.5)" : "a DCS code (such as 023)") +
                                            ", which the tone mode " + csv_shown(mode->cross ? mode->cross : mode->tone) +
                                            " takes from this column");
                s.state(col, value, source(from), csv_shown(value));
            }
            return true;
        };
        if (!state_side(mode->tx, tx_side()) || !state_side(mode->rx, rx_side())) return false;
        const std::string polarity = cell(DTCSPOLARITY);
        if ((kind_of(mode->tx) == Kind::DCS || kind_of(mode->rx) == Kind::DCS) && !polarity.empty() &&
            !same_cell(polarity, UNUSED_POLARITY))
            return refuse(DTCSPOLARITY, csv_shown(polarity) + ": the radio sends and receives DCS codes only as they are (NN)");
        return true;
    }

    bool mode(Statement& s)
    {
        const std::string mode = cell(MODE);
        for (const Bandwidth& b : BANDWIDTHS)
            if (same_cell(b.mode, mode)) {
                s.state(grid_column("wide"), b.wide, MODE, csv_shown(mode));
                return true;
            }
        return refuse(MODE, csv_shown(mode) + " is not a mode of the radio: FM (wide) or NFM (narrow)");
    }

    // The level of the Power cell, as CHIRP imports into a radio: the level of those watts, or
    // else the level closest to them (noted, or refused with exact_power). Where two levels give
    // the watts, a kt58:level pair says which, or the channel's own level stays; without either
    // the row is refused. Without a Power cell the channel keeps its level (or takes the pair's).
    bool power(Statement& s, const ChannelRecord& ch, bool exact_power, std::vector<CsvProblem>& notes)
    {
        const int col = grid_column("txpwrlv");
        const std::string power = cell(POWER);
        if (power.empty()) {
            if (s.level >= 0) s.state(col, level_cell(ch, s.level), COMMENT, "\"kt58:level=" + std::to_string(s.level) + "\"");
            return true;
        }
        long long mw = 0;
        if (!power_mw(power, mw)) return refuse(POWER, csv_shown(power) + " is not a power in watts (such as 5.0W)");
        long long best = -1;
        std::vector<int> nearest;
        for (int level = 0; level < 4; ++level) {
            const long long distance = std::llabs(TXPWR[level] * 100LL - mw);
            if (best >= 0 && distance > best) continue;
            if (distance != best) nearest.clear();
            best = distance;
            nearest.push_back(level);
        }
        std::string levels;
        for (int level = 0; level < 4; ++level) levels += (level ? ", " : "") + level_watts(level);
        if (best != 0 && exact_power)
            return refuse(POWER, csv_shown(power) + " is none of the levels " + levels + " W (--exact-power)");
        auto named = [&](int level) { return "level " + std::to_string(level) + " (" + level_watts(level) + " W)"; };
        int level = -1;
        if (s.level >= 0) {
            if (std::find(nearest.begin(), nearest.end(), s.level) == nearest.end())
                return refuse(POWER, csv_shown(power) + " is not the " + named(s.level) + " that kt58:level=" +
                                         std::to_string(s.level) + " names");
            level = s.level;
        } else if (nearest.size() == 1) {
            level = nearest[0];
        } else if (std::find(nearest.begin(), nearest.end(), txpwr_level(ch)) != nearest.end() && !ch.erased) {
            level = txpwr_level(ch);
        } else {
            std::string pairs;
            for (std::size_t k = 0; k < nearest.size(); ++k)
                pairs += (k ? " or " : "") + std::string(PAIR_PREFIX) + LEVEL_KEY + "=" + std::to_string(nearest[k]);
            return refuse(POWER, csv_shown(power) + (best ? " is closest to" : " is") + " the " + level_watts(nearest[0]) +
                                     " W of level " + std::to_string(nearest[0]) + " and level " + std::to_string(nearest[1]) +
                                     " alike; give " + pairs + " in Comment to say which");
        }
        if (best != 0)
            notes.push_back({record_.line, "", "Power " + escaped_bytes(power) + " taken as " + level_watts(level) +
                                                   " W, the closest level"});
        s.state(col, level_cell(ch, level), POWER, csv_shown(power));
        return true;
    }

private:
    static std::string comment_keys()
    {
        std::string keys;
        for (int col = 1; col < GRID_COLUMNS; ++col)
            if (in_comment(col)) keys += (keys.empty() ? "" : ", ") + std::string(CH_COLUMNS[col].key);
        return "the pairs name one of " + keys + ", " + LEVEL_KEY;
    }

    static std::string mode_list(bool cross)
    {
        std::string list;
        for (const ToneMode& m : TONE_MODES) {
            if (cross != (m.cross != nullptr)) continue;
            list += (list.empty() ? "" : ", ") + std::string(cross ? m.cross : *m.tone ? m.tone : "empty");
        }
        return cross ? list : list + ", Cross";
    }

    const CsvRecord& record_;
    const Header& header_;
    CsvProblem& problem_;
};

class ChirpLayout : public TableLayout {
public:
    explicit ChirpLayout(bool exact_power) : exact_power_(exact_power) {}

    bool header(const CsvRecord& record, CsvProblem& problem) override { return read_header(record, header_, problem); }
    const char* number_column() const override { return LAYOUT[LOCATION].name; }
    std::size_t number_field() const override { return static_cast<std::size_t>(header_.field[LOCATION]); }

    int number_cell(const CsvRecord& record, std::string& cell, CsvProblem& problem) override
    {
        if (csv_blank(record)) return 0;
        cell = RowReader(record, header_, problem).cell(LOCATION);
        return 1;
    }

    // The row stated for channel `index`.
    bool row(const CsvRecord& record, int index, ChannelRecord& ch, std::vector<CsvProblem>& notes, CsvProblem& problem) override
    {
        RowReader reader(record, header_, problem);
        for (std::size_t k = header_.size; k < record.fields.size(); ++k) {
            if (csv_trimmed(record.fields[k]).empty()) continue;
            return reader.refuse(-1, csv_shown(csv_trimmed(record.fields[k])) + " stands in cell " + std::to_string(k + 1) +
                                         ", past the columns of the header");
        }
        Statement s;
        s.row.setting_prefix = PAIR_PREFIX;
        CsvProblem comment_problem;
        RowReader comment_reader(record, header_, comment_problem);
        const bool comment_ok = comment_reader.comment(s);   // reported in its turn, after the columns before it
        if (!reader.frequencies(s, ch) || !reader.tones(s, ch) || !reader.mode(s)) return false;
        if (!comment_ok) {
            problem = comment_problem;
            return false;
        }
        std::vector<CsvProblem> taken;
        if (!reader.power(s, ch, exact_power_, taken)) return false;

        RowRefusal refusal;
        if (apply_stated_row(s.row, index, ch, refusal)) {
            notes.insert(notes.end(), taken.begin(), taken.end());
            return true;
        }
        const int col = refusal.column;
        std::string reason = refusal.reason;
        if (col > 0) {
            const std::string stated = csv_shown(s.row.cell[col]);
            if (reason.compare(0, stated.size(), stated) == 0) reason.replace(0, stated.size(), s.shown[col]);
        }
        return reader.refuse(col > 0 ? s.source[col] : LOCATION, reason);
    }

    void frequencies(const CsvRecord& record, std::vector<RowFrequency>& found) override
    {
        CsvProblem problem;
        RowReader reader(record, header_, problem);
        long long rxf = 0, txf = 0;
        if (!reader.read_frequencies(rxf, txf)) return;
        found.push_back({rxf, LAYOUT[FREQUENCY].name, csv_shown(reader.cell(FREQUENCY))});
        if (txf == rxf) return;
        int from = FREQUENCY;
        std::string shown;
        if (reader.transmit_source(txf, from, shown)) shown += ", which";
        found.push_back({txf, LAYOUT[from].name, shown});
    }

private:
    Header header_;
    bool exact_power_;
};

}  // namespace

std::string chirp_export_channels()
{
    std::vector<std::string> header;
    for (const LayoutColumn& c : LAYOUT) header.push_back(c.name);
    std::string out = csv_record(header);
    for (const ChannelRecord& ch : CHDATA)
        if (!ch.erased) out += csv_record(export_row(ch));
    return out;
}

bool chirp_layout(std::string_view text)
{
    CsvRecord header;
    if (!csv_first_record(text, header)) return false;
    return std::any_of(header.fields.begin(), header.fields.end(),
                       [](const std::string& f) { return same_cell(LAYOUT[LOCATION].name, csv_trimmed(f)); });
}

CsvImport chirp_import(std::string_view text, const ChannelTable& current, const ImportOptions& options)
{
    ChirpLayout layout(options.exact_power);
    return import_table(text, current, options, layout);
}

CsvImport table_import(std::string_view text, const ChannelTable& current, const ImportOptions& options)
{
    return chirp_layout(text) ? chirp_import(text, current, options) : csv_import(text, current, options);
}

bool chirp_import_channels(std::string_view text, CsvProblem& problem)
{
    return keep_import(chirp_import(text, std::to_array(CHDATA)), problem);
}

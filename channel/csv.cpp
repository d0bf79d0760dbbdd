// Reading and writing RFC 4180 records.
#include "channel/csv.h"

#include <array>
#include <cstdio>

#include "radio/escape.h"

namespace {

bool needs_quotes(std::string_view value)
{
    // A lone CR or LF is enough to require quotes, since read_plain would end the field there or
    // reject it.
    return value.find_first_of(",\"\r\n") != std::string_view::npos;
}

// A field in quotes: a doubled quote stands for one, line breaks are part of the field.
bool read_quoted(CsvReader::Place& r, std::string_view text, std::string* field)
{
    // The opening line is kept because r.line moves on with line breaks inside the field; an
    // unclosed quote is reported where it began, not at the end of the text.
    const int start = r.line;
    ++r.i;
    for (;;) {
        if (r.i >= text.size()) return r.fail(start, "a quoted field is not closed");
        char c = text[r.i++];
        if (c == '"') {
            // In "a""b" the second quote is followed by another, which is skipped, and one quote
            // is stored; the last quote has no partner and closes the field.
            if (r.i >= text.size() || text[r.i] != '"') break;
            ++r.i;
        } else if (c == '\n') {
            // Line breaks inside the field count too, or the line numbers of later records would
            // be too low.
            ++r.line;
        }
        if (field) *field += c;
    }
    // Only a comma, a line end or the end of the text may follow, so "a"b is refused.
    if (r.i < text.size() && text[r.i] != ',' && !r.at_line_end(text)) return r.fail(r.line, "text after the closing quote of a field");
    return true;
}

// A field without quotes, up to the comma or the line end that follows it. A field of nullptr is
// read over.
bool read_plain(CsvReader::Place& r, std::string_view text, std::string* field)
{
    // The bytes that end a plain field or are wrong in one; a table of them keeps the scan short.
    static const auto stops = [] {
        // Built once, on the first call. It is indexed by unsigned char, as a byte above 127 could
        // otherwise give a negative index.
        std::array<bool, 256> t{};
        for (unsigned char c : {',', '\r', '\n', '"'}) t[c] = true;
        return t;
    }();
    const std::size_t start = r.i;
    for (;; ++r.i) {
        while (r.i < text.size() && !stops[static_cast<unsigned char>(text[r.i])]) ++r.i;
        if (r.i >= text.size() || text[r.i] == ',' || r.at_line_end(text)) break;
        // The quote cannot be the field's first byte here, because next hands such a field to
        // read_quoted.
        if (text[r.i] == '"') return r.fail(r.line, "a quote inside a field that does not start with one");
        return r.fail(r.line, "a carriage return without a line feed");
    }
    if (field) field->append(text.data() + start, r.i - start);
    return true;
}

}  // namespace

bool CsvReader::Place::at_line_end(std::string_view text) const
{
    // False at the end of the text, which callers test separately. A CR as the very last byte is
    // not a line end either.
    return i < text.size() && (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'));
}

void CsvReader::Place::skip_line_end(std::string_view text)
{
    // Call this only at a line end: a CR is taken to have its LF behind it, and both are stepped
    // over.
    i += text[i] == '\r' ? 2 : 1;
    ++line;
}

bool CsvReader::Place::fail(int at, const char* reason)
{
    // The problem stays in the place until next copies it out; returning false lets a reader fail
    // and return in one statement.
    problem = {at, "", reason};
    return false;
}

// Only a view is kept, so the caller's text must outlive the reader.
CsvReader::CsvReader(std::string_view text) : text_(text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") place_.i = 3;
}

int CsvReader::next(CsvRecord& record, CsvProblem& problem, std::size_t fields)
{
    // A reference, so each step moves the reader itself. After -1 it stands inside the malformed
    // record, not at the start of the next one.
    Place& r = place_;
    for (;;) {
        if (r.i >= text_.size()) return 0;
        // Only a line with no bytes at all counts as empty; one holding blanks becomes a record,
        // which csv_blank can recognise.
        if (r.at_line_end(text_)) {   // an empty line
            r.skip_line_end(text_);
            continue;
        }
        if (text_[r.i] != '#') break;
        // A comment line, as CHIRP keeps and writes them.
        while (r.i < text_.size() && !r.at_line_end(text_)) ++r.i;
        if (r.i < text_.size()) r.skip_line_end(text_);
    }
    record.line = r.line;
    // The fields of the record before keep their room: a long table is read without allocating.
    std::size_t count = 0;
    for (;;) {
        // The fields read over to the end of a line without quotes are the rest of the record.
        if (count >= fields) {
            // Without a further LF, find gives npos and min turns that into the end of the text.
            const std::size_t end = std::min(text_.find('\n', r.i), text_.size());
            // A quote in the rest of the line may open a field that contains line breaks, so such
            // a record is read on field by field. With fields at 2, "a,b,c,d" skips "c,d" in one
            // step.
            if (text_.substr(r.i, end - r.i).find('"') == std::string_view::npos) {
                r.i = end;
                if (r.i < text_.size()) r.skip_line_end(text_);
                record.fields.resize(count);
                return 1;
            }
        }
        std::string* field = nullptr;
        if (count < fields) {
            // The list grows before the pointer is taken, so the pointer stays valid while the
            // field is read.
            if (count == record.fields.size()) record.fields.emplace_back();
            field = &record.fields[count++];
            field->clear();
        }
        const bool quoted = r.i < text_.size() && text_[r.i] == '"';
        const bool read = quoted ? read_quoted(r, text_, field) : read_plain(r, text_, field);
        if (!read) {
            problem = r.problem;
            return -1;
        }
        if (r.i < text_.size() && text_[r.i] == ',') {
            ++r.i;
            if (r.i < text_.size()) continue;
            // A comma at the very end: one more empty field.
            if (count < fields && count == record.fields.size()) record.fields.emplace_back();
            // The slot may still hold text from the record before, hence the clear. "a," at the
            // end of the text gives two fields, just as it does before a line end.
            if (count < fields) record.fields[count++].clear();
        }
        if (r.i < text_.size()) r.skip_line_end(text_);
        // Drops what a longer record before left behind: after five fields, a record of three is
        // cut to three.
        record.fields.resize(count);
        return 1;
    }
}

bool csv_parse(std::string_view text, std::vector<CsvRecord>& records, CsvProblem& problem)
{
    records.clear();
    CsvReader reader(text);
    for (CsvRecord record;;) {
        const int got = reader.next(record, problem);
        // On malformed text the records read before the fault remain in the list.
        if (got <= 0) return got == 0;
        records.push_back(record);
    }
}

bool csv_first_record(std::string_view text, CsvRecord& record)
{
    CsvProblem problem;
    // Both an empty text (0) and a malformed one (-1) give false; the problem itself is dropped.
    return CsvReader(text).next(record, problem) > 0;
}

std::string csv_record(const std::vector<std::string>& fields)
{
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k) out += ',';
        const std::string& f = fields[k];
        if (!needs_quotes(f)) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            // Doubling makes 5" pipe come out as "5"" pipe", which read_quoted turns back into the
            // original.
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
    return out;
}

bool csv_blank(const CsvRecord& record)
{
    // A record without fields counts as blank too.
    for (const auto& field : record.fields)
        if (field.find_first_not_of(" \t") != std::string::npos) return false;
    return true;
}

std::string csv_trimmed(std::string_view field)
{
    // In a field of blanks only, a runs up to b and the second loop does not start, so the result
    // is empty.
    std::size_t a = 0, b = field.size();
    while (a < b && (field[a] == ' ' || field[a] == '\t')) ++a;
    while (b > a && (field[b - 1] == ' ' || field[b - 1] == '\t')) --b;
    return std::string(field.substr(a, b - a));
}

bool csv_decimal(std::string_view cell, int places, int max_digits, long long& value)
{
    long long whole = 0, fraction = 0;
    int digits = 0, fraction_digits = 0;
    bool point = false;
    for (char c : cell) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            // Leading zeros count as digits. The limit also guards against overflow: the result
            // stays below ten to the power of max_digits plus places, so a sum of up to 18 fits a
            // long long.
            if (++digits > max_digits) return false;
            if (point) {
                if (++fraction_digits > places) return false;
                fraction = fraction * 10 + (c - '0');
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    // Refuses an empty cell and a lone point, while ".5" and "5." pass.
    if (digits == 0) return false;
    long long scale = 1;
    for (int k = 0; k < places; ++k) scale *= 10;
    // Fills up the missing decimals: 146.52 at 6 places has fraction 52 with two digits, four more
    // steps make it 520000, and 146 * 1000000 is added.
    for (int k = fraction_digits; k < places; ++k) fraction *= 10;
    value = whole * scale + fraction;
    return true;
}

std::string csv_shown(std::string_view value)
{
    constexpr std::size_t LIMIT = 24;
    // The limit counts bytes before escaping: 24 bytes are shown whole, and from 25 on the dots
    // mark the cut.
    return "\"" + escaped_bytes(value.substr(0, LIMIT)) + (value.size() > LIMIT ? "...\"" : "\"");
}

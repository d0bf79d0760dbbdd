// Reading and writing RFC 4180 records.
#include "channel/csv.h"

#include <cstdio>

namespace {

bool needs_quotes(std::string_view value)
{
    return value.find_first_of(",\"\r\n") != std::string_view::npos;
}

// The text being split: where it stands and on which line, and the first problem found.
struct Reader {
    std::string_view text;
    std::size_t i = 0;
    int line = 1;
    CsvProblem problem = {};

    bool done() const { return i >= text.size(); }
    // A line ends with LF or CRLF; a lone CR is no line end.
    bool at_line_end() const
    {
        return i < text.size() && (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'));
    }
    void skip_line_end()
    {
        i += text[i] == '\r' ? 2 : 1;
        ++line;
    }
    bool fail(int at, const char* reason)
    {
        problem = {at, "", reason};
        return false;
    }
};

// A field in quotes: a doubled quote stands for one, line breaks are part of the field.
bool read_quoted(Reader& r, std::string& field)
{
    const int start = r.line;
    ++r.i;
    for (;;) {
        if (r.done()) return r.fail(start, "a quoted field is not closed");
        char c = r.text[r.i++];
        if (c == '"') {
            if (r.done() || r.text[r.i] != '"') break;
            ++r.i;
        } else if (c == '\n') {
            ++r.line;
        }
        field += c;
    }
    if (!r.done() && r.text[r.i] != ',' && !r.at_line_end()) return r.fail(r.line, "text after the closing quote of a field");
    return true;
}

bool read_plain(Reader& r, std::string& field)
{
    while (!r.done() && r.text[r.i] != ',' && !r.at_line_end()) {
        if (r.text[r.i] == '"') return r.fail(r.line, "a quote inside a field that does not start with one");
        if (r.text[r.i] == '\r') return r.fail(r.line, "a carriage return without a line feed");
        field += r.text[r.i++];
    }
    return true;
}

// The fields up to the end of the line (or of the text), and past the line end.
bool read_record(Reader& r, CsvRecord& record)
{
    for (;;) {
        std::string field;
        bool read = !r.done() && r.text[r.i] == '"' ? read_quoted(r, field) : read_plain(r, field);
        if (!read) return false;
        record.fields.push_back(std::move(field));
        if (!r.done() && r.text[r.i] == ',') {
            ++r.i;
            continue;
        }
        if (!r.done()) r.skip_line_end();
        return true;
    }
}

}  // namespace

bool csv_parse(std::string_view text, std::vector<CsvRecord>& records, CsvProblem& problem)
{
    records.clear();
    Reader r{text};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") r.i = 3;
    while (!r.done()) {
        if (r.at_line_end()) {   // an empty line
            r.skip_line_end();
            continue;
        }
        if (r.text[r.i] == '#') {   // a comment line, as CHIRP keeps and writes them
            while (!r.done() && !r.at_line_end()) ++r.i;
            if (!r.done()) r.skip_line_end();
            continue;
        }
        CsvRecord record{r.line, {}};
        if (!read_record(r, record)) {
            problem = r.problem;
            return false;
        }
        records.push_back(std::move(record));
    }
    return true;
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
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
    return out;
}

std::string csv_trimmed(std::string_view field)
{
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
    if (digits == 0) return false;
    long long scale = 1;
    for (int k = 0; k < places; ++k) scale *= 10;
    for (int k = fraction_digits; k < places; ++k) fraction *= 10;
    value = whole * scale + fraction;
    return true;
}

std::string escaped_bytes(std::string_view value)
{
    std::string out;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string csv_shown(std::string_view value)
{
    constexpr std::size_t LIMIT = 24;
    return "\"" + escaped_bytes(value.substr(0, LIMIT)) + (value.size() > LIMIT ? "...\"" : "\"");
}

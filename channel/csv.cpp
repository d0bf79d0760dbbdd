// Reading and writing RFC 4180 records.
#include "channel/csv.h"

#include <cstdio>

namespace {

bool needs_quotes(std::string_view value)
{
    return value.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

bool csv_parse(std::string_view text, std::vector<CsvRecord>& records, CsvProblem& problem)
{
    records.clear();
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    int line = 1;
    while (i < text.size()) {
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            i += text[i] == '\r' ? 2 : 1;   // an empty line
            ++line;
            continue;
        }
        CsvRecord record{line, {}};
        for (;;) {   // one field per pass
            std::string field;
            if (i < text.size() && text[i] == '"') {
                int start = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        problem = {start, "", "a quoted field is not closed"};
                        return false;
                    }
                    char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    field += c;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                    problem = {line, "", "text after the closing quote of a field"};
                    return false;
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n' &&
                       !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                    if (text[i] == '"') {
                        problem = {line, "", "a quote inside a field that does not start with one"};
                        return false;
                    }
                    if (text[i] == '\r') {
                        problem = {line, "", "a carriage return without a line feed"};
                        return false;
                    }
                    field += text[i++];
                }
            }
            record.fields.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < text.size()) {
                i += text[i] == '\r' ? 2 : 1;
                ++line;
            }
            break;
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

// Comma-separated values as RFC 4180 has them: records of fields, fields quoted with '"' when
// they hold a comma, a quote or a line break, a quote inside a quoted field doubled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int line;                          // the text line the record starts on, from 1
    std::vector<std::string> fields;
};

// A fault of CSV text: where it is and what is wrong, in words for the technician.
struct CsvProblem {
    int line = 0;
    std::string column;   // the column's name, or empty when the fault is not in one cell
    std::string reason;
};

// Splits text into records. Lines end with CRLF or LF; a leading UTF-8 byte-order mark (as
// spreadsheets write it), empty lines and comment lines (a '#' where a record would start, as
// CHIRP writes them above the header and between rows) are skipped. False with the problem on
// malformed text.
bool csv_parse(std::string_view text, std::vector<CsvRecord>& records, CsvProblem& problem);

// The records of a text one at a time, as csv_parse splits them.
class CsvReader {
public:
    explicit CsvReader(std::string_view text);
    // The next record into `record`, whose fields' room is reused: 1, 0 at the end of the text,
    // -1 with the problem of malformed text. Only its first `fields` fields are kept; the others
    // are read over (checked, not copied).
    int next(CsvRecord& record, CsvProblem& problem, std::size_t fields = static_cast<std::size_t>(-1));

    // Where the reading stands.
    struct Place {
        std::size_t i = 0;
        int line = 1;
        CsvProblem problem = {};
        bool at_line_end(std::string_view text) const;   // LF or CRLF; a lone CR is no line end
        void skip_line_end(std::string_view text);
        bool fail(int at, const char* reason);
    };
    // Where the next record starts, to read it again from there.
    Place place() const { return place_; }
    void go_back(const Place& place) { place_ = place; }

private:
    std::string_view text_;
    Place place_;
};

// The first record of the text as csv_parse reads it (the header of a table), without reading
// the rest; false when the text has none or it is malformed.
bool csv_first_record(std::string_view text, CsvRecord& record);

// One record, fields quoted where needed, ended by CRLF.
std::string csv_record(const std::vector<std::string>& fields);

// True when every field of the record is blank (what a spreadsheet writes for an empty line).
bool csv_blank(const CsvRecord& record);

// The field without the blanks and tabs around it.
std::string csv_trimmed(std::string_view field);

// A decimal number as a cell holds it ("146.52", "5", "023"), scaled to `places` decimals: 146.52
// at 6 places is 146520000. False for anything else: no digit, a sign, a second point, more than
// `places` decimals, or more than `max_digits` digits in all.
bool csv_decimal(std::string_view cell, int places, int max_digits, long long& value);

// A value from outside as a message may show it: quoted, at most 24 characters, escaped as
// radio/escape has it.
std::string csv_shown(std::string_view value);

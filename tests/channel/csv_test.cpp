// RFC 4180 records: quoting both ways, line ends, and the faults of malformed text.
#include "channel/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

TEST(Csv, ParsesRecordsWithTheirStartLines)
{
    // fields and lines run in parallel, one entry for each expected record.
    struct Case { const char* name; std::string text; std::vector<Fields> fields; std::vector<int> lines; };
    const Case cases[] = {
        {"plain, CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"LF and no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"empty fields and a trailing comma", ",x,\r\n", {{"", "x", ""}}, {1}},
        {"quotes, doubled quotes, commas and a line break inside",
         "\"a,\"\"b\"\"\",\"two\r\nlines\"\r\nnext\r\n", {{"a,\"b\"", "two\r\nlines"}, {"next"}}, {1, 3}},
        {"empty lines skipped but counted", "\r\na\r\n\r\nb\r\n", {{"a"}, {"b"}}, {2, 4}},
        {"a byte-order mark is not part of the first field", "\xEF\xBB\xBFkey\r\n", {{"key"}}, {1}},
        {"nothing at all", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CsvRecord> records;
        CsvProblem problem;
        ASSERT_TRUE(csv_parse(c.text, records, problem)) << problem.reason;
        // Must hold before the loop indexes c.fields. The length of c.lines is not checked, so a
        // new case needs as many lines as it has records.
        ASSERT_EQ(records.size(), c.fields.size());
        for (std::size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(records[k].fields, c.fields[k]);
            EXPECT_EQ(records[k].line, c.lines[k]);
        }
    }
}

TEST(Csv, MalformedTextNamesItsLine)
{
    struct Case { std::string text; int line; const char* reason; };
    const Case cases[] = {
        {"a\r\n\"open,b\r\nstill open", 2, "a quoted field is not closed"},
        {"a\r\n\"x\"y,b\r\n", 2, "text after the closing quote of a field"},
        {"a\r\nb\"c\r\n", 2, "a quote inside a field that does not start with one"},
        {"a\rb\r\n", 1, "a carriage return without a line feed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CsvRecord> records;
        CsvProblem problem;
        EXPECT_FALSE(csv_parse(c.text, records, problem));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.reason, c.reason);
    }
}

TEST(Csv, WrittenRecordsReadBackUnchanged)
{
    const Fields fields = {"plain", "", "comma,inside", "quote \"here\"", "line\r\nbreak", " padded "};
    std::string text = csv_record(fields);
    // Commas, quotes and line breaks cause quoting; the empty and the padded field stay bare.
    EXPECT_EQ(text, "plain,,\"comma,inside\",\"quote \"\"here\"\"\",\"line\r\nbreak\", padded \r\n");
    std::vector<CsvRecord> records;
    CsvProblem problem;
    ASSERT_TRUE(csv_parse(text + text, records, problem));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].fields, fields);
    EXPECT_EQ(records[1].line, 3);
}

TEST(Csv, ShownValuesCannotReachATerminalRaw)
{
    EXPECT_EQ(csv_shown("450.1"), "\"450.1\"");
    // The backslash is escaped too, as \x5C, so a literal backslash in the value cannot be
    // mistaken for the start of an escape.
    EXPECT_EQ(csv_shown("\x1B[2J\\\xC3\xA9"), "\"\\x1B[2J\\x5C\\xC3\\xA9\"");
    // Of 30 characters the first 24 are shown, and the dots stand inside the quotes.
    EXPECT_EQ(csv_shown(std::string(30, 'x')), "\"" + std::string(24, 'x') + "...\"");
}

}  // namespace

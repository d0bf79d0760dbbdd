// Page 2 of the listing: CH DATA 1 and CH DATA 2, sixteen rows each, from the printed form of
// each grid column, and the print command of the channel editor.
#include "channel/cprint.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "channel/columns.h"
#include "platform/charset.h"
#include "platform/printer.h"
#include "radio/model.h"
#include "screen/keys.h"
#include "screen/saved.h"
#include "settings/common.h"

namespace {

// The two tables. CH DATA 2 numbers its rows by position, with the channel number's printed form;
// the headings are blank-filled to the table's heading width.
struct PrintTable {
    // Compared with each column's print.table to decide which columns the table holds.
    int number;
    int heading_width;
};

constexpr PrintTable CH_DATA_1 = {1, 77};
constexpr PrintTable CH_DATA_2 = {2, 76};

// Column 0 goes into both tables whatever its print.table says; another column goes only where the
// numbers match.
bool in_table(int col, const PrintTable& table) { return col == 0 || CH_COLUMNS[col].print.table == table.number; }

// The field's first print column: the dashes of an erased row stand where the fields do.
std::size_t field_start(int col, const PrintTable& table)
{
    // The widths of the erased texts of the table's earlier columns add up to the position, so an
    // erased text has to be as wide as its field and gap together, or headings and rows drift
    // apart. After texts of 4 and 9 characters the next field starts at 13.
    std::size_t start = 0;
    for (int c = 0; c < col; ++c)
        if (in_table(c, table)) start += std::strlen(CH_COLUMNS[c].print.erased);
    return start;
}

void put_title(std::string& line, std::size_t start, const TitleText& title)
{
    if (!*title.text) return;
    const std::size_t at = start + static_cast<std::size_t>(title.shift);
    const std::size_t length = std::strlen(title.text);
    // The line grows only as far as this title needs and is then overwritten in place, so titles
    // put earlier keep their positions. Start 10, shift 2 and a three-letter title fill positions
    // 12 to 14 of a line at least 15 long.
    if (line.size() < at + length) line.resize(at + length, ' ');
    line.replace(at, length, title.text);
}

void print_headings(PrnStream* prn, const PrintTable& table)
{
    std::string lines[2];
    for (int col = 0; col < GRID_COLUMNS; ++col) {
        if (!in_table(col, table)) continue;
        const ColumnPrint& print = CH_COLUMNS[col].print;
        const ColumnTitle& heading = print.heading ? *print.heading : CH_COLUMNS[col].title;
        put_title(lines[0], field_start(col, table), heading.top);
        put_title(lines[1], field_start(col, table), heading.bottom);
    }
    for (std::string& line : lines) {
        // This cuts as well as pads: a title reaching past heading_width loses its tail.
        line.resize(static_cast<std::size_t>(table.heading_width), ' ');
        prn_puts(prn, (line + "\n").c_str());
    }
    prn_puts(prn, "\n");
}

std::string field_text(int col, const ChannelRecord& ch, int row, const PrintTable& table)
{
    const GridColumn& column = CH_COLUMNS[col];
    const ColumnPrint& print = column.print;
    const std::string gap(static_cast<std::size_t>(print.gap), ' ');
    // Row 0 prints as "01" and row 15 as "16"; the channel record is not consulted.
    if (col == 0 && table.number == 2) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", row + 1);
        return number + gap;
    }
    // A column's own print rule takes precedence over the rule the grid uses.
    bool applies = print.applies ? print.applies(ch) : column_applies(col, ch);
    if (!applies) {
        // This text is returned without the gap, so it has to bring its own trailing blanks; the
        // fallback below fills the column's width with the mark and adds the gap.
        if (print.not_applicable) return print.not_applicable;
        return std::string(static_cast<std::size_t>(column.width), NOT_APPLICABLE_MARK) + gap;
    }
    char text[CELL_TEXT] = {};
    if (print.format)
        print.format(ch, text);
    else
        column_text(col, ch, text, print.other);
    return text + gap;
}

void print_table(PrnStream* prn, const PrintTable& table)
{
    // The printer's state is tested before each row, so a failure ends the table early instead of
    // sending the remaining rows.
    for (int row = 0; row < NUM_CHANNELS && !prn_failed(prn); ++row) {
        const ChannelRecord& ch = CHDATA[row];
        std::string line;
        for (int col = 0; col < GRID_COLUMNS; ++col) {
            if (!in_table(col, table)) continue;
            // An erased channel prints the erased text in column 0 too, so in CH DATA 2 its row
            // number is replaced as well.
            line += ch.erased ? std::string(CH_COLUMNS[col].print.erased) : field_text(col, ch, row, table);
        }
        prn_puts(prn, (line + "\n").c_str());
    }
}

}  // namespace

bool printer_ready(std::uint8_t status)
{
    // One fault bit is enough to refuse, and a status of 0 is refused too because the selected bit
    // is missing.
    return (status & (PRN_TIMEOUT | PRN_IO_ERROR | PRN_OUT_OF_PAPER)) == 0 && (status & PRN_SELECTED);
}

int prn_chdata(PrnStream* prn)
{
    prn_puts(prn, "\x1b@\x1bP");   // ESC/P: initialise, then 10 characters per inch
    prn_printf(prn, "---%s", name_for_cp437(EDITNAME).c_str());
    prn_puts(prn, "---------------------------------------------------Page  2\n\n");

    prn_puts(prn, "   CH DATA 1\n\n");
    print_headings(prn, CH_DATA_1);
    print_table(prn, CH_DATA_1);
    prn_puts(prn, "\n---------------------------------------------------------------------------\n\n");

    prn_puts(prn, "   CH DATA 2\n\n");
    print_headings(prn, CH_DATA_2);
    print_table(prn, CH_DATA_2);
    prn_puts(prn, "\x0c\x04");

    // The writes above are not checked one by one; the stream's failure state, read here, decides
    // the result for the whole page.
    return prn_failed(prn) ? -1 : 0;
}

int prn_listing(PrnStream* prn)
{
    if (prn_common(prn) != 0) return -1;
    return prn_chdata(prn);
}

int print_listing(const std::string& target)
{
    PrnStream* prn = prn_open(target);
    if (!prn) return -1;
    int printed = prn_listing(prn);
    // The stream is closed even after a failed listing, and a failed close alone also makes the
    // result -1.
    int closed = prn_close(prn);
    return printed == 0 && closed == 0 ? 0 : -1;
}

void print_out()
{
    dsp_keyhelp(KEYHELP_BLANK);
    if (!check_box("Channel Data will be printed. Is printer ready?", 2)) return;
    const std::string target = prn_target();
    // The status is read only after the question is answered, and the listing starts only if that
    // status is ready; both use the same target.
    if (!printer_ready(prn_status(target)) || print_listing(target) != 0)
        check_box("Oops, Printer not ready! Please try again.", 0);
}

// The sixteen channels in CHIRP's CSV layout (a header that starts "Location,Name,Frequency"),
// both ways. The layout's columns map onto the grid's: Frequency the receive frequency, Duplex and
// Offset the transmit one, the tone columns the CTCSS and DCS decoder and encoder, Mode the
// bandwidth, Power the level; every other grid field travels in Comment as kt58:key=value pairs.
// The way back states each row through the grid's own rules, as the kt58 CSV import does.
#pragma once

#include <string>
#include <string_view>

#include "channel/chcsv.h"

// A header row, then one row per live channel (erased channels are left out).
std::string chirp_export_channels();

// True when the text's header row names a Location column, as this layout's does.
bool chirp_layout(std::string_view text);

// The channels `current` with the rows of the layout applied; reads BAND and the power table,
// changes nothing. A row sets the channel its Location names, through the editors' rules, and
// must then read back as the row gives it (see apply_stated_row); channels without a row and
// fields without a cell or a pair stay as they are. Name, TStep, Skip and the D-STAR columns
// are not read, nor are the tone columns that the row's Tone and CrossMode do not use. Columns
// older releases lack mean what CHIRP makes of them (a Cross row without CrossMode is
// Tone->Tone, the receive code without RxDtcsCode is DtcsCode, a channel without Power keeps its
// level); a Power that is none of the levels takes the closest, noted (options.exact_power:
// refused), and a kt58:level pair tells apart levels of the same watts.
CsvImport chirp_import(std::string_view text, const ChannelTable& current, const ImportOptions& options = {});

// The table in the layout its header shows (chirp_layout), imported with the options.
CsvImport table_import(std::string_view text, const ChannelTable& current, const ImportOptions& options);

// chirp_import on CHDATA, kept only when the whole table is accepted; false with the problem,
// and then CHDATA is as it was.
bool chirp_import_channels(std::string_view text, CsvProblem& problem);

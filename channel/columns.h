// The 26 columns of the channel grid, one row each: where the column stands, the texts it shows,
// when it applies, its help and key help, and the editor the loop hands its keys to.
#pragma once

#include <cstdint>

#include "radio/model.h"
#include "screen/keys.h"

constexpr int GRID_COLUMNS = 26;
constexpr int CELL_TEXT = 16;   // room for any cell's text and its NUL

using ColumnEditor = void (*)(std::uint16_t key);

// The columns of the left half are 0 to LEND, those of the right half RTOP to 25; column 0 is in
// both. A right-half column stands at its grid position minus the scroll of that half.
struct GridColumn {
    const char* key;          // the record field the column shows
    int position;             // grid position: a screen column of the left half, or 74 more
    int width;                // cells; the erased text and every value text are this wide
    const char* erased_text;  // shown on an erased channel, whatever the record holds
    bool (*applies)(const ChannelRecord& ch);         // nullptr: always; otherwise a run of 0xF9
    void (*dspfunc)(const ChannelRecord& ch, char* text);   // the value's text and a NUL
    void (*repair)(ChannelRecord& ch);   // when the value is shown: puts right what only an image brings
    const char* helpkey;      // section of the help file
    ColumnEditor editfunc;    // gets every key the loop does not handle itself
    KeyHelp keyhelp;          // key help while the cursor is on the column
    const KeyHelp* keyhelp_first;   // on channel 1, which cannot be erased: the set without the
                                    // erase line; nullptr: keyhelp
};

// Column c's formatter, help key, key-help set and editor are CH_COLUMNS[c].dspfunc, .helpkey,
// .keyhelp and .editfunc.
extern const GridColumn CH_COLUMNS[GRID_COLUMNS];

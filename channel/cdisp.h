// The channel grid: sixteen channel rows of 26 columns in two halves of the channel frame.
#pragma once

#include <cstdint>

#include "radio/model.h"

constexpr int GRID_COLUMNS = 26;
constexpr int GRID_TOP_ROW = 8;   // channel index i is drawn on screen row 8 + i

// One grid column: where it stands, what an erased channel shows, when the field does not apply
// to the channel (a run of 0xF9), and the text of its value (exactly `width` characters).
struct GridColumn {
    const char* key;          // column key; the help key is "chedit_" + key
    int position;             // grid position: a screen column of the left half, or 74 more
    int width;
    const char* erased_text;
    bool (*not_applicable)(const ChannelRecord& ch);   // nullptr: always applies
    void (*value)(ChannelRecord& ch, char* text);      // may repair the record (txpwrlv)
};

extern const GridColumn CH_COLUMNS[GRID_COLUMNS];

// Screen column of a grid column in the half on screen.
int grid_screen_column(int col);

void dsp_title();
void dsp_chdata(int col, int row, int highlight);
void dsp_chline(int row);
void dsp_chall();
void dsp_chleft();
void dsp_chright();

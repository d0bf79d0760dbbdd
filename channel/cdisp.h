// The channel grid: sixteen channel rows of 26 columns in two halves of the channel frame.
#pragma once

#include <cstdint>

#include "channel/columns.h"
#include "radio/model.h"

constexpr int GRID_TOP_ROW = 8;   // channel index i is drawn on screen row 8 + i

// Screen column of a grid column in the half on screen.
int grid_screen_column(int col);

void dsp_title();
void dsp_chdata(int col, int row, int highlight);
void dsp_chline(int row);
void dsp_chall();
void dsp_chleft();
void dsp_chright();

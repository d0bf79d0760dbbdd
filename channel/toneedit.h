// The choosers of the squelch columns: a CTCSS tone or a DCS code picked by typing its value or
// from a pop-up list, and the nearest-entry rule that places the list's cursor.
#pragma once

#include <cstdint>

// Both return 0 with the chosen index in `result`, 1 when the user cancelled. `key` is the key
// that opened the chooser: a digit (or "." for tones) starts a typed entry at (column, row),
// Enter opens the list on `current`.
int tone_select(const char* help_key, int& result, int column, int row, std::uint16_t key, int current);
int code_select(const char* help_key, int& result, int column, int row, std::uint16_t key, int current);

// 0 when `text` equals an entry of `table` by value (its index in `index`), 1 otherwise with the
// index of the nearest entry. The table is walked in its stored order.
int find_nearest(const char* text, const char* const* table, int& index, int count);

// The list of a chooser in its box: `columns` x `rows` cells of `cell_width`, the box's top-left
// corner at (left, top). 0 with the chosen index in `result`, 1 when cancelled.
int list_select(const char* help_key, int left, int top, int current, int columns, int rows,
                const char* const* table, int count, int cell_width, int& result);

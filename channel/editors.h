// The column editors of the channel grid, each given the key the loop did not handle itself; they
// work on the channel under the cursor (CMDY) and read the column under it (CMDX) from its row of
// CH_COLUMNS. Each collects keys and draws, and hands the value to the column's rule.
#pragma once

#include <cstdint>

void edit_chno(std::uint16_t key);      // erasing and restoring the channel
void edit_freq(std::uint16_t key);      // a typed receive or transmit frequency
void edit_ctcss(std::uint16_t key);     // a side's CTCSS tone, typed or from the list
void edit_dcs(std::uint16_t key);       // a side's DCS code, typed or from the list
void edit_msdcs(std::uint16_t key);     // the master/slave DCS code
void edit_step(std::uint16_t key);      // a value stepped or toggled by SPACE and BS
void edit_sqlofst(std::uint16_t key);   // stepped, or typed in three places
void edit_select(std::uint16_t key);    // a value chosen by SPACE and confirmed with Enter

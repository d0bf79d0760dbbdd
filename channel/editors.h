// The column editors of the channel grid, one per column, each given the key the loop did not
// handle itself; they work on the channel under the cursor (CMDY).
#pragma once

#include <cstdint>

void edit_chno(std::uint16_t key);
void edit_rxf(std::uint16_t key);
void edit_txf(std::uint16_t key);
void edit_cdec(std::uint16_t key);
void edit_ddec(std::uint16_t key);
void edit_cenc(std::uint16_t key);
void edit_denc(std::uint16_t key);
void edit_msdcs(std::uint16_t key);
void edit_zepomode(std::uint16_t key);
void edit_zepoint(std::uint16_t key);
void edit_dcstype(std::uint16_t key);
void edit_ddectype(std::uint16_t key);
void edit_sqlofst(std::uint16_t key);
void edit_encrypt(std::uint16_t key);
void edit_wide(std::uint16_t key);
void edit_mod(std::uint16_t key);
void edit_mblmon(std::uint16_t key);
void edit_txpwrlv(std::uint16_t key);
void edit_trunk(std::uint16_t key);
void edit_cblip(std::uint16_t key);
void edit_mblmic(std::uint16_t key);
void edit_micctrl(std::uint16_t key);
void edit_extctrl(std::uint16_t key);
void edit_pritmr(std::uint16_t key);
void edit_mtone(std::uint16_t key);
void edit_mstslv(std::uint16_t key);

// Change tracking: a snapshot of the file-form image at the last save or load, compared with a
// fresh encoding, so a change counts exactly when it would change the saved file.
#pragma once

// Takes the snapshot into CHGBUFF: the data now counts as saved.
void set_chg_buff();

// 1 when the model's image differs from the snapshot, else 0.
int check_chg_buff();

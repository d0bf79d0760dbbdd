// Backups of radios: every image read from a radio is also kept as a data file, so that no
// radio's own programming is lost to a later write.
#pragma once

#include <cstdint>
#include <string>

// Where backups go: KT58_BACKUP_DIR when set (empty: no backups; a relative one is taken from
// the start-up directory), else
// $XDG_STATE_HOME/kt58/backups, else ~/.local/state/kt58/backups. "" when there is nowhere.
std::string backup_dir();

// The program's state directory, where the backups and the programming log go by default:
// $XDG_STATE_HOME/kt58, else ~/.local/state/kt58; "" when there is nowhere.
std::string state_dir();

// Makes dir and every directory above it that is missing (failures show at the first write),
// each one the owner's alone (0700), as XDG has state directories made: backups hold customers'
// programming.
void make_dirs(const std::string& dir);

// Keeps the radio form of an image (CLONE_RADIO_SIZE bytes, as received, checked or not) as a
// data file named by date, time and the radio's serial number, "20261222-164500-1234567890.ch"
// (a "-2" and so on before the extension when that is taken), creating the directory as needed.
// The path written, or "" when backups are off or the file could not be written: a backup never
// stands in the way of the read.
std::string keep_radio_backup(const std::uint8_t* radio_image);

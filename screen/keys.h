// The two ways of waiting for a key, the key-help lines and the function-key bar; the key codes
// themselves come from the platform.
#pragma once

#include <cstdint>

#include "platform/keycodes.h"

// Three lines shown in the key-help pane; "~" switches between normal and reverse video.
struct KeyHelp {
    const char* line[3];
};

// Eight function-key labels, F1 first, each shown in exactly 8 cells.
struct FuncLabels {
    const char* label[8];
};

extern const KeyHelp KEYHELP_BLANK;
extern const FuncLabels LABELS_CHEDIT;   // the channel editor's bar
extern const FuncLabels LABELS_ENTRY;    // "Help" and "Undo": entries and selections
extern const FuncLabels LABELS_BLANK;
extern const FuncLabels LABELS_HELP;     // the help viewer's bar
extern const FuncLabels LABELS_COMMON;           // common data editor
extern const FuncLabels LABELS_ENVIRO;           // hardware environment, view-only
extern const FuncLabels LABELS_ENVIRO_FACTORY;   // hardware environment with "Read Rom"
extern const FuncLabels LABELS_VERSION;          // version box: only "Ch Edit"
extern const FuncLabels LABELS_TXPOWER;          // TX power levels
extern const FuncLabels LABELS_FILESEL;          // file selector's list
extern const FuncLabels LABELS_PATH;             // file selector's path entry
extern const FuncLabels LABELS_MAKEDIR;          // make-directory box
extern const FuncLabels LABELS_TRANSFER;         // load, save, read and write dialogs

// Character keys are told by the low byte alone, whatever scan code the terminal gave them.
constexpr bool key_is_space(std::uint16_t key) { return (key & 0xFF) == ' '; }
constexpr bool key_is_digit(std::uint16_t key) { return (key & 0xFF) >= '0' && (key & 0xFF) <= '9'; }
constexpr bool key_is_octal(std::uint16_t key) { return (key & 0xFF) >= '0' && (key & 0xFF) <= '7'; }
constexpr bool key_is_point(std::uint16_t key) { return (key & 0xFF) == '.'; }

// Next waiting key or 0; never waits.
std::uint16_t scan_key();

// Drops every key waiting now.
void discard_keys();

// Command wait: drops the keys typed while the editor was busy, then waits for a new one.
std::uint16_t wait_command_key();

// Plain wait: takes keys typed ahead in order.
std::uint16_t wait_plain_key();

void dsp_keyhelp(const KeyHelp& set);
void dsp_funckey(const FuncLabels& labels);

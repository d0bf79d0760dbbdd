// The file selector: one directory's matching entries in a box of 4 x 8 slots, paging through
// them, changing directory, a typed path, make directory and delete; returns the chosen path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FileEntry {
    std::string name;      // the real name, as on disk
    std::uint8_t attr;     // FS_ATTR_* bits; 0 for a notice
    bool notice = false;   // an "--- Oops, ... ---" line, not an entry
};

// 0: a file was chosen and path holds it; 1: cancelled; 8: no memory for the list (nothing shown).
// Mode 0 loads (a path naming a file without wildcard is returned at once), 1 saves.
int file_select(const char* title, std::string& path, int mode);

// The list stage: 0 cancel; 1 list again (P names a directory to change into, or is unchanged);
// 2 a file was picked (P holds its name); 3 P was edited or left with Tab.
int file_list(const char* title, std::string& P, const std::vector<FileEntry>& entries, int count, int mode,
              const std::string* proposed);

// The path entry on the path line; 0 cancel, 3 done (Enter stores the text in P).
int path_edit(std::string& P, std::uint16_t key, const std::string* proposed);

void dsp_fileitem(int slot, const FileEntry* entry, int plain);

// Reads P's directory: every directory but ".", and the files matching P's name and extension.
// Sorted, directories first, then by the bytes of the names; every one of them (the backup directory
// grows by a file per radio read). The result is the listing's failure, if any.
int read_dir(const std::string& P, std::vector<FileEntry>& entries, int& count);

int match_wild(const std::string& name, const std::string& pattern);

void make_dir();
void delete_entry(std::uint8_t attr, const std::string& name);
int input_dirname(const char* help_key, std::string& name, const char* label);
void dsp_path();

// A path in `width` cells: as it is when it fits, else "  /..." and the longest tail that starts
// behind a "/" and fits in `tail` cells.
std::string abbreviate_path(const std::string& path, int width, int tail);

// Data file load and save.
#include "files/disk.h"

#include <string>

#include "files/filesel.h"
#include "files/image_file.h"
#include "radio/change.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "screen/keys.h"
#include "screen/saved.h"

namespace {

const char* const MSG_NOT_FOUND = "File not found. Please check filename.";
const char* const MSG_CORRUPT = "Sorry. file data appears corrupt. Please try again, or load another file.";
const char* const MSG_EXISTS = "File already exists. Overwrite?";
const char* const MSG_PROTECTED = "File or disk is write-protected!";
const char* const MSG_CANNOT_CREATE = "Can't write to that filename. Please enter another.";
const char* const MSG_WRITE_ERROR = "Sorry. Error writing file. Please try again.";

// The selector's box, restored on every way out.
SavedArea* open_dialog()
{
    dsp_funckey(LABELS_TRANSFER);
    return save_text(10, 8, 71, 19);
}

// "*" and the extension of the last name: the selector lists the files of the same kind.
std::string pattern_of(const std::string& path)
{
    const FsPath parts = fs_split(path);
    return "*" + (parts.ext.empty() ? std::string(".") : parts.ext);
}

}  // namespace

bool may_replace_data() { return !check_chg_buff() || check_box("Current data not yet saved. Load new data anyway?", 2); }

int disk_load(int direct)
{
    SavedArea* saved = open_dialog();
    std::string P = EDITNAME;
    int result = 1;
    for (bool first = true;; first = false) {
        if (!(first && direct)) P = pattern_of(P);
        if (file_select("File to Load", P, 0) != 0) break;

        const ImageRead read = read_image_file(P, CLONEBUFF);
        if (read != ImageRead::ok) {
            check_box(read == ImageRead::cannot_open ? MSG_NOT_FOUND : MSG_CORRUPT, 0);
            continue;
        }
        if (!may_replace_data()) break;
        if (decode_clone(CLONEBUFF, 0) != 0) {
            check_box(MSG_CORRUPT, 0);
            continue;
        }
        EDITNAME = fs_base_name(P);
        set_chg_buff();
        result = 0;
        break;
    }
    load_text(saved);
    return result;
}

void disk_save()
{
    SavedArea* saved = open_dialog();
    std::string P = EDITNAME;
    for (;;) {
        if (file_select("File to Save", P, 1) != 0) break;
        if (fs_file_exists(P) && !check_box(MSG_EXISTS, 1)) continue;

        FsStage stage = FsStage::create;
        const FsError error = write_image_file(P, &stage);
        if (error == FsError::ok) {
            EDITNAME = fs_base_name(P);
            set_chg_buff();
            break;
        }
        // Refused for want of permission, also when only putting the new file in place was (the
        // old file may not be replaced, as in a sticky directory): the file is write-protected.
        if (error == FsError::denied)
            check_box(MSG_PROTECTED, 0);
        else
            check_box(stage == FsStage::write ? MSG_WRITE_ERROR : MSG_CANNOT_CREATE, 0);
    }
    load_text(saved);
}

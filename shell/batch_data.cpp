// The commands on data files: reading one into the model, writing the model back atomically, the
// channels as CSV both ways and the hex dump.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "channel/chcsv.h"
#include "channel/cprint.h"
#include "files/image_file.h"
#include "platform/fs.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "shell/batch_call.h"
#include "shell/datadiff.h"

namespace {

// A channel table is a few kilobytes; anything far larger is not one.
constexpr std::size_t TEXT_LIMIT = 1 << 20;

// The file layer opens no device or pipe as a file: reading one may act on the device.
const char* const NOT_PLAIN = "not a plain file (devices and pipes are not read)";
const char* const CORRUPT = "the data is corrupt (a checksum or the header is wrong)";

// The file layer does not open a directory as a file and answers "not found", as the PC did;
// a technician who named one is told what it is.
bool is_directory(const std::string& path)
{
    std::vector<FsEntry> entries;
    return fs_list_dir(path, entries) == FsError::ok;
}

std::string open_reason(const std::string& path, FsError error)
{
    switch (error) {
    case FsError::not_found: return is_directory(path) ? "a directory, not a data file" : "no such file";
    case FsError::denied: return "permission denied";
    default: return "cannot be read";
    }
}

std::string write_reason(const std::string& path, FsError error)
{
    switch (error) {
    case FsError::not_found: return "no such directory";
    case FsError::denied: return "permission denied: the file or the directory is write-protected";
    default: break;
    }
    // A directory or a device stands where the file would go: it is never replaced.
    if (is_directory(path)) return "a directory: give the name of a file in it";
    if (fs_file_exists(path) && FsReadFile(path).length() < 0) return "not a plain file (devices and pipes are not written)";
    return "cannot be written";
}

}  // namespace

bool batch_read_image(const BatchCall& call, const std::string& path, std::uint8_t* image)
{
    FsReadFile file(path);
    if (file.error() != FsError::ok) return batch_refuse(call, path, open_reason(path, file.error()));
    if (file.length() < 0) return batch_refuse(call, path, NOT_PLAIN);
    if (file.length() != CLONE_SIZE)
        return batch_refuse(call, path, "not a data file: a data file is exactly 402 bytes, this one has " +
                                           std::to_string(file.length()));
    if (file.read(image, CLONE_SIZE) != CLONE_SIZE) return batch_refuse(call, path, "cannot be read");
    return true;
}

bool batch_load(const BatchCall& call, const std::string& path, bool keep_mode)
{
    if (!batch_read_image(call, path, CLONEBUFF)) return false;
    if (decode_clone(CLONEBUFF, 0)) return batch_refuse(call, path, CORRUPT);
    EDITNAME = fs_base_name(path);   // as a load in the editor names it (the listing shows it)
    if (keep_mode && !call.mode_given) {
        DEALER = CLONEBUFF[HDR_MODE] == MODE_DEALER || CLONEBUFF[HDR_MODE] == MODE_FACTORY;
        FACTORY = CLONEBUFF[HDR_MODE] == MODE_FACTORY;
    }
    return true;
}

bool batch_save(const BatchCall& call, const std::string& path)
{
    FsError error = write_image_file(path);
    return error == FsError::ok || batch_refuse(call, path, write_reason(path, error));
}

bool batch_read_text(const BatchCall& call, const std::string& path, std::string& text)
{
    FsReadFile file(path);
    if (file.error() != FsError::ok) return batch_refuse(call, path, open_reason(path, file.error()));
    if (file.length() < 0) return batch_refuse(call, path, NOT_PLAIN);
    text.clear();
    char chunk[4096];
    for (;;) {
        long n = file.read(chunk, sizeof chunk);
        if (n < 0) return batch_refuse(call, path, "cannot be read");
        if (n == 0) return true;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > TEXT_LIMIT) return batch_refuse(call, path, "too large for a table of sixteen channels");
    }
}

bool batch_write_out(const BatchCall& call, const std::string& text)
{
    errno = 0;
    bool written = std::fwrite(text.data(), 1, text.size(), call.out) == text.size() && std::fflush(call.out) == 0;
    if (written) return true;
    int error = errno;
    return batch_refuse(call, "standard output", error ? std::string("write error: ") + std::strerror(error) : "write error");
}

int run_export_csv(const BatchCall& call)
{
    if (!batch_load(call, call.operands[0], false)) return 1;
    return batch_write_out(call, csv_export_channels()) ? 0 : 1;
}

int run_import_csv(const BatchCall& call)
{
    const std::string& csv = call.operands[0];
    const std::string& file = call.operands[1];
    std::string text;
    if (!batch_load(call, file, true) || !batch_read_text(call, csv, text)) return 1;
    CsvProblem problem;
    if (!csv_import_channels(text, problem)) {
        std::string where = "line " + std::to_string(problem.line);
        if (!problem.column.empty()) where += ", column " + problem.column;
        return batch_fail(call, csv, where + ": " + problem.reason);
    }
    return batch_save(call, file) ? 0 : 1;
}

int run_diff(const BatchCall& call)
{
    // Trouble is 2 here: 1 means the files differ.
    std::uint8_t images[2][CLONE_SIZE];
    for (int k = 0; k < 2; ++k) {
        if (!batch_read_image(call, call.operands[k], images[k])) return 2;
        reset_model();
        if (decode_clone(images[k], 0)) {
            batch_fail(call, call.operands[k], CORRUPT);
            return 2;
        }
    }
    if (std::memcmp(images[0], images[1], CLONE_SIZE) == 0) return 0;
    const std::vector<DataChange> changes =
        call.plan ? plan_changes(images[0], images[1]) : image_changes(images[0], images[1], 0);
    if (changes.empty()) return 0;
    std::string text;
    for (const auto& c : changes) text += c.name + ": " + c.before + " -> " + c.after + "\n";
    return batch_write_out(call, text) ? 1 : 2;
}

int run_print(const BatchCall& call)
{
    if (!batch_load(call, call.operands[0], false)) return 1;
    proc_ignore_sigpipe();   // a printer command that ends early is a failed print
    if (call.output.empty()) {
        const std::string target = prn_target();
        if (!printer_ready(prn_status(target))) return batch_fail(call, target, "the printer is not ready");
        if (print_listing(target) != 0) return batch_fail(call, target, "the printer failed while printing");
        return 0;
    }
    // A file gets the whole listing or, on any failure, stays as it was.
    std::string listing;
    PrnStream* prn = prn_open_memory(listing);
    prn_listing(prn);
    prn_close(prn);
    FsError error = fs_write_atomic(call.output, listing.data(), listing.size());
    return error == FsError::ok ? 0 : batch_fail(call, call.output, write_reason(call.output, error));
}

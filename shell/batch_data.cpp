// The commands on data files: reading one into the model, writing the model back atomically, the
// channels as CSV both ways and the hex dump.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "channel/chcsv.h"
#include "channel/csv.h"
#include "channel/chirpcsv.h"
#include "channel/cprint.h"
#include "files/image_file.h"
#include "platform/fs.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "shell/batch_call.h"
#include "shell/datadiff.h"

namespace {

// A channel table is a few kilobytes, a published list of repeaters some hundred; anything far
// larger is not a table.
constexpr std::size_t TEXT_LIMIT = 16 << 20;
const char* const TOO_LARGE = "too large for a channel table (more than 16 MiB)";
// A refused import lists this many of the rows it cannot take, then how many more.
constexpr std::size_t PROBLEMS_LISTED = 50;

const char* const CORRUPT = "the data is corrupt (a checksum or the header is wrong)";

// What stands where a data file is to be written, as far as it shows before writing: "" for
// nothing. A directory or a device is never replaced.
std::string place_fault(const std::string& path)
{
    if (fs_is_directory(path)) return "a directory: give the name of a file in it";
    if (fs_file_exists(path) && FsReadFile(path).length() < 0) return "not a plain file (devices and pipes are not written)";
    const std::string dir = fs_split(path).dir;
    if (!dir.empty() && !fs_is_directory(dir)) return "no such directory";
    return "";
}

std::string write_reason(const std::string& path, FsError error)
{
    switch (error) {
    case FsError::not_found: return "no such directory";
    case FsError::denied: return "permission denied: the file or the directory is write-protected";
    default: break;
    }
    std::string place = place_fault(path);
    if (!place.empty()) return place;
    // Anything else in the system's words: a full disk, a quota, a failing disk.
    return std::string("cannot be written: ") + std::strerror(fs_last_write_errno());
}

// Standard input up to limit + 1 bytes, so that the caller sees that it went on.
bool read_standard_input(const BatchCall& call, std::string& text, std::size_t limit)
{
    text.clear();
    char chunk[4096];
    errno = 0;
    while (text.size() <= limit) {
        std::size_t n = std::fread(chunk, 1, std::min(sizeof chunk, limit + 1 - text.size()), call.in);
        text.append(chunk, n);
        if (n == 0) break;
    }
    return !std::ferror(call.in) || batch_refuse(call, input_name("-"), file_read_reason(errno));
}

}  // namespace

bool is_standard_stream(const std::string& name) { return name == "-"; }

std::string input_name(const std::string& path) { return is_standard_stream(path) ? "standard input" : path; }

std::string output_name(const std::string& path) { return is_standard_stream(path) ? "standard output" : path; }

bool batch_distinct(const BatchCall& call, const std::vector<std::string>& inputs, const std::string& output)
{
    auto identity = [&](const std::string& name, std::FILE* stream, FsFileId& id) {
        return is_standard_stream(name) ? fs_stream_file_id(stream, id) : fs_file_id(name, id);
    };
    FsFileId written;
    if (!identity(output, call.out, written)) return true;   // nothing there yet, or no plain file
    for (const auto& input : inputs) {
        FsFileId read;
        if (!identity(input, call.in, read) || !(read == written)) continue;
        // Written first, the input would be gone before it is read (or be read half written).
        if (is_standard_stream(output)) return batch_refuse(call, output_name(output), "is also the input " + escaped_bytes(input_name(input)));
        return batch_refuse(call, output, "is also the input");
    }
    return true;
}

bool batch_binary_output(const BatchCall& call, const std::string& output)
{
    if (!is_standard_stream(output) || !proc_stream_is_terminal(call.out)) return true;
    return batch_refuse(call, output_name(output), "is a terminal, and a data file is binary");
}

bool batch_output_place(const BatchCall& call, const std::string& output)
{
    if (is_standard_stream(output)) return true;
    const std::string fault = place_fault(output);
    return fault.empty() || batch_refuse(call, output, fault);
}

bool batch_read_image(const BatchCall& call, const std::string& path, std::uint8_t* image)
{
    if (is_standard_stream(path)) {
        std::string bytes;
        if (!read_standard_input(call, bytes, CLONE_SIZE)) return false;
        if (bytes.size() != CLONE_SIZE)
            return batch_refuse(call, input_name(path), IMAGE_WRONG_SIZE + (bytes.size() > CLONE_SIZE ? "more" : std::to_string(bytes.size())));
        std::memcpy(image, bytes.data(), CLONE_SIZE);
        return true;
    }
    const std::string fault = image_file_fault(path, image);
    return fault.empty() || batch_refuse(call, path, fault);
}

bool batch_load(const BatchCall& call, const std::string& path, bool keep_mode)
{
    if (!batch_read_image(call, path, CLONEBUFF)) return false;
    if (decode_clone(CLONEBUFF, 0)) return batch_refuse(call, input_name(path), CORRUPT);
    // As a load in the editor names it (the listing shows it).
    EDITNAME = is_standard_stream(path) ? DEFAULT_NAME : fs_base_name(path);
    if (keep_mode && !call.mode_given) {
        DEALER = CLONEBUFF[HDR_MODE] == MODE_DEALER || CLONEBUFF[HDR_MODE] == MODE_FACTORY;
        FACTORY = CLONEBUFF[HDR_MODE] == MODE_FACTORY;
    }
    return true;
}

bool batch_save(const BatchCall& call, const std::string& path)
{
    encode_clone(CLONEBUFF, 0);
    return batch_save_image(call, path, CLONEBUFF, false);
}

bool batch_save_image(const BatchCall& call, const std::string& path, const std::uint8_t* image, bool new_file)
{
    if (is_standard_stream(path)) return batch_write_out(call, std::string(reinterpret_cast<const char*>(image), CLONE_SIZE));
    // A file that holds these bytes already keeps its inode and time: a backup, make or rsync
    // sees no change where there is none.
    std::uint8_t old[CLONE_SIZE];
    if (!new_file && read_image_file(path, old) == ImageRead::ok && std::memcmp(old, image, CLONE_SIZE) == 0) return true;
    FsError error = new_file ? fs_write_new(path, image, CLONE_SIZE) : fs_write_atomic(path, image, CLONE_SIZE);
    return error == FsError::ok || batch_refuse(call, path, write_reason(path, error));
}

bool batch_read_text(const BatchCall& call, const std::string& path, std::string& text)
{
    if (is_standard_stream(path)) {
        if (!read_standard_input(call, text, TEXT_LIMIT)) return false;
        return text.size() <= TEXT_LIMIT || batch_refuse(call, input_name(path), TOO_LARGE);
    }
    FsReadFile file(path);
    if (file.error() != FsError::ok) return batch_refuse(call, path, file_open_reason(path, file.error(), false));
    if (file.length() < 0) return batch_refuse(call, path, FILE_NOT_PLAIN);
    text.clear();
    // In pieces of 64 KiB into room made at once: a published list of repeaters is a megabyte.
    static char piece[1 << 16];
    text.reserve(static_cast<std::size_t>(std::min<long long>(file.length(), TEXT_LIMIT)) + 1);
    for (;;) {
        long n = file.read(piece, sizeof piece);
        if (n < 0) return batch_refuse(call, path, file_read_reason(fs_last_read_errno()));
        if (n == 0) return true;
        text.append(piece, static_cast<std::size_t>(n));
        if (text.size() > TEXT_LIMIT) return batch_refuse(call, path, TOO_LARGE);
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
    const std::string& file = call.operands[0];
    if (!batch_distinct(call, {file}, "-") || !batch_load(call, file, false)) return 1;
    return batch_write_out(call, call.format == "chirp" ? chirp_export_channels() : csv_export_channels()) ? 0 : 1;
}

namespace {

// Every row a refused import cannot take, one line each, the first PROBLEMS_LISTED of them.
int import_refused(const BatchCall& call, const std::string& csv, const std::vector<CsvProblem>& problems)
{
    for (std::size_t k = 0; k < problems.size() && k < PROBLEMS_LISTED; ++k) {
        const CsvProblem& p = problems[k];
        std::string where = p.line > 0 ? "line " + std::to_string(p.line) : "";
        if (!p.column.empty()) where += (where.empty() ? "column " : ", column ") + p.column;
        batch_fail(call, input_name(csv), where.empty() ? p.reason : where + ": " + p.reason);
    }
    if (problems.size() > PROBLEMS_LISTED)
        batch_fail(call, input_name(csv), "and " + std::to_string(problems.size() - PROBLEMS_LISTED) + " more");
    return 1;
}

}  // namespace

int run_import_csv(const BatchCall& call)
{
    const std::string& csv = call.operands[0];
    const std::string& file = call.operands[1];   // read and written: "-" is standard input, then output
    // "-" read from a file and appended to the same file would leave it two images long.
    std::vector<std::string> inputs{csv};
    if (is_standard_stream(file)) inputs.push_back(file);
    if (!batch_distinct(call, inputs, file) || !batch_binary_output(call, file)) return 1;
    // A data file that is not there yet is made new, from the editor's defaults.
    const bool new_plan = !is_standard_stream(file) && !fs_name_taken(file);
    std::uint8_t file_image[CLONE_SIZE] = {}, loaded[CLONE_SIZE] = {};
    if (new_plan) {
        if (!batch_output_place(call, file)) return 1;
        // The editor's defaults, with the options of the command line (the mode byte).
        const auto dealer = DEALER, factory = FACTORY, port = COM_PORT;
        reset_model();
        DEALER = dealer, FACTORY = factory, COM_PORT = port;
    } else {
        if (!batch_load(call, file, true)) return 1;
        if (call.band >= 0 && call.band != BAND)
            return batch_fail(call, file, std::string("a ") + band_name(BAND) + " data file: --band names the band of a new one only");
        // The file as the load encodes it, on a copy: the encoder puts channels right as it goes.
        std::memcpy(file_image, CLONEBUFF, CLONE_SIZE);
        const ChannelTable channels = std::to_array(CHDATA);
        encode_clone(loaded, 0);
        std::copy(channels.begin(), channels.end(), CHDATA);
        // Options that give another mode change the file's mode byte.
        if (call.mode_given) loaded[HDR_MODE] = file_image[HDR_MODE];
    }
    std::string text;
    if (!batch_read_text(call, csv, text)) return 1;
    // A pipe gives no length to check: a table that stops inside a row came from a writer that
    // stopped, and its last cell may be cut short ("451.12" of "451.125").
    if (is_standard_stream(csv) && !text.empty() && text.back() != '\n')
        return batch_fail(call, input_name(csv), "line " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1) +
                                                     ": cut off inside the row (no line end after it)");
    ImportOptions options;
    options.locations = call.locations;
    options.exact_power = call.exact_power;
    options.new_plan = new_plan;
    options.band = call.band;
    const CsvImport result = table_import(text, std::to_array(CHDATA), options);
    if (!result.ok) return import_refused(call, csv, result.problems);
    std::copy(result.channels.begin(), result.channels.end(), CHDATA);
    std::uint8_t image[CLONE_SIZE];
    encode_clone(image, 0);
    if (!new_plan) keep_file_bytes(file_image, loaded, image);
    if (!batch_save_image(call, file, image, new_plan)) return 1;
    for (const CsvProblem& note : result.notes) batch_fail(call, input_name(csv), "line " + std::to_string(note.line) + ": " + note.reason);
    return 0;
}

int run_diff(const BatchCall& call)
{
    // Trouble is 2 here: 1 means the files differ.
    if (!batch_distinct(call, call.operands, "-")) return 2;
    std::uint8_t images[2][CLONE_SIZE];
    for (int k = 0; k < 2; ++k) {
        if (!batch_read_image(call, call.operands[k], images[k])) return 2;
        reset_model();
        if (decode_clone(images[k], 0)) {
            batch_fail(call, input_name(call.operands[k]), CORRUPT);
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
    const std::string& file = call.operands[0];
    // A printer that is a plain file is written too: appended to, as paper is.
    if (!batch_distinct(call, {file}, call.output.empty() ? prn_target() : call.output) || !batch_load(call, file, false))
        return 1;
    if (call.output.empty()) {
        proc_ignore_sigpipe();   // a printer command that ends early is a failed print
        const std::string target = prn_target();
        if (!printer_ready(prn_status(target))) return batch_fail(call, target, "the printer is not ready");
        if (print_listing(target) != 0) return batch_fail(call, target, "the printer failed while printing");
        return 0;
    }
    std::string listing;
    PrnStream* prn = prn_open_memory(listing);
    prn_listing(prn);
    prn_close(prn);
    if (is_standard_stream(call.output)) return batch_write_out(call, listing) ? 0 : 1;
    // A file gets the whole listing or, on any failure, stays as it was.
    FsError error = fs_write_atomic(call.output, listing.data(), listing.size());
    return error == FsError::ok ? 0 : batch_fail(call, call.output, write_reason(call.output, error));
}

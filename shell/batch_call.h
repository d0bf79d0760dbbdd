// What a command of the batch table is given: its operands, its flags and the three streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct BatchCall {
    std::vector<std::string> operands;
    std::string output;   // --output OUT, or empty
    bool verify = false;  // --verify
    bool plan = false;    // --plan
    std::string format;   // --format=NAME: "kt58" (or empty) or "chirp"
    std::vector<std::string> ports;   // every --port DEVICE, in order
    std::vector<long> locations;      // --locations LIST: the rows to take, in order
    bool exact_power = false;         // --exact-power
    int band = -1;                    // --band uhf (0) or vhf (1)
    bool mode_given = false;   // /P or /F on the command line
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// "-" as a file operand: standard input where the file is read, standard output where it is
// written, and both for an operand that is read and written.
bool is_standard_stream(const std::string& name);
// The file as messages name it: "standard input" or "standard output" for "-".
std::string input_name(const std::string& path);
std::string output_name(const std::string& path);

// "kt58: FILE: reason" on err; the result is the failure status 1.
int batch_fail(const BatchCall& call, const std::string& file, const std::string& reason);
// The same for the steps that answer true or false: false.
bool batch_refuse(const BatchCall& call, const std::string& file, const std::string& reason);

// Before anything is read: false, with "kt58: OUT: is also the input", when the output (a file,
// or "-") is one of the inputs (files or "-") under another name, a link or the same one.
bool batch_distinct(const BatchCall& call, const std::vector<std::string>& inputs, const std::string& output);
// Before anything is read: false when a data file is to go to standard output and that is a
// terminal (402 binary bytes would only garble it).
bool batch_binary_output(const BatchCall& call, const std::string& output);
// Before the radio is read: false when a data file cannot go where output names (a directory, a
// device, a directory that does not exist), with the reason the save would give.
bool batch_output_place(const BatchCall& call, const std::string& output);

// Data files. Each reports its own failure on err and returns false.
// The 402 bytes of a data file, not yet checked.
bool batch_read_image(const BatchCall& call, const std::string& path, std::uint8_t* image);
// Reads a data file into the model. With keep_mode and without /P or /F, the file's mode byte
// sets DEALER and FACTORY, so that the file written back, or its dump, keeps it.
bool batch_load(const BatchCall& call, const std::string& path, bool keep_mode);
// Writes the model as a data file, replacing `path` in one step; a file that holds these bytes
// already is left untouched.
bool batch_save(const BatchCall& call, const std::string& path);
// Writes the file form `image` to `path` as batch_save does; new_file: `path` must not exist yet,
// and a file made there meanwhile is not replaced.
bool batch_save_image(const BatchCall& call, const std::string& path, const std::uint8_t* image, bool new_file);
// The whole of a small text file.
bool batch_read_text(const BatchCall& call, const std::string& path, std::string& text);
// Text to out, flushed.
bool batch_write_out(const BatchCall& call, const std::string& text);

// The radio link of COM_PORT, for the radio commands.
// The radio stores a write before it answers again: F6 holds the port as long before its box
// closes, so that nothing meets the radio while it stores.
constexpr int RADIO_STORE_PAUSE_MS = 2000;
// The port as the messages name it: "/dev/ttyS0 (COM1)".
std::string batch_port_name();
// Why an exchange failed: the port that cannot be opened and why, or the link message.
// The line under a link failure that points to the port check: "try: kt58 --check-link".
std::string batch_link_hint();
std::string batch_link_reason();
// What is wrong with an answer of the radio (image_fault's words), as the radio commands say it.
std::string batch_corrupt_answer(const char* fault);
// The radio's answer to a read after a write against what was sent (radio forms): "" when it
// holds what was sent, else the reason.
std::string batch_verify_reason(const std::uint8_t* sent, const std::uint8_t* answer);

int run_hexdump(const BatchCall& call);
int run_export_csv(const BatchCall& call);
int run_import_csv(const BatchCall& call);
int run_diff(const BatchCall& call);
int run_print(const BatchCall& call);
int run_read_radio(const BatchCall& call);
int run_write_radio(const BatchCall& call);
int run_program_radio(const BatchCall& call);
int run_check_link(const BatchCall& call);

// The progress line of the radio exchanges on standard error, shown only when it is a terminal:
// "Reading 176 of 353 bytes", counted by radio_progress_show (a LinkProgress), ended by a line
// feed before any message.
void radio_progress_start(const char* what);
void radio_progress_show(int done);
void radio_progress_end();

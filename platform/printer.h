// The PC's printer, PRN: whatever KT58_PRN names (a parallel or USB printer device, a plain file
// that collects listings, or "|command" that takes the listing on its standard input, such as
// "|lp -d NAME -o raw" for a CUPS queue), its status byte with the PC meanings, and the device
// opened as a DOS text stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Status byte bits as the PC printer services report them.
constexpr std::uint8_t PRN_TIMEOUT = 0x01;
constexpr std::uint8_t PRN_IO_ERROR = 0x08;
constexpr std::uint8_t PRN_SELECTED = 0x10;
constexpr std::uint8_t PRN_OUT_OF_PAPER = 0x20;
constexpr std::uint8_t PRN_ACK = 0x40;
constexpr std::uint8_t PRN_NOT_BUSY = 0x80;

// KT58_PRN, or /dev/lp0 when it is unset or empty. A relative file name is taken from the
// directory the program was started in.
std::string prn_target();

// The words a "|command" target is run as: what follows the "|", split on blanks and tabs.
std::vector<std::string> prn_command_words(const std::string& target);

// The status byte of `target`. A device that answers the line printer status request gives its
// real state; a file that can be opened for appending and a command found on PATH are selected
// with no error; anything else is PRN_IO_ERROR without PRN_SELECTED.
std::uint8_t prn_status(const std::string& target);

// The PC status byte for the status register of a parallel port as the Linux lp and usblp drivers
// report it (error and acknowledge are active low there).
std::uint8_t prn_status_from_lp(int lp_status);

// An open printer. Text mode: every '\n' written goes out as "\r\n", every other byte unchanged.
// A failed write makes the stream fail; what follows is dropped, so a listing is cut short, never
// garbled.
struct PrnStream;

// Opens `target` for writing; nullptr (errno set) when it cannot be opened. A file is appended to,
// as paper is to a printer; a path under /dev/ is never created. A command is split on blanks and
// run without a shell, in the directory the program was started in.
PrnStream* prn_open(const std::string& target);
// A stream that appends to `sink` exactly what a printer would be sent, for a listing that is to
// become a file in one piece. Closed with prn_close like any other.
PrnStream* prn_open_memory(std::string& sink);
bool prn_write(PrnStream* prn, const void* data, std::size_t size);
bool prn_puts(PrnStream* prn, const char* text);
bool prn_printf(PrnStream* prn, const char* format, ...) __attribute__((format(printf, 2, 3)));
// True once a write failed.
bool prn_failed(const PrnStream* prn);
// Closes and frees the stream. A command gets end of input and is waited for (and killed when it
// does not end in time); it never stays behind as a zombie. 0 when every byte was written and a
// command read all of it and exited with status 0; else -1.
int prn_close(PrnStream* prn);


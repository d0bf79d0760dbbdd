// The process around the editor: free memory, signals, where the program lives and where it
// looks for its data file and for commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Bytes available for dynamic allocation (MemAvailable, checked by a trial allocation of `need`).
// Returns at least `need` when that much can be had, else what is available.
std::int64_t proc_free_memory(std::int64_t need);

// For the whole run: SIGPIPE ignored; SIGTERM, SIGHUP and fatal signals restore the terminal and
// end the process; SIGINT, SIGQUIT and SIGTSTP never stop the editor. The ending signals are
// unblocked, whatever mask the editor was started with.
void proc_install_handlers();

// SIGTERM and SIGHUP (the terminal window closed) ask the editor to end rather than end it at
// once, once an end hook is set: the handler only notes the signal and wakes the waits, and the
// next wait (for a key, a pause, a serial byte) calls proc_check_end. The hook does what must be
// done before the end (save unsaved data) and returns one line for standard error, or "". A
// second ending signal while that runs ends the process at once, except a SIGHUP after a SIGHUP:
// a closing window hangs up several times. Without a hook they end the process at once, as the
// fatal signals do.
using ProcEndHook = std::string (*)(int sig);
void proc_set_end_hook(ProcEndHook hook);
// What gives the terminal back at an end, set by the console that took it: `orderly` before the
// hook's line is written, `in_handler` (only what is safe in a signal handler) when a signal ends
// the process at once. Without them an end leaves the terminal alone.
void proc_set_terminal_restore(void (*orderly)(), void (*in_handler)());
// What the handler does, for a wait that sees the hang-up itself (the terminal reports it gone).
void proc_request_end(int sig);
// Readable once an end was asked for: the waits poll it beside their own descriptors. -1 before
// proc_install_handlers.
int proc_end_fd();
// When an end was asked for: runs the hook, gives the terminal back, writes the hook's line on
// standard error and ends the process with the signal. Returns only when no end was asked for.
void proc_check_end();

// Hold off and release the ending signals around taking over and giving back the terminal, so
// that no signal finds it half set up or half restored.
void proc_hold_ending_signals();
void proc_release_ending_signals();

// The working directory when the program started (taken before main), or "" when it could not be
// read. A relative name given at start-up (KT58_PRN, the backup directory) is read against it, a
// printer command runs in it, the help file is looked for in it and the editor returns to it at
// the end, whichever directory the file selector has listed since.
const std::string& proc_start_dir();
// A relative path read against the start-up directory; an absolute or empty path, or any path
// when the start-up directory is not known, as it stands.
std::string proc_from_start(const std::string& path);

// Directory of the running executable, or "" when it cannot be told.
std::string proc_exe_dir();

// The installed data directory (where the help file goes on install).
std::string proc_data_dir();

// The first `name` along PATH (as the environment had it at start-up) that `fits`, looked for as
// the exec functions look for a command: each element in turn, an empty one standing for ".", PATH
// unset for "/bin:/usr/bin". A relative element is taken from the start-up directory, where a
// printer command runs. "" when none fits.
std::string proc_find_on_path(const std::string& name, bool (*fits)(const std::string& path));

// Full path of the first readable regular file `name` in `dir`, then along PATH, then beside the
// executable, then in ../share/kt58 from the executable's directory, then in the installed data
// directory; "" when none.
std::string proc_search_path(const std::string& dir, const std::string& name);

// True when standard error is a terminal (a person watches it, not a log).
bool proc_stderr_is_terminal();
// The same for any stream (false for one without a descriptor, such as a memory stream).
bool proc_stream_is_terminal(std::FILE* stream);

// SIGPIPE ignored: a reader or a printer command that goes away early becomes a write error.
void proc_ignore_sigpipe();

// Standard input, output or error closed by whoever started the program: each gets /dev/null,
// open for reading only, so that no file or serial port opened later takes its number (text for
// the user would go to the radio), and writes to it still fail as they did.
void proc_hold_standard_streams();

// The commands that run without the screen: a table of names, operands and handlers, the parsing
// of the command line around it, and --help and --version.
#include "shell/batch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/portname.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "shell/batch_call.h"
#include "shell/shell.h"

namespace {

// Declared ahead because COMMANDS names both functions, while run_help itself walks COMMANDS.
int run_help(const BatchCall& call);
int run_version(const BatchCall& call);

// Flags a command may take besides its operands.
constexpr unsigned FLAG_OUTPUT = 1;   // --output OUT
constexpr unsigned FLAG_VERIFY = 2;   // --verify
constexpr unsigned FLAG_PORTS = 4;    // --port DEVICE, any number of times
constexpr unsigned FLAG_PLAN = 8;     // --plan
constexpr unsigned FLAG_FORMAT = 16;  // --format=kt58 or --format=chirp
constexpr unsigned FLAG_RADIO = 32;   // speaks to a radio through COM1 or COM2 (or each --port)
constexpr unsigned FLAG_TABLE = 64;   // --locations LIST, --band BAND, --exact-power

struct BatchCommand {
    const char* name;
    // This text is also the rule for the command line: operand_count takes the number of required
    // operands from it, so "CSV FILE" demands two and an empty string none. Rewording it with an
    // extra space-separated word changes what is accepted.
    const char* operands;   // as --help shows them; one word per operand
    // The FLAG_ bits the command accepts, ORed together. Options are parsed before the command is
    // necessarily known, so batch_main compares them with these bits afterwards.
    unsigned flags;
    int (*run)(const BatchCall&);
    const char* summary;
};

const BatchCommand COMMANDS[] = {
    {"--hexdump", "FILE", 0, run_hexdump, "the radio form of FILE as the hex dump shows it"},
    {"--export-csv", "FILE", FLAG_FORMAT, run_export_csv, "the channels of FILE as CSV on standard output,\n"
                                                          "kt58 (the default) in the grid's columns,\n"
                                                          "chirp in CHIRP's CSV layout"},
    {"--import-csv", "CSV FILE", FLAG_TABLE, run_import_csv,
     "apply the channels of CSV (either layout) to the\n"
     "data file FILE, or make FILE new from them;\n"
     "--locations takes the rows of LIST (such as\n"
     "0-5,9) as channels 1, 2, ...; --band names the\n"
     "band of a new FILE; --exact-power refuses a\n"
     "Power that is none of the levels"},
    {"--print", "FILE", FLAG_OUTPUT, run_print, "print the listing of FILE, or write it to OUT"},
    {"--diff", "A B", FLAG_PLAN, run_diff, "the differences between the data files A and B;\n"
                                           "--plan leaves out each radio's own data"},
    {"--read-radio", "OUT", FLAG_RADIO, run_read_radio, "read the radio, as F5 does, into the file OUT"},
    {"--write-radio", "IN", FLAG_VERIFY | FLAG_RADIO, run_write_radio, "write the data file IN to the radio, as F6\n"
                                                          "does; --verify reads it back and compares"},
    {"--program-radio", "PLAN", FLAG_PORTS | FLAG_RADIO, run_program_radio, "write the channels and common data of PLAN into\n"
                                                               "the radio at each DEVICE at once, each radio\n"
                                                               "keeping its serial number and calibration"},
    {"--check-link", "", FLAG_RADIO, run_check_link, "check the serial port, the interface box and\n"
                                            "one read of the radio; nothing is written"},
    {"--help", "", 0, run_help, "display this help and exit"},
    {"--version", "", 0, run_version, "output version information and exit"},
};

// Only the full name matches, so abbreviations are not accepted, and neither is a name with
// "=value" attached. A null result lets batch_main report an unrecognized option.
const BatchCommand* find_command(const std::string& name)
{
    for (const auto& c : COMMANDS)
        if (name == c.name) return &c;
    return nullptr;
}

int operand_count(const BatchCommand& c)
{
    int n = 0;
    // Counts the characters that begin a word: in "A B" the A counts as the first character and
    // the B because a blank precedes it, giving 2. The test for the first character must come
    // before p[-1], which would otherwise read in front of the string.
    for (const char* p = c.operands; *p; ++p)
        if (*p != ' ' && (p == c.operands || p[-1] == ' ')) ++n;
    return n;
}

// The status of a wrong command line: 2, as for --diff trouble.
int usage_error(std::FILE* err, const std::string& text)
{
    std::fprintf(err, "kt58: %s\nTry 'kt58 --help' for more information.\n", text.c_str());
    return 2;
}

// A setting or a port that cannot be used: one line, and the status of a wrong command line.
int refusal(std::FILE* err, const std::string& text)
{
    std::fprintf(err, "kt58: %s\n", text.c_str());
    return 2;
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; false when it has none.
bool option_value(int argc, char** argv, int& i, const std::string& name, std::string& value)
{
    const std::string arg = argv[i];
    if (arg != name) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
}

// --locations LIST: numbers and ranges apart by commas ("20-35", "0-5,9,12"), at most sixteen
// rows in all, none twice. "" when it is sound, else what is wrong.
std::string read_locations(const std::string& list, std::vector<long>& rows)
{
    auto number = [](const std::string& s, long& n) {
        if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        n = std::stol(s);
        return true;
    };
    std::size_t at = 0;
    while (at <= list.size()) {
        std::size_t end = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, end - at);
        const std::size_t dash = item.find('-');
        long first = 0, last = 0;
        if (!number(item.substr(0, dash), first) || !number(dash == std::string::npos ? item.substr(0, dash) : item.substr(dash + 1), last))
            return "'" + item + "' is not a row number or a range such as 20-35";
        if (last < first) return "'" + item + "' is a range that runs backwards";
        for (long n = first; n <= last; ++n) {
            if (std::find(rows.begin(), rows.end(), n) != rows.end()) return "row " + std::to_string(n) + " is named twice";
            if (rows.size() == NUM_CHANNELS) return "more than 16 rows, and the radio has 16 channels";
            rows.push_back(n);
        }
        at = end + 1;
    }
    return "";
}

// Ends with the heading of the command list, since run_help appends the generated lines directly
// after it.
const char* const HELP_HEAD =
    "Usage: kt58 [FILE] [/P] [/F] [/C]\n"
    "  or:  kt58 COMMAND [ARGUMENT]... [/P] [/F] [/C]\n"
    "EEPROM DATA EDITOR <KT-58>: reads, edits and writes the programming of a\n"
    "KMT-2600 repeater radio through the serial port, and keeps it in 402-byte data\n"
    "files.\n"
    "\n"
    "Without a command the full-screen editor starts in this terminal (80x25 or\n"
    "larger) and loads FILE, if given (default noname.ch).\n"
    "  /P                            dealer mode: the common data can be edited\n"
    "  /F                            factory mode: dealer mode, plus the hardware\n"
    "                                  environment and TX power forms\n"
    "  /C                            use COM2 instead of COM1\n"
    "An option is \"/\" or \"-\" and one letter, in either case; other letters are\n"
    "ignored. Any other argument is a file name, such as /home/me/site.ch.\n"
    "\n"
    "Commands, which need no terminal:\n";

const char* const HELP_TAIL =
    "\n"
    "A file named \"-\" is standard input, or standard output where the file is\n"
    "written (--import-csv CSV -: the data file from standard input to standard\n"
    "output). An argument \"--\" ends the options and commands: what follows are file\n"
    "names, as in kt58 -- -x.ch.\n"
    "\n"
    "Exit status: 0 on success, 1 on a failure, 2 on a wrong command line; --diff\n"
    "exits 0 when the files are equal, 1 when they differ and 2 on trouble;\n"
    "--check-link exits 0 when a radio answered with a good image.\n"
    "\n"
    "Environment:\n"
    "  KT58_COM1, KT58_COM2          serial devices (default /dev/ttyS0, /dev/ttyS1)\n"
    "                                  or rfc2217://HOST:PORT, socket://HOST:PORT\n"
    "                                  for a serial device server on the network\n"
    "  KT58_LINK_TIMING              tolerant (the default) or exact. Exact keeps\n"
    "                                  the radio's own time limits, which a USB\n"
    "                                  adapter cannot meet: every write fails, and\n"
    "                                  on any port some reads fail at random\n"
    "  KT58_PRN                      the printer: a device, a file or |command\n"
    "                                  (default /dev/lp0)\n"
    "  KT58_BACKUP_DIR               where radio reads are kept (empty: nowhere)\n"
    "  KT58_PROGRAM_LOG              the log of --program-radio (empty: none)\n"
    "The full manual is kt58(1).\n";

int run_help(const BatchCall& call)
{
    std::string text = HELP_HEAD;
    for (const auto& c : COMMANDS) {
        std::string left = std::string(c.name) + (*c.operands ? " " : "") + c.operands;
        if (c.flags & FLAG_OUTPUT) left += " [--output OUT]";
        if (c.flags & FLAG_VERIFY) left += " [--verify]";
        if (c.flags & FLAG_PLAN) left = std::string(c.name) + " [--plan] " + c.operands;
        if (c.flags & FLAG_FORMAT) left += " [--format=kt58|chirp]";
        if (c.flags & FLAG_PORTS) left += " [--port DEVICE]...";
        if (c.flags & FLAG_TABLE) left += "\n    [--locations LIST] [--band uhf|vhf] [--exact-power]";
        // A summary goes on in lines of its own under its first, split where it says "\n".
        std::string summary = c.summary;
        for (std::size_t at = summary.find('\n'); at != std::string::npos; at = summary.find('\n', at + 1))
            summary.insert(at + 1, 30, ' ');
        if (left.size() > 26 || left.find('\n') != std::string::npos) text += "  " + left + "\n" + std::string(30, ' ') + summary + "\n";
        else text += "  " + left + std::string(28 - left.size(), ' ') + summary + "\n";
    }
    text += HELP_TAIL;
    return batch_write_out(call, text) ? 0 : 1;
}

int run_version(const BatchCall& call)
{
    return batch_write_out(call, "kt58 (EEPROM DATA EDITOR <KT-58>) 1.11\n"
                                 "Copyright (c) 2026 the kt58 developers\n"
                                 "License MIT: the MIT License <https://opensource.org/licenses/MIT>.\n")
               ? 0
               : 1;
}

}  // namespace

int batch_fail(const BatchCall& call, const std::string& file, const std::string& reason)
{
    // A name may hold anything a file system or a command line allows, control sequences included.
    std::fprintf(call.err, "kt58: %s: %s\n", escaped_bytes(file).c_str(), reason.c_str());
    return 1;
}

// Lets a step that answers true or false report its failure and return in a single statement.
bool batch_refuse(const BatchCall& call, const std::string& file, const std::string& reason)
{
    batch_fail(call, file, reason);
    return false;
}

// A lone "--" does not count, but an unknown name such as "--foo" does. It then reaches
// batch_main, which reports it, instead of starting the editor.
bool batch_requested(int argc, char** argv)
{
    const int end = end_of_options(argc, argv);   // after "--" only file names
    for (int i = 1; i < end; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0') return true;
    return false;
}

namespace {

// What one word of the command line comes to: go on with the next, or end with a status.
constexpr int GO_ON = -1;
constexpr int NOT_AN_OPTION = -2;

// One of the options that set something in the call (argv[i], its value taken with it): GO_ON,
// the status of a usage error, or NOT_AN_OPTION for a word that is none of them.
int take_option(int argc, char** argv, int& i, BatchCall& call)
{
    const std::string arg = argv[i];
    if (arg == "--verify") {
        call.verify = true;
    } else if (arg == "--plan") {
        call.plan = true;
    } else if (arg == "--format" || arg.rfind("--format=", 0) == 0) {
        // A second value would silently replace the first: which one the script meant is unknown.
        if (!call.format.empty()) return usage_error(call.err, "option '--format' given twice");
        if (arg == "--format" && i + 1 >= argc) return usage_error(call.err, "option '--format' requires an argument");
        call.format = arg == "--format" ? argv[++i] : arg.substr(9);
        if (call.format != "kt58" && call.format != "chirp")
            return usage_error(call.err, "unknown format '" + escaped_bytes(call.format) + "' (kt58 or chirp)");
    } else if (arg == "--locations" || arg.rfind("--locations=", 0) == 0) {
        std::string list;
        if (!call.locations.empty()) return usage_error(call.err, "option '--locations' given twice");
        if (!option_value(argc, argv, i, "--locations", list)) return usage_error(call.err, "option '--locations' requires an argument");
        const std::string fault = read_locations(list, call.locations);
        if (!fault.empty()) return usage_error(call.err, "--locations " + escaped_bytes(list) + ": " + fault);
    } else if (arg == "--band" || arg.rfind("--band=", 0) == 0) {
        std::string band;
        if (call.band >= 0) return usage_error(call.err, "option '--band' given twice");
        if (!option_value(argc, argv, i, "--band", band)) return usage_error(call.err, "option '--band' requires an argument");
        if (band != "uhf" && band != "vhf") return usage_error(call.err, "unknown band '" + escaped_bytes(band) + "' (uhf or vhf)");
        call.band = band == "uhf" ? 0 : 1;
    } else if (arg == "--exact-power") {
        call.exact_power = true;
    } else if (arg == "--port" || arg.rfind("--port=", 0) == 0) {
        if (arg == "--port" && i + 1 >= argc) return usage_error(call.err, "option '--port' requires an argument");
        call.ports.push_back(arg == "--port" ? argv[++i] : arg.substr(7));
        // As an empty KT58_COM1: a script's unset variable names no port.
        if (call.ports.back().empty()) return refusal(call.err, "--port is empty: name a device");
        if (const std::string why = port_name_refusal("--port", call.ports.back()); !why.empty())
            return refusal(call.err, escaped_bytes(why));
    } else if (arg == "--output" || arg.rfind("--output=", 0) == 0) {
        if (!call.output.empty()) return usage_error(call.err, "option '--output' given twice");
        if (arg == "--output") {
            if (i + 1 >= argc) return usage_error(call.err, "option '--output' requires an argument");
            call.output = argv[++i];
        } else {
            call.output = arg.substr(9);
        }
        if (call.output.empty()) return usage_error(call.err, "option '--output' requires a file name");
    } else {
        return NOT_AN_OPTION;
    }
    return GO_ON;
}

// The command and what the line gave it agree: every option applies to it, its operands are all
// there, standard input is read once and no radio port is the user's own terminal. GO_ON, or the
// status of the refusal.
int check_call(const BatchCommand& command, const BatchCall& call)
{
    if (call.verify && !(command.flags & FLAG_VERIFY))
        return usage_error(call.err, std::string("option '--verify' does not apply to '") + command.name + "'");
    if (call.plan && !(command.flags & FLAG_PLAN))
        return usage_error(call.err, std::string("option '--plan' does not apply to '") + command.name + "'");
    if (!call.format.empty() && !(command.flags & FLAG_FORMAT))
        return usage_error(call.err, std::string("option '--format' does not apply to '") + command.name + "'");
    for (const auto& [given, name] : {std::pair{!call.locations.empty(), "--locations"}, std::pair{call.band >= 0, "--band"},
                                      std::pair{call.exact_power, "--exact-power"}})
        if (given && !(command.flags & FLAG_TABLE))
            return usage_error(call.err, std::string("option '") + name + "' does not apply to '" + command.name + "'");
    if (!call.ports.empty() && !(command.flags & FLAG_PORTS))
        return usage_error(call.err, std::string("option '--port' does not apply to '") + command.name + "'");
    if (!call.output.empty() && !(command.flags & FLAG_OUTPUT))
        return usage_error(call.err, std::string("option '--output' does not apply to '") + command.name + "'");
    int want = operand_count(command);
    int have = static_cast<int>(call.operands.size());
    if (have < want)
        return usage_error(call.err, std::string("missing operand after '") + command.name + "' (" + command.name + " " +
                                         command.operands + ")");
    if (have > want) return usage_error(call.err, "extra operand '" + escaped_bytes(call.operands[want]) + "'");
    if (std::count(call.operands.begin(), call.operands.end(), "-") > 1)
        return usage_error(call.err, "'-' named twice: standard input can be read once");
    // Nothing is opened that is the user's own terminal: the radio's bytes would go to the screen.
    if (command.flags & FLAG_RADIO) {
        for (const std::string& port : call.ports.empty() ? std::vector<std::string>{serial_device_path(COM_PORT)} : call.ports)
            if (const std::string why = serial_port_refusal(port); !why.empty()) return refusal(call.err, escaped_bytes(port) + ": " + why);
    }
    return GO_ON;
}

}  // namespace

int batch_main(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err)
{
    proc_hold_standard_streams();
    const BatchCommand* command = nullptr;
    BatchCall call;
    call.in = in;
    call.out = out;
    call.err = err;
    bool only_operands = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (only_operands || arg.rfind("--", 0) != 0) {
            // The editor's options keep their meaning (/C chooses COM2, /P and /F the image's
            // mode byte); everything else is an operand.
            if (only_operands || !apply_option(argv[i])) call.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_operands = true;
            continue;
        }
        if (const int taken = take_option(argc, argv, i, call); taken != NOT_AN_OPTION) {
            if (taken != GO_ON) return taken;
        } else if (const BatchCommand* c = find_command(arg)) {
            // As with getopt: --help and --version act where they stand.
            if (c->run == run_help || c->run == run_version) return c->run(call);
            if (command && command != c)
                return usage_error(err, std::string("only one command at a time: '") + command->name +
                                            "' and '" + c->name + "'");
            command = c;
        } else {
            return usage_error(err, "unrecognized option '" + escaped_bytes(arg) + "'");
        }
    }
    if (!command) return usage_error(err, "no command given");
    call.mode_given = DEALER || FACTORY;
    if (const int checked = check_call(*command, call); checked != GO_ON) return checked;
    return command->run(call);
}

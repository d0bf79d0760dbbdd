// Fuzz target: the command line of the batch commands, run in a directory of the target's own. The
// input is the arguments apart by NUL bytes (at most 12). So that no command reaches outside that
// directory, every "/" of an argument is made "_" except in the editor's options ("/P"); the ports
// lead nowhere (/nonexistent), the printer is a file there, backups and the programming log are
// off. The directory holds two data files and a CSV table the arguments may name.
// Rules checked: an argument list either runs its command or is refused, never crashes; the exit
// status is 0, 1 or 2; every message begins "kt58: "; a refused command line (the usage line)
// changes no file.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "link/pc98sys.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "shell/batch.h"
#include "standins/standins.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::string DIR_PATH;
std::map<std::string, std::string> FIXTURES;

std::string image_bytes(void (*setup)())
{
    reset_model();
    setup();
    std::uint8_t image[CLONE_SIZE];
    encode_clone(image, 0);
    reset_model();
    return std::string(reinterpret_cast<const char*>(image), CLONE_SIZE);
}

void put_fixtures()
{
    for (const auto& [name, bytes] : FIXTURES) std::ofstream(DIR_PATH + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in the directory with their contents.
std::map<std::string, std::string> contents()
{
    std::map<std::string, std::string> found;
    DIR* d = opendir(DIR_PATH.c_str());
    while (const dirent* e = d ? readdir(d) : nullptr) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::ifstream in(DIR_PATH + "/" + name, std::ios::binary);
        found[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (d) closedir(d);
    return found;
}

// Everything the last command left, away; the fixtures as they were.
void clear_directory()
{
    for (const auto& entry : contents()) {
        const std::string path = DIR_PATH + "/" + entry.first;
        if (unlink(path.c_str()) != 0) rmdir(path.c_str());
    }
    put_fixtures();
}

void set_up()
{
    const char* tmp = std::getenv("TMPDIR");
    DIR_PATH = std::string(tmp && *tmp ? tmp : "/tmp") + "/kt58_fuzz_args.XXXXXX";
    FUZZ_CHECK(mkdtemp(DIR_PATH.data()) != nullptr);
    proc_set_start_dir(DIR_PATH);
    ENVIRONMENT.com[0] = "/nonexistent";
    ENVIRONMENT.com[1] = "/nonexistent";
    ENVIRONMENT.printer = (DIR_PATH + "/printer");
    ENVIRONMENT.backup_dir = "";
    ENVIRONMENT.program_log = "";
    ENVIRONMENT.home = DIR_PATH;
    ENVIRONMENT.xdg_state_home = DIR_PATH;
    ENVIRONMENT.link_timing.reset();
    FIXTURES["a.ch"] = image_bytes([] {});
    FIXTURES["b.ch"] = image_bytes([] {
        CHDATA[1].erased = 0;
        CHDATA[1].rxf = CHDATA[1].txf = 460125000;
        std::strcpy(SERIAL, "B-2");
    });
    FIXTURES["t.csv"] = "chno,rxf\n1,450.10000\n";
    put_fixtures();
    std::atexit([] {
        for (const auto& entry : contents()) unlink((DIR_PATH + "/" + entry.first).c_str());
        rmdir(DIR_PATH.c_str());
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (set_up(), true);
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args{"kt58"};
    for (std::size_t from = 0; size && args.size() <= 12;) {
        const std::size_t nul = input.find('\0', from);
        std::string arg = input.substr(from, nul == std::string::npos ? std::string::npos : nul - from);
        const bool option = arg.size() == 2 && arg[0] == '/';
        for (char& c : arg)
            if (c == '/' && !option) c = '_';
        args.push_back(arg);
        if (nul == std::string::npos) break;
        from = nul + 1;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    reset_model();
    const auto before = contents();
    char *out_text = nullptr, *err_text = nullptr;
    std::size_t out_size = 0, err_size = 0;
    std::FILE* in = std::fopen("/dev/null", "rb");
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* err = open_memstream(&err_text, &err_size);
    FUZZ_CHECK(in && out && err);
    // In the directory only while the command runs: libFuzzer's own paths may be relative.
    const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FUZZ_CHECK(here >= 0 && chdir(DIR_PATH.c_str()) == 0);
    const int status = batch_main(static_cast<int>(args.size()), argv.data(), in, out, err);
    rs232c_close_port();
    FUZZ_CHECK(fchdir(here) == 0 && close(here) == 0);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    const std::string messages(err_text, err_size);
    std::free(out_text);
    std::free(err_text);

    FUZZ_CHECK(status >= 0 && status <= 2);
    FUZZ_CHECK(messages.empty() || messages.rfind("kt58: ", 0) == 0);
    if (messages.find("Try 'kt58 --help' for more information.") != std::string::npos) {
        FUZZ_CHECK(status == 2);
        FUZZ_CHECK(contents() == before);
    }
    clear_directory();
    reset_model();
    return 0;
}

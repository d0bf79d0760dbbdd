// Fuzz target: the values of the environment the program reads: KT58_LINK_TIMING, KT58_BACKUP_DIR
// and KT58_PRN. The input is the three values apart by NUL bytes (a missing one is unset).
// Rules checked: the link timing is refused unless it is empty, "exact" or "tolerant", and is
// exact only for "exact"; the backup directory is none for an empty value, the value itself when
// absolute, else the value under the start-up directory; the printer is /dev/lp0 for an empty
// value, a "|command" is run as its words (none empty, no blank in one, nothing else left out),
// and any other value is a path, relative ones under the start-up directory.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "files/backup.h"
#include "link/clone.h"
#include "platform/environment.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "standins/standins.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

const char* const START = "/start/dir";

// Each variable in a buffer of its own, given to putenv: setenv keeps every value it was ever
// given (glibc), which over millions of runs is out of memory.
void set(const char* name, const std::vector<std::string>& values, std::size_t k)
{
    static std::map<std::string, std::vector<char>> buffers;
    if (k >= values.size()) {
        unsetenv(name);
        return;
    }
    std::vector<char>& buffer = buffers[name];
    const std::string entry = std::string(name) + "=" + values[k];
    // putenv keeps the pointer: a longer entry needs a new buffer, and the old one is let go only
    // once the new one is in place.
    std::vector<char> fresh(entry.begin(), entry.end());
    fresh.push_back('\0');
    if (fresh.size() <= buffer.size()) {
        std::copy(fresh.begin(), fresh.end(), buffer.begin());
        FUZZ_CHECK(putenv(buffer.data()) == 0);   // again: it may have been unset since
        return;
    }
    fresh.resize(fresh.size() * 2);
    FUZZ_CHECK(putenv(fresh.data()) == 0);
    buffer.swap(fresh);
}

bool under_start(const std::string& path, const std::string& value)
{
    return value[0] == '/' ? path == value : path == std::string(START) + "/" + value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    proc_set_start_dir(START);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> values;
    for (std::size_t from = 0; from <= input.size() && values.size() < 3;) {
        const std::size_t nul = input.find('\0', from);
        values.push_back(input.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
        if (nul == std::string::npos) break;
        from = nul + 1;
    }
    if (size == 0) values.clear();
    set("KT58_LINK_TIMING", values, 0);
    set("KT58_BACKUP_DIR", values, 1);
    set("KT58_PRN", values, 2);
    // The program reads its environment once as it starts; here that reading is fuzzed too.
    ENVIRONMENT = environment_read();

    const std::string timing = values.size() > 0 ? values[0] : "";
    const bool known = timing.empty() || timing == "exact" || timing == "tolerant";
    FUZZ_CHECK(link_timing_refusal().empty() == known);
    FUZZ_CHECK((link_timing() == LinkTiming::exact) == (timing == "exact"));

    if (values.size() > 1) {
        const std::string& dir = values[1];
        FUZZ_CHECK(dir.empty() ? backup_dir().empty() : under_start(backup_dir(), dir));
    }

    const std::string prn = values.size() > 2 && !values[2].empty() ? values[2] : "/dev/lp0";
    const std::string target = prn_target();
    if (prn[0] == '|') {
        FUZZ_CHECK(target == prn);
        std::string joined;
        for (const std::string& word : prn_command_words(target)) {
            FUZZ_CHECK(!word.empty() && word.find_first_of(" \t") == std::string::npos);
            joined += word;
        }
        std::string expected;
        for (char c : prn.substr(1))
            if (c != ' ' && c != '\t') expected += c;
        FUZZ_CHECK(joined == expected);
    } else {
        FUZZ_CHECK(under_start(target, prn));
        FUZZ_CHECK(prn_command_words(target).empty());
    }
    return 0;
}

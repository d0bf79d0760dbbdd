// Fuzz target: the lines a port's process says to the parent (--program-radio's framed child to
// parent line: "serial", "backup PATH", "result OK LOGGED TEXT", its fields apart by tabs). The
// input is the lines apart by NUL bytes, any other byte in them (line feeds, tabs, backslashes);
// one child says them all.
// Rules checked: the parent hears every line as it was said, in order, and nothing else; the
// child's result comes through.
#include <string>
#include <vector>

#include "platform/workers.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Short lines, as the port's process says them: each goes to the pipe in one write.
    if (size > 2048) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> said;
    for (std::size_t from = 0;;) {
        const std::size_t nul = input.find('\0', from);
        said.push_back(input.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
        if (nul == std::string::npos) break;
        from = nul + 1;
    }
    std::vector<std::string> heard;
    int status = -100;
    WorkerHooks hooks;
    hooks.heard = [&](int, const std::string& line) { heard.push_back(line); };
    hooks.ended = [&](int, int s) { status = s; };
    workers_run(1, [&](int) {
        for (const std::string& line : said) worker_say(line);
        return 7;
    }, hooks);
    FUZZ_CHECK(status == 7);
    FUZZ_CHECK(heard == said);
    return 0;
}

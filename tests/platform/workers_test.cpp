// Child processes that report to the parent: what each says arrives whole and as it was said.
#include "platform/workers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Workers, EachChildIsHeardAsItSpokeAndItsResultKept)
{
    // A backup directory may hold a line feed or a backslash: the line must not break in two.
    const std::vector<std::string> said = {"backup\t/tmp/a\nb/x.ch", "result\t0\tends in \\", "\\n is two bytes", ""};
    std::vector<std::vector<std::string>> heard(3);
    std::vector<int> ended(3, 99);
    WorkerHooks hooks;
    hooks.heard = [&](int k, const std::string& line) { heard[static_cast<std::size_t>(k)].push_back(line); };
    hooks.ended = [&](int k, int status) { ended[static_cast<std::size_t>(k)] = status; };
    workers_run(3, [&](int k) {
        for (const std::string& line : said) worker_say(line);
        return k + 1;
    }, hooks);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(heard[static_cast<std::size_t>(k)], said);
        EXPECT_EQ(ended[static_cast<std::size_t>(k)], k + 1);
    }
}

}  // namespace

// Fuzz target: the wildcard matcher and the path split on any strings. The input is a name and a
// pattern separated by the first NUL byte; the whole input, every NUL made a "/", is also a path.
// Rules checked: a match is never claimed where no way of matching exists (a backtracking matcher
// decides that); a name without wildcards matches itself, and "*.*" matches everything; a split
// path merges back into itself, with the directory ending in "/", no "/" in name or extension,
// and the extension one "." and what follows. Read as a UTF-8 name, the path falls into characters
// that cover every byte once, a byte that is none taking one cell, and a cut of it to any number of
// cells ends between two characters within those cells.
#include <cctype>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/fs.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

bool same(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// "*" any run, "?" one character, without regard to case; every way is tried.
bool could_match(const std::string& name, const std::string& pattern)
{
    // can[i][j]: name from i on matches pattern from j on.
    std::vector<std::vector<char>> can(name.size() + 1, std::vector<char>(pattern.size() + 1, 0));
    can[name.size()][pattern.size()] = 1;
    for (std::size_t i = name.size() + 1; i-- > 0;) {
        for (std::size_t j = pattern.size(); j-- > 0;) {
            const char p = pattern[j];
            if (p == '*')
                can[i][j] = can[i][j + 1] || (i < name.size() && can[i + 1][j]);
            else
                can[i][j] = i < name.size() && (p == '?' || same(name[i], p)) && can[i + 1][j + 1];
        }
    }
    return can[0][0];
}

// The split the matcher uses: at the last dot, unless that is the first character; no
// extension counts as ".".
void split(const std::string& s, std::string& part, std::string& ext)
{
    const std::size_t dot = s.rfind('.');
    part = dot == std::string::npos || dot == 0 ? s : s.substr(0, dot);
    ext = dot == std::string::npos || dot == 0 ? "." : s.substr(dot);
}

void check_match(const std::string& name, const std::string& pattern)
{
    std::string name_part, name_ext, pattern_part, pattern_ext;
    split(name, name_part, name_ext);
    split(pattern, pattern_part, pattern_ext);
    if (fs_match_wild(name, pattern))
        FUZZ_CHECK(could_match(name_part, pattern_part) && could_match(name_ext, pattern_ext));
    if (name.find_first_of("*?") == std::string::npos) FUZZ_CHECK(fs_match_wild(name, name));
    FUZZ_CHECK(fs_match_wild(name, "*.*"));
}

void check_split(const std::string& path)
{
    const FsPath parts = fs_split(path);
    const std::string component = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (component == "." || component == "..") {
        FUZZ_CHECK(fs_merge(parts) == path + "/");
        FUZZ_CHECK(parts.name.empty() && parts.ext.empty());
        return;
    }
    FUZZ_CHECK(fs_merge(parts) == path);
    FUZZ_CHECK(parts.dir.empty() || parts.dir.back() == '/');
    FUZZ_CHECK((parts.name + parts.ext).find('/') == std::string::npos);
    FUZZ_CHECK(fs_base_name(path) == parts.name + parts.ext);
    if (!parts.ext.empty()) {
        FUZZ_CHECK(parts.ext[0] == '.' && parts.ext.find('.', 1) == std::string::npos);
        FUZZ_CHECK(!parts.name.empty());
    } else {
        FUZZ_CHECK(parts.name.find('.', 1) == std::string::npos);
    }
    FUZZ_CHECK(parts.wildcard() == ((parts.name + parts.ext).find_first_of("*?") != std::string::npos));
}

void check_name_chars(const std::string& name)
{
    static const bool utf8 = (names_utf8_set(true), true);   // once: it makes a locale
    FUZZ_CHECK(utf8);
    std::size_t at = 0, cells = 0;
    while (at < name.size()) {
        const NameChar c = name_char(name, at);
        FUZZ_CHECK(c.bytes >= 1 && c.bytes <= 4 && at + c.bytes <= name.size());
        FUZZ_CHECK(c.cells >= 0 && c.cells <= 2);
        if (c.code == 0) FUZZ_CHECK(c.bytes == 1 && c.cells == 1);
        if (c.cells == 0) FUZZ_CHECK(at > 0);   // a mark sits on a character before it
        cells += static_cast<std::size_t>(c.cells);
        at += c.bytes;
    }
    FUZZ_CHECK(at == name.size() && cells == name_cells(name));
    for (std::size_t limit : {0, 1, 11, 12, 45}) {
        const std::size_t cut = name_prefix(name, limit);
        FUZZ_CHECK(name_cells(name.substr(0, cut)) <= limit);
        FUZZ_CHECK(cut == name.size() || name_char_start(name, name_char_end(name, cut)) == cut);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string name = input.substr(0, nul);
    const std::string pattern = nul == std::string::npos ? "" : input.substr(nul + 1);
    check_match(name, pattern);
    std::string path = input;
    for (char& c : path)
        if (c == '\0') c = '/';
    check_split(path);
    check_name_chars(input);
    return 0;
}

// Text from outside (a file's name, a radio's serial number, a value of the environment, a
// server's words) as a terminal or a line of a report may show it. Every layer prints such text
// somewhere, so the escaping lives at the ground, beside the model, where all of them reach it.
#pragma once

#include <string>
#include <string_view>

// Every byte outside printable ASCII, and the backslash, written as \xHH, so that none can put
// control sequences on a terminal or break a line, and the text can be told back byte for byte.
std::string escaped_bytes(std::string_view value);

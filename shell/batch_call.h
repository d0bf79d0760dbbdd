// What a command of the batch table is given: its operands, its flags and the two streams.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct BatchCall {
    std::vector<std::string> operands;
    std::string output;   // --output OUT, or empty
    bool verify = false;  // --verify
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// "kt58: FILE: reason" on err; the result is the failure status 1.
int batch_fail(const BatchCall& call, const std::string& file, const std::string& reason);

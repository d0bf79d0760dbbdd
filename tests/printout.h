// Printing into a file for the tests, and the expected listings kept beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/printer.h"

inline std::string read_bytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What `print` writes to a printer, read back from a file standing in for it.
template <typename F>
std::string printed(F print)
{
    char tmpl[] = "/tmp/kt58-listing-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) return "mkstemp failed";
    close(fd);
    PrnStream* prn = prn_open(tmpl);
    EXPECT_NE(prn, nullptr);
    if (!prn) return "";
    EXPECT_EQ(print(prn), 0);
    EXPECT_EQ(prn_close(prn), 0);
    std::string bytes = read_bytes(tmpl);
    std::filesystem::remove(tmpl);
    return bytes;
}

// A listing kept as a fixture file, byte for byte (tests/<folder>/<name>).
inline std::string listing_fixture(const std::string& name) { return read_bytes(KT58_TEST_DIR "/" + name); }

// Runs a batch command line in-process and keeps what it wrote to its two streams.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "radio/model.h"
#include "shell/batch.h"

class BatchTest : public ::testing::Test {
protected:
    std::string out, err;

    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }

    // The exit status of `kt58 args...`; out and err hold what it wrote.
    int run(const std::vector<std::string>& args)
    {
        std::vector<char*> argv{const_cast<char*>("kt58")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        char* out_buf = nullptr;
        char* err_buf = nullptr;
        std::size_t out_len = 0, err_len = 0;
        std::FILE* o = open_memstream(&out_buf, &out_len);
        std::FILE* e = open_memstream(&err_buf, &err_len);
        int status = batch_main(static_cast<int>(argv.size()), argv.data(), o, e);
        std::fclose(o);
        std::fclose(e);
        out.assign(out_buf, out_len);
        err.assign(err_buf, err_len);
        std::free(out_buf);
        std::free(err_buf);
        return status;
    }
};

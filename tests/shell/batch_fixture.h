// Runs a batch command line in-process and keeps what it wrote to its two streams. The headless
// base makes any key the command asked for fail the test: a command never reads the keyboard.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "platform/fs.h"
#include "radio/model.h"
#include "shell/batch.h"
#include "standins/standins.h"
#include "tests/headless.h"

class BatchTest : public HeadlessTest {
protected:
    std::string out, err;

    // The exit status of `kt58 args...`, started as a new process starts, from the model's start
    // values, with `input` on standard input; out and err hold what it wrote.
    int run(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::FILE* in = std::tmpfile();
        EXPECT_NE(in, nullptr);
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
        char* out_buf = nullptr;
        std::size_t out_len = 0;
        std::FILE* o = open_memstream(&out_buf, &out_len);
        int status = run_on(args, in, o);
        std::fclose(in);
        std::fclose(o);
        out.assign(out_buf, out_len);
        std::free(out_buf);
        return status;
    }

    // The same on the given standard input and output; err holds the messages.
    int run_on(const std::vector<std::string>& args, std::FILE* in, std::FILE* o)
    {
        reset_model();
        std::vector<char*> argv{const_cast<char*>("kt58")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        char* err_buf = nullptr;
        std::size_t err_len = 0;
        std::FILE* e = open_memstream(&err_buf, &err_len);
        int status = batch_main(static_cast<int>(argv.size()), argv.data(), in, o, e);
        std::fclose(e);
        err.assign(err_buf, err_len);
        std::free(err_buf);
        return status;
    }
};

// The same in a temporary directory of its own, with small files made there.
class BatchFilesTest : public BatchTest {
protected:
    std::string dir;

    void SetUp() override
    {
        BatchTest::SetUp();
        char pattern[] = "/tmp/kt58_batch_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }

    void TearDown() override
    {
        faults_clear();
        EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
        BatchTest::TearDown();
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    static std::string slurp(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static void spit(const std::string& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Runs the command line, which must succeed, and checks that `file` is the same file
    // afterwards: same inode, same modification time (a write that would change nothing).
    void expect_untouched(const std::vector<std::string>& args, const std::string& file)
    {
        struct stat before{}, after{};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        EXPECT_EQ(run(args), 0) << err;
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }

    // The model as a data file this program writes; the model is reset afterwards.
    std::string data_file(const std::string& name)
    {
        EXPECT_EQ(write_image_file(path(name)), FsError::ok);
        reset_model();
        return path(name);
    }
};

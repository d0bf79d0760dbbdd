// Fuzz target: the data file reader and its size checks, on a file and on standard input as the
// commands read "-". The input is the file's content.
// Rules checked: a file is read when it has exactly 402 bytes, and then as it is; any other length
// is refused as a wrong size, with that length; standard input the same; a file read is loaded
// only when its checks hold, and a refused load changes nothing in the model.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/image_file.h"
#include "radio/model_snapshot.h"
#include "radio/trans.h"
#include "shell/batch_call.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Made once, removed at the exit; never destroyed before that.
const std::string& scratch_file()
{
    static const std::string* path = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto* name = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/kt58_fuzz_datafile.XXXXXX");
        const int fd = mkstemp(name->data());
        FUZZ_CHECK(fd >= 0);
        close(fd);
        std::atexit([] { unlink(path->c_str()); });
        return name;
    }();
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratch_file();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f && (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fclose(f) == 0);

    std::uint8_t image[CLONE_SIZE];
    ImageReadDetail how;
    const ImageRead read = read_image_file(path, image, &how);
    if (size == CLONE_SIZE) {
        FUZZ_CHECK(read == ImageRead::ok && std::memcmp(image, data, CLONE_SIZE) == 0);
    } else {
        FUZZ_CHECK(read == ImageRead::wrong_size && how.length == static_cast<std::int64_t>(size));
    }

    // Standard input, as "-" is read: the same bytes through a stream.
    BatchCall call;
    char* text = nullptr;
    std::size_t text_size = 0;
    call.in = size ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    call.err = open_memstream(&text, &text_size);
    FUZZ_CHECK(call.in && call.err);
    const bool taken = batch_read_image(call, "-", image);
    std::fclose(call.err);
    std::fclose(call.in);
    FUZZ_CHECK(taken == (size == CLONE_SIZE));
    FUZZ_CHECK(taken == (text_size == 0));
    if (!taken) FUZZ_CHECK(std::strncmp(text, "kt58: standard input: ", 22) == 0);
    std::free(text);

    reset_model();
    const ModelSnapshot before = capture_model();
    if (read == ImageRead::ok && decode_clone(image, 0) != 0) FUZZ_CHECK(model_differences(before, capture_model()).empty());
    if (read == ImageRead::ok) FUZZ_CHECK((decode_clone(image, 0) == 0) == (image_fault(image, 0) == nullptr));
    return 0;
}

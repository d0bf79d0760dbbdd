// Shared set-up of the data file tests: the headless editor in a private temporary directory that
// is the working directory for the test, with readers for the selector's slots and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "../headless.h"
#include "../radio/image_helpers.h"
#include "../temp_dir.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "radio/change.h"
#include "radio/model.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "standins/keyscript.h"
#include "standins/standins.h"

class FileFlowTest : public HeadlessTest {
public:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        ASSERT_EQ(fs_chdir(dir.str()), FsError::ok);
        here = fs_getcwd() + "/";
        set_chg_buff();
    }
    void TearDown() override
    {
        faults_clear();
        HeadlessTest::TearDown();
    }

    CwdGuard cwd;            // destroyed last: the test's directory goes first
    TempDir dir{"files"};
    std::string here;        // the directory as the selector lists it, with its "/"

    void write(const std::string& name, const Image& image) const
    {
        dir.write(name, std::string(image.begin(), image.end()));
    }

    // Text of list slot k (0 to 31), 12 cells.
    static std::string slot(int k) { return con_text(k % 4 * 15 + 11, k / 4 + 9, 12); }
    static std::vector<std::string> slots()
    {
        std::vector<std::string> all;
        all.reserve(32);
        for (int k = 0; k < 32; ++k) all.push_back(slot(k));
        return all;
    }
    // The slot drawn as the highlight (normal video), or -1.
    static int highlighted_slot()
    {
        for (int k = 0; k < 32; ++k)
            if (con_cell(k % 4 * 15 + 11, k / 4 + 9).attr == ATTR_NORMAL) return k;
        return -1;
    }
    static std::string path_line() { return con_text(26, 18, 45); }

    // The lines of the message or question box on screen (double lines), joined by blanks.
    static std::string box_message()
    {
        for (int y = 1; y <= CON_ROWS; ++y)
            for (int x = 1; x <= CON_COLS; ++x) {
                if (con_cell(x, y).ch != 0xC9) continue;
                int right = x + 1;
                while (right <= CON_COLS && con_cell(right, y).ch != 0xBB) ++right;
                std::string text;
                for (int row = y + 1; row <= CON_ROWS && con_cell(x, row).ch == 0xBA; ++row) {
                    std::string line = con_text(x + 1, row, right - x - 1);
                    line.erase(0, line.find_first_not_of(' '));
                    line.erase(line.find_last_not_of(' ') + 1);
                    if (!line.empty()) text += (text.empty() ? "" : " ") + line;
                }
                return text;
            }
        return "";
    }

    // The box with `message` is up; `answer` closes it.
    static void expect_box(const std::string& message, std::uint16_t answer = KEY_ENTER)
    {
        kbd_script_check([message] { EXPECT_EQ(box_message(), message); });
        kbd_script_key(answer);
    }

    // Types a path in the list (the first character starts a new one) and accepts it.
    static void type_path(const std::string& path)
    {
        kbd_script_text(path.c_str());
        kbd_script_key(KEY_ENTER);
    }

    static Image read_file(const TempDir& d, const std::string& name)
    {
        const std::string bytes = d.read(name);
        return Image(bytes.begin(), bytes.end());
    }
};

// An image that differs from the defaults: channels 2 and 3 in use, another serial number.
inline Image other_image()
{
    Image before = encode_image(0);
    const auto chdata = std::to_array(CHDATA);
    char serial[sizeof SERIAL];
    std::copy(std::begin(SERIAL), std::end(SERIAL), serial);
    CHDATA[1].erased = 0;
    CHDATA[2].erased = 0;
    std::copy_n("5551234567", 10, SERIAL);
    Image other = encode_image(0);
    std::copy(chdata.begin(), chdata.end(), CHDATA);
    std::copy(std::begin(serial), std::end(serial), SERIAL);
    EXPECT_EQ(encode_image(0), before);
    return other;
}

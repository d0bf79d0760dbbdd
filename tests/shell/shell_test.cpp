// Options and the start-up title box.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../headless.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "radio/model.h"
#include "screen/help.h"

namespace {

class Shell : public HeadlessTest {};

struct OptionCase {
    const char* name;
    std::vector<const char*> args;
    std::int16_t dealer, factory, com_port;
    const char* editname;
};

TEST_F(Shell, OptionsAndFileName)
{
    const OptionCase cases[] = {
        {"no arguments", {}, 0, 0, 0, "noname.ch"},
        {"dealer", {"/P"}, 1, 0, 0, "noname.ch"},
        {"factory in lower case is dealer too", {"/f"}, 1, 1, 0, "noname.ch"},
        {"com2 with a hyphen", {"-c"}, 0, 0, 1, "noname.ch"},
        {"other letters are ignored, not file names", {"/x", "-Q"}, 0, 0, 0, "noname.ch"},
        {"first file name wins", {"a.ch", "/P", "b.ch"}, 1, 0, 0, "a.ch"},
        {"further characters of an option are ignored", {"/Pxyz"}, 1, 0, 0, "noname.ch"},
        {"an absolute path is a file, not an option", {"/home/tech/radio.ch", "-P"}, 1, 0, 0, "/home/tech/radio.ch"},
        {"a long path is kept whole", {"/tmp/a/very/long/directory/name/that/goes/on/and/on/for/more/than/eighty/characters/radio.ch"},
         0, 0, 0, "/tmp/a/very/long/directory/name/that/goes/on/and/on/for/more/than/eighty/characters/radio.ch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        EDITNAME = "noname.ch";
        std::vector<char*> argv{const_cast<char*>("kt58")};
        for (auto a : c.args) argv.push_back(const_cast<char*>(a));
        parse_options(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(DEALER, c.dealer);
        EXPECT_EQ(FACTORY, c.factory);
        EXPECT_EQ(COM_PORT, c.com_port);
        EXPECT_EQ(EDITNAME, c.editname);
    }
}

TEST_F(Shell, TitleBoxCentredAndEndedByAKey)
{
    kbd_script_check([] {
        EXPECT_EQ(con_text(27, 9, 26), "EEPROM DATA EDITOR <KT-58>");
        EXPECT_EQ(con_text(34, 13, 12), "Version 1.11");
        EXPECT_EQ(con_cell(14, 7).ch, 0xDA);
        EXPECT_EQ(con_cell(66, 15).ch, 0xD9);
        EXPECT_EQ(con_cell(40, 11).attr, 0x70);
        std::string notice = con_text(15, 11, 51);
        EXPECT_NE(notice, std::string(51, ' '));
    });
    kbd_script_key(kbd_char_code('q'));
    std::int64_t t0 = clock_seconds();
    startup_title();
    EXPECT_EQ(clock_seconds(), t0);   // the key ended the wait at once
    EXPECT_EQ(kbd_read(), 0);         // and was consumed
    EXPECT_EQ(con_text(14, 9, 53), std::string(53, ' '));
    EXPECT_EQ(con_get_attr(), 0x07);
}

TEST_F(Shell, TitleBoxWaitsUpToFiveSeconds)
{
    std::int64_t t0 = clock_seconds();
    startup_title();
    EXPECT_GE(clock_seconds() - t0, 4);
    EXPECT_LE(clock_seconds() - t0, 5);
}

}  // namespace

// The scripted keyboard the flow tests drive the editor with.
#include "standins/keyscript.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/wait.h"
#include "standins/standins.h"

namespace {

struct ScriptedKeyboard : ::testing::Test {
    void SetUp() override
    {
        con_reset();
        clock_use_fake(true);
        kbd_script_begin();
    }
    void TearDown() override
    {
        kbd_script_end();
        clock_use_fake(false);
        con_reset();
    }
};

}  // namespace

TEST_F(ScriptedKeyboard, DryScriptFailsAnUntimedWaitAtOnce)
{
    kbd_script_key(0x011B);
    ASSERT_TRUE(kbd_wait(-1));
    EXPECT_EQ(kbd_read(), 0x011B);
    EXPECT_EQ(kbd_read(), 0);
    EXPECT_THROW(kbd_wait(-1), KeyScriptDry);
}

TEST_F(ScriptedKeyboard, KeysArriveOnlyWhileWaiting)
{
    kbd_script_keys({0x3B00, 0x4200});
    // Nothing is "typed" before the program waits, so a discarding loop drops nothing.
    EXPECT_EQ(kbd_read(), 0);
    ASSERT_TRUE(kbd_wait(-1));
    EXPECT_EQ(kbd_read(), 0x3B00);
    EXPECT_EQ(kbd_read(), 0);
    EXPECT_EQ(kbd_script_left(), 1);
}

TEST_F(ScriptedKeyboard, TypeAheadKeysAreAllWaitingAtOnce)
{
    kbd_script_typeahead({kbd_char_code('1'), kbd_char_code('2'), kbd_char_code('3')});
    ASSERT_TRUE(kbd_wait(-1));
    EXPECT_EQ(kbd_read(), 0x0231);
    EXPECT_EQ(kbd_read(), 0x0332);
    EXPECT_EQ(kbd_read(), 0x0433);
    EXPECT_EQ(kbd_read(), 0);
}

TEST_F(ScriptedKeyboard, CheckStepsRunAtTheWaitInOrder)
{
    std::string seen;
    con_puts("A");
    kbd_script_check([&] { seen += con_text(1, 1, 1); });
    kbd_script_key(0x1C0D);
    kbd_script_check([&] { seen += con_text(1, 1, 1); });
    EXPECT_EQ(seen, "");   // scripting runs nothing yet
    ASSERT_TRUE(kbd_wait(-1));
    EXPECT_EQ(seen, "A");
    EXPECT_EQ(kbd_read(), 0x1C0D);
    con_gotoxy(1, 1);
    con_puts("B");
    // The last check runs at the next wait, sees the new screen, then the script is dry.
    EXPECT_THROW(kbd_wait(-1), KeyScriptDry);
    EXPECT_EQ(seen, "AB");
}

TEST_F(ScriptedKeyboard, TimedWaitOnDryScriptLetsTheFakeClockRun)
{
    std::uint32_t before = clock_ticks();
    EXPECT_FALSE(kbd_wait(1000));
    EXPECT_EQ(clock_ticks() - before, 18u);
    kbd_push(0x3920);
    EXPECT_TRUE(kbd_wait(1000));   // a key already waiting: no time passes
    EXPECT_EQ(clock_ticks() - before, 18u);
    EXPECT_EQ(kbd_read(), 0x3920);
}

TEST(KeyCodes, PrintableCharactersCarryUsScanCodes)
{
    EXPECT_EQ(kbd_char_code(' '), 0x3920);
    EXPECT_EQ(kbd_char_code('y'), 0x1579);
    EXPECT_EQ(kbd_char_code('.'), 0x342E);
    EXPECT_EQ(kbd_char_code('~'), 0x297E);
    EXPECT_EQ(kbd_char_code('\x05'), 0x0005);
}

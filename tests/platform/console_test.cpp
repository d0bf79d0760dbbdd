// The screen array: writing, wrapping, scrolling and rectangle copies.
#include "platform/console.h"

#include <gtest/gtest.h>

TEST(Console, WrapsAtWindowEdgeAndScrolls)
{
    con_reset();
    con_window(10, 5, 12, 6);
    con_set_attr(0x70);
    con_puts("abcdefgh");
    // Writing the last cell of the window's last row moves the cursor on and scrolls, as conio
    // did: "abc" has scrolled away.
    EXPECT_EQ(con_text(10, 5, 3), "def");
    EXPECT_EQ(con_text(10, 6, 3), "gh ");
    EXPECT_EQ(con_text(9, 5, 1), " ");
    EXPECT_EQ(con_cell(10, 5).attr, 0x70);
    con_reset();
}

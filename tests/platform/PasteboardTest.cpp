/*
 * Checks that the shared pasteboard holds the latest copy, replacing earlier ones, and that
 * string() gives the first of several strings, or empty text when there are none.
 */
#include "platform/ui/Pasteboard.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PasteboardTest, TheGeneralBoardKeepsTheLastCopiedText)
{
    auto& board = Pasteboard::general();
    board.resetForTesting();
    EXPECT_FALSE(board.hasStrings());
    EXPECT_EQ(board.string(), "");
    board.setString("https://example.com/share?id=7");
    board.setString("复制的链接");
    EXPECT_EQ(Pasteboard::general().string(), "复制的链接");
    EXPECT_EQ(board.strings(), (std::vector<std::string>{"复制的链接"}));
    board.setStrings({"一", "二"});
    EXPECT_EQ(board.string(), "一");
    board.resetForTesting();
}

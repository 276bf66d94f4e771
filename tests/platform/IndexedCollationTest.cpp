/*
 * Checks the sections of an alphabetical index: 26 letters and a final hash for whatever starts
 * with something else.
 */
#include "platform/ui/IndexedCollation.h"

#include <gtest/gtest.h>

using platform::IndexedCollation;

TEST(IndexedCollationTest, TitlesRunFromAToZThenTheHash)
{
    const auto& titles = IndexedCollation::currentCollation().sectionTitles();
    ASSERT_EQ(titles.size(), 27u);
    EXPECT_EQ(titles.front(), "A");
    EXPECT_EQ(titles[25], "Z");
    EXPECT_EQ(titles.back(), "#");
    EXPECT_EQ(IndexedCollation::currentCollation().sectionIndexTitles(), titles);
}

TEST(IndexedCollationTest, AStringGoesToTheSectionOfItsFirstLetterElseToTheHash)
{
    // Case is ignored, but leading spaces are not skipped, so " A" goes to the hash. The "["
    // directly follows Z in ASCII and guards the upper end of the letter range.
    const struct {
        const char* string;
        const char* title;
    } cases[] = {
        {"ABC", "A"}, {"BERRY", "B"}, {"ZHANGSAN", "Z"}, {"z", "Z"}, {"9LIVES", "#"},
        {"", "#"}, {"#", "#"}, {"张三", "#"}, {" A", "#"}, {"[", "#"},
    };
    const auto& collation = IndexedCollation::currentCollation();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.string);
        // The section comes back as an index into sectionTitles, so both lists must keep the same
        // order.
        EXPECT_EQ(collation.sectionTitles()[size_t(collation.sectionForString(c.string))], c.title);
    }
}

/*
 * Tests the small parts that forms are built from: text checks, the JSON text of a list, and views
 * for picking, marking, removing and stacking. The checks and the JSON text are plain functions
 * and run without a screen. Most view tests put their part on the top screen through add() and
 * drive it with simulated taps. The chips, lines and marks report an index through a callback, and
 * changing the items is left to their owner.
 */
#include "common/QXChips.h"
#include "common/QXData.h"
#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXFormStack.h"
#include "common/QXOptionMarks.h"
#include "common/QXPickerField.h"
#include "common/QXRemovableLines.h"
#include "tests/shell/ScreenStackTest.h"

#include "platform/ui/Finger.h"
#include "platform/ui/TextField.h"

using platform::Json;
using platform::Rect;

namespace {

class FormKitTest : public ScreenStackTest {
protected:
    platform::View& root() { return *navigation->topViewController()->view(); }
    template <class V>
    std::shared_ptr<V> add(std::shared_ptr<V> view)
    {
        root().addSubview(view);
        return view;
    }
};

TEST(FormChecksTest, APriceIsADecimalAboveZeroWithAtMostTwoPlaces)
{
    // The whole text must be a number: a point needs digits on both sides, and signs, spaces,
    // exponents and full-width digits are refused. Leading zeros pass; 0.00 fails for not being
    // above zero and 1.234 for its third place.
    const std::vector<std::pair<std::string, bool>> cases{
        {"12", true},     {"12.5", true},    {"0.01", true},   {"100.00", true}, {"007", true},
        {"", false},      {"0", false},      {"0.00", false},  {"abc", false},   {"12.5abc", false},
        {"1.234", false}, {"-3", false},     {" 5", false},    {"5 ", false},    {"12.", false},
        {".5", false},    {"1.2.3", false},  {"１２", false},   {"+5", false},    {"1e3", false},
    };
    for (const auto& [text, isPrice] : cases)
        EXPECT_EQ(QXFormChecks::isPrice(text), isPrice) << '"' << text << '"';
}

TEST(FormChecksTest, TheFirstFailingCheckNamesTheToast)
{
    EXPECT_EQ(QXFormChecks::firstFailure({{true, "a"}, {false, "b"}, {false, "c"}}), "b");
    EXPECT_EQ(QXFormChecks::firstFailure({{true, "a"}, {true, "b"}}), "");
}

TEST(FormPostTest, ListsGoOutAsCompactJsonOfTheItemsAsServed)
{
    // Ids stay as served, 2 as a number and "7" as a string, and name stays ahead of id. Only the
    // space in [1, 2] goes, and the line break inside a name stays escaped.
    const Json items = Json::parse(R"([{"name":"防身","id":2},{"id":"7","name":"柔韧\n拉伸","extra":{"a":[1, 2]}}])");
    const std::string text = QXFormPost::jsonList(items);
    EXPECT_EQ(text, R"([{"name":"防身","id":2},{"id":"7","name":"柔韧\n拉伸","extra":{"a":[1,2]}}])");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Json::parse(text), items) << "every key and value arrives as the list gave it";
    EXPECT_EQ(QXFormPost::jsonList(Json::array()), "[]");
    // Null and, below, an object count as an empty list, so the text is an array in either case.
    EXPECT_EQ(QXFormPost::jsonList(Json()), "[]");
    EXPECT_EQ(QXFormPost::jsonList(Json::object()), "[]");
    EXPECT_EQ(QXFormPost::jsonList(Json::array({"星期一     08:00至09:30"})), R"(["星期一     08:00至09:30"])");
}

TEST_F(FormKitTest, APickerFieldRunsItsActionInsteadOfTakingTheKeyboard)
{
    // Takes the keyboard first, so the test can see it go away without the picker claiming it.
    auto typed = add(std::make_shared<platform::TextField>(Rect(10, 100, 200, 40)));
    int opened = 0;
    auto picker = add(QXPickerField::create(Rect(10, 200, 200, 40), [&opened] { ++opened; }));
    picker->setText("授课地点");

    ASSERT_TRUE(platform::finger::type(*typed, "太极"));
    ASSERT_TRUE(typed->isFirstResponder());
    EXPECT_FALSE(platform::finger::type(*picker, "x"));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(typed->isFirstResponder()) << "the keyboard goes away first";
    EXPECT_FALSE(picker->isFirstResponder());
    EXPECT_FALSE(platform::finger::typeOnKeyboard("y"));
    EXPECT_EQ(picker->text(), "授课地点");
    EXPECT_EQ(typed->text(), "太极");
}

TEST_F(FormKitTest, OptionMarksFillOnlyTheChosenMark)
{
    // Option 0 starts chosen. The marks are tagged from 140 and the tap areas from 142, so option
    // 1 has mark 141 and area 143.
    auto marks = add(QXOptionMarks::create(Rect(0, 300, 375, 40), {{"免费", 120}, {"收费", 220}}, 0, 140, 142));
    std::vector<size_t> told;
    marks->onChoose = [&told](size_t option) { told.push_back(option); };
    const platform::Color filled = QXData::readStr("24C3BE");
    EXPECT_EQ(marks->markAt(0)->backgroundColor(), filled);
    EXPECT_EQ(marks->markAt(1)->backgroundColor(), platform::Color::clear());

    platform::finger::tap(*platform::finger::findViewWithTag(*marks, 143));
    // Tapping the chosen option again reports it again and does not clear it.
    platform::finger::tap(*platform::finger::findViewWithTag(*marks, 143));
    EXPECT_EQ(told, (std::vector<size_t>{1, 1}));
    EXPECT_EQ(marks->chosen(), 1u);
    EXPECT_EQ(marks->markAt(1)->backgroundColor(), filled);
    EXPECT_EQ(marks->markAt(0)->backgroundColor(), platform::Color::clear());
    EXPECT_EQ(marks->viewWithTag(141)->frame(), Rect(220, 16, 8, 8));
}

TEST_F(FormKitTest, ChipsStandFourToALineAndATapAsksToRemoveThatOne)
{
    auto chips = add(std::make_shared<QXChips>(Rect(0, 100, 375, 0)));
    std::vector<size_t> removed;
    chips->onRemove = [&removed](size_t index) { removed.push_back(index); };
    Json items = Json::array();
    // All five share id 1, so only the position can tell which chip was tapped.
    for (const char* name : {"减脂", "防身", "塑形", "柔韧", "力量"})
        items.push_back({{"name", name}, {"id", 1}});
    chips->setItems(items);
    chips->setFrame(Rect(0, 100, 375, chips->height()));
    EXPECT_EQ(chips->height(), 100);
    // 80 is a margin of 10 on both sides plus three gaps of 20, which leaves 295 / 4 = 73.75 for a
    // chip. The fourth starts at 10 + 3 * 93.75 = 291.25, and the fifth opens a second line.
    const double width = (375.0 - 80) / 4;
    EXPECT_EQ(chips->viewWithTag(QXChips::kFirstChipTag + 3)->frame(), Rect(10 + 3 * (width + 20), 30, width, 25));
    EXPECT_EQ(chips->viewWithTag(QXChips::kFirstChipTag + 4)->frame(), Rect(10, 65, width, 25));

    platform::finger::tap(*platform::finger::findViewWithText(*chips, "塑形"));
    EXPECT_EQ(removed, std::vector<size_t>{2});
    // The tap only reported the index; the owner takes the item out and sets the list again.
    items.erase(2);
    chips->setItems(items);
    EXPECT_EQ(chips->height(), 60);
    EXPECT_EQ(platform::finger::textOf(*chips->viewWithTag(QXChips::kFirstChipTag + 2)), "柔韧") << "the rest close up";
    EXPECT_FALSE(chips->viewWithTag(QXChips::kFirstChipTag + 4));
    chips->setItems(Json::array());
    EXPECT_EQ(chips->height(), 0);
    // With items to show, the height is 20 plus 40 for each line begun: 8 chips need two lines,
    // 100, and a ninth makes it 140.
    EXPECT_EQ(QXChips::heightFor(8), 100);
    EXPECT_EQ(QXChips::heightFor(9), 140);
}

TEST_F(FormKitTest, EachLineOffersToRemoveItsOwnItem)
{
    // The three tags are bases to which the line's index is added: text at 20001 and removal at
    // 30001 for the second line. Lines are 40 high, so the third one's rule at 33002 ends at 120.
    auto lines = add(std::make_shared<QXRemovableLines>(Rect(0, 100, 375, 0), QXRemovableLines::Tags{20000, 30000, 33000}));
    std::vector<size_t> removed;
    lines->onRemove = [&removed](size_t index) { removed.push_back(index); };
    lines->setItems(Json::array({{{"name", "增强体质"}}, {{"name", "掌握套路"}}, {{"name", "参加比赛"}}}));
    lines->setFrame(Rect(0, 100, 375, lines->height()));
    EXPECT_EQ(lines->height(), 120);
    EXPECT_EQ(platform::finger::textOf(*lines->viewWithTag(20001)), "掌握套路");
    platform::finger::tap(*lines->viewWithTag(30001));
    EXPECT_EQ(removed, std::vector<size_t>{1});
    EXPECT_EQ(lines->viewWithTag(33002)->frame(), Rect(10, 119.5, 355, 0.5));
}

TEST_F(FormKitTest, TheStackPlacesRowsAndOnlyThePanelsThatHaveSomethingToShow)
{
    auto view = [](double height) { return std::make_shared<platform::View>(Rect(0, 0, 10, height)); };
    auto first = view(40);
    auto second = view(40);
    auto third = view(40);
    auto firstPanel = view(0);
    auto secondPanel = view(0);
    double secondHeight = 0;
    QXFormStack stack;
    stack.add(first, firstPanel, [] { return 40.0; });
    // The height is asked for again at each layout(), so changing secondHeight is enough to open
    // the panel.
    stack.add(second, secondPanel, [&secondHeight] { return secondHeight; });
    stack.add(third);

    // A panel follows its row directly, 10 points separate one group from the next and 40 remain
    // below the last: 740 in all. The hidden second panel takes no space, so the third row stands
    // at 610 + 40 + 10 = 660.
    EXPECT_EQ(stack.layout(520, 375), 520 + 40 + 40 + 10 + 40 + 10 + 40 + 40);
    EXPECT_EQ(first->frame(), Rect(10, 520, 355, 40));
    EXPECT_EQ(firstPanel->frame(), Rect(0, 560, 375, 40));
    EXPECT_FALSE(firstPanel->isHidden());
    EXPECT_TRUE(secondPanel->isHidden());
    EXPECT_EQ(third->frame(), Rect(10, 660, 355, 40));

    secondHeight = 70;
    // Now the second row stands at 720, and its panel runs from 760 to 830 and pushes the third
    // row to 840.
    EXPECT_EQ(stack.layout(630, 375), 630 + 40 + 40 + 10 + 40 + 70 + 10 + 40 + 40);
    EXPECT_EQ(secondPanel->frame(), Rect(0, 760, 375, 70));
    EXPECT_FALSE(secondPanel->isHidden());
    EXPECT_EQ(third->frame(), Rect(10, 840, 355, 40));
}

} // namespace

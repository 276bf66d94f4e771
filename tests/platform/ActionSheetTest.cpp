/*
 * Checks how an action sheet numbers its buttons, what it tells its delegate and which view it
 * covers. The delegate writes each callback into a journal as a line of text, so one comparison
 * checks the calls, their order and their indexes. The fixture puts a screen into a key window,
 * and the tests close the sheet by a button, by the shade around it or from code.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Only a click records the sheet's tag. A cancel has no index to record; the dismissal that
// follows it has one.
class JournalingSheetDelegate : public ActionSheetDelegate {
public:
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override
    {
        journal.push_back("clicked " + std::to_string(sheet.tag()) + " " + std::to_string(index));
    }
    void actionSheetCancel(ActionSheet&) override { journal.push_back("cancel"); }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, int index) override
    {
        journal.push_back("dismissed " + std::to_string(index));
    }
    std::vector<std::string> journal;
};

class ActionSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(screen);
    }
    void TearDown() override
    {
        ActionSheet::resetForTesting();
        Application::shared().resetForTesting();
    }

    // The destructive button gets index 0, the other one 1 and cancel 2. The tag turns up in the
    // journal as "clicked 1024".
    std::shared_ptr<ActionSheet> videoSourceSheet()
    {
        auto sheet = ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
            "选择视频来源", delegate, "取消", "录制视频", {"相册选取"});
        sheet->setTag(1024);
        return sheet;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    // Starts 64 points down, so a sheet that covered just this view would leave the top of the
    // window free.
    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 64, 375, 603));
    std::shared_ptr<JournalingSheetDelegate> delegate = std::make_shared<JournalingSheetDelegate>();
};

TEST_F(ActionSheetTest, DestructiveIsZeroTheOthersFollowAndCancelComesLast)
{
    struct Case {
        const char* name;
        std::string destructive;
        std::vector<std::string> others;
        int destructiveIndex;
        int firstOther;
        int cancel;
    };
    // A missing kind of button has index -1 and takes up no number: without a destructive title
    // the others start at 0, and with the destructive button alone cancel moves up to 1.
    const Case cases[] = {
        {"destructive and one other", "录制视频", {"相册选取"}, 0, 1, 2},
        {"two others", "", {"拍照", "从相册选择"}, -1, 0, 2},
        {"destructive only", "确定", {}, 0, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
            "", delegate, "取消", c.destructive, c.others);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancel);
        EXPECT_EQ(sheet->buttonTitleAtIndex(c.cancel), "取消");
    }
}

TEST_F(ActionSheetTest, TappingAButtonTellsItsIndexAndClosesTheSheet)
{
    const std::pair<const char*, int> taps[] = {{"录制视频", 0}, {"相册选取", 1}, {"取消", 2}};
    for (auto [title, index] : taps) {
        SCOPED_TRACE(title);
        // The delegate is shared by all three passes, so its journal must start empty in each.
        delegate->journal.clear();
        auto sheet = videoSourceSheet();
        sheet->showInView(*screen);
        // Shown in the screen, the sheet still hangs on the window that holds it.
        EXPECT_EQ(sheet->superview(), window);
        EXPECT_EQ(ActionSheet::visibleSheets(), (std::vector<std::shared_ptr<ActionSheet>>{sheet}));
        EXPECT_TRUE(finger::tapSheetButton(title));
        // The click is told first and the dismissal second, both with the same index.
        EXPECT_EQ(delegate->journal,
                  (std::vector<std::string>{"clicked 1024 " + std::to_string(index), "dismissed " + std::to_string(index)}));
        EXPECT_TRUE(ActionSheet::visibleSheets().empty());
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST_F(ActionSheetTest, ATapOnTheShadeIsTheCancelButtonAndTheSystemCancelTellsActionSheetCancel)
{
    auto sheet = videoSourceSheet();
    sheet->showInView(*screen);
    // The point is outside the buttons, so the finger hits the sheet itself. The delegate cannot
    // tell this from a tap on the cancel button at index 2.
    EXPECT_EQ(finger::tapAt(*window, {187, 100}), sheet);
    EXPECT_EQ(delegate->journal, (std::vector<std::string>{"clicked 1024 2", "dismissed 2"}));

    delegate->journal.clear();
    auto again = videoSourceSheet();
    again->showInView(*screen);
    // Cancelling from code calls actionSheetCancel in place of the click, but the dismissal still
    // carries the cancel index.
    again->cancel();
    EXPECT_EQ(delegate->journal, (std::vector<std::string>{"cancel", "dismissed 2"}));
    EXPECT_FALSE(again->isVisible());
}

TEST_F(ActionSheetTest, OutsideAnyWindowTheSheetCoversTheViewsRoot)
{
    // Neither view is in a window, so the sheet climbs from the child to its topmost ancestor and
    // takes that view's 320 by 568, not the child's 100 by 100.
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto child = std::make_shared<View>(Rect(0, 0, 100, 100));
    root->addSubview(child);
    auto sheet = videoSourceSheet();
    sheet->showInView(*child);
    EXPECT_EQ(sheet->superview(), root);
    EXPECT_EQ(sheet->frame(), root->bounds());
    auto button = sheet->buttonAtIndex(1);
    ASSERT_NE(button, nullptr);
    // The finger returns the view it hit; getting the button back shows that nothing lies over it.
    EXPECT_EQ(finger::tap(*button), button);
    EXPECT_EQ(delegate->journal.front(), "clicked 1024 1");
}

} // namespace

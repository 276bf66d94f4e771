/*
 * These tests launch the app, tap the centre tab button to open the publish menu, and check its
 * layout for each user type, the notification each choice posts, the pressed look of its buttons,
 * and a plain close. Each test goes through open(), which logs in, sets the user type, launches,
 * starts recording notifications and only then taps, so the recorder holds what happens from the
 * menu onwards. Two tests loop over cases and rerun TearDown() and SetUp() by hand to get a fresh
 * app for each pass.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/BundleArt.h"

#include "app/QXTabBar.h"
#include "coach/QXApplyCoachViewController.h"
#include "media/CaptureViewController.h"
#include "social/QXPublishedViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Menu = QXPublishedViewController;

// What "fabiaozhanshi" carried, and whether the menu was still up when it came.
struct Posted {
    std::string tag;
    bool menuShowing = false;
};

class PublishMenuTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The looping tests reuse one fixture object, so without this a second pass would still
        // hold the first pass's posts and its count of one would fail.
        posted.clear();
        // The key ends in the running version string, and the flag has to be in place before
        // open() launches the app.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
    }
    void TearDown() override
    {
        // The observer's lambda captures this fixture, so it must not outlive it; a leftover one
        // would also record every post twice on the next pass.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        LaunchedAppTest::TearDown();
    }
    // The menu as the centre button opens it for a user of the type (none: the default is missing).
    std::shared_ptr<Menu> open(const std::optional<std::string>& typeNum)
    {
        logInAs(SampleUser::Person);
        // Written after the login and before the launch, so this is the value the app starts with.
        if (typeNum)
            defaults().setString("typeNum", *typeNum);
        else
            defaults().removeObjectForKey("typeNum");
        launch();
        // The presented controller is read during delivery, because by the time the tap returns
        // the chosen flow may already have replaced the menu.
        platform::NotificationCenter::defaultCenter().addObserver(this, "fabiaozhanshi", [this](const platform::Notification& note) {
            posted.push_back({platform::stringValue(platform::valueForKey(note.userInfo, "tag")), std::dynamic_pointer_cast<Menu>(tabs->presentedViewController()) != nullptr});
        });
        platform::finger::tap(*tabs->tabBar()->arrayButton()[4]);
        // Null when nothing is presented or it is another kind of controller, so callers assert on
        // it first.
        return std::dynamic_pointer_cast<Menu>(tabs->presentedViewController());
    }
    static std::string titleUnder(Menu& menu, int tag)
    {
        const platform::Rect button = menu.view()->viewWithTag(tag)->frame();
        for (const auto& label : platform::finger::findViewsOfType<platform::Label>(*menu.view())) {
            if (label->frame() == platform::Rect(button.x(), button.y() + button.height() + 10, button.width(), 20))
                return label->text();
        }
        return "<none>";
    }

    std::vector<Posted> posted;
};

TEST_F(PublishMenuTest, APersonSeesFourChoicesOthersThreeSixtyPointsLower)
{
    const double S = (kScreenWidth - 120) / 3;
    struct Case {
        std::optional<std::string> typeNum;
        bool person;
    };
    for (const Case& test : {Case{"0", true}, Case{std::nullopt, true}, Case{"1", false}, Case{"2", false}}) {
        SCOPED_TRACE(test.typeNum.value_or("missing"));
        // TearDown() comes first because the framework has already run SetUp() once; the last pass
        // is left for the framework to tear down.
        TearDown();
        SetUp();
        auto menu = open(test.typeNum);
        ASSERT_TRUE(menu);
        EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarStyle::Default);
        // The row and header sit 60 points higher for a person, making room for the fourth choice.
        const double a = test.person ? 60 : 0;
        const char* titles[] = {"秒拍", "照片", "相册"};
        for (int i = 0; i < 3; ++i) {
            auto button = menu->view()->viewWithTag(Menu::kFirstChoiceTag + i);
            ASSERT_TRUE(button) << i;
            // On a screen 320 wide the buttons start at x = 40, 120 and 200, each about 66 wide.
            EXPECT_EQ(button->frame(), platform::Rect(40 + i * (kScreenWidth - 80) / 3, kScreenHeight / 2 - S / 2 - a, S, S)) << i;
            EXPECT_EQ(titleUnder(*menu, Menu::kFirstChoiceTag + i), titles[i]);
        }
        auto header = platform::finger::findViewsOfType<platform::ImageView>(*menu->view()).front();
        EXPECT_EQ(header->frame(), platform::Rect((kScreenWidth - 158.4) / 2, kScreenHeight / 2 - 150 - a, 158.4, 66));
        auto coach = menu->view()->viewWithTag(Menu::kCoachChoiceTag);
        EXPECT_EQ(coach != nullptr, test.person);
        if (coach) {
            // The top is 50 points below the bottom of the raised row, which leaves 20 points
            // clear under the row's titles.
            EXPECT_EQ(coach->frame(), platform::Rect((kScreenWidth - S) / 2, kScreenHeight / 2 - S / 2 + S - 10, S, S));
            EXPECT_EQ(coach->layer().cornerRadius, S / 2);
            EXPECT_EQ(titleUnder(*menu, Menu::kCoachChoiceTag), "申请教练");
        }
        EXPECT_TRUE(posted.empty());
    }
}

// Each choice closes the menu first and then asks the tab bar for its flow, once.
TEST_F(PublishMenuTest, AChoicePostsItsTagOnceTheMenuHasGone)
{
    for (int tag = Menu::kFirstChoiceTag; tag <= Menu::kCoachChoiceTag; ++tag) {
        SCOPED_TRACE(tag);
        TearDown();
        SetUp();
        auto menu = open("0");
        ASSERT_TRUE(menu);
        platform::finger::tap(*menu->view()->viewWithTag(tag));
        ASSERT_EQ(posted.size(), 1u);
        // The posted tag counts from zero, so button 10 posts "0" and button 13 posts "3".
        EXPECT_EQ(posted[0].tag, std::to_string(tag - Menu::kFirstChoiceTag));
        EXPECT_FALSE(posted[0].menuShowing);
        EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarStyle::LightContent);
        // The flow the tab bar opened from it.
        switch (tag) {
        case 10: EXPECT_TRUE(std::dynamic_pointer_cast<CaptureViewController>(tabs->presentedViewController())); break;
        case 11: EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1u); break;
        case 12: EXPECT_TRUE(std::dynamic_pointer_cast<platform::ImagePickerController>(tabs->presentedViewController())); break;
        // This screen is looked for on top of the first tab's stack, not as a presented controller
        // like the capture and picker screens.
        case 13: EXPECT_TRUE(std::dynamic_pointer_cast<QXApplyCoachViewController>(top(0))); break;
        }
    }
}

// Under a finger a choice, and the close button, take the teal look; left alone the grey one.
TEST_F(PublishMenuTest, AChoiceShowsTheTealLookOnlyWhileAFingerIsOnIt)
{
    auto menu = open("0");
    ASSERT_TRUE(menu);
    std::vector<std::shared_ptr<platform::Button>> buttons = {menu->closeButton()};
    for (int tag = 10; tag <= 13; ++tag)
        buttons.push_back(std::dynamic_pointer_cast<platform::Button>(menu->view()->viewWithTag(tag)));
    for (const auto& button : buttons) {
        // The cast gives null for a missing view or one that is not a button.
        ASSERT_TRUE(button);
        EXPECT_EQ(stateLookOf(pictureOf(*button)), ArtLook::Off) << button->tag();
        // Starts as neither look, so the check below fails if the callback never runs.
        ArtLook pressed = ArtLook::Unclear;
        // The finger rests on it and slides off before lifting, so nothing is chosen.
        const platform::Rect b = button->bounds();
        platform::finger::track(*button, {b.midX(), b.midY()}, {{b.midX(), b.midY() + 200}},
                                [&] { pressed = stateLookOf(pictureOf(*button)); });
        EXPECT_EQ(pressed, ArtLook::On) << button->tag();
        EXPECT_EQ(stateLookOf(pictureOf(*button)), ArtLook::Off) << button->tag();
    }
    EXPECT_TRUE(posted.empty());
}

TEST_F(PublishMenuTest, CloseGoesWithoutAWord)
{
    auto menu = open("1");
    ASSERT_TRUE(menu);
    platform::finger::tap(*menu->closeButton());
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_TRUE(posted.empty());
    // Only the root controller remains, so closing pushed no screen.
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarStyle::LightContent);
}

} // namespace

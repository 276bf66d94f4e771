#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "payment/QXPayPasswordView.h"
#include "platform/foundation/Bundle.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Finger.h"
#include "social/QXCommentsToViewController.h"
#include "social/QXCourseCommentsViewController.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <memory>
#include <string>
#include <vector>

// A detail screen that joins through the balance payment, opened as the lists open it, on the
// sample server's users, wallet and the courses the test installs; the person is logged in.
template <class Screen>
class DetailsScreenTest : public LaunchedAppTest {
protected:
    using InstallCourses = void (*)(sampleserver::SampleServer&);

    DetailsScreenTest(std::string detailsPath, InstallCourses installCourses)
        : detailsPath_(std::move(detailsPath)), installCourses_(installCourses)
    {
    }

    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleWallet(server().server());
        installCourses_(server().server());
        launch();
        logInAs(SampleUser::Person);
    }

    // Logged out as the settings screen logs out, the user's id forgotten as well.
    void logOut()
    {
        defaults().setString("accessToken", "");
        defaults().setString("userId", "");
    }
    void serveDetails(const platform::Json& data)
    {
        server().server().setReply("GET", detailsPath_, sampleserver::SampleReply::json(successBody(data)));
    }

    // Pushed as the training hub pushes it; back once the page is built (or the screen has gone).
    // The screen for the item, given its id as its openers give it.
    static std::shared_ptr<Screen> make(const std::string& itemId)
    {
        auto details = std::make_shared<Screen>();
        if constexpr (requires { details->setActivityId(itemId); })
            details->setActivityId(itemId);
        else
            details->setCourseId(itemId);
        return details;
    }

    std::shared_ptr<Screen> open(const std::string& courseId)
    {
        auto details = make(courseId);
        stack(0)->pushViewController(details, false);
        EXPECT_TRUE(runUntil([&] { return details->scrollView() || top(0) != details; }));
        screen = details;
        return details;
    }
    // Waits for the next rebuild of the page.
    void awaitReload()
    {
        const auto before = screen->scrollView();
        ASSERT_TRUE(runUntil([&] { return screen->scrollView() != before; }));
    }
    // Runs until the screen's overlay has gone.
    void awaitIdle()
    {
        ASSERT_TRUE(runUntil([&] {
            auto hud = platform::ProgressHUD::HUDForView(screen->view().get());
            return !hud || !hud->isShowing();
        }));
        advance(1);
    }
    platform::View& find(const std::string& text)
    {
        auto view = platform::finger::findViewWithText(*screen->view(), text);
        EXPECT_TRUE(view) << text;
        return view ? *view : *screen->view();
    }
    void tap(const std::string& text) { platform::finger::tap(find(text)); }
    std::shared_ptr<platform::View> bar() { return screen->view()->viewWithTag(Screen::kBottomBarTag); }
    void tapBar(int tag) { platform::finger::tap(*bar()->viewWithTag(tag)); }
    std::shared_ptr<QXPayPasswordView> popUp()
    {
        auto found = platform::finger::findViewsOfType<QXPayPasswordView>(*delegate->window());
        return found.empty() ? nullptr : found.back();
    }
    // The pay password's field is hidden behind its dots: only the keyboard types into it.
    bool keys(const std::string& text) { return platform::finger::typeOnKeyboard(text); }
    std::vector<sampleserver::SampleRequest> sentTo(const std::string& path)
    {
        std::vector<sampleserver::SampleRequest> found;
        for (auto& request : server().server().requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    // The buttons of the reviews' head, in order.
    std::vector<std::shared_ptr<platform::Button>> reviewButtons()
    {
        std::vector<std::shared_ptr<platform::Button>> buttons;
        for (auto& view : find("学员评论").superview()->subviews())
            if (auto button = std::dynamic_pointer_cast<platform::Button>(view))
                buttons.push_back(button);
        return buttons;
    }

    // A joined page, scrolled to its reviews: the write-review button opens the form that reports
    // to the page, the more button all the course's reviews.
    void expectReviewButtonsOpen(const std::string& courseId)
    {
        auto& page = *screen->scrollView();
        ASSERT_TRUE(platform::finger::scroll(page, {0, page.contentSize().height - page.frame().height()}));
        const auto buttons = reviewButtons();
        ASSERT_EQ(buttons.size(), 2u);
        platform::finger::tap(*buttons[0]);
        auto form = std::dynamic_pointer_cast<QXCourseCommentsViewController>(top(0));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->courseId(), courseId);
        EXPECT_EQ(form->delegate(), screen);
        stack(0)->popViewControllerAnimated(false);
        platform::finger::tap(*buttons[1]);
        auto list = std::dynamic_pointer_cast<QXCommentsToViewController>(top(0));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->courseId(), courseId);
        EXPECT_TRUE(list->isCourse());
        EXPECT_EQ(list->titStr(), "所有评论");
        EXPECT_EQ(list->textLabel()->text(), "所有评论");
        stack(0)->popViewControllerAnimated(false);
    }

    std::shared_ptr<Screen> screen;

private:
    std::string detailsPath_;
    InstallCourses installCourses_;
};

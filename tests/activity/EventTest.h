/*
 * Runs the app against a sample server filled with accounts and events. SetUp() fills the server
 * before launching, so the app's first requests already find them. A test then logs in, opens an
 * event on stack(0) and looks up views by their text.
 */
#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "activity/QXEventDetailsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Finger.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleEvents.h"

#include <memory>
#include <string>

// The event screens on the sample server's users and events, opened on the home tab's stack.
class EventTest : public LaunchedAppTest {
protected:
    static constexpr const char* kEventDetails = "/wapi/details/eventDetails";
    static constexpr const char* kSignUp = "/wapi/event/participateEventDetails";

    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleEvents(server().server());
        launch();
    }
    void logInAsPerson()
    {
        logInAs(SampleUser::Person);
    }
    // Back once the page is built, or the screen has gone.
    std::shared_ptr<QXEventDetailsViewController> openEvent(const std::string& eventId)
    {
        auto details = std::make_shared<QXEventDetailsViewController>();
        details->setEventId(eventId);
        stack(0)->pushViewController(details, false);
        // A page that is popped instead of built also ends the wait, so a caller must check top(0)
        // or scrollView() before relying on the page's views.
        EXPECT_TRUE(runUntil([&] { return details->scrollView() || top(0) != details; }, 10));
        return details;
    }
    platform::View& find(platform::View& root, const std::string& text)
    {
        auto view = platform::finger::findViewWithText(root, text);
        EXPECT_TRUE(view) << text;
        // A miss is recorded as a failure, yet root is returned so that the reference is valid and
        // the test runs on.
        return view ? *view : root;
    }
};

#pragma once

#include "tests/shell/LaunchedAppTest.h"
#include "tests/shell/TableRows.h"

#include "common/QXDayChoose.h"
#include "course/offline/QXTimeChoose.h"
#include "course/offline/QXWeekChoose.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleOfflinePublished.h"
#include "tools/sampleserver/SampleServer.h"

#include <memory>
#include <string>
#include <vector>

// The screens a coach keeps the offline courses and appointments with, on the sample server's
// users, published courses and appointments; the coach is logged in.
class CoachScreensTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleOfflinePublished(server().server());
        sampleserver::installSampleAppointments(server().server());
        launch();
        logInAs(SampleUser::Coach);
    }

    // Pushed over the home tab's root, as the me page pushes it.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        stack(0)->pushViewController(screen, false);
        delegate->window()->layoutIfNeeded();
        return screen;
    }
    platform::View& find(platform::View& root, const std::string& text)
    {
        auto view = platform::finger::findViewWithText(root, text, platform::finger::Search::VisibleOnly);
        EXPECT_TRUE(view) << text;
        return view ? *view : root;
    }
    void tap(platform::View& root, const std::string& text) { platform::finger::tap(find(root, text)); }
    void tapOnTop(const std::string& text) { tap(*top(0)->view(), text); }
    std::vector<sampleserver::SampleRequest> sentTo(const std::string& path) { return server().server().requestsTo(path); }
    // The sheets of the schedule editor and the free-time item, confirmed as they open (or
    // turned to a value first).
    void confirmTime(const std::string& value = "")
    {
        auto sheet = QXTimeChoose::current();
        ASSERT_TRUE(sheet);
        if (!value.empty())
            sheet->datePicker()->turnTo(*platform::DateFormatter("HH:mm").parse(value));
        tap(*sheet, "确定");
    }
    void confirmDay(const std::string& value = "")
    {
        auto sheet = QXDayChoose::current();
        ASSERT_TRUE(sheet);
        if (!value.empty())
            sheet->datePicker()->turnTo(*platform::DateFormatter("yyyy-MM-dd").parse(value));
        tap(*sheet, "确定");
    }
    void confirmWeek(const std::vector<std::string>& days)
    {
        auto sheet = QXWeekChoose::current();
        ASSERT_TRUE(sheet);
        for (const auto& day : days)
            tap(*sheet->sheet(), day);
        tap(*sheet, "确定");
    }
};


#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "platform/foundation/Bundle.h"
#include "platform/kits/Toast.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleFilters.h"

#include <string>

// The app launched past its guide against the sample server's users, coaches and venues and the
// list filters; nobody is logged in yet.
class CoachAppTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleCoaches(server().server());
        sampleserver::installSampleFilters(server().server());
        launch();
    }
    std::string lastToast() const
    {
        const auto& history = platform::Toast::history();
        return history.empty() ? std::string() : history.back();
    }
};

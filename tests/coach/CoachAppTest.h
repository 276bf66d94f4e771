#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "platform/foundation/Bundle.h"
#include "common/QXUploadVideo.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Toast.h"
#include "platform/services/VideoUploadClientControl.h"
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
};

// The same, logged in as the user, with the sample video cloud taking uploads; each test
// waits for the cloud's threads to end.
class CoachCloudTest : public CoachAppTest {
protected:
    explicit CoachCloudTest(SampleUser user) : user_(user) {}
    void SetUp() override
    {
        CoachAppTest::SetUp();
        QXUploadVideo::resetForTesting();
        platform::VideoUploadClientControl::resetForTesting();
        platform::Settings::set("video_cloud_user_id", "k3j5h7g9f1");
        platform::Settings::set("video_cloud_upload_key", "00112233445566778899aabbccddeeff");
        logInAs(user_);
    }
    void TearDown() override
    {
        EXPECT_TRUE(platform::VideoUploadClientControl::waitUntilIdle(10));
        QXUploadVideo::resetForTesting();
        platform::VideoUploadClientControl::resetForTesting();
        CoachAppTest::TearDown();
    }

private:
    SampleUser user_;
};

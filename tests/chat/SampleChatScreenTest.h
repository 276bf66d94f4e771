#pragma once

#include "tests/chat/SampleScreenTesting.h"
#include "tests/shell/LaunchedAppTest.h"

#include "chat/RobotManager.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

// The app launched, the simulated chat service logged in as the person (10001), and a sample
// chat screen opened as the driver's open does: in a navigation stack whose bar shows,
// presented over the front screen.
class SampleChatScreenTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        RobotManager::sharedInstance().resetForTesting();
        launch();
        auto& chat = platform::ChatClient::shared();
        chat.registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
        bool done = false;
        chat.asyncLoginWithUsernamePassword("10001", "x", [&](const platform::Json&, const auto&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    void TearDown() override
    {
        RobotManager::sharedInstance().resetForTesting();
        LaunchedAppTest::TearDown();
    }

    platform::ChatClientControl service() { return platform::ChatClient::shared().control(); }
    platform::Window& window() { return *delegate->window(); }

    // The screen in front, in its own navigation stack.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen)
    {
        stack_ = sampleScreenTesting::present(window(), screen);
        return screen;
    }
    const std::shared_ptr<platform::NavigationController>& stack() const { return stack_; }

    bool tapText(const std::string& text) { return sampleScreenTesting::tapText(window(), text); }
    bool shows(const std::string& text)
    {
        window().layoutIfNeeded();
        return platform::finger::findViewWithText(window(), text, platform::finger::Search::Reachable) != nullptr;
    }
    static std::vector<std::string> hints() { return sampleScreenTesting::hints(); }

private:
    std::shared_ptr<platform::NavigationController> stack_;
};

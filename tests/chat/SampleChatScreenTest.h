#pragma once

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
        stack_ = platform::NavigationController::initWithRootViewController(screen);
        // Over whatever is in front, as the driver's open does.
        auto front = window().rootViewController();
        while (front->presentedViewController())
            front = front->presentedViewController();
        front->presentViewController(stack_, false);
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
        return screen;
    }
    const std::shared_ptr<platform::NavigationController>& stack() const { return stack_; }

    // A tap on what shows the text where a finger reaches it; false when nothing does.
    bool tapText(const std::string& text)
    {
        window().layoutIfNeeded();
        auto view = platform::finger::findViewWithText(window(), text, platform::finger::Search::Reachable);
        if (!view)
            return false;
        platform::finger::tap(*view);
        platform::RunLoop::main().drain();
        return true;
    }
    bool shows(const std::string& text)
    {
        window().layoutIfNeeded();
        return platform::finger::findViewWithText(window(), text, platform::finger::Search::Reachable) != nullptr;
    }
    // The texts of the hints shown so far (the floating ones, not the progress overlays).
    static std::vector<std::string> hints()
    {
        std::vector<std::string> texts;
        for (const auto& hud : platform::ProgressHUD::history()) {
            if (hud->mode() == platform::ProgressHUDMode::Text)
                texts.push_back(hud->labelText());
        }
        return texts;
    }

private:
    std::shared_ptr<platform::NavigationController> stack_;
};

#pragma once

#include "tests/support/AppTest.h"

#include "app/QXLogViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>

// A window whose root is a navigation stack on an empty pushed screen, for the tests that push a
// screen of their own onto it and act on it as a finger.
class ScreenStackTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        root = std::make_shared<QXLogViewController>();
        navigation = platform::NavigationController::initWithRootViewController(root);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }

    std::shared_ptr<platform::Window> window;
    // The empty screen at the bottom of the stack.
    std::shared_ptr<QXLogViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
};

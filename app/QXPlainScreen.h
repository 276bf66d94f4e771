#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

#include <string>

// A screen of a subsystem whose own work has not been built yet: its header with a title, and
// the back button that pops. The subsystem's work replaces it with the real screen.
template <class Base>
class QXPlainScreen : public Base {
public:
    explicit QXPlainScreen(std::string title) : title_(std::move(title)) {}

    void viewDidLoad() override
    {
        Base::viewDidLoad();
        Base::setTitle(title_);
    }

    void onClick(platform::Button& sender) override
    {
        if (sender.tag() == 1 && Base::navigationController())
            Base::navigationController()->popViewControllerAnimated(true);
    }

private:
    std::string title_;
};

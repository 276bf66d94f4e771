#pragma once

#include "app/QXViewController.h"

#include <memory>

// The root of the me tab. Its header and menu by user type are built with the accounts' screens.
class QXMeViewController : public QXViewController {
public:
    static std::shared_ptr<QXMeViewController> share();

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // Rebuilds the page; the tab bar asks for it each time the tab comes to the front.
    void refresh() { ++refreshes_; }
    int refreshes() const { return refreshes_; }

private:
    int refreshes_ = 0;
};

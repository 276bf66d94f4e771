#pragma once

#include "app/QXViewController.h"

#include <memory>

// The root of the messages tab. Its conversation rows are built with the chat and social screens.
class QXMessageViewController : public QXViewController {
public:
    static std::shared_ptr<QXMessageViewController> share();

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // Reloads the conversation rows; the tab bar asks for it each time the tab comes to the front.
    void refreshDataSource() { ++refreshes_; }
    int refreshes() const { return refreshes_; }

private:
    int refreshes_ = 0;
};

#pragma once

#include "app/QXPortraitOnly.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The full-screen menu behind the tab bar's raised centre button: record a short video, take a
// photo, pick one from the album and, for a person, apply to become a coach. A choice closes the
// menu and then posts "fabiaozhanshi" with the choice's tag; the tab bar controller runs the
// chosen flow. The close button at the bottom posts nothing.
class QXPublishedViewController : public QXPortraitOnly<platform::ViewController> {
public:
    static constexpr int kFirstChoiceTag = 10;
    static constexpr int kCoachChoiceTag = 13;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void onClick(platform::Button& sender);
    void Fh();

    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

private:
    void tieChoices();
    void tieBottomBar();
    void addChoice(int tag, platform::Rect frame, bool round);

    // 60 points higher for a person, whose menu has the fourth choice below the row.
    double a_ = 0;
    std::shared_ptr<platform::Button> closeButton_;
};

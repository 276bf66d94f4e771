#pragma once

#include "app/QXPortraitOnly.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// What the two base screens share: the 64-point header over the platform's hidden bar (title
// across the whole width, the left button with tag 1), portrait only, and the left flag that
// reply callbacks test before touching a screen the user has left. They differ only in the
// button's image and in telling the tab bar whether a tab root shows.
class QXScreen : public QXPortraitOnly<platform::ViewController> {
public:
    bool isLiKai() const { return isLiKai_; }
    void setIsLiKai(bool left) { isLiKai_ = left; }
    const std::shared_ptr<platform::View>& navView() const { return navView_; }
    void setNavView(std::shared_ptr<platform::View> view) { navView_ = std::move(view); }
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    void setTextLabel(std::shared_ptr<platform::Label> label) { textLabel_ = std::move(label); }
    const std::shared_ptr<platform::Button>& fhBut() const { return fhBut_; }
    void setFhBut(std::shared_ptr<platform::Button> button) { fhBut_ = std::move(button); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The title goes to the header's label only; before the view is loaded it goes nowhere.
    void setTitle(const std::string& title) override;
    // The one handler of the screen's buttons, by tag; tag 1 is the header button.
    virtual void onClick(platform::Button& sender) {}
    // A button action that hands the tap to onClick while the screen lives; the button does not
    // keep its screen alive.
    platform::Control::Action onClickAction();
    // The header's text button at its right end (44 high, 60 wide unless said otherwise, a
    // 15-point title in 198985, half transparent while pressed), landing in onClick with its
    // tag. After viewDidLoad.
    std::shared_ptr<platform::Button> addNavRightButton(const std::string& title, int tag, double width = 60);
    // A message that must outlive the screen, as the screen leaves (or may leave) right after
    // it: shown on the window, since a toast on the screen's own view goes with the pop.
    void toastOnWindow(const std::string& message);
    // Ends the screen's text editing (the keyboard goes away); forms with more to close override it.
    virtual void dotap();
    // A tap anywhere on the screen runs dotap, so the keyboard goes away.
    void addTapGestureRecognizer();

protected:
    QXScreen(std::string headerButtonImage, bool isTabRoot)
        : headerButtonImage_(std::move(headerButtonImage)), isTabRoot_(isTabRoot)
    {
    }

private:
    std::string headerButtonImage_;
    bool isTabRoot_;
    bool isLiKai_ = false;
    std::shared_ptr<platform::View> navView_;
    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::Button> fhBut_;
};

#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/ScrollView.h"

#include <memory>

// The first-start guide: six full-screen pictures paged sideways, shown once per app version.
// Skipping or dragging past the last picture leaves it for good.
class QXGuidePageViewController : public QXLogViewController, public platform::ScrollViewDelegate {
public:
    static constexpr int kPages = 6;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    void viewDidLoad() override;
    void onBut();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    std::shared_ptr<platform::ScrollView> scrollView_;
    bool left_ = false;
};

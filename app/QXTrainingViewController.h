#pragma once

#include "app/QXTrainingDelegate.h"
#include "app/QXViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <string>

// The root of the training tab, titled "训练": one card per entry of the user's training list,
// stacked in a scroll view. The list is fetched again on every appearance, so coming back from a
// detail screen shows the server's latest state. Cards open their item, their "more" buttons
// the list of their kind, and the header's search button the course search.
class QXTrainingViewController : public QXViewController,
                                 public platform::ScrollViewDelegate,
                                 public QXTrainingDelegate,
                                 public platform::GestureRecognizerDelegate {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void onClick(platform::Button& sender) override;

    // The swipe back never starts anywhere in the training tab's stack.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override { return false; }

    void onClickTagAnd(int tag, const std::string& idStr) override;
    void onMoreTag(int tag) override;

    void downData();
    void tieUI();
    void tieNav();

    // The entries of the last successful reply, in reply order.
    const platform::Json& dataArr() const { return dataArr_; }
    // None until the first successful reply.
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

private:
    void push(std::shared_ptr<platform::ViewController> screen);
    // Whether the my-course entry with this id is a video course; each card decides from its own data.
    bool isVideoCourse(const std::string& idStr) const;

    std::shared_ptr<platform::ScrollView> scrollView_;
    platform::Json dataArr_ = platform::Json::array();
};

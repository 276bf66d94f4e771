#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}

// The recorder's progress: one piece per segment on a dark track, each as wide as its share of
// the cap in "Time_long", a mark at the 5-second minimum, and a blinking red indicator at the
// end of the last piece. The recorder screen drives it.
class ProgressBar : public platform::View {
public:
    // Normal pieces show the recording, delete-style pieces the one about to go.
    enum Style { Normal = 0, Delete = 1 };

    // As wide as the application frame, 22 points high, at the origin.
    static std::shared_ptr<ProgressBar> getInstance();
    static std::shared_ptr<ProgressBar> initWithFrame(platform::Rect frame);
    ~ProgressBar() override;

    void addProgressView();
    void setLastProgressToWidth(double width);
    // Normal: normal colour, indicator shown; Delete: delete colour, indicator hidden; other
    // values, and an empty bar: nothing.
    void setLastProgressToStyle(int style);
    void deleteLastProgress();
    // Blinks the indicator every second; nothing more while it already blinks.
    void startShining();
    // Stops blinking and leaves the indicator opaque.
    void stopShining();

    const std::vector<std::shared_ptr<platform::View>>& progressViewArray() const { return progressViewArray_; }
    const std::shared_ptr<platform::View>& barView() const { return barView_; }
    const std::shared_ptr<platform::ImageView>& progressIndicator() const { return progressIndicator_; }
    bool isShining() const { return shiningTimer_ != nullptr; }

    std::string typeName() const override { return "ProgressBar"; }

private:
    explicit ProgressBar(platform::Rect frame) : View(frame) {}
    void initalize();
    void refreshIndicatorPosition();
    void shine();

    std::vector<std::shared_ptr<platform::View>> progressViewArray_;
    std::shared_ptr<platform::View> barView_;
    std::shared_ptr<platform::ImageView> progressIndicator_;
    std::shared_ptr<platform::Timer> shiningTimer_;
};

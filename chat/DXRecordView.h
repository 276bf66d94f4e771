#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
class Timer;
} // namespace platform

// The square shown over the chat while the hold-to-talk button is held: a microphone whose
// picture follows the voice's level (polled every 0.05 s from the device manager while the
// finger is down) and the hint "上滑取消", on red while the finger is outside the button, where
// letting go cancels. The input bar owns it and forwards the button's touches.
class DXRecordView : public platform::View {
public:
    static std::shared_ptr<DXRecordView> initWithFrame(platform::Rect frame);
    explicit DXRecordView(platform::Rect frame) : View(frame) {}
    ~DXRecordView() override;

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();
    // Shows the picture of the running recording's level.
    void setVoiceImage();

    // "VoiceSearchFeedback001" for silence (0 or less), then one picture more for each 0.05
    // of level up to 019 at 0.90, and 020 above it.
    static std::string voiceImageNameForLevel(double level);

    const std::shared_ptr<platform::ImageView>& recordAnimationView() const { return recordAnimationView_; }
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    bool isMetering() const { return timer_ != nullptr; }

private:
    void build();
    void stopTimer();

    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::ImageView> recordAnimationView_;
    std::shared_ptr<platform::Label> textLabel_;
};

#pragma once

#include "platform/services/PlayerSubview.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizerDelegate.h"

#include <cstdint>
#include <memory>

namespace platform {
class ActivityIndicatorView;
class GestureRecognizer;
class Label;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class PlayerCoreView;
class TapGestureRecognizer;
}

// The transparent layer over the player's picture that turns touches into player actions: a
// tap shows or hides the bottom bar; a one-finger pan seeks (sideways), dims or brightens the
// picture (up and down on the left half) or changes the volume (on the right half); in full
// screen a double tap or a pinch leaves it. It shows the buffering spinner and, during a seek
// pan, the target time. Made with initWithFrame.
class TCPlayerBaseControlView : public platform::Control,
                                public platform::PlayerSubview,
                                public platform::GestureRecognizerDelegate {
public:
    // What a pan does, fixed at its first move.
    enum OperationKind : unsigned { OperationNone = 0, OperationBrightness = 1, OperationSeek = 2, OperationVolume = 3 };
    // What a click report says.
    enum ClickKind : int { SingleClick = 0, DoubleClick = 1, PinchClick = 2 };

    template <class T = TCPlayerBaseControlView>
    static std::shared_ptr<T> initWithFrame(platform::Rect frame = {})
    {
        auto view = std::make_shared<T>(frame);
        static_cast<TCPlayerBaseControlView&>(*view).setUp();
        return view;
    }
    explicit TCPlayerBaseControlView(platform::Rect frame);

    double luminance() const;
    // Clamped to minLumina..1; the dark overlay's alpha is 1 less the value.
    void setLuminance(double value);
    double luminaStep() const { return luminaStep_; }
    void setLuminaStep(double step) { luminaStep_ = step; }
    double volumeStep() const { return volumeStep_; }
    void setVolumeStep(double step) { volumeStep_ = step; }
    double timeStep() const { return timeStep_; }
    void setTimeStep(double step) { timeStep_ = step; }
    double unitPixel() const { return unitPixel_; }
    void setUnitPixel(double points) { unitPixel_ = points; }
    double minLumina() const { return minLumina_; }
    void setMinLumina(double value) { minLumina_ = value; }
    // The same, refusing values out of range.
    void changeLuminaStep(double step);
    void changeVolumeStep(double step);
    void changeTimeStep(double step);
    void changeUnitPixel(double points);
    void changeMinLumina(double value);

    const std::shared_ptr<platform::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }
    const std::shared_ptr<platform::View>& brightnessView() const { return brightnessView_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::TapGestureRecognizer>& tapRecognizer() const { return tap_; }
    const std::shared_ptr<platform::PanGestureRecognizer>& panRecognizer() const { return pan_; }
    const std::shared_ptr<platform::TapGestureRecognizer>& doubleTapRecognizer() const { return doubleTap_; }
    const std::shared_ptr<platform::PinchGestureRecognizer>& pinchRecognizer() const { return pinch_; }
    unsigned operationKind() const { return operation_; }
    int64_t seekTarget() const { return seekTarget_; }

    // Actions.
    void clickPlayView(platform::GestureRecognizer& recognizer);
    void onDoubleClose(platform::GestureRecognizer& recognizer);
    void onPinchClose(platform::GestureRecognizer& recognizer);
    void playViewPanGestureAction(platform::GestureRecognizer& recognizer);
    void onSingleClick();
    void onDoubleClick();
    void onPinchClose();
    // Hands a click to the player's event handler, when it has a click block.
    void onClick(int kind);
    void dealWithOpTypeStartPntEndPnt(unsigned kind, platform::Point start, platform::Point end);
    void updateTimeLabel(int64_t units);
    void changeLumina(int64_t steps);
    void changeVolume(int64_t steps);
    // Starts the spinner; the core never sends it.
    void updateOnBufferingWhenPlayed();
    // The swipe's place; the base has none.
    virtual void addSwiftLeftGesture() {}

    // Player sub-view contract.
    void layoutInRect(platform::Rect rect) override;
    void reset() override {}
    void setPlayer(std::weak_ptr<platform::PlayerCoreView> player) override { player_ = std::move(player); }
    void updateOnWillBuffer() override;
    void updateOnWillPlay() override;
    void updateOnFailed(int code) override;
    void updateOnStateChanged(int state) override;
    void updateOnFullScreenChanged(bool fullScreen) override;

    void layoutSubviews() override;
    std::string typeName() const override { return "TCPlayerBaseControlView"; }

protected:
    virtual void setUp();
    std::shared_ptr<platform::PlayerCoreView> player() const { return player_.lock(); }
    template <class T>
    std::weak_ptr<T> weakSelf()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    void installFullScreenGestures();
    void removeFullScreenGestures();

    std::weak_ptr<platform::PlayerCoreView> player_;
    std::shared_ptr<platform::ActivityIndicatorView> indicatorView_;
    std::shared_ptr<platform::View> brightnessView_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::TapGestureRecognizer> tap_;
    std::shared_ptr<platform::PanGestureRecognizer> pan_;
    std::shared_ptr<platform::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<platform::PinchGestureRecognizer> pinch_;

    platform::Point startPoint_;
    unsigned operation_ = OperationNone;
    bool beganInLeftHalf_ = false;
    double luminanceAtBegin_ = 0;
    double volumeAtBegin_ = 0;
    int64_t timeAtBegin_ = 0;
    int64_t seekTarget_ = 0;
    // Whether this pan computed a target; a pan shorter than one unit does not seek.
    bool targetInThisPan_ = false;
    double lastPinchScale_ = 1;

    double luminaStep_ = 0.05;
    double volumeStep_ = 0.05;
    double timeStep_ = 1;
    double unitPixel_;
    double minLumina_ = 0.1;
};

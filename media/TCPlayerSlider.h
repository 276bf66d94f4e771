#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Layer.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Image;
class ImageView;
}

// The bottom bar's progress slider: a one-point track with the loaded part and the played part
// over it, a round thumb, and an optional limit the value cannot pass. Always 34 points tall.
// It reports only the events it sends itself: a drag on the thumb (touch-down, value changes,
// touch-up) or a tap on the track, which jumps there at once (down, value-changed, up-inside).
class TCPlayerSlider : public platform::Control {
public:
    static constexpr double kHeight = 34;
    static constexpr double kThumbSide = 24;

    // A line of the track: a layer of the slider's own view that fills its frame.
    class Track : public platform::Layer {
    public:
        platform::Rect frame;
        platform::Color color;
        void drawInContext(platform::GraphicsContext& context) const override;
    };

    static std::shared_ptr<TCPlayerSlider> initWithFrame(platform::Rect frame);
    explicit TCPlayerSlider(platform::Rect frame);

    double value() const { return value_; }
    void setValue(double value) { setValueAnimated(value, false); }
    // Kept between the minimum and the cap (the limit when one is set below the maximum).
    void setValueAnimated(double value, bool animated);
    double minimumValue() const { return minimumValue_; }
    void setMinimumValue(double value) { minimumValue_ = value; }
    double maximumValue() const { return maximumValue_; }
    void setMaximumValue(double value) { maximumValue_ = value; }
    // 0: no limit.
    double limitValue() const { return limitValue_; }
    void setLimitValue(double value) { limitValue_ = value; }
    double loadValue() const { return loadValue_; }
    void setLoadValue(double value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    bool isInLimitState() const { return limitValue_ > 0 && value_ >= limitValue_; }

    platform::Color minimumTrackTintColor() const { return playedTrack_->color; }
    void setMinimumTrackTintColor(platform::Color color) { playedTrack_->color = color; }
    platform::Color maximumTrackTintColor() const { return wholeTrack_->color; }
    void setMaximumTrackTintColor(platform::Color color) { wholeTrack_->color = color; }
    platform::Color loadTrackTintColor() const { return loadTrack_->color; }
    void setLoadTrackTintColor(platform::Color color) { loadTrack_->color = color; }
    platform::Color thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(platform::Color color) { thumbTintColor_ = color; }
    const std::shared_ptr<platform::Image>& minimumValueImage() const { return minimumValueImage_; }
    void setMinimumValueImage(std::shared_ptr<platform::Image> image) { minimumValueImage_ = std::move(image); }
    const std::shared_ptr<platform::Image>& maximumValueImage() const { return maximumValueImage_; }
    void setMaximumValueImage(std::shared_ptr<platform::Image> image) { maximumValueImage_ = std::move(image); }

    // The width less the thumb's.
    double trackLength() const { return bounds().width() - kThumbSide; }
    platform::Rect trackRect() const { return platform::Rect(0, 0, trackLength(), bounds().height()); }
    const Track& wholeTrack() const { return *wholeTrack_; }
    const Track& loadTrack() const { return *loadTrack_; }
    const Track& playedTrack() const { return *playedTrack_; }
    const std::shared_ptr<platform::ImageView>& thumb() const { return thumb_; }

    // Told before (true) and after (false) each change of the value.
    using ValueObserver = std::function<void(bool prior)>;
    void addValueObserver(ValueObserver observer) { valueObservers_.push_back(std::move(observer)); }

    void setFrame(platform::Rect frame) override;
    void setBounds(platform::Rect bounds) override;
    void layoutSubviews() override;
    void sendActionsForControlEvents(unsigned events) override;
    void sendAction(const Action& action, unsigned events) override;
    std::string typeName() const override { return "TCPlayerSlider"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    bool beginTracking(platform::Point local) override;
    bool continueTracking(platform::Point local) override;
    void endTracking(platform::Point local) override;
    void cancelTracking() override;

private:
    void tellObservers(bool prior);

    double value_ = 0;
    double minimumValue_ = 0;
    double maximumValue_ = 1;
    double limitValue_ = 0;
    double loadValue_ = 0;
    bool continuous_ = true;
    platform::Color thumbTintColor_ = platform::Color::whiteColor();
    std::shared_ptr<platform::Image> minimumValueImage_;
    std::shared_ptr<platform::Image> maximumValueImage_;
    std::shared_ptr<Track> wholeTrack_;
    std::shared_ptr<Track> loadTrack_;
    std::shared_ptr<Track> playedTrack_;
    std::shared_ptr<platform::ImageView> thumb_;
    platform::Point previousTouch_;
    bool fromTouch_ = false;
    std::vector<ValueObserver> valueObservers_;
};

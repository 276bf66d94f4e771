#pragma once

#include "platform/services/PlayerSubview.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Image;
class Label;
class PlayerCoreView;
}
class TCPlayerSlider;

// The player's bottom bar, 46 points along the foot of every player: play or pause, the elapsed
// time, the progress slider (drag or tap to seek), the total time and the quality button that
// opens the chooser. Its full-screen button lies just beyond the right edge; full screen comes
// from turning the device. It starts disabled until the playing item's length is known.
class TCPlayerBottomView : public platform::View, public platform::PlayerSubview {
public:
    static constexpr double kHeight = 46;

    static std::shared_ptr<TCPlayerBottomView> init();
    TCPlayerBottomView();

    const std::shared_ptr<platform::Button>& playPauseButton() const { return playPauseButton_; }
    const std::shared_ptr<platform::Label>& curPlayTimeLabel() const { return curPlayTimeLabel_; }
    const std::shared_ptr<TCPlayerSlider>& movieTimeControl() const { return movieTimeControl_; }
    const std::shared_ptr<platform::Label>& durationTimeLabel() const { return durationTimeLabel_; }
    const std::shared_ptr<platform::Button>& videoTypeSelButn() const { return videoTypeSelButn_; }
    const std::shared_ptr<platform::Button>& fullScreenButton() const { return fullScreenButton_; }

    void onClickPlayOrPause();
    void onClickFullScreen();
    void onVideoTypeSelBtnClick();
    void beginScrubbing();
    void scrubing();
    void endScrubbing();

    void enabledBottomView(bool enabled);
    void disabledBottomView();
    void syncPlayState(bool playing);
    // "HH:MM:SS" of the whole seconds, at least two digits each.
    static std::string getTimeShowText(double seconds);
    // Both ignore times that are negative or not finite; the duration also ignores 0.
    void setCurPlayTime(double seconds);
    void setDuration(double seconds);
    // Ignores values outside 0 to 1.
    void setmovieTimeControlValue(float value);
    float movieTimeControlValue() const;
    void setmovieTimeControlMinValue(float value);
    void setmovieTimeControlMaxValue(float value);
    void setmovieTimeControlLimitValue(float value);
    float movieTimeControlMinValue() const;
    float movieTimeControlMaxValue() const;
    float movieTimeControlLimitValue() const;
    void setVideoTypeTitle(const std::string& title);
    std::string videoTypeTitle() const;
    void changeBottomFullImageNotFullImage(std::shared_ptr<platform::Image> fullImage,
                                           std::shared_ptr<platform::Image> notFullImage);
    void changeFullScreenState(bool fullScreen);

    // Player sub-view contract.
    void layoutInRect(platform::Rect rect) override;
    void reset() override;
    void setPlayer(std::weak_ptr<platform::PlayerCoreView> player) override { player_ = std::move(player); }
    void updateOnWillPlay() override;
    void updateOnCurrentTime(int64_t second) override;
    void updateOnBufferingProgress(double fraction) override;
    void updateOnPlayOver() override;
    void updateOnStateChanged(int state) override;
    void updateOnFullScreenChanged(bool fullScreen) override;
    // Carried for other cores; this one never sends them.
    void updateOnPreparing();
    void updateOnPlayerFailed();
    void updateOnPause();
    void updateOnStop();

    void layoutSubviews() override;
    std::string typeName() const override { return "TCPlayerBottomView"; }

private:
    void setUp();
    std::string playingType() const;

    std::shared_ptr<platform::Button> playPauseButton_;
    std::shared_ptr<platform::Label> curPlayTimeLabel_;
    std::shared_ptr<TCPlayerSlider> movieTimeControl_;
    std::shared_ptr<platform::Label> durationTimeLabel_;
    std::shared_ptr<platform::Button> videoTypeSelButn_;
    std::shared_ptr<platform::Button> fullScreenButton_;
    std::weak_ptr<platform::PlayerCoreView> player_;
};

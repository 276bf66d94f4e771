#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
class Label;
class PlaybackEngine;
class PlayerLayer;
class PlayerMessageLabel;
class ProgressView;

// The lesson cloud player's own view: the picture, the loading logo with a spinner, its
// messages, a strip with play or pause, the progress and the times, and its back button and
// title, which the settings may hide. The controller drives it.
class VideoCloudPlayerView : public View {
public:
    VideoCloudPlayerView(Rect frame, std::weak_ptr<PlaybackEngine> engine);

    void setLoadingLogo(std::shared_ptr<Image> logo);
    void setTitle(const std::string& title);
    void setBackButtonHidden(bool hidden);
    void setTitleHidden(bool hidden);
    // Loading: the logo and the spinner; the strip waits.
    void showLoading();
    void showPlaying(bool playing);
    void showTime(int64_t second, int64_t duration);
    // Empty hides the message.
    void showMessage(const std::string& message);

    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    const std::shared_ptr<Button>& playButton() const { return playButton_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<PlayerMessageLabel>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<ImageView>& logoView() const { return logoView_; }
    const std::shared_ptr<ActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<PlayerLayer>& playerLayer() const { return playerLayer_; }

    void layoutSubviews() override;
    std::string typeName() const override { return "VideoCloudPlayerView"; }

private:
    std::shared_ptr<PlayerLayer> playerLayer_;
    std::shared_ptr<ImageView> logoView_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<PlayerMessageLabel> messageLabel_;
    std::shared_ptr<View> strip_;
    std::shared_ptr<Button> playButton_;
    std::shared_ptr<ProgressView> progressView_;
    std::shared_ptr<Label> timeLabel_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
};

} // namespace platform

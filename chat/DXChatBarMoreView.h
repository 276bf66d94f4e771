#pragma once

#include "chat/DXChatBarMoreViewDelegate.h"

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
}

// The input bar's more panel, under its row: keys for a photo from the library, a location and
// the camera, each told to the delegate (the chat screen). Type 0 (one-to-one) and 1 (group) make
// it 80 points high; any other type keeps the height given.
class DXChatBarMoreView : public platform::View {
public:
    static constexpr double kKeySide = 50;

    static std::shared_ptr<DXChatBarMoreView> initWithFrameType(platform::Rect frame, int type);
    DXChatBarMoreView(platform::Rect frame, int type) : View(frame), type_(type) {}

    void setupSubviewsForType(int type);
    int type() const { return type_; }
    std::shared_ptr<DXChatBarMoreViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DXChatBarMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The keys' actions; the two calls have no key.
    void photoAction();
    void locationAction();
    void takePicAction();
    void takeAudioCallAction();
    void takeVideoCallAction();

    const std::shared_ptr<platform::Button>& photoButton() const { return photoButton_; }
    const std::shared_ptr<platform::Button>& locationButton() const { return locationButton_; }
    const std::shared_ptr<platform::Button>& takePicButton() const { return takePicButton_; }
    // Never made: the panel has no keys for them.
    const std::shared_ptr<platform::Button>& videoButton() const { return videoButton_; }
    const std::shared_ptr<platform::Button>& audioCallButton() const { return audioCallButton_; }
    const std::shared_ptr<platform::Button>& videoCallButton() const { return videoCallButton_; }

    std::string typeName() const override { return "DXChatBarMoreView"; }

private:
    std::shared_ptr<platform::Button> key(double x, const char* image, void (DXChatBarMoreView::*action)());

    int type_;
    std::weak_ptr<DXChatBarMoreViewDelegate> delegate_;
    std::shared_ptr<platform::Button> photoButton_;
    std::shared_ptr<platform::Button> takePicButton_;
    std::shared_ptr<platform::Button> locationButton_;
    std::shared_ptr<platform::Button> videoButton_;
    std::shared_ptr<platform::Button> audioCallButton_;
    std::shared_ptr<platform::Button> videoCallButton_;
};

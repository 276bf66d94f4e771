#pragma once

#include "platform/kits/PhotoBrowserDataSource.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

class MessageModel;

namespace platform {
class NavigationController;
class PhotoBrowser;
class PhotoBrowserPhoto;
class Window;
} // namespace platform

// How the chat opens media messages: pictures full screen in the photo browser, and the one
// voice message that plays, with the played flag its record keeps ("isPlayed" in the extension)
// so that the unplayed mark goes for good after the first playback. It plays no sound itself:
// the chat screen plays through the device manager when told to. One shared instance, main
// thread only.
class MessageReadManager : public platform::PhotoBrowserDataSource, public std::enable_shared_from_this<MessageReadManager> {
public:
    // Previous and current voice models; either may be null.
    using UpdateViewCompletion = std::function<void(std::shared_ptr<MessageModel> previous, std::shared_ptr<MessageModel> current)>;

    static std::shared_ptr<MessageReadManager> defaultManager();

    // Pictures (std::shared_ptr<platform::Image>) and links (platform::URL), in order; anything
    // else is skipped. The browser opens over the key window's root, animated, at the photo it
    // showed last; an empty list opens nothing.
    void showBrowserWithImages(const std::vector<std::any>& images);
    // Toggles the model's playback: true when the caller is to play it now. A second tap on the
    // playing voice stops the device manager's playback; a model that is not a voice changes
    // nothing and calls nothing.
    bool prepareMessageAudioModelUpdateViewCompletion(const std::shared_ptr<MessageModel>& model,
                                                      const UpdateViewCompletion& completion);
    // Ends the playback state: the model that was playing, else null.
    std::shared_ptr<MessageModel> stopMessageAudioModel();

    const std::shared_ptr<MessageModel>& audioMessageModel() const { return audioMessageModel_; }
    std::shared_ptr<platform::Window> keyWindow();
    std::vector<std::shared_ptr<platform::PhotoBrowserPhoto>>& photos() { return photos_; }
    // Each access makes the browser read its photos again.
    std::shared_ptr<platform::NavigationController> photoNavigationController();
    std::shared_ptr<platform::PhotoBrowser> photoBrowser();

    size_t numberOfPhotosInPhotoBrowser(platform::PhotoBrowser& browser) override;
    std::shared_ptr<platform::PhotoBrowserPhoto> photoBrowserPhotoAtIndex(platform::PhotoBrowser& browser, size_t index) override;

    // Tests: a manager of its own, as at the first call.
    static void resetForTesting();

private:
    static std::shared_ptr<MessageReadManager>& shared();

    std::shared_ptr<platform::Window> keyWindow_;
    std::vector<std::shared_ptr<platform::PhotoBrowserPhoto>> photos_;
    std::shared_ptr<platform::NavigationController> photoNavigationController_;
    std::shared_ptr<platform::PhotoBrowser> photoBrowser_;
    std::shared_ptr<MessageModel> audioMessageModel_;
};

/*
 * Keeps the state behind opened media: the list of photos the browser reads back through the data
 * source methods, and the voice model now playing. Showing pictures replaces the list first and
 * then presents the navigation controller, whose access reloads the browser. For voice, the toggle
 * changes the flags and tells the caller whether to play, and stopMessageAudioModel clears them
 * when playback ends. Window, browser and navigation controller are made or fetched on first use
 * and then kept.
 */
#include "chat/MessageReadManager.h"

#include "chat/IMCDDeviceManager.h"
#include "chat/MessageModel.h"
#include "platform/foundation/URL.h"
#include "platform/kits/PhotoBrowser.h"
#include "platform/kits/PhotoBrowserPhoto.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <mutex>

namespace {

// MessageModel carries the body type as a plain number cast from ChatBodyType, so this must stay
// equal to the Voice enumerator; otherwise voice messages are turned away below.
constexpr int64_t kVoiceType = 5;

} // namespace

std::shared_ptr<MessageReadManager>& MessageReadManager::shared()
{
    // Its photo browser and window go with the app's windows at its end.
    return platform::Application::keptUntilTearDown<MessageReadManager>();
}

std::shared_ptr<MessageReadManager> MessageReadManager::defaultManager()
{
    // The lock covers both the check and the creation, so two first calls cannot each make a
    // manager.
    static std::mutex creation;
    std::lock_guard lock(creation);
    if (!shared())
        shared() = std::make_shared<MessageReadManager>();
    return shared();
}

void MessageReadManager::resetForTesting()
{
    shared().reset();
}

std::shared_ptr<platform::Window> MessageReadManager::keyWindow()
{
    // The first window found is kept from then on; while there is none, each call asks the
    // application again.
    if (!keyWindow_)
        keyWindow_ = platform::Application::shared().keyWindow();
    return keyWindow_;
}

std::shared_ptr<platform::PhotoBrowser> MessageReadManager::photoBrowser()
{
    if (!photoBrowser_) {
        // The browser gets a weak reference because the manager owns the browser, and a strong one
        // back could keep both alive. weak_from_this needs a manager held by a shared_ptr, as
        // defaultManager makes it.
        photoBrowser_ = platform::PhotoBrowser::initWithDelegate(weak_from_this());
        photoBrowser_->setDisplayActionButton(true);
        photoBrowser_->setDisplayNavArrows(true);
        photoBrowser_->setAlwaysShowControls(false);
        photoBrowser_->setWantsFullScreenLayout(true);
        photoBrowser_->setZoomPhotosToFill(true);
        photoBrowser_->setCurrentPhotoIndex(0);
    }
    return photoBrowser_;
}

std::shared_ptr<platform::NavigationController> MessageReadManager::photoNavigationController()
{
    if (!photoNavigationController_) {
        photoNavigationController_ = platform::NavigationController::initWithRootViewController(photoBrowser());
        photoNavigationController_->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
    }
    // The controller is reused between showings, so the reload is what makes the browser drop the
    // photos of the last one. photos_ must therefore be replaced before this is called.
    photoBrowser()->reloadData();
    return photoNavigationController_;
}

void MessageReadManager::showBrowserWithImages(const std::vector<std::any>& images)
{
    // Nothing to show opens nothing, rather than the pictures of an earlier message.
    if (images.empty())
        return;
    std::vector<std::shared_ptr<platform::PhotoBrowserPhoto>> photos;
    for (const std::any& item : images) {
        // The pointer form of any_cast gives null on another type instead of throwing, which lets
        // unknown items fall through both tests. The type must match exactly.
        if (const auto* image = std::any_cast<std::shared_ptr<platform::Image>>(&item)) {
            if (*image)
                photos.push_back(platform::PhotoBrowserPhoto::photoWithImage(*image));
        } else if (const auto* url = std::any_cast<platform::URL>(&item)) {
            photos.push_back(platform::PhotoBrowserPhoto::photoWithURL(url->absoluteString));
        }
    }
    photos_ = std::move(photos);
    auto window = keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (root)
        root->presentViewController(photoNavigationController(), true);
}

bool MessageReadManager::prepareMessageAudioModelUpdateViewCompletion(const std::shared_ptr<MessageModel>& model,
                                                                      const UpdateViewCompletion& completion)
{
    // This check comes before any change, so a refused model leaves the voice that is playing, and
    // its flags, alone.
    if (!model || model->type != kVoiceType)
        return false;
    // Tapping A, then B, then B again gives the completion (null, A), (A, B) and (B, null), and
    // returns true, true and false.
    std::shared_ptr<MessageModel> previous = audioMessageModel_;
    std::shared_ptr<MessageModel> current;
    audioMessageModel_ = model;
    bool play = false;
    if (model->isPlaying) {
        model->isPlaying = false;
        audioMessageModel_.reset();
        IMCDDeviceManager::sharedInstance().stopPlaying();
    } else {
        model->isPlaying = true;
        // The held model can be the tapped one with its flag already cleared elsewhere; without
        // the comparison, the flag just set would be lost.
        if (previous && previous != model)
            previous->isPlaying = false;
        if (!model->isPlayed) {
            model->isPlayed = true;
            const auto& message = model->message;
            // The database is written only when the record does not yet say played. The extension
            // is changed in a copy, so its other keys survive.
            if (message && message->ext.is_object() && !platform::boolValue(platform::valueForKey(message->ext, "isPlayed"))) {
                platform::Json ext = message->ext;
                ext["isPlayed"] = true;
                message->ext = ext;
                platform::ChatClient::shared().updateMessageExtToDB(*message);
            }
        }
        current = model;
        play = true;
    }
    // Called last, when the flags and the held model are settled, so the callback may redraw rows
    // from them.
    if (completion)
        completion(previous, current);
    return play;
}

std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel()
{
    // Does not touch the device manager: the sound itself is stopped by others. A held model whose
    // playing flag is already down is released too, but null is returned for it.
    if (!audioMessageModel_ || audioMessageModel_->type != kVoiceType)
        return nullptr;
    auto model = std::exchange(audioMessageModel_, nullptr);
    const bool wasPlaying = model->isPlaying;
    model->isPlaying = false;
    return wasPlaying ? model : nullptr;
}

size_t MessageReadManager::numberOfPhotosInPhotoBrowser(platform::PhotoBrowser&) { return photos_.size(); }

std::shared_ptr<platform::PhotoBrowserPhoto> MessageReadManager::photoBrowserPhotoAtIndex(platform::PhotoBrowser&, size_t index)
{
    // An index past the end gives null rather than reading outside the list.
    return index < photos_.size() ? photos_[index] : nullptr;
}

// The chat screen's pictures, videos, places and the taps on its bubbles: the more panel's photo
// and camera keys open the picker, whose picture goes out as an image message and whose movie goes
// out as an MP4 video message once exported; a picture bubble opens its picture full screen and a
// video bubble its movie, fetching either (or its thumbnail) first when it is not here yet; a voice
// bubble plays its voice, and a second tap stops it, through the earpiece while the phone is at the
// ear; the location key and a location bubble open the map; an avatar opens its home page, a link
// in a text opens when it is a web address.
#include "chat/ChatViewController.h"

#include "chat/ChatRouterEvents.h"
#include "chat/DXMessageToolBar.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/LocationViewController.h"
#include "chat/MessageModel.h"
#include "chat/MessageReadManager.h"
#include "chat/UIViewControllerHUD.h"
#include "social/QXPersonalHomePageViewController.h"

#include "platform/av/Asset.h"
#include "platform/av/AssetExportSession.h"
#include "platform/av/AudioSession.h"
#include "platform/av/MoviePlayerViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cctype>

namespace {

// Input arrives as callbacks of the more panel, as answers of the picker, and as named bubble
// events that routerEventWithNameUserInfo passes to a handler. Exports, fetches and playback end
// in completions that hold the screen weakly and leave it alone once it is gone. Pictures and
// movies share one pattern: a file already here is acknowledged and shown, otherwise it is fetched
// behind a progress display first. isPlayingAudio_ links the voice handler to the proximity
// callback, which uses it to decide whether the sensor may be switched off.
constexpr int64_t kImageBody = 2;
constexpr int64_t kVideoBody = 3;
constexpr int64_t kVoiceBody = 5;

// Kept in the user defaults, where code outside this screen can read it. Both ways out of the
// picker, finishing and cancelling, have to clear it.
void setShowPicker(bool shown) { platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", shown); }

// The message's own body wins over the one stored in the model, as it carries the current download
// status. The pointer reaches into the model or its message, so it must not outlive them; null
// means there is no body at all.
const platform::ChatMessageBody* firstBody(const MessageModel& model)
{
    if (model.message && !model.message->bodies.empty())
        return &model.message->bodies.front();
    return model.messageBody ? &*model.messageBody : nullptr;
}

// The file of a fetched attachment: the message's first body, else what the model knew.
std::string localPathOf(const platform::ChatMessagePtr& message, const MessageModel& model)
{
    // A first body wins even when its path is empty, so callers have to test the result.
    if (message && !message->bodies.empty())
        return message->bodies.front().localPath;
    return model.localPath;
}

bool done(platform::ChatDownloadState state) { return state == platform::ChatDownloadState::Successed; }

// The MP4 of a picked movie: its name with the extension "mp4" in the app's temporary folder, where
// the picker's own files are, numbered when that is the movie itself (an ".mp4" pick) or a file
// already there, so the export never writes over its source nor into the user's album.
std::string mp4PathFor(const std::string& movie)
{
    // Only the name is taken from the movie, not its folder: an album's clip.mov becomes clip.mp4
    // in the temporary folder, then clip-1.mp4 and clip-2.mp4 while the earlier names are taken.
    const std::string stem = platform::FileManager::stringByAppendingPathComponent(
        platform::Paths::temporary(),
        platform::FileManager::stringByDeletingPathExtension(platform::FileManager::lastPathComponent(movie)));
    std::string candidate = stem + ".mp4";
    for (int n = 1; candidate == movie || platform::FileManager::fileExists(candidate); ++n)
        candidate = stem + "-" + std::to_string(n) + ".mp4";
    return candidate;
}

// The picker hands over a movie of its own in the temporary folder, ours to remove once sent; a
// file elsewhere (an album's) belongs to the user and stays.
void removePickedMovie(const std::string& path)
{
    // The closing slash keeps out a neighbouring folder whose name merely begins the same way, and
    // the "/../" test a path that starts here but climbs out again.
    const std::string temporary = platform::Paths::temporary() + "/";
    if (!path.starts_with(temporary) || path.find("/../") != std::string::npos || !platform::FileManager::fileExists(path))
        return;
    // A failed removal is only logged; sending the video goes on.
    if (!platform::FileManager::removeItem(path))
        platform::log(platform::format("failed to remove file, error:%s.", path.c_str()));
}

// Only web addresses leave the app; a dialler, a file or a scheme of another app never does.
bool isWebAddress(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    // The unsigned char matters: std::tolower is undefined for negative values, which bytes
    // outside ASCII can be.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

} // namespace

// ---- the picker

const std::shared_ptr<platform::ImagePickerController>& ChatViewController::imagePicker()
{
    // One picker is made on first use and reused. The screen owns it, so it gets the screen only
    // as a weak delegate; a strong one would keep both alive for good.
    if (!imagePicker_) {
        imagePicker_ = std::make_shared<platform::ImagePickerController>();
        imagePicker_->setModalPresentationStyle(platform::ModalPresentationStyle::OverFullScreen);
        imagePicker_->setDelegate(std::weak_ptr<platform::ImagePickerControllerDelegate>(
            std::static_pointer_cast<ChatViewController>(shared_from_this())));
    }
    return imagePicker_;
}

void ChatViewController::moreViewPhotoAction(DXChatBarMoreView&) { openPicker(false); }

void ChatViewController::moreViewTakePicAction(DXChatBarMoreView&) { openPicker(true); }

// The source and media types are set on each opening because the picker is reused. The camera
// offers movies too, the library pictures only.
void ChatViewController::openPicker(bool camera)
{
    // The tab bar refuses incoming calls while this is set.
    setShowPicker(true);
    keyBoardHidden();
    auto picker = imagePicker();
    if (camera) {
        picker->setSourceType(platform::ImagePickerControllerSourceType::Camera);
        picker->setMediaTypes({platform::kUTTypeImage, platform::kUTTypeMovie});
    } else {
        picker->setSourceType(platform::ImagePickerControllerSourceType::PhotoLibrary);
        picker->setMediaTypes({platform::kUTTypeImage});
    }
    presentViewController(picker, true);
    // While the screen is marked invisible, reloadData sends no read receipts, so messages
    // arriving behind the picker stay unread.
    setIsInvisible(true);
}

void ChatViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                           const platform::ImagePickerMediaInfo& info)
{
    // The flag is cleared only when the dismissal has finished, so it still stands while the
    // picker is on its way out.
    picker.dismissViewControllerAnimated(true, [] { setShowPicker(false); });
    if (info.mediaType == platform::kUTTypeMovie)
        sendPickedMovie(platform::FileManager::pathOfFileURL(info.mediaURL));
    else if (info.originalImage)
        sendImageMessage(*info.originalImage);
    // Reached before a movie's export has ended, as sendPickedMovie does not wait for it.
    setIsInvisible(false);
}

// An empty path is convert2Mp4's sign of failure. The picked movie is removed only after a
// successful export, so a failed one leaves the source in place.
void ChatViewController::sendPickedMovie(const std::string& movie)
{
    convert2Mp4(movie, [movie](ChatViewController& self, const std::string& mp4) {
        if (mp4.empty()) {
            UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey("message.videoFail"));
            return;
        }
        removePickedMovie(movie);
        self.sendVideoMessage(platform::ChatClient::shared().videoBody(mp4, "video.mp4"));
    });
}

// Calls done with the MP4's path, or with an empty string on failure. It may do so before
// returning, when no session can be made, or later from the export's handler; it does not call it
// if the screen has gone by then. Within this method done is the callback and hides the helper of
// the same name.
void ChatViewController::convert2Mp4(const std::string& movie, std::function<void(ChatViewController&, const std::string&)> done)
{
    auto asset = platform::Asset::assetWithURL(movie);
    const auto presets = platform::AssetExportSession::exportPresetsCompatibleWithAsset(asset);
    std::shared_ptr<platform::AssetExportSession> session;
    // Only the highest quality preset is tried. A movie that does not support it leaves session
    // null and counts as failed.
    if (std::ranges::find(presets, platform::AssetExportPresetHighestQuality) != presets.end())
        session = platform::AssetExportSession::exportSessionWithAssetPresetName(asset, platform::AssetExportPresetHighestQuality);
    if (!session) {
        done(*this, {});
        return;
    }
    const std::string mp4 = mp4PathFor(movie);
    session->setOutputURL(mp4);
    session->setShouldOptimizeForNetworkUse(true);
    session->setOutputFileType(platform::FileTypeMPEG4);
    // Keeps the session alive after this method returns. The handler below has it only weakly,
    // since a session holding a handler that holds the session would never be freed.
    movieExport_ = session;
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    std::weak_ptr<platform::AssetExportSession> weakSession = session;
    // The main loop goes on while the export runs; the screen hears of it when it ends.
    session->exportAsynchronouslyWithCompletionHandler([weakSelf, weakSession, mp4, done = std::move(done)] {
        // If the session is gone, the status reads as Unknown and ends as a failure like the
        // others. The Failed case may use ended unchecked, because that status can only have come
        // from a live session.
        auto ended = weakSession.lock();
        const auto status = ended ? ended->status() : platform::AssetExportSessionStatus::Unknown;
        switch (status) {
        case platform::AssetExportSessionStatus::Completed: platform::log("completed."); break;
        case platform::AssetExportSessionStatus::Cancelled: platform::log("cancelled."); break;
        case platform::AssetExportSessionStatus::Failed:
            platform::log(platform::format("failed, error:%s.", ended->error() ? ended->error()->description.c_str() : ""));
            break;
        default: platform::log("others."); break;
        }
        auto self = weakSelf.lock();
        if (!self)
            return;
        // ended still holds the session here, so the reset does not destroy it while its own
        // handler is running.
        self->movieExport_.reset();
        done(*self, status == platform::AssetExportSessionStatus::Completed ? mp4 : std::string());
    });
}

// Undoes what openPicker set, without sending anything, so that read receipts resume.
void ChatViewController::imagePickerControllerDidCancel(platform::ImagePickerController& picker)
{
    setShowPicker(false);
    picker.dismissViewControllerAnimated(true);
    setIsInvisible(false);
}

// ---- places

void ChatViewController::moreViewLocationAction(DXChatBarMoreView&)
{
    keyBoardHidden();
    auto location = std::make_shared<LocationViewController>();
    // The screen is the delegate here because a place is being chosen to send; the map opened from
    // a bubble only shows one and gets no delegate.
    location->setDelegate(std::static_pointer_cast<ChatViewController>(shared_from_this()));
    if (navigationController())
        navigationController()->pushViewController(location, true);
}

void ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model)
{
    // Cleared before another screen covers the list, as the picture and movie handlers do too.
    isScrollToBottom_ = false;
    auto location = LocationViewController::initWithLocation({model->latitude, model->longitude});
    if (navigationController())
        navigationController()->pushViewController(location, true);
}

// ---- the bubbles

void ChatViewController::routerEventWithNameUserInfo(const std::string& name, const platform::RouterUserInfo& userInfo)
{
    // The pointer form of any_cast gives null for a value of another type instead of throwing. A
    // missing key and a wrong type therefore look the same, and the branches below ignore the
    // event.
    auto model = [&userInfo]() -> std::shared_ptr<MessageModel> {
        auto found = userInfo.find(ChatRouterEvents::kMessageKey);
        if (found == userInfo.end())
            return nullptr;
        const auto* held = std::any_cast<std::shared_ptr<MessageModel>>(&found->second);
        return held ? *held : nullptr;
    };
    // A missing or mistyped value becomes an empty string, which isWebAddress refuses and the menu
    // branch does not send.
    auto text = [&userInfo](const char* key) {
        auto found = userInfo.find(key);
        const auto* held = found == userInfo.end() ? nullptr : std::any_cast<std::string>(&found->second);
        return held ? *held : std::string();
    };
    if (name == ChatRouterEvents::kTextURLTap) {
        chatTextCellUrlPressed(text("url"));
    } else if (name == ChatRouterEvents::kAudioBubbleTap) {
        if (auto m = model())
            chatAudioCellBubblePressed(m);
    } else if (name == ChatRouterEvents::kImageBubbleTap) {
        if (auto m = model())
            chatImageCellBubblePressed(m);
    } else if (name == ChatRouterEvents::kLocationBubbleTap) {
        if (auto m = model())
            chatLocationCellBubblePressed(m);
    } else if (name == ChatRouterEvents::kResendButtonTap) {
        // Gets the whole userInfo rather than a model, so resend has to pick out what it needs
        // itself.
        resend(userInfo);
    } else if (name == ChatRouterEvents::kVideoTap) {
        if (auto m = model())
            chatVideoCellPressed(m);
    } else if (name == ChatRouterEvents::kMenuTap) {
        // A robot menu's entry goes back as the user's text.
        if (const std::string entry = text("text"); !entry.empty())
            sendTextMessage(entry);
    } else if (name == ChatRouterEvents::kHeadImageTap) {
        if (auto m = model())
            chatHeadImagePressed(m);
    }
}

void ChatViewController::chatTextCellUrlPressed(const std::string& url)
{
    // Any other link is dropped without a word to the user.
    if (isWebAddress(url))
        platform::Application::shared().openURL(url);
}

void ChatViewController::chatHeadImagePressed(const std::shared_ptr<MessageModel>& model)
{
    auto page = std::make_shared<QXPersonalHomePageViewController>();
    // Your own page takes its type and id from the user defaults, where the type is stored as text
    // and needs converting; the partner's come from this screen's fields.
    if (model->isSender) {
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        page->setType(platform::intValue(std::string_view(defaults.stringForKey("typeNum"))));
        page->setUserId(defaults.stringForKey("userId"));
    } else {
        page->setType(type_);
        page->setUserId(userId_);
    }
    if (navigationController())
        navigationController()->pushViewController(page, true);
}

// Plays the file when it is here, otherwise fetches it and plays it when it arrives. The receipt
// goes out only once the movie is here, so a failed fetch leaves the message unacknowledged.
void ChatViewController::chatVideoCellPressed(const std::shared_ptr<MessageModel>& model)
{
    const auto* body = firstBody(*model);
    if (!body)
        return;
    const auto message = model->message;
    const std::string path = localPathOf(message, *model);
    // Both tests are needed: a body marked as fetched but without a path falls through and is
    // fetched again.
    if (done(body->downloadStatus) && !path.empty()) {
        acknowledgeOpened(message);
        playVideoWithVideoPath(path);
        return;
    }
    UIViewControllerHUD::showHudInViewHint(*this, *view(), "视频加载中...");
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    // The model is captured strongly, because its path is the fallback when the fetched message
    // has no body.
    platform::ChatClient::shared().asyncFetchMessage(message, [weakSelf, model](const auto& fetched, const auto& error) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Hidden before the error is looked at, so that the progress display goes away on either
        // outcome.
        UIViewControllerHUD::hideHud(*self);
        if (error) {
            UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey("message.videoFail"));
            return;
        }
        self->acknowledgeOpened(fetched);
        const std::string path = localPathOf(fetched, *model);
        if (!path.empty())
            self->playVideoWithVideoPath(path);
    });
}

void ChatViewController::playVideoWithVideoPath(const std::string& path)
{
    isScrollToBottom_ = false;
    auto player = platform::MoviePlayerViewController::initWithContentURL(path);
    player->prepareToPlay();
    player->setMovieSourceType(platform::MovieSourceType::File);
    presentViewController(player, true);
}

void ChatViewController::proximitySensorChanged(bool isCloseToUser)
{
    auto& session = platform::AudioSession::sharedInstance();
    if (isCloseToUser) {
        // At the ear the voice comes from the receiver.
        session.setCategory(platform::AudioSession::CategoryPlayAndRecord);
    } else {
        // Away from the ear the sound returns to the speaker. While a voice is still playing the
        // sensor stays on, so the phone can be raised again; it is switched off only when nothing
        // plays.
        session.setCategory(platform::AudioSession::CategoryPlayback);
        if (!isPlayingAudio_)
            IMCDDeviceManager::sharedInstance().disableProximitySensor();
    }
    session.setActive(true);
}

// Passes true to say the message was opened by the user, unlike the check made for loaded pages. A
// null message is ignored.
void ChatViewController::acknowledgeOpened(const platform::ChatMessagePtr& message)
{
    if (message && shouldAckMessageRead(*message, true))
        sendHasReadResponseForMessages({message});
}

void ChatViewController::showPictureAt(const std::string& path)
{
    auto image = platform::Image::imageWithContentsOfFile(path);
    // An unreadable file is logged and ends here, before the scroll flag changes or a browser
    // opens.
    if (!image) {
        platform::log(platform::format("Read %s failed!", path.c_str()));
        return;
    }
    isScrollToBottom_ = false;
    MessageReadManager::defaultManager()->showBrowserWithImages({image});
}

void ChatViewController::chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model)
{
    const auto* body = firstBody(*model);
    if (!body)
        return;
    const auto message = model->message;
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    const bool thumbnailHere = done(body->thumbnailDownloadStatus);
    // Without a thumbnail the tap only fetches it, which rebuilds the row; a further tap then
    // opens the picture.
    if ((model->type == kImageBody || model->type == kVideoBody) && !thumbnailHere) {
        fetchThumbnail(message);
        return;
    }
    // A video whose thumbnail is here stops at this point, because its movie opens through its own
    // event, kVideoTap.
    if (model->type != kImageBody)
        return;
    const std::string path = localPathOf(message, *model);
    if (done(body->downloadStatus) && !path.empty()) {
        acknowledgeOpened(message);
        showPictureAt(path);
        return;
    }
    UIViewControllerHUD::showHudInViewHint(*this, *view(), "图片加载中...");
    platform::ChatClient::shared().asyncFetchMessage(message, [weakSelf, model](const auto& fetched, const auto& error) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        UIViewControllerHUD::hideHud(*self);
        // An error and a missing path both end up as an empty string, so one hint covers them, and
        // no receipt is sent for a picture that cannot be shown.
        const std::string path = error ? std::string() : localPathOf(fetched, *model);
        if (path.empty()) {
            UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey("message.imageFail"));
            return;
        }
        self->acknowledgeOpened(fetched);
        self->showPictureAt(path);
    });
}

void ChatViewController::chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model)
{
    const auto* body = firstBody(*model);
    if (!body)
        return;
    // Either way the user is asked to wait, but only a failed voice is fetched again; one still
    // downloading needs no second request.
    if (body->downloadStatus == platform::ChatDownloadState::Failed || body->downloadStatus == platform::ChatDownloadState::Downloading) {
        UIViewControllerHUD::showHint("语音正在下载，请稍后再听");
        if (body->downloadStatus == platform::ChatDownloadState::Failed)
            platform::ChatClient::shared().asyncFetchMessage(model->message, nullptr);
        return;
    }
    if (model->type != kVoiceBody)
        return;
    acknowledgeOpened(model->message);
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    // Returns whether to start playing: false when the tap stops the voice already playing. The
    // callback redraws the rows if either the previous or the current voice is set, so that the
    // playing mark moves.
    const bool play = MessageReadManager::defaultManager()->prepareMessageAudioModelUpdateViewCompletion(
        model, [weakSelf](const auto& previous, const auto& current) {
            auto self = weakSelf.lock();
            if (self && (previous || current))
                self->tableView_->reloadData();
        });
    // Set before the sensor is enabled, because proximitySensorChanged turns the sensor off when
    // it finds nothing playing.
    isPlayingAudio_ = play;
    if (!play)
        return;
    auto& device = IMCDDeviceManager::sharedInstance();
    device.enableProximitySensor();
    const std::string path = model->chatVoice ? model->chatVoice->localPath : body->localPath;
    // Ended, stopped or unplayable alike: the playing mark goes and the rows show it.
    device.asyncPlayingWithPathCompletion(path, [weakSelf](auto) {
        // Done before the screen is looked up, so that the playing mark is cleared even when the
        // screen has been closed meanwhile.
        MessageReadManager::defaultManager()->stopMessageAudioModel();
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->tableView_->reloadData();
        // The sensor goes off here as well as in proximitySensorChanged, since the voice may end
        // with no further movement of the phone.
        self->isPlayingAudio_ = false;
        IMCDDeviceManager::sharedInstance().disableProximitySensor();
    });
}

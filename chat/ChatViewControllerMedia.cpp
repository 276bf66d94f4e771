// The chat screen's pictures, places and the taps on its bubbles: the more panel's photo and camera keys
// open the picker, whose picture goes out as an image message; a picture bubble opens its picture
// full screen, fetching it (or its thumbnail) first when it is not here yet; a voice bubble plays
// its voice, and a second tap stops it; the location key and a location bubble open the map.
#include "chat/ChatViewController.h"

#include "chat/ChatRouterEvents.h"
#include "chat/DXMessageToolBar.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/LocationViewController.h"
#include "chat/MessageModel.h"
#include "chat/MessageReadManager.h"
#include "chat/UIViewControllerHUD.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr int64_t kImageBody = 2;
constexpr int64_t kVideoBody = 3;
constexpr int64_t kVoiceBody = 5;

void setShowPicker(bool shown) { platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", shown); }

const platform::ChatMessageBody* firstBody(const MessageModel& model)
{
    if (model.message && !model.message->bodies.empty())
        return &model.message->bodies.front();
    return model.messageBody ? &*model.messageBody : nullptr;
}

// The file of a fetched attachment: the message's first body, else what the model knew.
std::string localPathOf(const platform::ChatMessagePtr& message, const MessageModel& model)
{
    if (message && !message->bodies.empty())
        return message->bodies.front().localPath;
    return model.localPath;
}

bool done(platform::ChatDownloadState state) { return state == platform::ChatDownloadState::Successed; }

} // namespace

// ---- the picker

const std::shared_ptr<platform::ImagePickerController>& ChatViewController::imagePicker()
{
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
    setIsInvisible(true);
}

void ChatViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                           const platform::ImagePickerMediaInfo& info)
{
    picker.dismissViewControllerAnimated(true, [] { setShowPicker(false); });
    if (info.mediaType != platform::kUTTypeMovie && info.originalImage)
        sendImageMessage(*info.originalImage);
    setIsInvisible(false);
}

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
    location->setDelegate(std::static_pointer_cast<ChatViewController>(shared_from_this()));
    if (navigationController())
        navigationController()->pushViewController(location, true);
}

void ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model)
{
    isScrollToBottom_ = false;
    auto location = LocationViewController::initWithLocation({model->latitude, model->longitude});
    if (navigationController())
        navigationController()->pushViewController(location, true);
}

// ---- the bubbles

void ChatViewController::routerEventWithNameUserInfo(const std::string& name, const platform::RouterUserInfo& userInfo)
{
    auto model = [&userInfo]() -> std::shared_ptr<MessageModel> {
        auto found = userInfo.find(ChatRouterEvents::kMessageKey);
        if (found == userInfo.end())
            return nullptr;
        const auto* held = std::any_cast<std::shared_ptr<MessageModel>>(&found->second);
        return held ? *held : nullptr;
    };
    if (name == ChatRouterEvents::kAudioBubbleTap) {
        if (auto m = model())
            chatAudioCellBubblePressed(m);
    } else if (name == ChatRouterEvents::kImageBubbleTap) {
        if (auto m = model())
            chatImageCellBubblePressed(m);
    } else if (name == ChatRouterEvents::kLocationBubbleTap) {
        if (auto m = model())
            chatLocationCellBubblePressed(m);
    } else if (name == ChatRouterEvents::kResendButtonTap) {
        resend(userInfo);
    } else if (name == ChatRouterEvents::kMenuTap) {
        // A robot menu's entry goes back as the user's text.
        auto found = userInfo.find("text");
        const auto* text = found == userInfo.end() ? nullptr : std::any_cast<std::string>(&found->second);
        if (text && !text->empty())
            sendTextMessage(*text);
    }
}

void ChatViewController::acknowledgeOpened(const platform::ChatMessagePtr& message)
{
    if (message && shouldAckMessageRead(*message, true))
        sendHasReadResponseForMessages({message});
}

void ChatViewController::showPictureAt(const std::string& path)
{
    auto image = platform::Image::imageWithContentsOfFile(path);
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
    if ((model->type == kImageBody || model->type == kVideoBody) && !thumbnailHere) {
        fetchThumbnail(message);
        return;
    }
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
    const bool play = MessageReadManager::defaultManager()->prepareMessageAudioModelUpdateViewCompletion(
        model, [weakSelf](const auto& previous, const auto& current) {
            auto self = weakSelf.lock();
            if (self && (previous || current))
                self->tableView_->reloadData();
        });
    isPlayingAudio_ = play;
    if (!play)
        return;
    auto& device = IMCDDeviceManager::sharedInstance();
    device.enableProximitySensor();
    const std::string path = model->chatVoice ? model->chatVoice->localPath : body->localPath;
    // Ended, stopped or unplayable alike: the playing mark goes and the rows show it.
    device.asyncPlayingWithPathCompletion(path, [weakSelf](auto) {
        MessageReadManager::defaultManager()->stopMessageAudioModel();
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->tableView_->reloadData();
        self->isPlayingAudio_ = false;
        IMCDDeviceManager::sharedInstance().disableProximitySensor();
    });
}

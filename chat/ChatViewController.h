#pragma once

#include "app/QXLogViewController.h"
#include "chat/ChatViewControllerDelegate.h"
#include "chat/DXChatBarMoreViewDelegate.h"
#include "chat/DXMessageToolBarDelegate.h"
#include "chat/IMCDDeviceManagerDelegate.h"
#include "common/LocationViewDelegate.h"
#include "platform/foundation/Json.h"

#include "platform/kits/SlimeRefreshHeaderDelegate.h"
#include "platform/services/ChatCallSession.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/services/ChatMessage.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class DXChatBarMoreView;
class DXMessageToolBar;
class MessageModel;

namespace platform {
class AssetExportSession;
class ChatConversation;
class ImagePickerController;
struct Notification;
class DispatchQueue;
class GestureRecognizer;
class Image;
class SlimeRefreshHeader;
} // namespace platform

// The screen of one conversation: its messages, newest at the bottom, with a time row wherever
// more than a minute lies between a message and the time row above it; older pages of 20 on a
// pull-down; the input bar at the bottom; the partner's name in the header with, on the right,
// the chat details or, when the chat is opened to book the partner, "立即预约". Sent messages show
// at once with their delivery; received ones are acknowledged as read while the user sees them.
// Messages are read from the client on the main loop and made into rows on the screen's own
// queue, from copies; the rows, the messages and the time-row date change only on the main loop,
// in the order asked.
class ChatViewController : public QXLogViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::ChatManagerDelegate,
                           public DXMessageToolBarDelegate,
                           public DXChatBarMoreViewDelegate,
                           public platform::ImagePickerControllerDelegate,
                           public LocationViewDelegate,
                           public IMCDDeviceManagerDelegate,
                           public platform::SlimeRefreshHeaderDelegate {
public:
    static constexpr int kAppointmentTag = 4;
    static constexpr int kDetailsTag = 5;
    static constexpr int kPageSize = 20;
    // A row of the table: a time text, or a message's model.
    using Row = std::variant<std::string, std::shared_ptr<MessageModel>>;

    // conversationType: 0 one-to-one, 1 group, 2 chat room. Opening marks the conversation read.
    // T: a chat screen of another kind (the robots').
    template <class T = ChatViewController>
    static std::shared_ptr<T> initWithChatterConversationType(const std::string& chatter, int conversationType)
    {
        auto chat = std::make_shared<T>();
        static_cast<ChatViewController&>(*chat).open(chatter, conversationType);
        return chat;
    }

    static std::shared_ptr<ChatViewController> initWithChatterIsGroup(const std::string& chatter, bool isGroup);
    // The one-to-one chat with a user: the partner's user id, the header's title, their head
    // picture and user type.
    static std::shared_ptr<ChatViewController> withPartner(const std::string& partner, std::string title, std::string headUrl,
                                                           int type);

    ChatViewController();
    ~ChatViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // 1 back, 4 "立即预约" (the booking of the partner), 5 the chat details.
    void onClick(platform::Button& sender) override;
    // The hidden back item: an empty conversation leaves the client's list (its messages stay).
    void back();

    // The opener's data.
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string value) { titStr_ = std::move(value); }
    const std::string& headUrl() const { return headUrl_; }
    void setHeadUrl(std::string value) { headUrl_ = std::move(value); }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    int type() const { return type_; }
    void setType(int value) { type_ = value; }
    // "appointment": the header offers to book the partner instead of the chat details.
    const std::string& appointment() const { return appointment_; }
    void setAppointment(std::string value) { appointment_ = std::move(value); }
    // Asked for the names and pictures of the messages' senders; optional.
    std::shared_ptr<ChatViewControllerDelegate> delelgate() const { return delelgate_.lock(); }
    void setDelelgate(std::weak_ptr<ChatViewControllerDelegate> delegate) { delelgate_ = std::move(delegate); }

    const std::string& chatter() const { return chatter_; }
    int conversationType() const { return conversationType_; }
    // None while the user is logged out of chat.
    const std::shared_ptr<platform::ChatConversation>& conversation() const { return conversation_; }
    bool isChatGroup() const { return conversationType_ != 0; }
    // The chat type of every message the screen sends.
    int messageType() const;

    // Covered or gone: received messages are then neither acknowledged nor marked read. Made
    // visible, the screen acknowledges what the rule allows and marks the conversation read.
    bool isInvisible() const { return isInvisible_; }
    void setIsInvisible(bool invisible);
    bool isScrollToBottom() const { return isScrollToBottom_; }
    void setIsScrollToBottom(bool value) { isScrollToBottom_ = value; }
    bool isPlayingAudio() const { return isPlayingAudio_; }
    bool isKicked() const { return isKicked_; }

    const std::vector<platform::ChatMessagePtr>& messages() const { return messages_; }
    const std::vector<Row>& dataSource() const { return dataSource_; }
    // The date (seconds) of the last time row; unset, it reads as 1970 and becomes so.
    double chatTagDate();
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::SlimeRefreshHeader>& slimeView() const { return slimeView_; }
    const std::shared_ptr<DXMessageToolBar>& chatToolBar() const { return chatToolBar_; }

    // ---- the list (ChatViewControllerList.cpp)
    // Up to count messages older than the time (ms); append: put them before the loaded ones.
    void loadMoreMessagesFromCountAppend(long long timestamp, int count, bool append);
    void addMessage(const platform::ChatMessagePtr& message);
    // The message's row again, alone, from a new model (an attachment arrived).
    void reloadTableViewDataWithMessage(const platform::ChatMessagePtr& message);
    // Fetches a picture's or a video's thumbnail, then shows it, or says the fetch failed.
    void fetchThumbnail(const platform::ChatMessagePtr& message);
    // Every row again from the loaded messages, then read as the screen's visibility allows.
    void reloadData();
    void downloadMessageAttachments(const platform::ChatMessagePtr& message);
    void scrollViewToBottom(bool animated);

    // ---- sending (ChatViewControllerSending.cpp)
    void sendTextMessage(const std::string& text);
    void sendImageMessage(const platform::Image& image);
    void sendAudioMessage(const platform::ChatMessageBody& voice);
    void sendVideoMessage(const platform::ChatMessageBody& video);
    // The place the location screen settled on.
    void sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address) override;

    // ---- receiving (ChatViewControllerReceiving.cpp)
    // One-to-one, not yet acknowledged, the partner's, the app in front, the screen visible, and a
    // text or a location, or a picture, video or voice message the user opened (read).
    bool shouldAckMessageRead(const platform::ChatMessage& message, bool read) const;
    bool shouldMarkMessageAsRead() const;
    void sendHasReadResponseForMessages(const std::vector<platform::ChatMessagePtr>& messages);
    void markMessagesAsRead(const std::vector<platform::ChatMessagePtr>& messages);

    // The chat client's events.
    void didSendMessage(const platform::ChatMessagePtr& message, const std::optional<platform::ChatError>& error) override;
    void didFailSendingMessage(const std::string& messageId, const std::string& chatter, const platform::ChatError& error) override;
    void didReceiveHasReadResponse(const std::string& messageId, const std::string& from) override;
    void didReceiveMessage(const platform::ChatMessagePtr& message) override;
    void didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& offlineMessages) override;
    void didReceiveCmdMessage(const platform::ChatMessagePtr& cmdMessage) override;
    void didMessageAttachmentsStatusChanged(const platform::ChatMessagePtr& message, const std::optional<platform::ChatError>& error) override;

    // The input bar.
    void didChangeFrameToHeight(double toHeight) override;
    bool respondsToDidSendText() const override { return true; }
    void didSendText(const std::string& text) override;

    // ---- voice input (ChatViewControllerInput.cpp)
    // Whether the microphone may be used, as far as the user has answered when asked.
    bool canRecord();
    bool respondsToDidStartRecordingVoiceAction() const override { return true; }
    void didStartRecordingVoiceAction(platform::View& recordView) override;
    bool respondsToDidCancelRecordingVoiceAction() const override { return true; }
    void didCancelRecordingVoiceAction(platform::View& recordView) override;
    bool respondsToDidFinishRecoingVoiceAction() const override { return true; }
    void didFinishRecoingVoiceAction(platform::View& recordView) override;

    // ---- pictures and taps on the bubbles (ChatViewControllerMedia.cpp)
    // The more panel: the photo library (pictures) and the camera (pictures and movies).
    bool respondsToMoreViewPhotoAction() const override { return true; }
    void moreViewPhotoAction(DXChatBarMoreView& moreView) override;
    bool respondsToMoreViewTakePicAction() const override { return true; }
    void moreViewTakePicAction(DXChatBarMoreView& moreView) override;
    // The location screen in send mode.
    bool respondsToMoreViewLocationAction() const override { return true; }
    void moreViewLocationAction(DXChatBarMoreView& moreView) override;
    // One picker for the screen, made at its first use.
    const std::shared_ptr<platform::ImagePickerController>& imagePicker();
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    // ---- videos and the ear (ChatViewControllerMedia.cpp)
    // The movie full screen in the system's player.
    void playVideoWithVideoPath(const std::string& path);
    // Near the ear a playing voice comes from the receiver; away, from the speaker.
    void proximitySensorChanged(bool isCloseToUser) override;
    // ---- end videos

    // ---- the long-press menu (ChatViewControllerMenu.cpp)
    // Copy (texts) and delete for the row pressed; the first row never.
    void handleLongPress(platform::GestureRecognizer& recognizer);
    bool respondsToInputTextViewWillBeginEditing() const override { return true; }
    void inputTextViewWillBeginEditing(XHMessageTextView& textView) override;

    void slimeRefreshStartRefresh(platform::SlimeRefreshHeader& header) override;
    // Events from the rows: a resend, and those the chat handles later; none goes further.
    void routerEventWithNameUserInfo(const std::string& name, const platform::RouterUserInfo& userInfo) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    // ---- chat rooms (ChatViewControllerRooms.cpp)
    // A chat room's screen joins it as it loads (one the user is in already counts as joined)
    // and remembers it among the once-joined rooms; it leaves it, and drops its conversation,
    // when it goes, unless the service put the user out.
    void joinChatroom(const std::string& chatroomId);
    void saveChatroom(const platform::ChatChatroom& chatroom);
    // The room's details (the hidden details item of a room's chat).
    void showRoomContact();
    void chatroomOccupantDidJoin(const platform::ChatChatroom& chatroom, const std::string& username) override;
    void chatroomOccupantDidLeave(const platform::ChatChatroom& chatroom, const std::string& username) override;
    void beingRemovedFromChatroom(const platform::ChatChatroom& chatroom, int reason) override;
    // ---- end chat rooms

    // ---- groups and calls (ChatViewControllerGroups.cpp, ChatViewControllerCalls.cpp)
    // The group's chat closes once the user is out of the group, or its details say so ("ExitGroup").
    void exitGroup();
    void groupDidLeave(const platform::ChatGroup& group, int reason, const std::optional<platform::ChatError>& error) override;
    // Empties the chat: the hidden clear item (notification null) asks first; "RemoveAllMessages"
    // naming this group's chat empties it at once and says so.
    void removeAllMessages(const platform::Notification* notification);
    // A call being placed (its object a dictionary) covers the chat; a call screen closing uncovers it.
    void handleCallNotification(const platform::Notification& notification);
    // The result of a call ("insertCallMessage"), kept in the chat of its own conversation only.
    void insertCallMessage(const platform::Notification& notification);
    // Reason 0 of a call stops the voice that plays.
    void callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int changeReason,
                                  const std::optional<platform::ChatError>& error);
    void didInterruptionRecordAudio();
    void stopAudioPlayingWithChangeCategory(bool changeCategory);
    // The picker goes and the chat shows again (a tapped notification).
    void hideImagePicker();
    // ---- end groups and calls

    // The extension every message this screen sends carries; none here.
    virtual platform::Json outgoingMessageExt() const { return platform::Json(); }

private:
    // Names the conversation and reads it: its unread count is gone before the screen shows.
    void open(const std::string& chatter, int conversationType);
    void setupBarButtonItem();
    void tieTable();
    void tieToolBar();
    void tieHeaderButton();
    void observeNotifications();
    void keyBoardHidden();
    void showDetails();
    void showBooking();
    void historyCleared();
    void markAllRead();
    // Models of copies of the messages are made on the queue; install gets them on the main loop,
    // in the order asked, while the screen lives.
    void buildModels(std::vector<platform::ChatMessagePtr> messages,
                     std::function<void(ChatViewController&, std::vector<std::shared_ptr<MessageModel>>)> install);
    // Work that waits its turn behind the queue's, then runs on the main loop.
    void serially(std::function<void(ChatViewController&)> work);
    std::shared_ptr<MessageModel> decorated(std::shared_ptr<MessageModel> model) const;
    // The rows of the models: a time row first wherever more than 60 seconds lie between one and
    // the time-row date.
    std::vector<Row> rowsOf(const std::vector<std::shared_ptr<MessageModel>>& models);
    std::vector<std::shared_ptr<MessageModel>> modelsNow(const std::vector<platform::ChatMessagePtr>& messages) const;
    void installPage(std::vector<std::shared_ptr<MessageModel>> models, bool append);
    void acknowledgeLoaded(const std::vector<platform::ChatMessagePtr>& messages);
    void resend(const platform::RouterUserInfo& userInfo);
    void openPicker(bool camera);
    void addLongPressOnTable();
    void showMenuViewControllerAndIndexPathMessageType(platform::View& bubble, const platform::IndexPath& indexPath, int64_t type);
    void copyMenuAction();
    void deleteMenuAction();
    void chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    // ---- videos, avatars and links
    void chatVideoCellPressed(const std::shared_ptr<MessageModel>& model);
    void chatHeadImagePressed(const std::shared_ptr<MessageModel>& model);
    void chatTextCellUrlPressed(const std::string& url);
    // A picked movie goes out as an MP4 once exported; the picked file goes only then.
    void sendPickedMovie(const std::string& movie);
    // Exports the movie at the highest quality to an MP4 of another name, off the main loop: done
    // gets the MP4's path once the export completed, else nothing, while the screen lives.
    void convert2Mp4(const std::string& movie, std::function<void(ChatViewController&, const std::string&)> done);
    // ---- end videos, avatars and links
    // The picture file full screen, alone in the photo browser; one that does not load is logged.
    void showPictureAt(const std::string& path);
    void acknowledgeOpened(const platform::ChatMessagePtr& message);
    // "录音时间太短" over the screen, and the talk button off for a second.
    void refuseShortRecording();
    std::optional<size_t> rowOfMessage(const std::string& messageId) const;
    // ---- chat rooms: the hint over the input bar, and the leave as the screen goes.
    void showRoomHint(const std::string& hint);
    static void leaveChatroom(const std::string& chatroomId);
    // ---- groups and calls
    void observeGroupAndCallNotifications();
    void clearAllMessages();

    std::string chatter_;
    int conversationType_ = 0;
    std::shared_ptr<platform::ChatConversation> conversation_;
    std::string titStr_;
    std::string headUrl_;
    std::string userId_;
    int type_ = 0;
    std::string appointment_;
    std::weak_ptr<ChatViewControllerDelegate> delelgate_;

    std::vector<platform::ChatMessagePtr> messages_;
    std::vector<Row> dataSource_;
    std::optional<double> chatTagDate_;
    bool isInvisible_ = false;
    bool isScrollToBottom_ = true;
    bool isPlayingAudio_ = false;
    bool isKicked_ = false;
    bool historyCleared_ = false;

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::SlimeRefreshHeader> slimeView_;
    std::shared_ptr<DXMessageToolBar> chatToolBar_;
    std::shared_ptr<DXChatBarMoreView> moreView_;
    std::shared_ptr<platform::ImagePickerController> imagePicker_;
    std::optional<platform::IndexPath> menuIndexPath_;
    std::unique_ptr<platform::DispatchQueue> messageQueue_;
    // The picked movie's export under way; a screen that goes stops it.
    std::weak_ptr<platform::AssetExportSession> movieExport_;
};

// The chat screen's frame: how it is opened, what it builds, its header buttons, what it does as
// it shows, hides and goes, and its visibility. The list, sending and receiving have files of
// their own.
#include "chat/ChatViewController.h"

#include "chat/ChatRouterEvents.h"
#include "chat/DXChatBarMoreView.h"
#include "chat/DXMessageToolBar.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/QXMsgDetViewController.h"
#include "common/QXData.h"
#include "course/offline/QXAppointmentToViewController.h"

#include "platform/av/AssetExportSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/SlimeRefreshHeader.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace {

using platform::Rect;

// The run loop's clock counts in seconds; this gives whole milliseconds, rounded to the nearest:
// 12.3456 becomes 12345.6 and then 12346.
long long nowMilliseconds() { return static_cast<long long>(std::llround(platform::RunLoop::main().now() * 1000)); }

} // namespace

ChatViewController::ChatViewController() = default;

// Ties the screen to its conversation and marks that read at once, before any view exists. The
// number is stored as given, while the client is asked with a checked type: 5 stays 5 in
// conversationType_ but opens a Chat conversation.
void ChatViewController::open(const std::string& chatter, int conversationType)
{
    chatter_ = chatter;
    conversationType_ = conversationType;
    const auto type = conversationType >= 0 && conversationType <= 2 ? static_cast<platform::ChatType>(conversationType)
                                                                     : platform::ChatType::Chat;
    conversation_ = platform::ChatClient::shared().conversationForChatter(chatter, type);
    // Must follow the lookup above, since markAllRead does nothing while conversation_ is null.
    markAllRead();
}

// Yields type 1 or 0 only; a chat room, type 2, has to be opened with the conversation type
// itself.
std::shared_ptr<ChatViewController> ChatViewController::initWithChatterIsGroup(const std::string& chatter, bool isGroup)
{
    return initWithChatterConversationType(chatter, isGroup ? 1 : 0);
}

// Opens a one-to-one chat, type 0, whatever the type argument says; that argument is only stored
// through setType. The partner serves both as the chatter and as the user id that the booking and
// details screens receive. The title has to be set before the view loads, because viewDidLoad
// reads it once.
std::shared_ptr<ChatViewController> ChatViewController::withPartner(const std::string& partner, std::string title, std::string headUrl,
                                                                     int type)
{
    auto chat = initWithChatterConversationType(partner, 0);
    chat->setTitStr(std::move(title));
    chat->setHeadUrl(std::move(headUrl));
    chat->setType(type);
    chat->setUserId(partner);
    return chat;
}

// Detaches the screen from whatever may outlive it: its views, the shared device manager, the
// notification center and the chat client. The last two are given the raw pointer, the same key
// the screen registered with.
ChatViewController::~ChatViewController()
{
    if (tableView_) {
        tableView_->setDelegate({});
        tableView_->setDataSource({});
    }
    if (slimeView_)
        slimeView_->setDelegate({});
    if (chatToolBar_)
        chatToolBar_->setDelegate({});
    IMCDDeviceManager::sharedInstance().stopPlaying();
    // The export is held weakly, so it is cancelled only if it still exists; a finished and
    // released one gives null here.
    if (auto running = movieExport_.lock())
        running->cancelExport();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::ChatClient::shared().removeDelegate(this);
    // Balances the join in viewDidLoad for chat rooms. Someone already kicked out has no room left
    // to leave.
    if (conversationType_ == 2 && !isKicked_)
        leaveChatroom(chatter_);
    // The queue's work lets go of the screen first: it finishes, then the queue goes.
    messageQueue_.reset();
}

// The stored conversation type made fit for sending: 0, 1 and 2 pass, anything else, such as -1 or
// 5, becomes 0.
int ChatViewController::messageType() const { return conversationType_ >= 0 && conversationType_ <= 2 ? conversationType_ : 0; }

// Called on opening, hiding, reappearing and going to the background, so it has to cope with a
// missing conversation.
void ChatViewController::markAllRead()
{
    if (conversation_)
        conversation_->markAllMessagesAsRead(true);
}

// Builds the screen in a fixed order: listeners first, then table and tool bar, then the first
// page of messages, which needs the table to show in. It requires the screen to be owned by a
// shared_ptr already, because shared_from_this is used throughout.
void ChatViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    view()->setBackgroundColor(QXData::readStr("EEEEEE"));
    setTitle(titStr_);
    auto self = std::static_pointer_cast<ChatViewController>(shared_from_this());
    IMCDDeviceManager::sharedInstance().setDelegate(std::weak_ptr<IMCDDeviceManagerDelegate>(self));
    auto& chat = platform::ChatClient::shared();
    // Removing before adding keeps the screen from being listed twice, which would deliver each
    // client event twice.
    chat.removeDelegate(this);
    chat.addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self));
    observeNotifications();
    messageQueue_ = std::make_unique<platform::DispatchQueue>("chat.messages." + chatter_);
    isScrollToBottom_ = true;
    setupBarButtonItem();
    tieTable();
    tieToolBar();
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // The closure hangs from the screen's own view; a strong pointer in it would keep the screen
    // alive and its destructor from running.
    std::weak_ptr<ChatViewController> weakSelf = self;
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto screen = weakSelf.lock())
            screen->keyBoardHidden();
    });
    view()->addGestureRecognizer(tap);
    // The bound lies one millisecond past the present, so a message stamped in the current
    // millisecond still counts as earlier.
    loadMoreMessagesFromCountAppend(nowMilliseconds() + 1, kPageSize, false);
    tieHeaderButton();
    // Only chat rooms are joined; the destructor does the leaving.
    if (conversationType_ == 2)
        joinChatroom(chatter_);
}

void ChatViewController::observeNotifications()
{
    // The center holds these closures until the destructor removes them. With a strong pointer
    // inside, the destructor would never come, so each closure locks a weak one and does nothing
    // once the screen is gone.
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::UIApplicationDidBecomeActiveNotification, [weakSelf](const platform::Notification&) {
        if (auto self = weakSelf.lock())
            self->reloadData();
    });
    // Going to the background cancels a recording in progress before the messages are marked read.
    // The tool bar is checked because observing starts before tieToolBar makes it.
    center.addObserver(this, "applicationDidEnterBackground", [weakSelf](const platform::Notification&) {
        if (auto self = weakSelf.lock()) {
            if (self->chatToolBar_)
                self->chatToolBar_->cancelTouchRecord();
            self->markAllRead();
        }
    });
    observeGroupAndCallNotifications();
}

void ChatViewController::setupBarButtonItem()
{
    // Items of the platform's bar, which the header hides: no finger reaches them.
    auto backButton = std::make_shared<platform::Button>(Rect(0, 0, 44, 44));
    backButton->setImage(platform::Image::named("back.png"));
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    backButton->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock())
            self->back();
    }, platform::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(backButton);
    // The right item depends on isChatGroup(): a group gets its contact page, other chats get the
    // button that removes the messages.
    if (isChatGroup()) {
        auto detailButton = std::make_shared<platform::Button>(Rect(0, 0, 60, 44));
        detailButton->setImage(platform::Image::named("group_detail"));
        detailButton->addTarget(this, [weakSelf](platform::Control&) {
            if (auto self = weakSelf.lock())
                self->showRoomContact();
        }, platform::TouchUpInside);
        navigationItem().rightBarButtonItem = platform::BarButtonItem::initWithCustomView(detailButton);
    } else {
        auto clearButton = std::make_shared<platform::Button>(Rect(0, 0, 44, 44));
        clearButton->setImage(platform::Image::named("delete"));
        clearButton->addTarget(this, [weakSelf](platform::Control&) {
            if (auto self = weakSelf.lock())
                self->removeAllMessages(nullptr);
        }, platform::TouchUpInside);
        navigationItem().rightBarButtonItem = platform::BarButtonItem::initWithCustomView(clearButton);
    }
}

void ChatViewController::tieTable()
{
    const Rect bounds = view()->bounds();
    // The table starts below the 64-point header and ends where the tool bar begins. In a view 667
    // high with a bar of 46 it is 667 - 46 - 64 = 557 high, ending at 621.
    tableView_ = std::make_shared<platform::TableView>(
        Rect(0, 64, bounds.width(), bounds.height() - DXMessageToolBar::defaultHeight() - 64));
    tableView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    auto self = std::static_pointer_cast<ChatViewController>(shared_from_this());
    tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(QXData::readStr("EEEEEE"));
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    view()->addSubview(tableView_);
    addLongPressOnTable();

    slimeView_ = std::make_shared<platform::SlimeRefreshHeader>(bounds.width());
    slimeView_->setDelegate(std::weak_ptr<platform::SlimeRefreshHeaderDelegate>(self));
    slimeView_->setUpInset(0);
    slimeView_->setSlimeMissWhenGoingBack(true);
    slimeView_->setBodyColor(platform::Color::grayColor());
    slimeView_->setSkinColor(platform::Color::grayColor());
    slimeView_->setLineWidth(1);
    slimeView_->setShadowBlur(4);
    slimeView_->setShadowColor(platform::Color::grayColor());
    // The refresh header lives inside the table so that it moves with the rows when they are
    // pulled.
    tableView_->addSubview(slimeView_);
}

void ChatViewController::tieToolBar()
{
    const Rect bounds = view()->bounds();
    // The bar sits on the bottom edge; its flexible top margin keeps it there when the view
    // changes height.
    chatToolBar_ = std::make_shared<DXMessageToolBar>(
        Rect(0, bounds.height() - DXMessageToolBar::defaultHeight(), bounds.width(), DXMessageToolBar::defaultHeight()));
    chatToolBar_->setAutoresizingMask(platform::FlexibleTopMargin | platform::FlexibleRightMargin);
    // The panel is placed just below the bar's own strip, in the bar's coordinates, and its type
    // is 1 for a group and 0 otherwise.
    moreView_ = DXChatBarMoreView::initWithFrameType(Rect(0, DXMessageToolBar::defaultHeight(), bounds.width(), 80), isChatGroup() ? 1 : 0);
    moreView_->setBackgroundColor(platform::Color::rgb255(240, 242, 247));
    moreView_->setAutoresizingMask(platform::FlexibleTopMargin);
    moreView_->setDelegate(std::weak_ptr<DXChatBarMoreViewDelegate>(std::static_pointer_cast<ChatViewController>(shared_from_this())));
    chatToolBar_->setMoreView(moreView_);
    chatToolBar_->setDelegate(std::weak_ptr<DXMessageToolBarDelegate>(std::static_pointer_cast<ChatViewController>(shared_from_this())));
    view()->addSubview(chatToolBar_);
}

// Puts one button in the header's right corner: booking when the screen was opened for an
// appointment, details otherwise. The tag is what onClick uses to tell them apart.
void ChatViewController::tieHeaderButton()
{
    const double W = platform::Screen::main().bounds().width();
    if (appointment_ == "appointment") {
        addNavRightButton("立即预约", kAppointmentTag, 70);
        return;
    }
    // Flush with the right edge: on a screen 375 wide, x is 331. From 20 it reaches down to 64,
    // where the table starts.
    auto details = std::make_shared<platform::Button>(Rect(W - 44, 20, 44, 44));
    details->setTag(kDetailsTag);
    details->setBackgroundImage(platform::Image::named("16_people_170x170_off"));
    details->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(details);
}

void ChatViewController::keyBoardHidden()
{
    if (chatToolBar_)
        chatToolBar_->endEditing(true);
}

void ChatViewController::viewWillAppear(bool animated)
{
    QXLogViewController::viewWillAppear(animated);
    platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", false);
    // Handled before the scroll below, so that the scroll does not work on rows whose messages are
    // gone.
    if (historyCleared_)
        historyCleared();
    // A one-time switch: code that sets it false skips the jump to the bottom for the next
    // appearance only, since the else branch restores it.
    if (isScrollToBottom_)
        scrollViewToBottom(false);
    else
        isScrollToBottom_ = true;
    setIsInvisible(false);
}

void ChatViewController::viewWillDisappear(bool animated)
{
    QXLogViewController::viewWillDisappear(animated);
    // Needed here because setIsInvisible(true) returns before it marks anything read.
    markAllRead();
    IMCDDeviceManager::sharedInstance().disableProximitySensor();
    setIsInvisible(true);
}

// Records the visibility and, on becoming visible, catches up on read receipts: messages that
// still need one are collected and sent in one batch, then the conversation is marked read. With
// none outstanding no receipt call is made.
void ChatViewController::setIsInvisible(bool invisible)
{
    isInvisible_ = invisible;
    if (invisible)
        return;
    std::vector<platform::ChatMessagePtr> unacknowledged;
    for (const auto& message : messages_) {
        if (shouldAckMessageRead(*message, false))
            unacknowledged.push_back(message);
    }
    if (!unacknowledged.empty())
        sendHasReadResponseForMessages(unacknowledged);
    markAllRead();
}

// The button's tag selects the action, and an unknown tag is ignored. Tag 1 only pops the screen
// and does not pass through back().
void ChatViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        break;
    case kAppointmentTag: showBooking(); break;
    case kDetailsTag: showDetails(); break;
    default: break;
    }
}

void ChatViewController::back()
{
    // A conversation without a latest message is empty, so it is removed from the client rather
    // than left as a blank entry. This comes before the pop, while the screen is certainly still
    // there.
    if (conversation_ && !conversation_->latestMessage())
        platform::ChatClient::shared().removeConversationByChatter(chatter_, false, true);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void ChatViewController::showBooking()
{
    auto booking = std::make_shared<QXAppointmentToViewController>();
    booking->setUserId(userId_);
    if (navigationController())
        navigationController()->pushViewController(booking, true);
}

void ChatViewController::showDetails()
{
    auto details = std::make_shared<QXMsgDetViewController>();
    details->setUserId(userId_);
    details->setConversation(conversation_);
    // Weak, so a details screen that still holds the callback doesn't keep the chat alive. The
    // callback only raises the flag; viewWillAppear acts on it.
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    // The details screen empties the conversation's store; the rows go when this screen is back.
    details->onCleared = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->historyCleared_ = true;
    };
    if (navigationController())
        navigationController()->pushViewController(details, true);
}

// Brings the screen in line with the emptied store. It touches the table unchecked, so it may run
// only after viewDidLoad.
void ChatViewController::historyCleared()
{
    // Lowered first, so one clearing leads to one reload.
    historyCleared_ = false;
    messages_.clear();
    dataSource_.clear();
    chatTagDate_.reset();
    // Comes after the lists are emptied, so the table drops its old rows before the first page is
    // asked for again.
    tableView_->reloadData();
    loadMoreMessagesFromCountAppend(nowMilliseconds() + 1, kPageSize, false);
}

// Keeps the table's bottom edge on the top of a tool bar that has grown to toHeight. With a view
// 667 high and a bar of 266 the table becomes 337 high, from 64 to 401.
void ChatViewController::didChangeFrameToHeight(double toHeight)
{
    const Rect bounds = view()->bounds();
    platform::View::animate(0.3, [this, bounds, toHeight] {
        tableView_->setFrame(Rect(0, 64, bounds.width(), bounds.height() - toHeight - 64));
    });
    // A shorter table would otherwise leave the newest messages below its visible part.
    scrollViewToBottom(false);
}

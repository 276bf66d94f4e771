#include "chat/ChatListViewController.h"

#include "chat/ChatConversationSearch.h"
#include "chat/ChatListCell.h"
#include "chat/ChatViewController.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/NSDateCategory.h"
#include "chat/RobotChatViewController.h"
#include "chat/RobotManager.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

namespace {

constexpr double kChatListSearchBarHeight = 44;
const std::string kChatListCellIdentifier = "chatListCell";
const std::string kChatListResultIdentifier = "ChatListCell";

std::string chatListText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

// A conversation with its name as shown when the search was asked for: the search's key, read
// on the main thread, since the profiles and robots it comes from live there.
struct NamedConversation {
    std::shared_ptr<platform::ChatConversation> conversation;
    std::string showName;
};

std::shared_ptr<platform::ChatConversation> conversationOf(const std::any& element)
{
    const auto* named = std::any_cast<NamedConversation>(&element);
    return named ? named->conversation : nullptr;
}

// The subject of the group with that id in the client's list; none when the list lacks it.
std::optional<platform::ChatGroup> chatListGroup(const std::string& groupId)
{
    for (const auto& group : platform::ChatClient::shared().groupList()) {
        if (group.groupId == groupId)
            return group;
    }
    return std::nullopt;
}

} // namespace

ChatListViewController::~ChatListViewController()
{
    unregisterNotifications();
}

std::shared_ptr<ChatListViewController> ChatListViewController::self()
{
    return std::static_pointer_cast<ChatListViewController>(shared_from_this());
}

void ChatListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    platform::ChatClient::shared().loadAllConversationsFromDatabaseWithAppend2Chat(false);
    removeEmptyConversationsFromDB();

    auto root = view();
    const platform::Rect bounds = root->bounds();
    searchBar_ = IMSearchBar::initWithFrame(platform::Rect(0, 0, bounds.width(), kChatListSearchBarHeight));
    searchBar_->setDelegate(std::static_pointer_cast<platform::SearchBarDelegate>(self()));
    searchBar_->setPlaceholder(chatListText("search"));
    searchBar_->setBackgroundColor(platform::Color::rgb(0.747, 0.756, 0.751));
    root->addSubview(searchBar_);

    tableView_ = std::make_shared<platform::TableView>(
        platform::Rect(0, kChatListSearchBarHeight, bounds.width(), bounds.height() - kChatListSearchBarHeight), platform::TableViewStyle::Plain);
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    tableView_->setAutoresizingMask(platform::FlexibleHeight | platform::FlexibleWidth);
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->registerClass<ChatListCell>(kChatListCellIdentifier);
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
    root->addSubview(tableView_);

    slimeView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -65, bounds.width(), 65));
    slimeView_->setBackgroundColor(platform::Color::whiteColor());
    slimeView_->setTextColor(platform::Color::rgb255(128, 128, 128));
    slimeView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self()));
    tableView_->addSubview(slimeView_);

    makeNetworkStateView();
    makeSearchController();
}

void ChatListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    refreshDataSource();
    registerNotifications();
}

void ChatListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    unregisterNotifications();
}

void ChatListViewController::registerNotifications()
{
    unregisterNotifications();
    platform::ChatClient::shared().addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self()));
}

void ChatListViewController::unregisterNotifications()
{
    platform::ChatClient::shared().removeDelegate(this);
}

void ChatListViewController::makeNetworkStateView()
{
    const double width = tableView_->frame().width();
    networkStateView_ = std::make_shared<platform::View>(platform::Rect(0, 0, width, 44));
    networkStateView_->setBackgroundColor(platform::Color::rgb255(255, 199, 199, 0.5));
    auto image = std::make_shared<platform::ImageView>(platform::Rect(10, (44 - 20) / 2, 20, 20));
    image->setImage(platform::Image::named("messageSendFail"));
    networkStateView_->addSubview(image);
    const double labelX = image->frame().maxX() + 5;
    auto label = std::make_shared<platform::Label>(platform::Rect(labelX, 0, width - labelX - 15, 44));
    label->setFont(platform::Font::systemFont(15));
    label->setTextColor(platform::Color::rgb255(128, 128, 128));
    label->setBackgroundColor(platform::Color::clear());
    label->setText(chatListText("network.disconnection"));
    networkStateView_->addSubview(label);
}

void ChatListViewController::makeSearchController()
{
    searchController_ = IMSearchDisplayController::initWithSearchBarContentsController<IMSearchDisplayController>(searchBar_, self());
    searchController_->searchResultsTableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    std::weak_ptr<ChatListViewController> weak = self();
    searchController_->cellForRowAtIndexPathCompletion = [weak](platform::TableView& table, const platform::IndexPath& indexPath) {
        auto cell = std::dynamic_pointer_cast<ChatListCell>(table.dequeueReusableCellWithIdentifier(kChatListResultIdentifier));
        if (!cell)
            cell = std::make_shared<ChatListCell>(platform::TableViewCellStyle::Default, kChatListResultIdentifier);
        auto self = weak.lock();
        if (!self)
            return std::static_pointer_cast<platform::TableViewCell>(cell);
        const auto& results = self->searchController_->resultsSource();
        if (indexPath.row < static_cast<int>(results.size())) {
            if (auto conversation = conversationOf(results[size_t(indexPath.row)]))
                self->fillCell(*cell, *conversation, indexPath.row, false);
        }
        return std::static_pointer_cast<platform::TableViewCell>(cell);
    };
    searchController_->heightForRowAtIndexPathCompletion = [](platform::TableView& table, const platform::IndexPath& indexPath) {
        return ChatListCell::tableViewHeightForRowAtIndexPath(table, indexPath);
    };
    searchController_->didSelectRowAtIndexPathCompletion = [weak](platform::TableView& table, const platform::IndexPath& indexPath) {
        auto self = weak.lock();
        if (!self)
            return;
        table.deselectRowAtIndexPath(indexPath, true);
        self->searchBar_->resignFirstResponder();
        const auto& results = self->searchController_->resultsSource();
        if (indexPath.row >= static_cast<int>(results.size()))
            return;
        if (auto conversation = conversationOf(results[size_t(indexPath.row)]))
            self->openConversation(conversation, true);
    };
}

void ChatListViewController::removeEmptyConversationsFromDB()
{
    auto& client = platform::ChatClient::shared();
    std::vector<std::string> empty;
    for (const auto& conversation : client.conversations()) {
        if (!conversation->latestMessage() || conversation->conversationType() == platform::ChatType::ChatRoom)
            empty.push_back(conversation->chatter());
    }
    if (!empty.empty())
        client.removeConversationsByChatters(empty, true, false);
}

void ChatListViewController::refreshDataSource()
{
    dataSource_ = loadDataSource();
    if (tableView_)
        tableView_->reloadData();
    UIViewControllerHUD::hideHud(*this);
}

std::vector<std::shared_ptr<platform::ChatConversation>> ChatListViewController::loadDataSource() const
{
    std::vector<std::pair<long long, std::shared_ptr<platform::ChatConversation>>> timed;
    for (auto& conversation : platform::ChatClient::shared().conversations()) {
        const auto latest = conversation->latestMessage();
        timed.emplace_back(latest ? latest->timestamp : 0, std::move(conversation));
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::shared_ptr<platform::ChatConversation>> sorted;
    for (auto& entry : timed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

std::string ChatListViewController::lastMessageTimeByConversation(const platform::ChatConversation& conversation)
{
    const auto latest = conversation.latestMessage();
    return latest ? NSDateCategory::formattedTimeFromTimeInterval(latest->timestamp) : std::string();
}

long long ChatListViewController::unreadMessageCountByConversation(const platform::ChatConversation& conversation)
{
    return conversation.unreadMessagesCount();
}

std::string ChatListViewController::subTitleMessageByConversation(const platform::ChatConversation& conversation)
{
    const auto latest = conversation.latestMessage();
    if (!latest || latest->bodies.empty())
        return {};
    const platform::ChatMessageBody& body = latest->bodies.back();
    switch (body.type) {
    case platform::ChatBodyType::Text:
        if (RobotManager::isRobotMenuMessage(*latest))
            return RobotManager::getRobotMenuMessageDigest(*latest);
        return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
    case platform::ChatBodyType::Image:
        return chatListText("message.image1");
    case platform::ChatBodyType::Video:
        return "多媒体";
    case platform::ChatBodyType::Location:
        return "微信信息";
    case platform::ChatBodyType::Voice:
        return "音频信息";
    }
    return {};
}

void ChatListViewController::fillCell(ChatListCell& cell, platform::ChatConversation& conversation, int row, bool keepsExtension) const
{
    const std::string& chatter = conversation.chatter();
    std::string name = chatter;
    std::string placeholder;
    if (conversation.conversationType() == platform::ChatType::Chat) {
        name = RobotManager::sharedInstance().getRobotNickWithUsername(chatter);
        placeholder = "chatListCellHead.png";
    } else {
        const platform::Json ext = keepsExtension ? conversation.ext() : platform::Json::object();
        if (keepsExtension && ext.contains("groupSubject") && ext.contains("isPublic")) {
            name = platform::stringValue(platform::valueForKey(ext, "groupSubject"));
            placeholder = platform::boolValue(platform::valueForKey(ext, "isPublic")) ? "groupPublicHeader" : "groupPrivateHeader";
        } else if (const auto group = chatListGroup(chatter)) {
            name = group->groupSubject;
            placeholder = group->isPublic ? "groupPublicHeader" : "groupPrivateHeader";
            if (keepsExtension) {
                // Kept with the conversation, so the list names it without the group list next time.
                platform::Json kept = ext;
                if (!group->groupSubject.empty())
                    kept["groupSubject"] = group->groupSubject;
                kept["isPublic"] = group->isPublic;
                conversation.setExt(kept);
            }
        } else {
            placeholder = "groupPublicHeader";
        }
    }
    cell.setName(name);
    cell.setPlaceholderImage(platform::Image::named(placeholder));
    cell.setDetailMsg(subTitleMessageByConversation(conversation));
    cell.setTime(lastMessageTimeByConversation(conversation));
    cell.setUnreadCount(unreadMessageCountByConversation(conversation));
    cell.contentView()->setBackgroundColor(row % 2 == 1 ? platform::Color::rgb255(246, 246, 246) : platform::Color::whiteColor());
}

int ChatListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<platform::TableViewCell> ChatListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                             const platform::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.dequeueReusableCellWithIdentifier(kChatListCellIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<ChatListCell>(platform::TableViewCellStyle::Default, kChatListCellIdentifier);
    if (indexPath.row < static_cast<int>(dataSource_.size()))
        fillCell(*cell, *dataSource_[size_t(indexPath.row)], indexPath.row, true);
    return cell;
}

double ChatListViewController::tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    return ChatListCell::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

void ChatListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < static_cast<int>(dataSource_.size()))
        openConversation(dataSource_[size_t(indexPath.row)], false);
}

void ChatListViewController::openConversation(const std::shared_ptr<platform::ChatConversation>& conversation, bool fromSearch)
{
    const std::string& chatter = conversation->chatter();
    const int type = static_cast<int>(conversation->conversationType());
    std::string title = chatter;
    if (fromSearch) {
        title = ChatConversationSearch::showName(*conversation);
    } else if (conversation->conversationType() == platform::ChatType::Chat) {
        title = UserProfileManager::sharedInstance().getNickNameWithUsername(chatter);
    } else {
        const platform::Json ext = conversation->ext();
        const platform::Json& subject = platform::valueForKey(ext, "groupSubject");
        if (subject.is_string() && !subject.get<std::string>().empty())
            title = subject.get<std::string>();
        else if (const auto group = chatListGroup(chatter))
            title = group->groupSubject;
    }
    std::shared_ptr<ChatViewController> chat;
    auto& robots = RobotManager::sharedInstance();
    if (robots.isRobotWithUsername(chatter)) {
        chat = RobotChatViewController::initWithChatterConversationType(chatter, type);
        chat->setTitStr(robots.getRobotNickWithUsername(chatter));
    } else {
        chat = ChatViewController::initWithChatterConversationType(chatter, type);
        chat->setTitStr(title);
    }
    if (!fromSearch)
        chat->setDelelgate(std::static_pointer_cast<ChatViewControllerDelegate>(self()));
    if (auto navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void ChatListViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView,
                                                                         platform::TableViewCellEditingStyle style,
                                                                         const platform::IndexPath& indexPath)
{
    if (style != platform::TableViewCellEditingStyle::Delete || indexPath.row >= static_cast<int>(dataSource_.size()))
        return;
    platform::ChatClient::shared().removeConversationByChatter(dataSource_[size_t(indexPath.row)]->chatter(), true, true);
    dataSource_.erase(dataSource_.begin() + indexPath.row);
    tableView.deleteRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::Fade);
}

void ChatListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    if (slimeView_)
        slimeView_->scrollViewDidScroll(scrollView);
}

void ChatListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_)
        slimeView_->scrollViewDidEndDragging(scrollView);
}

bool ChatListViewController::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    searchBar.setShowsCancelButtonAnimated(true, true);
    return true;
}

void ChatListViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText)
{
    search(searchText);
}

void ChatListViewController::search(const std::string& searchText)
{
    auto source = std::make_shared<RealtimeSearchUtil::Source>();
    for (const auto& conversation : dataSource_)
        source->push_back(NamedConversation{conversation, ChatConversationSearch::showName(*conversation)});
    std::weak_ptr<ChatListViewController> weak = self();
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(
        source, searchText,
        [](const std::any& element) -> std::optional<std::string> {
            const auto* named = std::any_cast<NamedConversation>(&element);
            return named ? std::optional<std::string>(named->showName) : std::nullopt;
        },
        [weak](const std::shared_ptr<const RealtimeSearchUtil::Source>& results) {
            if (!results)
                return;
            platform::RunLoop::main().post([weak, results] {
                auto self = weak.lock();
                if (!self)
                    return;
                self->searchController_->setResultsSource(*results);
                self->searchController_->searchResultsTableView()->reloadData();
            });
        });
}

void ChatListViewController::searchBarSearchButtonClicked(platform::SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
}

void ChatListViewController::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    searchBar.setText("");
    RealtimeSearchUtil::currentUtil().realtimeSearchStop();
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButtonAnimated(false, true);
}

void ChatListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view)
{
    refreshDataSource();
    view.dataSourceDidFinishedLoading(*tableView_);
}

void ChatListViewController::didUnreadMessagesCountChanged() { refreshDataSource(); }

void ChatListViewController::didUpdateGroupList(const std::vector<std::string>&, const std::optional<platform::ChatError>&)
{
    refreshDataSource();
}

void ChatListViewController::willReceiveOfflineMessages() { platform::log(chatListText("message.beginReceiveOffine")); }

void ChatListViewController::didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>&) { refreshDataSource(); }

void ChatListViewController::didEndReceiveOfflineMessages() { platform::log(chatListText("message.endReceiveOffine")); }

void ChatListViewController::isConnect(bool connected)
{
    // Before its view loads the list has no table to put the header on.
    if (!tableView_)
        return;
    tableView_->setTableHeaderView(connected ? nullptr : networkStateView_);
}

void ChatListViewController::networkChanged(platform::ChatConnectionState state)
{
    if (!tableView_)
        return;
    tableView_->setTableHeaderView(state == platform::ChatConnectionState::Disconnected ? networkStateView_ : nullptr);
}

/*
 * Drives one table that shows either the chat conversations or the personal news, as typeNum_
 * says. Conversations come from the chat client, are sorted, sent to the app server as ids and
 * joined with its reply into dataArr_. The news live in a QXPagedList that also owns the table, so
 * tieUI has to create it before anything calls tableView(). This screen is the table's data source
 * and delegate and passes scrolling and loading state on to the list. A tap opens a chat or the
 * screen matching the news item's msgType; a deletion goes to the chat client or the server.
 */
#include "social/QXMessageViewController.h"

#include "activity/QXActivityDetailsViewController.h"
#include "app/QXLastLoaded.h"
#include "app/QXTabBarController.h"
#include "chat/ChatViewController.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/NSDateCategory.h"
#include "chat/RobotManager.h"
#include "chat/UIViewControllerHUD.h"
#include "common/QXDetailsPage.h"
#include "common/QXMakeView.h"
#include "common/QXSearchViewController.h"
#include "common/QXWebViewController.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "payment/QXOrderViewController.h"
#include "social/QXDynamicMsgCell.h"
#include "social/QXFansViewController.h"
#include "social/QXPersonalHomePageViewController.h"
#include "social/QXShowCell.h"
#include "social/QXSyMsgCell.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

using platform::Json;
using platform::Rect;

// Both segments draw from the same table, so each cell class has its own reuse identifier; with a
// shared one, a recycled cell could be of the wrong class for the labels being filled.
constexpr const char* kNewsId = "NQX1";
constexpr const char* kConversationId = "NQX3";

// Read anew for each request built here, so a token stored later is picked up by the next one.
std::string accessToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

// A venue goes by its name, anybody else by the nickname.
std::string peerName(const Json& peer)
{
    // userType 2 is the venue: a peer with name "A" and nickname "B" shows as "A" for type 2 and
    // as "B" for any other type.
    const bool venue = platform::intValue(platform::valueForKey(peer, "userType")) == 2;
    return platform::stringValue(platform::valueForKey(peer, venue ? "name" : "nickname"));
}

// Ids are compared and sent as text, so a JSON id is formatted first; joinReply needs this to
// match it against the chatter string.
std::string idText(const Json& value) { return platform::format("%@", value); }

long long latestTime(const platform::ChatConversation& conversation)
{
    // A conversation without a message counts as time 0 and so sorts behind those with a positive
    // timestamp.
    const auto latest = conversation.latestMessage();
    return latest ? latest->timestamp : 0;
}

} // namespace

std::shared_ptr<QXMessageViewController> QXMessageViewController::share() { return QXLastLoaded<QXMessageViewController>::get(); }

void QXMessageViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    auto self = std::static_pointer_cast<QXMessageViewController>(shared_from_this());
    QXLastLoaded<QXMessageViewController>::set(self);
    tieNav();
    tieUI();
    // The swipe-back recognizer asks this screen for permission, and gestureRecognizerShouldBegin
    // answers false, so the swipe does not start while this delegate is in place.
    if (auto navigation = navigationController())
        navigation->interactivePopGestureRecognizer()->setDelegate(std::weak_ptr<platform::GestureRecognizerDelegate>(self));
}

void QXMessageViewController::tieNav()
{
    setTitle("");
    // kMessagesTag, 100, belongs to the first segment and kNewsTag, 101, to the second; onClick
    // relies on the two being consecutive.
    segments_ = QXSegmentBox::addToHeader(*this, "消息", "个人动态", kMessagesTag);
    auto search = std::make_shared<platform::Button>(Rect(QXMakeView::screenWidth() - 44, 20, 44, 44));
    search->setTag(kSearchTag);
    search->setImage(platform::Image::named("topnavi_search"));
    search->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(search);
}

void QXMessageViewController::tieUI()
{
    // On a screen 568 points high the table gets 568 - 113 = 455 points: it runs from 64 to 519,
    // where the 49 points of the tab bar begin.
    const Rect screen = platform::Screen::main().bounds();
    // Between the 64-point header and the 49-point tab bar; the news own the table, and the
    // conversations show in it too.
    news_ = QXPagedList::create(*this, Rect(0, 64, screen.width(), screen.height() - 113), QXServer::url("/wapi/me/myNews"),
                                QXPagedList::tokenQuery());
    auto self = std::static_pointer_cast<QXMessageViewController>(shared_from_this());
    // The list made the table, but the screen answers for it, because only the screen knows which
    // segment shows. Both references are weak, so the table does not keep the screen alive.
    tableView()->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView()->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    // A pull-down in either segment reloads both lists.
    news_->refreshView()->setDelegate(std::weak_ptr<platform::PullToRefreshHeaderDelegate>(self));
    // Comes after setDelegate, because the header gets its date from the delegate, through
    // egoRefreshTableHeaderDataSourceLastUpdated.
    news_->refreshView()->refreshLastUpdatedDate();
    // The conversations show first, so news paging starts out paused; this matches the initial
    // typeNum_ of 0.
    news_->setPaused(true);
}

void QXMessageViewController::viewWillAppear(bool animated)
{
    QXViewController::viewWillAppear(animated);
    // viewDidLoad has run by now, so news_ exists; downData uses it without a check. This also
    // runs on the return from a pushed screen, which brings a chat's new unread count and last
    // message into the list.
    downData();
}

void QXMessageViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto tabBar = QXTabBarController::share())
            tabBar->setToTheRightdian();
        break;
    case kSearchTag: push(std::make_shared<QXSearchViewController>()); break;
    case kMessagesTag:
    // The tags 100 and 101 become the segment numbers 0 and 1.
    case kNewsTag: chooseNum(sender.tag() - kMessagesTag); break;
    default: break;
    }
}

void QXMessageViewController::chooseNum(int value)
{
    segments_->choose(value);
    // Has to change before reloadData below, since the row count, the cells, taps and deletions
    // all branch on it.
    typeNum_ = value;
    // News pages follow the scrolling only while the news show.
    news_->setPaused(value != 1);
    // The two lists share one scroll position but differ in length, so a switch starts again at
    // the top.
    tableView()->setContentOffset(platform::Point{0, 0});
    tableView()->reloadData();
}

void QXMessageViewController::push(std::shared_ptr<platform::ViewController> screen) { QXDetailsPage::push(*this, screen); }

// ---- the conversations

void QXMessageViewController::refreshDataSource()
{
    loadDataSource();
    UIViewControllerHUD::hideHud(*this);
}

void QXMessageViewController::downData()
{
    refreshDataSource();
    // Page 1 of the news is asked for whichever segment shows.
    news_->setPaused(false);
    // Runs between lifting the pause and setting it back from typeNum_, so a reload with the
    // conversations showing leaves paging paused as before.
    news_->reload();
    news_->setPaused(typeNum_ != 1);
}

void QXMessageViewController::loadDataSource()
{
    auto sorted = platform::ChatClient::shared().conversations();
    // Conversations with equal times keep the client's order: times 30, 50, none, 50 come out as
    // 50, 50, 30, none. This is the order in which the ids are sent; the rows later follow the
    // reply.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return latestTime(*a) > latestTime(*b); });
    Json ids = Json::array();
    for (const auto& conversation : sorted) {
        platform::log(conversation->chatter());
        // The service's own account writes to everybody: its messages go, and it is never shown.
        if (conversation->chatter() == "admin") {
            conversation->removeAllMessages();
            continue;
        }
        ids.push_back(conversation->chatter());
    }
    // Counted before the check for an empty list, so that an emptied list also outdates a request
    // still under way; otherwise its late reply would fill the list again.
    const unsigned request = ++listRequests_;
    // With no ids there is nobody to ask the server about, so the list is emptied on the spot.
    if (ids.empty()) {
        dataArr_.clear();
        tableView()->reloadData();
        return;
    }
    const std::string query = QXQuery().add("accessToken", accessToken()).add("userIds", platform::toJsonString(ids)).str();
    // The block holds the screen weakly, so a pending request does not keep it alive. It carries
    // its own copy of the sorted list, so the join uses the conversations whose ids were sent,
    // even if the client's have changed since.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/message/ringLetterUserList"), query)
        ->setBlock([weakSelf, request, sorted](const std::string& data, float) {
            auto self = std::static_pointer_cast<QXMessageViewController>(weakSelf.lock());
            // If request 5 starts before the reply to request 4 arrives, 4 no longer equals
            // listRequests_ and that reply is dropped.
            if (!self || request != self->listRequests_)
                return;
            const QXReply reply = QXReply::decode(data);
            platform::logDetail(platform::format("%@", reply.data));
            // After a failed reply the earlier rows stay as they are.
            if (reply.ok())
                self->joinReply(reply.data, sorted);
        });
}

void QXMessageViewController::joinReply(const Json& peers, const std::vector<std::shared_ptr<platform::ChatConversation>>& sorted)
{
    // Rows follow the peers, not the conversations: a reply naming 7 and 3, joined with
    // conversations 3, 7 and 9, gives rows 7 and 3, and 9 gets none. A reply that is not an array
    // leaves the list empty.
    dataArr_.clear();
    // Every pairing counts: a peer listed twice, or two conversations of one peer, give two rows.
    for (const Json& peer : peers.is_array() ? peers : Json::array()) {
        const std::string userId = idText(platform::valueForKey(peer, "userId"));
        for (const auto& conversation : sorted) {
            if (conversation->chatter() == userId)
                dataArr_.push_back({peer, conversation});
        }
    }
    tableView()->reloadData();
}

std::string QXMessageViewController::lastMessageTimeByConversation(const platform::ChatConversation& conversation)
{
    const auto latest = conversation.latestMessage();
    return latest ? NSDateCategory::formattedTimeFromTimeInterval(latest->timestamp) : std::string();
}

int QXMessageViewController::unreadMessageCountByConversation(const platform::ChatConversation& conversation)
{
    return conversation.unreadMessagesCount();
}

std::string QXMessageViewController::subTitleMessageByConversation(const platform::ChatConversation& conversation)
{
    const auto latest = conversation.latestMessage();
    if (!latest || latest->bodies.empty())
        return {};
    // Only the last body counts: a message with a text followed by an image reads "[图片]".
    const platform::ChatMessageBody& body = latest->bodies.back();
    switch (body.type) {
    case platform::ChatBodyType::Text:
        // A robot menu arrives as a text body too, so it is tested first; otherwise the row would
        // show the raw text instead of the digest.
        if (RobotManager::isRobotMenuMessage(*latest))
            return RobotManager::getRobotMenuMessageDigest(*latest);
        return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
    case platform::ChatBodyType::Image: return "[图片]";
    case platform::ChatBodyType::Video: return "[多媒体]";
    case platform::ChatBodyType::Location: return "[位置消息]";
    case platform::ChatBodyType::Voice: return "[语言消息]";
    }
    // Reached for a body type without a case above; the row's text then stays blank.
    return {};
}

void QXMessageViewController::networkChanged(unsigned connectionState)
{
    // The header view is only ever taken away here; a disconnected state leaves it as it is.
    if (connectionState != static_cast<unsigned>(platform::ChatConnectionState::Disconnected))
        tableView()->setTableHeaderView(nullptr);
}

void QXMessageViewController::isConnect(bool connected)
{
    if (connected)
        tableView()->setTableHeaderView(nullptr);
}

void QXMessageViewController::removeEmptyConversationsFromDB()
{
    // The names are gathered first and removed in one call, so the loop does not change the store
    // it is reading. A chat room is taken even when it holds messages.
    std::vector<std::string> chatters;
    for (const auto& conversation : platform::ChatClient::shared().conversations()) {
        if (!conversation->latestMessage() || conversation->conversationType() == platform::ChatType::ChatRoom)
            chatters.push_back(conversation->chatter());
    }
    if (!chatters.empty())
        platform::ChatClient::shared().removeConversationsByChatters(chatters, true, false);
}

void QXMessageViewController::openConversation(const QXConversationRow& row)
{
    // The peer's userId serves as the chatter, the same id joinReply matched the conversation by.
    auto chat = ChatViewController::initWithChatterConversationType(idText(platform::valueForKey(row.peer, "userId")), 0);
    chat->setTitStr(peerName(row.peer));
    chat->setHeadUrl(platform::stringValue(platform::valueForKey(row.peer, "headUrl")));
    chat->setType(platform::intValue(platform::valueForKey(row.peer, "userType")));
    chat->setUserId(idText(platform::valueForKey(row.peer, "userId")));
    push(chat);
}

// ---- the news

std::string QXMessageViewController::time(const Json& newsTime) { return QXShowCell::time(idText(newsTime)); }

void QXMessageViewController::openNews(const Json& news)
{
    using platform::valueForKey;
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    const std::string typeId = idText(valueForKey(news, "typeId"));
    // Stays null for a msgType without a case, and then no screen opens; the tap still goes on to
    // readNews.
    std::shared_ptr<platform::ViewController> opened;
    switch (platform::intValue(valueForKey(news, "msgType"))) {
    case 1: {
        auto page = std::make_shared<QXWebViewController>();
        page->setTitStr(platform::stringValue(valueForKey(news, "title")));
        page->setUrl(platform::stringValue(valueForKey(news, "msgUrl")));
        opened = page;
        break;
    }
    case 2: {
        auto orders = std::make_shared<QXOrderViewController>();
        // This typeNum is the stored setting, unrelated to the member typeNum_ that tells the
        // segments apart.
        orders->setTitStr(defaults.integerForKey("typeNum") == 2 ? "场馆订单" : "我的订单");
        opened = orders;
        break;
    }
    case 3: opened = std::make_shared<QXFansViewController>(); break;
    case 4: {
        auto course = std::make_shared<QXCourseDetailsViewController>();
        course->setCourseId(typeId);
        opened = course;
        break;
    }
    case 5: {
        auto course = std::make_shared<QXOfflineDetailsViewController>();
        course->setCourseId(typeId);
        opened = course;
        break;
    }
    case 6: {
        auto activity = std::make_shared<QXActivityDetailsViewController>();
        activity->setActivityId(typeId);
        opened = activity;
        break;
    }
    case 7: {
        auto page = std::make_shared<QXPersonalHomePageViewController>();
        // The page is that of the user id stored in the defaults; nothing from the news item goes
        // into it.
        page->setUserId(defaults.stringForKey("userId"));
        page->setType(static_cast<int>(defaults.integerForKey("typeNum")));
        opened = page;
        break;
    }
    default: break;
    }
    if (opened)
        push(opened);
}

void QXMessageViewController::readNews(const Json& news)
{
    // Read again even when it is: the server keeps the count, the row shows it once it agrees.
    const std::string id = idText(platform::valueForKey(news, "id"));
    const std::string query = QXQuery().add("accessToken", accessToken()).add("msgId", id).str();
    std::weak_ptr<QXPagedList> weakNews = news_;
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/me/readMyNews"), query)
        ->setBlock([weakNews, id](const std::string& data, float) {
            auto list = weakNews.lock();
            // The row changes only once the server has agreed; after a failure, or once the list
            // is gone, nothing happens.
            if (!list || !QXReply::decode(data).ok())
                return;
            // By id: the list may have been reloaded meanwhile.
            list->changeRowWhere("id", id, [](Json& row) { row["isRead"] = true; });
        });
}

// ---- the table

int QXMessageViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(typeNum_ == 1 ? news_->rows().size() : dataArr_.size());
}

std::shared_ptr<platform::TableViewCell> QXMessageViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                               const platform::IndexPath& indexPath)
{
    using platform::valueForKey;
    // A negative row cast to size_t would become a huge index, so it is taken as 0.
    const size_t row = static_cast<size_t>(std::max(indexPath.row, 0));
    if (typeNum_ == 1) {
        const Json& news = platform::valueAtIndex(news_->rows(), row);
        auto cell = dequeueCell<QXDynamicMsgCell>(tableView, kNewsId);
        cell->nameLab()->setText(platform::stringValue(valueForKey(news, "title")));
        cell->contLab()->setText(platform::stringValue(valueForKey(news, "content")));
        cell->timeLab()->setText(time(valueForKey(news, "time")));
        // The dot marks unread news, so isRead hides it. It is set on every fill, because a
        // recycled cell keeps the state of the row it showed before.
        cell->isNew()->setHidden(platform::boolValue(valueForKey(news, "isRead")));
        cell->setXs();
        return cell;
    }
    auto cell = dequeueCell<QXSyMsgCell>(tableView, kConversationId);
    // A row beyond the list gets an unfilled cell instead of a read past the end of dataArr_.
    if (row >= dataArr_.size())
        return cell;
    const QXConversationRow& conversation = dataArr_[row];
    cell->setNum(unreadMessageCountByConversation(*conversation.conversation));
    cell->timeLab()->setText(lastMessageTimeByConversation(*conversation.conversation));
    cell->nameLab()->setText(peerName(conversation.peer));
    cell->contLab()->setText(subTitleMessageByConversation(*conversation.conversation));
    platform::ImageCache::setImageWithURL(*cell->headImg(), platform::stringValue(valueForKey(conversation.peer, "headUrl")),
                                          platform::Image::named("qx_head"));
    return cell;
}

std::shared_ptr<platform::View> QXMessageViewController::tableViewViewForFooterInSection(platform::TableView&, int)
{
    // Its 11 points match the height that tableViewHeightForFooterInSection returns.
    auto footer = std::make_shared<platform::View>(Rect(0, 0, QXMakeView::screenWidth(), 11));
    footer->setBackgroundColor(platform::Color::clear());
    return footer;
}

void QXMessageViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    if (typeNum_ == 1) {
        const Json* news = news_->rowAt(indexPath);
        if (!news)
            return;
        // The pointer leads into rows the list owns and is good only until they change; the copy
        // outlasts whatever openNews and readNews set off.
        const Json tapped = *news;
        openNews(tapped);
        readNews(tapped);
        return;
    }
    // The row is copied for the call, so the reference inside openConversation stays valid even if
    // dataArr_ is rebuilt meanwhile.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataArr_.size())
        openConversation(QXConversationRow(dataArr_[static_cast<size_t>(indexPath.row)]));
}

void QXMessageViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView,
                                                                          platform::TableViewCellEditingStyle style,
                                                                          const platform::IndexPath& indexPath)
{
    // The negative row is turned away here, before the cast to size_t below.
    if (style != platform::TableViewCellEditingStyle::Delete || indexPath.row < 0)
        return;
    const size_t row = static_cast<size_t>(indexPath.row);
    if (typeNum_ == 1) {
        const Json* news = news_->rowAt(indexPath);
        if (!news)
            return;
        // Copied out before deleteRow, since news points into the very list that the call works
        // on.
        const Json id = platform::valueForKey(*news, "id");
        news_->deleteRow(QXServer::url("/wapi/me/remMyNews"), QXQuery().add("accessToken", accessToken()).add("msgId", idText(id)).str(),
                         id, nullptr);
        tableView.reloadData();
        return;
    }
    if (row >= dataArr_.size())
        return;
    // The conversation leaves the list; its messages stay with the client.
    const std::string chatter = dataArr_[row].conversation->chatter();
    // Erased before the client is told, because a change in its conversations can lead to
    // refreshDataSource, which may rebuild dataArr_ and make this row number stale.
    dataArr_.erase(dataArr_.begin() + static_cast<std::ptrdiff_t>(row));
    platform::ChatClient::shared().removeConversationByChatter(chatter, false, true);
    tableView.reloadData();
}

// Forwarded in both segments, as the pull-down works in both; the pause set in chooseNum is what
// holds back news paging under the conversations.
void QXMessageViewController::scrollViewDidScroll(platform::ScrollView& scrollView) { news_->scrollViewDidScroll(scrollView); }

void QXMessageViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate)
{
    news_->scrollViewDidEndDraggingWillDecelerate(scrollView, decelerate);
}

void QXMessageViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) { downData(); }

bool QXMessageViewController::egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader& view)
{
    // The loading state is that of the news alone; a conversation request under way does not
    // count.
    return news_->egoRefreshTableHeaderDataSourceIsLoading(view);
}

std::optional<double> QXMessageViewController::egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&)
{
    // The date is the moment the header asks; no time of the last load is kept here.
    return platform::RunLoop::main().now();
}

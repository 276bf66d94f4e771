// The chat screen's message list: pages of the history, rows with their time rows, single
// messages added, one row rebuilt when an attachment arrives, everything rebuilt, scrolling.
#include "chat/ChatViewController.h"

#include "chat/IMChatTimeCell.h"
#include "chat/IMChatViewCell.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/NSDateCategory.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kits/SlimeRefreshHeader.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"

#include <cmath>

namespace {

// The list lives in two records that only main loop code changes: messages_, the history with the
// oldest first, and dataSource_, the rows drawn, each a time text or a message model. Pages, added
// messages and single rebuilt rows go through buildModels, which makes the models on a queue and
// installs them back on the main loop, so messages_ may run ahead of dataSource_ for a while.
// reloadData instead builds its rows on the spot. chatTagDate_ carries the time of the latest time
// row from one batch to the next, so code that starts a fresh run of rows resets it first.
constexpr const char* kTimeCellId = "MessageCellTime";
constexpr double kTimeRowHeight = 40;

// The record counts in milliseconds, but the result is compared in seconds, which is why 60 means
// a minute in rowsOf.
double dateOf(const platform::ChatMessage& message)
{
    return NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(message.timestamp));
}

// Null for a time row, so it serves as the test of a row's kind as well. The pointer reaches into
// the row and holds only until dataSource_ changes.
const std::shared_ptr<MessageModel>* modelIn(const ChatViewController::Row& row)
{
    return std::get_if<std::shared_ptr<MessageModel>>(&row);
}

} // namespace

// An unset date reads as 0, far more than a minute from a present-day message, so after a reset
// the next message gets a time row of its own.
double ChatViewController::chatTagDate()
{
    if (!chatTagDate_)
        chatTagDate_ = 0;
    return *chatTagDate_;
}

// Work goes from the main loop to the queue and back, so install runs after this method has
// returned, when rows may have changed: look rows up inside install, not before. If the screen is
// gone by then, install is not called at all.
void ChatViewController::buildModels(std::vector<platform::ChatMessagePtr> messages,
                                     std::function<void(ChatViewController&, std::vector<std::shared_ptr<MessageModel>>)> install)
{
    // The queue sees copies only: the client and its records stay the main loop's.
    std::vector<platform::ChatMessagePtr> copies;
    // Each message is dereferenced here, so the list must hold no null pointers; addMessage and
    // reloadTableViewDataWithMessage check theirs first.
    for (const auto& message : messages)
        copies.push_back(std::make_shared<platform::ChatMessage>(*message));
    // Made on first use, here or in serially, so that both share the one queue.
    if (!messageQueue_)
        messageQueue_ = std::make_unique<platform::DispatchQueue>("chat.messages." + chatter_);
    // Until the rows are in, the screen is still busy for whoever waits for it to settle.
    auto busy = platform::URLConnection::holdIdle();
    // Held weakly, so that waiting work does not keep a closed screen alive. shared_from_this
    // needs the screen to be owned by a shared_ptr already.
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    messageQueue_->async([weakSelf, copies, live = std::move(messages), busy, install = std::move(install)] {
        std::vector<std::shared_ptr<MessageModel>> models;
        for (const auto& copy : copies)
            models.push_back(MessageModelManager::modelWithMessage(copy));
        platform::RunLoop::main().post([weakSelf, copies, live, models, busy, install] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // The three lists run in step: models[i] was made from copies[i], which was copied
            // from live[i].
            for (size_t i = 0; i < models.size() && i < live.size(); ++i) {
                // What making the model wrote into the copy (a voice's "isPlayed") the record keeps.
                if (live[i]->ext.is_null() && copies[i]->ext.is_object())
                    live[i]->ext = copies[i]->ext;
                // From here the model reads the client's own record, so a later change of download
                // status shows in it; the copy would stay as it was when taken.
                models[i]->message = live[i];
            }
            install(*self, models);
        });
    });
}

// Nothing is done on the queue itself. Going through it and then the main loop, the same route as
// buildModels, makes work take its turn behind the batches handed over earlier.
void ChatViewController::serially(std::function<void(ChatViewController&)> work)
{
    if (!messageQueue_)
        messageQueue_ = std::make_unique<platform::DispatchQueue>("chat.messages." + chatter_);
    auto busy = platform::URLConnection::holdIdle();
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    messageQueue_->async([weakSelf, busy, work = std::move(work)] {
        platform::RunLoop::main().post([weakSelf, busy, work] {
            if (auto self = weakSelf.lock())
                work(*self);
        });
    });
}

// Names come from three sources, each overriding the one before: the username, the delegate's
// nickname, then the stored profile's. The given model itself is changed and handed back, not a
// copy.
std::shared_ptr<MessageModel> ChatViewController::decorated(std::shared_ptr<MessageModel> model) const
{
    auto delegate = delelgate_.lock();
    const auto nickname = delegate ? delegate->nickNameWithChatter(model->username) : std::nullopt;
    model->nickName = nickname ? *nickname : model->username;
    if (delegate) {
        if (const auto avatar = delegate->avatarWithChatter(model->username))
            model->headImageURL = *avatar;
    }
    if (const auto profile = UserProfileManager::sharedInstance().getUserProfileByUsername(model->username)) {
        // Empty profile fields are passed over, or they would wipe out what the delegate supplied.
        if (!profile->imageUrl.empty())
            model->headImageURL = profile->imageUrl;
        if (!profile->nickname.empty())
            model->nickName = profile->nickname;
    }
    return model;
}

// Distance is measured from the last time row, not from the previous message. With the tag unset,
// messages at seconds 1000, 1060 and 1061 give time, message, message, time, message: 1060 is
// exactly 60 away and shares the row, 1061 is 61 away and moves the tag. The tag outlives the
// call, so the next batch continues from it.
std::vector<ChatViewController::Row> ChatViewController::rowsOf(const std::vector<std::shared_ptr<MessageModel>>& models)
{
    std::vector<Row> rows;
    for (const auto& model : models) {
        const double date = model->message ? dateOf(*model->message) : 0;
        // May be negative, since a message can be older than the tag; hence the test on both sides
        // below.
        const double apart = date - chatTagDate();
        // Exactly a minute apart share the time row.
        if (apart > 60 || apart < -60) {
            rows.emplace_back(NSDateCategory::formattedTime(date));
            chatTagDate_ = date;
        }
        rows.emplace_back(decorated(model));
    }
    return rows;
}

// Works at once and on the records themselves, not on copies, so whatever making a model writes
// into a message lands in the record directly.
std::vector<std::shared_ptr<MessageModel>> ChatViewController::modelsNow(const std::vector<platform::ChatMessagePtr>& messages) const
{
    std::vector<std::shared_ptr<MessageModel>> models;
    for (const auto& message : messages)
        models.push_back(MessageModelManager::modelWithMessage(message));
    return models;
}

// Time rows are skipped but still counted, so the result indexes dataSource_ and the table alike,
// not messages_. Use it before anything else changes the rows.
std::optional<size_t> ChatViewController::rowOfMessage(const std::string& messageId) const
{
    for (size_t i = 0; i < dataSource_.size(); ++i) {
        const auto* model = modelIn(dataSource_[i]);
        if (model && (*model)->messageId() == messageId)
            return i;
    }
    return std::nullopt;
}

// Despite its name, append puts the page in front of the list, as older history; without it the
// page replaces everything. An empty page returns before messages_ or the rows are touched.
void ChatViewController::loadMoreMessagesFromCountAppend(long long timestamp, int count, bool append)
{
    // Logged out of chat there is no conversation, and nothing stored to show.
    if (!conversation_)
        return;
    auto page = conversation_->loadNumbersOfMessages(count, timestamp);
    if (page.empty())
        return;
    // Changed at once, while the rows follow only when the models are ready. A reloadData in
    // between already shows the new page.
    if (append)
        messages_.insert(messages_.begin(), page.begin(), page.end());
    else
        messages_ = page;
    // Rows go in before the attachments are fetched, because a finished attachment is shown by
    // finding its row; with no row, reloadTableViewDataWithMessage changes nothing.
    buildModels(page, [page, append](ChatViewController& self, std::vector<std::shared_ptr<MessageModel>> models) {
        self.installPage(std::move(models), append);
        for (const auto& message : page)
            self.downloadMessageAttachments(message);
        self.acknowledgeLoaded(page);
    });
}

// For an older page the caller must have reset chatTagDate_, as slimeRefreshStartRefresh does, so
// that the page opens with its own time row.
void ChatViewController::installPage(std::vector<std::shared_ptr<MessageModel>> models, bool append)
{
    std::vector<Row> rows = rowsOf(models);
    size_t kept = 0;
    if (!append) {
        dataSource_ = std::move(rows);
    } else {
        // The older page's last time row may read as the list's first: the page's stays.
        if (!dataSource_.empty()) {
            // Times are compared as displayed text, so two different moments that format alike
            // count as the same row.
            if (const auto* first = std::get_if<std::string>(&dataSource_.front())) {
                for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                    const auto* time = std::get_if<std::string>(&*row);
                    if (time && *time == *first) {
                        // Erasing invalidates first, so the search has to stop right after it.
                        dataSource_.erase(dataSource_.begin());
                        break;
                    }
                }
            }
        }
        // Counted after the erase and before the insert, so the scroll target below comes out
        // right: 12 rows kept and 5 put in front make 17, and 17 - 12 - 1 = 4 is the page's last
        // row.
        kept = dataSource_.size();
        dataSource_.insert(dataSource_.begin(), rows.begin(), rows.end());
        // rowsOf left the tag somewhere in the older page. It goes back to the newest message, so
        // that the next one added is measured from the end of the list.
        if (!messages_.empty())
            chatTagDate_ = dateOf(*messages_.back());
    }
    tableView_->reloadData();
    // The first page shows its end; an older page its last row, just above what showed before.
    const long long top = static_cast<long long>(dataSource_.size()) - static_cast<long long>(kept) - 1;
    // Without rows top is -1, and there is nothing to scroll to.
    if (top >= 0)
        tableView_->scrollToRowAtIndexPath({0, static_cast<int>(top)}, platform::TableViewScrollPosition::Top, false);
}

// Passes false where acknowledgeOpened passes true: these messages were merely loaded, not opened
// by a tap. They go out in one call, and none is made when nothing qualifies.
void ChatViewController::acknowledgeLoaded(const std::vector<platform::ChatMessagePtr>& messages)
{
    std::vector<platform::ChatMessagePtr> unacknowledged;
    for (const auto& message : messages) {
        if (shouldAckMessageRead(*message, false))
            unacknowledged.push_back(message);
    }
    if (!unacknowledged.empty())
        sendHasReadResponseForMessages(unacknowledged);
}

// The front of messages_ is the oldest message held, since older pages are put before it, so its
// timestamp marks where the next page ends. The header stops at once, without waiting for the
// rows, which are still being built.
void ChatViewController::slimeRefreshStartRefresh(platform::SlimeRefreshHeader& header)
{
    chatTagDate_.reset();
    if (!messages_.empty())
        loadMoreMessagesFromCountAppend(messages_.front()->timestamp, kPageSize, true);
    header.endRefresh();
}

// The message joins messages_ immediately and its row follows later. It brings one row when within
// a minute of the tag, two when a time row is due.
void ChatViewController::addMessage(const platform::ChatMessagePtr& message)
{
    if (!message)
        return;
    messages_.push_back(message);
    buildModels({message}, [](ChatViewController& self, std::vector<std::shared_ptr<MessageModel>> models) {
        // A reload since may have shown the message already.
        if (models.empty() || self.rowOfMessage(models.front()->messageId()))
            return;
        auto rows = self.rowsOf(models);
        self.dataSource_.insert(self.dataSource_.end(), rows.begin(), rows.end());
        self.tableView_->reloadData();
        self.tableView_->scrollToRowAtIndexPath({0, static_cast<int>(self.dataSource_.size()) - 1},
                                                platform::TableViewScrollPosition::Bottom, true);
    });
}

// Replaces one model in place. The time rows and chatTagDate_ stay as they are, because the
// message keeps its position.
void ChatViewController::reloadTableViewDataWithMessage(const platform::ChatMessagePtr& message)
{
    if (!message || message->conversationChatter != chatter_)
        return;
    // The id is captured rather than a row index, as an older page put in front meanwhile would
    // shift every index.
    buildModels({message}, [id = message->messageId](ChatViewController& self, std::vector<std::shared_ptr<MessageModel>> models) {
        const auto row = self.rowOfMessage(id);
        if (!row || models.empty())
            return;
        self.dataSource_[*row] = self.decorated(models.front());
        self.tableView_->beginUpdates();
        self.tableView_->reloadRowsAtIndexPaths({{0, static_cast<int>(*row)}}, platform::TableViewRowAnimation::None);
        self.tableView_->endUpdates();
    });
}

// Rows are ready when this returns. The tag is cleared first; otherwise the first message could be
// measured against the old end of the list and lose its time row.
void ChatViewController::reloadData()
{
    chatTagDate_.reset();
    dataSource_ = rowsOf(modelsNow(messages_));
    if (tableView_)
        tableView_->reloadData();
    // A hidden screen gets fresh rows but sends no read receipts, since the user has not seen the
    // messages.
    if (isInvisible_)
        return;
    acknowledgeLoaded(messages_);
    markAllRead();
}

// For pictures and videos only the thumbnail is fetched ahead; the full file waits for a tap. A
// voice is fetched whole.
void ChatViewController::downloadMessageAttachments(const platform::ChatMessagePtr& message)
{
    const platform::ChatMessageBody* body = message ? message->firstBody() : nullptr;
    if (!body)
        return;
    auto& client = platform::ChatClient::shared();
    // An attachment that is downloading already is left out, so it is not asked for twice.
    const auto notYet = [](platform::ChatDownloadState state) {
        return state == platform::ChatDownloadState::Failed || state == platform::ChatDownloadState::Pending;
    };
    if ((body->type == platform::ChatBodyType::Image || body->type == platform::ChatBodyType::Video) && notYet(body->thumbnailDownloadStatus)) {
        fetchThumbnail(message);
    } else if (body->type == platform::ChatBodyType::Voice && notYet(body->downloadStatus)) {
        client.asyncFetchMessage(message, nullptr);
    }
}

// Looks at the same half of the body that was fetched ahead: the thumbnail for pictures and
// videos, the file for voices. Other changes leave the row alone.
void ChatViewController::didMessageAttachmentsStatusChanged(const platform::ChatMessagePtr& message, const std::optional<platform::ChatError>& error)
{
    const platform::ChatMessageBody* body = message ? message->firstBody() : nullptr;
    if (error || !body)
        return;
    const bool picture = body->type == platform::ChatBodyType::Image || body->type == platform::ChatBodyType::Video;
    if ((picture && body->thumbnailDownloadStatus == platform::ChatDownloadState::Successed) ||
        (body->type == platform::ChatBodyType::Voice && body->downloadStatus == platform::ChatDownloadState::Successed))
        reloadTableViewDataWithMessage(message);
}

void ChatViewController::scrollViewToBottom(bool animated)
{
    if (!tableView_)
        return;
    // Layout comes first so that the content height counts rows just reloaded. A content of 900 in
    // a frame of 600 then scrolls to 300; one of 400 fits and stays put.
    tableView_->layoutIfNeeded();
    const double content = tableView_->contentSize().height;
    const double height = tableView_->frame().height();
    if (content > height)
        tableView_->setContentOffset({0, content - height}, animated);
}

// ---- the table

int ChatViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> ChatViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                          const platform::IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size())
        return nullptr;
    const Row& row = dataSource_[static_cast<size_t>(indexPath.row)];
    if (const auto* time = std::get_if<std::string>(&row)) {
        auto cell = std::dynamic_pointer_cast<IMChatTimeCell>(tableView.dequeueReusableCellWithIdentifier(kTimeCellId));
        if (!cell) {
            cell = std::make_shared<IMChatTimeCell>(platform::TableViewCellStyle::Default, kTimeCellId);
            cell->setBackgroundColor(platform::Color::clear());
        }
        cell->textLabel()->setText(*time);
        return cell;
    }
    // Time rows have returned above, so the row is taken to hold a model and the pointer is not
    // checked.
    const auto& model = *modelIn(row);
    // Every row wears the partner's head picture the opener gave.
    model->headImageURL = headUrl_;
    // The identifier depends on the model, so a recycled cell is one built for the same kind of
    // bubble.
    const std::string identifier = IMChatViewCell::cellIdentifierForMessageModel(*model);
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = IMChatViewCell::initWithMessageModelReuseIdentifier(*model, identifier);
        cell->setBackgroundColor(platform::Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    // Set on new and recycled cells alike; a recycled one would otherwise still show its former
    // message.
    cell->setMessageModel(model);
    return cell;
}

// Must tell the two kinds of row apart just as the cell method does, or heights and cells would
// not match. An index out of range gives 0.
double ChatViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size())
        return 0;
    const Row& row = dataSource_[static_cast<size_t>(indexPath.row)];
    if (const auto* model = modelIn(row))
        return IMChatViewCell::tableViewHeightForRowAtIndexPathWithObject(**model);
    return kTimeRowHeight;
}

void ChatViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    if (slimeView_)
        slimeView_->scrollViewDidScroll(scrollView);
}

void ChatViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_)
        slimeView_->scrollViewDidEndDraging(scrollView);
}

// Serves both the fetch ahead and a tap on a picture without its thumbnail. On success the row is
// rebuilt through the usual route, which drops messages of another chat.
void ChatViewController::fetchThumbnail(const platform::ChatMessagePtr& message)
{
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    platform::ChatClient::shared().asyncFetchMessageThumbnail(
        message, [weakSelf](const platform::ChatMessagePtr& fetched, const std::optional<platform::ChatError>& error) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (error)
                UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey("message.thumImageFail"));
            else
                self->reloadTableViewDataWithMessage(fetched);
        });
}

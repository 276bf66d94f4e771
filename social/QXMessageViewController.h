#pragma once

#include "app/QXViewController.h"
#include "common/QXPagedList.h"
#include "common/QXSegmentBox.h"
#include "social/QXConversationRow.h"

#include "platform/foundation/Json.h"
#include "platform/kits/PullToRefreshHeaderDelegate.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ChatConversation;
}

// The root of the messages tab. Its header switches one table between the chat conversations
// (消息: the chat client's one-to-one conversations, named by the app server, rows in the server's
// order) and the user's personal news (个人动态, page by page). Whenever the screen comes into view,
// and on a pull-down in either segment, both are asked for again; the tab bar asks it to reload
// the conversations whenever they change. A news row opens what it is about and is marked read.
class QXMessageViewController : public QXViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::PullToRefreshHeaderDelegate,
                                public platform::GestureRecognizerDelegate {
public:
    static constexpr int kSearchTag = 10;
    static constexpr int kMessagesTag = 100;
    static constexpr int kNewsTag = 101;
    static constexpr double kRowHeight = 70;

    // The instance that loaded last; none before the tab was first shown.
    static std::shared_ptr<QXMessageViewController> share();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void onClick(platform::Button& sender) override;

    // The conversations again, then the screen's progress overlay goes (it shows none itself).
    void refreshDataSource();
    // Both lists again: the conversations and news page 1.
    void downData();
    // Builds the conversation list: the conversations newest first, their partners asked of the
    // app server, the rows joined in the reply's order. The "admin" conversation is emptied and
    // never shown. A reply to an earlier request than the latest counts for nothing.
    void loadDataSource();
    // The chat connection: any state but disconnected (1) takes away the table's header view.
    void networkChanged(unsigned connectionState);
    void isConnect(bool connected);
    // Takes the conversations that hold no message, and the chat rooms, out of the client's store
    // with their messages; nothing calls it.
    void removeEmptyConversationsFromDB();

    // The texts of a conversation row.
    static std::string lastMessageTimeByConversation(const platform::ChatConversation& conversation);
    static int unreadMessageCountByConversation(const platform::ChatConversation& conversation);
    static std::string subTitleMessageByConversation(const platform::ChatConversation& conversation);
    // How long ago a news was, as a show row says it.
    static std::string time(const platform::Json& newsTime);

    bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return false; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
    double tableViewHeightForFooterInSection(platform::TableView&, int) override { return 11; }
    std::shared_ptr<platform::View> tableViewViewForFooterInSection(platform::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return "删除";
    }
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader& view) override;
    std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader& view) override;

    // The segment showing: 0 消息, 1 个人动态.
    int typeNum() const { return typeNum_; }
    const std::vector<QXConversationRow>& dataArr() const { return dataArr_; }
    const platform::Json& dataBrr() const { return news_->rows(); }
    const std::shared_ptr<QXPagedList>& news() const { return news_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return news_->tableView(); }

private:
    void tieUI();
    void tieNav();
    void chooseNum(int value);
    void joinReply(const platform::Json& peers, const std::vector<std::shared_ptr<platform::ChatConversation>>& sorted);
    void openConversation(const QXConversationRow& row);
    void openNews(const platform::Json& news);
    void readNews(const platform::Json& news);
    void push(std::shared_ptr<platform::ViewController> screen);

    int typeNum_ = 0;
    std::vector<QXConversationRow> dataArr_;
    std::shared_ptr<QXPagedList> news_;
    std::shared_ptr<QXSegmentBox> segments_;
    // Counts the conversation-list requests: only the latest one's reply is joined.
    unsigned listRequests_ = 0;
};

#pragma once

#include "chat/ChatViewControllerDelegate.h"
#include "chat/contacts/BaseViewController.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

class ChatListCell;
class IMSearchBar;
class IMSearchDisplayController;

namespace platform {
class ChatConversation;
}

// The conversations of the sample chat screens: one row per conversation of the chat client,
// newest first, with a name, a picture, the latest message's digest and time and the unread
// count. A search field filters by the names shown, a pull reloads, a header shows while the
// service is out of reach, a swipe deletes a conversation with its messages, a tap opens the
// chat. Empty conversations and chat rooms are removed when the screen is made.
class ChatListViewController : public BaseViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::SearchBarDelegate,
                               public platform::PullToRefreshHeaderDelegate,
                               public platform::ChatManagerDelegate,
                               public ChatViewControllerDelegate {
public:
    ~ChatListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void refreshDataSource();
    std::vector<std::shared_ptr<platform::ChatConversation>> loadDataSource() const;
    static std::string lastMessageTimeByConversation(const platform::ChatConversation& conversation);
    static long long unreadMessageCountByConversation(const platform::ChatConversation& conversation);
    static std::string subTitleMessageByConversation(const platform::ChatConversation& conversation);

    // The connection as the sample main screen reports it: the header shows while it is lost.
    void isConnect(bool connected);
    void networkChanged(platform::ChatConnectionState state);

    const std::vector<std::shared_ptr<platform::ChatConversation>>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<IMSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<IMSearchDisplayController>& searchController() const { return searchController_; }
    const std::shared_ptr<platform::View>& networkStateView() const { return networkStateView_; }

    // The table.
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    // The search bar.
    bool searchBarShouldBeginEditing(platform::SearchBar& searchBar) override;
    void searchBarTextDidChange(platform::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& searchBar) override;

    // The pull.
    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader& view) override { return false; }

    // The chat client.
    void didUnreadMessagesCountChanged() override;
    void didUpdateGroupList(const std::vector<std::string>& groupList, const std::optional<platform::ChatError>& error) override;
    void willReceiveOfflineMessages() override;
    void didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& offlineMessages) override;
    void didEndReceiveOfflineMessages() override;

    // As the opener of chat screens.
    std::optional<std::string> nickNameWithChatter(const std::string& chatter) override { return chatter; }
    std::optional<std::string> avatarWithChatter(const std::string& chatter) override { return std::nullopt; }

private:
    void removeEmptyConversationsFromDB();
    void registerNotifications();
    void unregisterNotifications();
    void makeNetworkStateView();
    void makeSearchController();
    // The row's look; a search result leaves the conversation's extension alone.
    void fillCell(ChatListCell& cell, platform::ChatConversation& conversation, int row, bool keepsExtension) const;
    // The chat of the conversation, titled as the list names it (or the search's name).
    void openConversation(const std::shared_ptr<platform::ChatConversation>& conversation, bool fromSearch);
    void search(const std::string& text);
    std::shared_ptr<ChatListViewController> self();

    std::vector<std::shared_ptr<platform::ChatConversation>> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
    std::shared_ptr<platform::View> networkStateView_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
};

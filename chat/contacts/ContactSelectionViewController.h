#pragma once

#include "chat/contacts/IMChooseViewController.h"
#include "platform/services/ChatBuddy.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/SearchDisplayDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMSearchBar;
class IMSearchDisplayController;

// The chooser of the user's buddies (those who are friends: follow state not 0), in sections by
// user name, with a search that ticks in step with the list, a strip of the chosen heads and a
// done button that counts them. Names handed in at creation come ticked and locked, count in
// the title, and are left out of what the delegate gets.
class ContactSelectionViewController : public IMChooseViewController,
                                       public platform::SearchBarDelegate,
                                       public platform::SearchDisplayDelegate {
public:
    static std::shared_ptr<ContactSelectionViewController> init();
    static std::shared_ptr<ContactSelectionViewController> initWithBlockSelectedUsernames(const std::vector<std::string>& usernames);

    void viewDidLoad() override;
    void loadDataSource() override;
    void doneAction() override;
    bool isBlockUsername(const std::string& username) const;
    void reloadFooterView();

    const std::vector<platform::ChatBuddy>& contactsSource() const { return contactsSource_; }
    const std::vector<platform::ChatBuddy>& selectedContacts() const { return selectedContacts_; }
    const std::optional<std::vector<std::string>>& blockSelectedUsernames() const { return blockSelectedUsernames_; }
    const std::shared_ptr<IMSearchBar>& searchBar();
    const std::shared_ptr<IMSearchDisplayController>& searchController() const { return searchController_; }
    const std::shared_ptr<platform::View>& footerView();
    const std::shared_ptr<platform::ScrollView>& footerScrollView() const { return footerScrollView_; }
    const std::shared_ptr<platform::Button>& doneButton() const { return doneButton_; }

    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    bool searchBarShouldBeginEditing(platform::SearchBar& searchBar) override;
    void searchBarTextDidChange(platform::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& searchBar) override;
    void searchDisplayControllerWillShowSearchResultsTableView(platform::SearchDisplayController& controller,
                                                             platform::TableView& tableView) override;

private:
    std::shared_ptr<ContactSelectionViewController> self();
    void makeSearchController();
    static std::shared_ptr<platform::TableViewCell> buddyCell(platform::TableView& tableView, const platform::ChatBuddy& buddy);
    bool isChosen(const platform::ChatBuddy& buddy) const;
    // The buddy's row in the main list; none when it is not listed.
    std::optional<platform::IndexPath> indexPathOf(const platform::ChatBuddy& buddy);
    void choose(const platform::ChatBuddy& buddy);
    void unchoose(const platform::ChatBuddy& buddy);

    std::vector<platform::ChatBuddy> contactsSource_;
    std::vector<platform::ChatBuddy> selectedContacts_;
    std::optional<std::vector<std::string>> blockSelectedUsernames_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<platform::View> footerView_;
    std::shared_ptr<platform::ScrollView> footerScrollView_;
    std::shared_ptr<platform::Button> doneButton_;
};

#pragma once

#include "app/QXLogViewController.h"
#include "net/QXPage.h"
#include "platform/foundation/Json.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/kits/PullToRefreshHeaderDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

// The course search, pushed with no data. One table shows either the server's keyword
// proposals for what is typed, or the matching courses (video and offline mixed, paged); typing
// switches it to proposals, the search key or a chosen proposal to courses.
class QXSearchViewController : public QXLogViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::TextFieldDelegate,
                               public platform::PullToRefreshHeaderDelegate {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void tieSearch();
    // Proposals for the box's text; the table shows proposals from now on.
    void huoQuGuanjianZi();
    // The course page the list is at, for the current keyword or keywordId; the table shows courses.
    void downData();
    void delBut();
    void dotap() override;
    void doneLoadingTableViewData();

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::TextField>& keyField() const { return keyField_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& refreshView() const { return refreshView_; }
    const platform::Json& dataArr() const { return page_.rows(); }
    const platform::Json& keysArr() const { return keysArr_; }
    bool isKc() const { return isKc_; }
    const std::string& keyword() const { return keyword_; }
    const std::string& keywordId() const { return keywordId_; }
    // The next course page to ask for, and "pageCount" of the last first page.
    int pageNum() const { return page_.page(); }
    int pageCount() const { return page_.pageCount(); }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    bool textFieldShouldChangeCharactersInRange(platform::TextField& textField, platform::Range range,
                                                const std::string& replacement) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader& view) override;
    std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader& view) override;

private:
    void tieTable();
    // Switches the list the table shows, reloading it at once so that it never asks for a row
    // of one list while holding the row count of the other.
    void setIsKc(bool results);
    // Page 1 again: older course replies no longer count.
    void reloadCourses();
    void sendCourses(QXPage::Request request);
    void chooseCourse(const platform::Json& row);
    void chooseProposal(const platform::Json& row);

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::TextField> keyField_;
    std::shared_ptr<platform::PullToRefreshHeader> refreshView_;
    QXPage page_;
    platform::Json keysArr_ = platform::Json::array();
    bool isKc_ = false;
    std::string keyword_;
    std::string keywordId_;
    // Every keystroke asks anew; only the reply to the latest request may fill the proposals.
    uint64_t proposalRequest_ = 0;
};

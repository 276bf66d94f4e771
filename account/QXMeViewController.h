#pragma once

#include "account/QXMe1CellDelegate.h"
#include "app/QXViewController.h"

#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// The root of the me tab: the user's header above a menu that depends on the user type
// ("typeNum": 0 person, 1 coach, 2 venue). Everything it shows comes from user defaults; it sends
// no request. Rows and header buttons push the screens they name on the me tab's stack.
class QXMeViewController : public QXViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::GestureRecognizerDelegate,
                           public QXMe1CellDelegate {
public:
    struct Row {
        std::string tit;
        std::shared_ptr<platform::Image> img;
    };
    // A menu section; the first element of dataArr stands for the header cell and has no rows.
    struct Section {
        std::string name;
        std::vector<Row> info;
    };

    // The one me page, or none before its view has loaded.
    static std::shared_ptr<QXMeViewController> share();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void onClick(platform::Button& sender) override;
    // Rebuilds the menu for the current "typeNum" and reloads the table.
    void refresh();

    int type() const { return type_; }
    const std::vector<Section>& dataArr() const { return dataArr_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    double tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForFooterInSection(platform::TableView& tableView, int section) override;
    double tableViewHeightForFooterInSection(platform::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    void onClickTag(long tag) override;
    // The swipe back never starts in the me tab's stack.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override { return false; }

private:
    std::shared_ptr<platform::TableViewCell> menuCell(platform::TableView& tableView, const platform::IndexPath& indexPath);
    void push(const std::shared_ptr<platform::ViewController>& screen);

    int type_ = 0;
    std::vector<Section> dataArr_;
    std::shared_ptr<platform::TableView> tableView_;
};

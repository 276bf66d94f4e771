#pragma once

#include "app/QXLogViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// "认证设置": the certifications a user of the given type can hold, each shown certified or not
// as QX_userinfo "Certifications" says when the view loads, each opening its submission form.
class QXAuthenticationSettingsViewController : public QXLogViewController,
                                               public platform::TableViewDataSource,
                                               public platform::TableViewDelegate {
public:
    // The user type whose rows show (0 person, 1 coach, 2 venue); set before the push.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    int index_ = 0;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> dataArr_;
    std::vector<bool> dArray_;
    std::vector<std::shared_ptr<platform::Image>> imgsArr_;
};

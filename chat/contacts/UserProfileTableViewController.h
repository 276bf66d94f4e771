#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// What the two chat profile screens share: a plain table of two rows, the avatar with the user
// name beside it (80 high), then the nickname (50). The screens say whose profile it is.
class UserProfileTableViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
public:
    void loadView() override;
    void viewDidLoad() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // The avatar (20, 10, 60, 60), asked again for the profile's picture each time it is read.
    std::shared_ptr<platform::ImageView> headImageView();
    std::shared_ptr<platform::Label> usernameLabel();

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override
    {
        return indexPath.row == 0 ? 80 : 50;
    }

protected:
    // Whose avatar the head image shows, the name beside it, and the nickname row's text.
    virtual std::string avatarUsername() const = 0;
    virtual std::string shownUsername() const = 0;
    virtual std::string nicknameText() const = 0;
    // The nickname row's cell, for the screen's own touches.
    virtual void decorateNicknameCell(platform::TableViewCell& cell) {}

private:
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::ImageView> headImageView_;
    std::shared_ptr<platform::Label> usernameLabel_;
};

/*
 * Shows the users of one kind as rows under a filter bar. viewDidLoad ties bar and list together,
 * tells the list how to make a row, and only then starts the first download. A tap on a cell's
 * follow button comes back through gz, which turns the index path into the list's record and
 * passes it to following_.
 */
#include "coach/QXPopularUsersViewController.h"

#include "account/QXLoginViewController.h"
#include "coach/QXPopCoachCell.h"
#include "platform/foundation/UserDefaults.h"
#include "coach/QXUserListRows.h"
#include "platform/ui/NavigationController.h"

void QXPopularUsersViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(kind_.title);
    auto [bar, list] = QXFilterBar::tieList(*this, kind_);
    bar_ = bar;
    list_ = list;
    // Made here because it needs the list; gz dereferences it, so gz may only run after this.
    following_.emplace(*this, list_);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list_->setIndexedRows(
        110,
        [weakSelf](platform::TableView& tableView, const platform::Json& row, const platform::IndexPath& indexPath) {
            auto cell = dequeueCell<QXPopCoachCell>(tableView, "NQX");
            cell->setDelegate(std::dynamic_pointer_cast<QXPopCoachCellDelegate>(weakSelf.lock()));
            cell->setIndexPath(indexPath);
            cell->setDic(row);
            cell->setXs();
            return cell;
        },
        QXUserListRows::homePageOpener(*this, "userId"));
    list_->downData();
}

void QXPopularUsersViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXPopularUsersViewController::gz(const platform::IndexPath& indexPath)
{
    // An empty token counts as logged out. The tap is not remembered here: after the login the
    // user has to tap again.
    if (platform::UserDefaults::standardUserDefaults().stringForKey("accessToken").empty()) {
        login();
        return;
    }
    const platform::Json& row = QXUserListRows::rowAt(*list_, indexPath);
    if (!row.is_null())
        following_->follow(row);
}

void QXPopularUsersViewController::login()
{
    auto login = std::make_shared<QXLoginViewController>();
    login->setFhController(weak_from_this());
    if (navigationController())
        navigationController()->pushViewController(login, true);
}

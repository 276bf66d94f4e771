/*
 * Sets up the paged list that one user's list screens share. Subclasses supply title, address and
 * rows, and viewDidLoad joins them and asks for the first page.
 */
#include "social/QXUserListViewController.h"

#include "net/QXQuery.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXUserListViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(listTitle());
    const platform::Rect screen = platform::Screen::main().bounds();
    // Copied into the query, so setUserId has to be called before the view loads; a later change
    // does not reach the requests.
    const std::string userId = userId_;
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64), listUrl(),
                                [userId](const QXPage::Request& request) {
                                    // Read for each request, so later pages use the token stored
                                    // at that time.
                                    const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
                                    return QXQuery().add("accessToken", token).str() + "&" + QXPage::pageQuery(request) + "&" +
                                           QXQuery().add("userId", userId).str();
                                });
    // The rows must be set before reload brings the first data to show.
    tieRows(*list_);
    list_->reload();
}

void QXUserListViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

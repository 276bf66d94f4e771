#include "social/QXCommentsToViewController.h"

#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "social/QXCommCell.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXCommentsToViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(titStr_);
    const platform::Rect screen = platform::Screen::main().bounds();
    const std::string path = isCourse_ ? "/wapi/show/courseCommentsList" : "/wapi/details/userComments";
    const std::string key = isCourse_ ? "courseId" : "userId";
    const std::string value = isCourse_ ? courseId_ : userId_;
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64), QXServer::url(path),
                                [key, value](const QXPage::Request& request) {
                                    const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
                                    return QXQuery().add("accessToken", token).add(key, value).str() + "&" + QXPage::pageQuery(request);
                                });
    QXCommCell::setRowsOf(*list_);
    list_->reload();
}

void QXCommentsToViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

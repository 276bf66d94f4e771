/*
 * Turns the shared own-shows list into one where a show can be deleted and a new one published.
 * Button taps and chooser picks each reach a single handler, so this class picks out its own by
 * tag and hands the rest to the base class. A publishing choice leaves as a notification, while a
 * deletion goes to the list together with the show's id.
 */
#include "social/QXMyShowViewController.h"

#include "common/QXChoose.h"
#include "common/QXMakeView.h"
#include "net/QXServer.h"

#include "platform/foundation/NotificationCenter.h"

QXMyShowViewController::QXMyShowViewController() : QXOwnShowsViewController("我的展示", "/wapi/me/myShow", {"删除"}) {}

void QXMyShowViewController::viewDidLoad()
{
    QXOwnShowsViewController::viewDidLoad();
    tieNav();
}

void QXMyShowViewController::tieNav()
{
    auto button = std::make_shared<platform::Button>(platform::Rect(QXMakeView::screenWidth() - 44, 20, 44, 44));
    button->setTag(kPublishTag);
    button->setImage(platform::Image::named("show_off"));
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(button);
}

void QXMyShowViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == kPublishTag) {
        // The chooser is a shared object, so it is given its own tag here; with 1023 the callback
        // can tell a publishing pick from one in the base class's show chooser, 1024.
        QXChoose::share()->addTitleAndToIndex({"秒拍", "拍摄", "从手机相册选取"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                              kPublishChooser);
        return;
    }
    QXOwnShowsViewController::onClick(sender);
}

void QXMyShowViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // Options count from 1 but the notification counts from 0, as a string: picking 拍摄, option 2,
    // posts "1". A pick outside 1 to 3 posts nothing and still ends here.
    if (choose.tag() == kPublishChooser) {
        // 秒拍 records a video, 拍摄 takes a photo, the album picks one; the tab bar opens them.
        if (tag >= 1 && tag <= 3)
            platform::NotificationCenter::defaultCenter().post("fabiaozhanshi", {}, platform::Json{{"tag", std::to_string(tag - 1)}});
        return;
    }
    QXOwnShowsViewController::onClickTagOnChoose(tag, choose);
}

// A refused deletion leaves the show and says nothing.
void QXMyShowViewController::chooseOption(std::int64_t option, const platform::Json& showId)
{
    if (option == 1)
        list()->deleteRow(QXServer::url("/wapi/show/delShow"), showQuery(showId), showId, {});
}

/*
 * Lays out a short list of actions for a chat and runs the one that is tapped. tieRows builds the
 * rows when the view loads and gives each a button whose tag onClick switches on. The clearing row
 * goes through the shared chooser and comes back in onClickTagOnChoose; the reporting row sends
 * its request from report and handles the reply in a block. Both paths end in pop. The user id and
 * the conversation are read only when an action runs, so they must be set by then.
 */
#include "chat/QXMsgDetViewController.h"

#include "common/QXChoose.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::Rect;

constexpr double kRowHeight = 44;

} // namespace

void QXMsgDetViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("聊天详情");
    tieRows();
}

void QXMsgDetViewController::tieRows()
{
    const double W = QXMakeView::screenWidth();
    const std::vector<std::string> titles = {"清空聊天记录", "举报"};
    // Two titles give a height of 88, so the panel spans 74 to 162; adding a title makes it grow
    // by 44.
    auto panel = std::make_shared<platform::View>(Rect(0, 74, W, kRowHeight * titles.size()));
    panel->setBackgroundColor(platform::Color::whiteColor());
    auto top = std::make_shared<platform::View>(Rect(0, 0, W, 0.5));
    top->setBackgroundColor(QXData::readStr("CCCCCC"));
    panel->addSubview(top);
    for (size_t i = 0; i < titles.size(); ++i) {
        const double y = kRowHeight * i;
        panel->addSubview(QXMakeView::textLabel(Rect(10, y + 12, 100, 20), 16, QXData::readStr("444444"), titles[i]));
        panel->addSubview(QXMakeView::image(Rect(W - 30, y + 14.5, 15, 15), "next_profile_off"));
        // The half-point line ends exactly at the row's lower edge: 43.5 to 44 for the first row,
        // 87.5 to 88 for the second.
        auto line = std::make_shared<platform::View>(Rect(0, y + 43.5, W, 0.5));
        line->setBackgroundColor(QXData::readStr("CCCCCC"));
        panel->addSubview(line);
        // The button is added after the label and the arrow, so it lies over them and takes
        // touches across the full row; the clear background lets them show through.
        auto row = QXMakeView::shadeButton(Rect(0, y, W, kRowHeight));
        row->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
        // The tag follows the position in titles: index 0 gives 10 (kClearTag), index 1 gives 11
        // (kReportTag). Reordering the titles without the constants would swap the actions.
        row->setTag(kClearTag + static_cast<int>(i));
        row->addTarget(this, onClickAction(), platform::TouchUpInside);
        panel->addSubview(row);
    }
    view()->addSubview(panel);
}

void QXMsgDetViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: pop(); break;
    case kClearTag: {
        auto self = std::static_pointer_cast<QXMsgDetViewController>(shared_from_this());
        // The chooser gets only a weak pointer, so this reference does not keep the screen alive.
        // kClearChooser is the tag that onClickTagOnChoose compares later.
        QXChoose::share()->addTitleAndToIndex({"确定"}, std::weak_ptr<QXChooseDelegate>(self), kClearChooser);
        break;
    }
    case kReportTag: report(); break;
    default: break;
    }
}

void QXMsgDetViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // Goes on only for entry 1 of the chooser opened with kClearChooser; another entry or another
    // chooser's answer deletes nothing.
    if (tag != 1 || choose.tag() != kClearChooser)
        return;
    if (conversation_)
        conversation_->removeAllMessages();
    // Runs after the removal and before the pop, so the listener meets the emptied history while
    // this screen is still in place.
    if (onCleared)
        onCleared();
    pop();
}

void QXMsgDetViewController::report()
{
    // One report at a time: a second tap while the first is out sends nothing.
    if (reporting_)
        return;
    reporting_ = true;
    const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
    const std::string query = QXQuery().add("accessToken", token).add("userId", userId_).str();
    // The reply keeps the screen: its message shows even when the user has gone back meanwhile.
    auto self = std::static_pointer_cast<QXMsgDetViewController>(shared_from_this());
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/message/reportUser"), query)
        ->setBlock([self](const std::string& data, float) {
            // Reset before the reply is looked at, so a failed report can be sent again too.
            self->reporting_ = false;
            const QXReply reply = QXReply::decode(data);
            // The message outlives the screen, which may go with it.
            self->toastOnWindow(reply.message);
            // A reply that is not ok leaves the screen open after its message, and the user can
            // try once more.
            if (reply.ok())
                self->pop();
        });
}

void QXMsgDetViewController::pop()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

/*
 * Collects a text, checks it, sends it, and leaves the screen when the server accepts it.
 * viewDidLoad builds the two navigation buttons and the note box, and both buttons report to
 * onClick, which tells them apart by tag. submit refuses empty or overlong text, then sets
 * submitting_ and sends the request; replyDidArrive clears the flag, shows the server's message
 * and pops on success.
 */
#include "account/QXFeedbackViewController.h"

#include "common/QXData.h"
#include "common/QXNoteBox.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

void QXFeedbackViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("意见反馈");
    addNavButtons();
    addForm();
    addTapGestureRecognizer();
}

void QXFeedbackViewController::addNavButtons()
{
    // "取消" takes the back button's place.
    fhBut()->setHidden(true);
    const double W = platform::Screen::main().bounds().width();
    navView()->addSubview(navButton(platform::Rect(0, 20, 60, 44), "取消", kCancelTag));
    navView()->addSubview(navButton(platform::Rect(W - 60, 20, 60, 44), "提交", kSubmitTag));
}

std::shared_ptr<platform::Button> QXFeedbackViewController::navButton(platform::Rect frame, const std::string& title, int tag)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    button->setTitle(title);
    button->setTitleColor(QXData::readStr("198985"), platform::ControlStateNormal);
    button->setTitleColor(QXData::readStr("198985").withAlpha(0.5), platform::ControlStateHighlighted);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    return button;
}

void QXFeedbackViewController::addForm()
{
    const double W = platform::Screen::main().bounds().width();
    // The note box comes back as three parts: the box goes into the view, while the placeholder
    // and the text view are kept for the delegate call and for submit.
    QXNoteBox note = QXNoteBox::make(platform::Rect(15, 74, W - 30, 200), "添加反馈...",
                                     std::dynamic_pointer_cast<platform::TextViewDelegate>(shared_from_this()));
    view()->addSubview(note.box);
    playLabel_ = note.placeholder;
    _textView = note.textView;
}

void QXFeedbackViewController::dotap() { view()->endEditing(true); }

// Called before the text changes, so the placeholder is updated from the coming replacement. Every
// edit is accepted; the length limit is applied in submit.
bool QXFeedbackViewController::textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range,
                                                               const std::string& replacement)
{
    QXNoteBox::textWillChange(*playLabel_, textView, replacement);
    return true;
}

void QXFeedbackViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
    case kCancelTag:
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        break;
    case kSubmitTag: submit(); break;
    default: break;
    }
}

void QXFeedbackViewController::submit()
{
    // Ignores taps while a request is out, so one text is not sent twice.
    if (submitting_)
        return;
    dotap();
    const std::string content = _textView->text();
    if (content.empty()) {
        platform::Toast::show("请填写意见内容！", view().get());
        return;
    }
    // Exactly 500 units pass and 501 are refused. An emoji of two units counts twice, so 250 of
    // them fill the limit.
    if (platform::utf16Length(content) > kMostCharacters) {
        platform::Toast::show("意见内容最多" + std::to_string(kMostCharacters) + "字！", view().get());
        return;
    }
    // Set only after the checks, because nothing but replyDidArrive clears it; setting it before a
    // refusal would block later attempts.
    submitting_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    const std::string query = QXQuery()
                                  .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
                                  .add("content", content)
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/ad/Feedback"), query);
    // The reply may come after the user has left, so the block holds the screen weakly and drops
    // the reply if it is gone.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::dynamic_pointer_cast<QXFeedbackViewController>(weakSelf.lock()))
            self->replyDidArrive(data);
    });
}

void QXFeedbackViewController::replyDidArrive(const std::string& body)
{
    // Cleared whatever the answer is, so a refused text can be sent again; it is still in the box.
    submitting_ = false;
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    const QXReply reply = QXReply::decode(body);
    toastOnWindow(reply.message);
    if (reply.ok() && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

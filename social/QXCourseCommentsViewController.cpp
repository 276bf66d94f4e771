/*
 * Collects a course review with two praise choices and sends it as one request. onClick routes the
 * taps: the toggles keep coursepraise_ and coachpraise_ in step with their ticks, and publish puts
 * both flags and the text into the query. While sending_ is set no second request goes out;
 * replyDidArrive clears it, tells the delegate of an accepted review and closes the form. The
 * course id has to be set before publishing.
 */
#include "social/QXCourseCommentsViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXNoteBox.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"

void QXCourseCommentsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("评论课程");
    addNavRightButton("发表", kPublishTag);
    const double W = QXMakeView::screenWidth();
    // The box ends at 224 (74 + 150), which leaves 11 points before the first toggle at 235.
    QXNoteBox note = QXNoteBox::make(platform::Rect(15, 74, W - 30, 150), "添加评论(140字以内)...",
                                     std::dynamic_pointer_cast<platform::TextViewDelegate>(shared_from_this()));
    view()->addSubview(note.box);
    textView_ = note.textView;
    playLabel_ = note.placeholder;
    addToggle(235, kCoursePraiseTag, "同时对课程点赞");
    addToggle(265, kCoachPraiseTag, "同时对教练点赞");
    addTapGestureRecognizer();
}

void QXCourseCommentsViewController::addToggle(double y, int tag, const std::string& text)
{
    auto toggle = std::make_shared<platform::Button>(platform::Rect(15, y, 15, 15));
    toggle->setTag(tag);
    toggle->setImage(platform::Image::named("tongyi_xie_en"), platform::ControlStateNormal);
    toggle->setImage(platform::Image::named("tongyi_xie"), platform::ControlStateSelected);
    // Has to agree with the initial true of coursepraise_ and coachpraise_: the flags are not read
    // from the buttons until a tap, so a different start here would send the opposite of what is
    // shown.
    toggle->setSelected(true);
    toggle->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(toggle);
    auto label = QXMakeView::label(platform::Rect(33, y, 200, 15), 14, QXData::readStr("555555"));
    label->setText(text);
    view()->addSubview(label);
}

void QXCourseCommentsViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case kPublishTag: publish(); break;
    case kCoursePraiseTag:
    case kCoachPraiseTag: choose(sender); break;
    // Tags this form does not know are left to the base class.
    default: QXLogViewController::onClick(sender); break;
    }
}

void QXCourseCommentsViewController::choose(platform::Button& toggle)
{
    // The button flips first and the flag copies its new state, so after one tap on a fresh toggle
    // the tick is gone and the query carries 0.
    toggle.setSelected(!toggle.isSelected());
    if (toggle.tag() == kCoursePraiseTag)
        coursepraise_ = toggle.isSelected();
    else
        coachpraise_ = toggle.isSelected();
}

bool QXCourseCommentsViewController::textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range,
                                                                     const std::string& replacement)
{
    // Called before the change is applied, so the placeholder is decided from the old text
    // together with the replacement. The answer is true for any input.
    QXNoteBox::textWillChange(*playLabel_, textView, replacement);
    return true;
}

void QXCourseCommentsViewController::publish()
{
    dotap();
    // A second tap on the publish button while a request is under way ends here, which keeps one
    // review from being sent twice.
    if (sending_)
        return;
    const std::string content = textView_->text();
    if (content.empty()) {
        platform::Toast::show("请输入评论内容！", view().get());
        return;
    }
    // Set only after the check for an empty text. Set earlier, it would stay on with no reply
    // coming to clear it, and the form could not send again.
    sending_ = true;
    const std::string query = QXQuery()
                                  .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
                                  .add("courseId", courseId_)
                                  .add("coursepraise", coursepraise_ ? 1 : 0)
                                  .add("coachpraise", coachpraise_ ? 1 : 0)
                                  .add("content", content)
                                  .str();
    // The form waits for the reply even once the user has gone back: a review taken still
    // reaches the course's page.
    auto self = std::static_pointer_cast<QXCourseCommentsViewController>(shared_from_this());
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/comments/courseComments"), query)
        ->setBlock([self](const std::string& data, float) { self->replyDidArrive(data); });
}

void QXCourseCommentsViewController::replyDidArrive(const std::string& body)
{
    // Cleared for accepted and refused replies alike. After a refusal the form stays open with its
    // text, ready for another try.
    sending_ = false;
    const QXReply reply = QXReply::decode(body);
    if (reply.ok()) {
        // The delegate is held weakly, so a course page that no longer exists is passed over.
        if (auto listener = delegate())
            listener->CommentSuccess();
        // Only this form goes: the user may have gone back already.
        auto navigation = navigationController();
        // Without the comparison, a reply that comes while another screen is on top would pop that
        // screen. The pointer can also be null, so it is tested first.
        if (navigation && navigation->topViewController() == shared_from_this())
            navigation->popViewControllerAnimated(true);
    }
    // Comes after the pop and for both outcomes, so the message does not depend on this form's own
    // view.
    toastOnWindow(reply.message);
}

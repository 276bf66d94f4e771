/*
 * Runs the pop-up as a small state machine: starte_ holds the step, entryField() maps it to the
 * one hidden field that may take characters, and tieUItoAnd() rebuilds the visible panel for it.
 * Each edit passes through textFieldShouldChangeCharactersInRange(), which lights the dots and
 * hands a full entry to endStep(). From there the step moves on, the password goes to the
 * delegate, or confirm() compares the two new entries and then sends them or starts over. A server
 * reply comes back through replyDidArrive(), where removed_ decides whether it still counts.
 */
#include "payment/QXPayPasswordView.h"

#include "app/AppDelegate.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Has to match the lowest edge laid out in addCancel(): the button starts at 142 and is 50 high,
// which makes 192.
constexpr double kPanelHeight = 192;
// A fixed allowance used only to place the panel; the real keyboard is not measured.
constexpr double kKeyboardHeight = 216;
constexpr double kPanelRadius = 5;
constexpr const char* kPasswordTheme = "24C3BE";
constexpr const char* kSetHint = "为保证安全，请勿与银行卡密码相同！";
constexpr const char* kMismatchHint = "两次输入不一致，请重新输入！";

// Takes an int because starte_ is one. Input has no case of its own and gets the default title.
const char* titleOf(int step)
{
    switch (step) {
    case QXPayPasswordView::SetNew: return "请设置支付密码！";
    case QXPayPasswordView::SetConfirm: return "请确认支付密码";
    case QXPayPasswordView::UpdateOld: return "请输入旧支付密码";
    case QXPayPasswordView::UpdateNew: return "请输入新的支付密码";
    case QXPayPasswordView::UpdateConfirm: return "请再次输入新支付密码";
    default: return "请输入支付密码";
    }
}

} // namespace

QXPayPasswordView::QXPayPasswordView(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXPayPasswordView> QXPayPasswordView::initWithSetPassword() { return make(SetNew); }

std::shared_ptr<QXPayPasswordView> QXPayPasswordView::initWithUpdatePassword() { return make(UpdateOld); }

std::shared_ptr<QXPayPasswordView> QXPayPasswordView::initWithInputPassword() { return make(Input); }

// The fields are made here and not in the constructor, since makeField() and addCancel() need
// shared_from_this() or weak_from_this(), which work only once a shared_ptr owns the view.
std::shared_ptr<QXPayPasswordView> QXPayPasswordView::make(Step first)
{
    auto view = std::make_shared<QXPayPasswordView>(platform::Screen::main().bounds());
    view->setBackgroundColor(platform::Color::blackColor().withAlpha(0.5));
    // Input mode types into oldField_ too, so the field exists in every mode but set. That lets
    // sendPassword() and replyDidArrive() tell update from set by it, as input mode reaches
    // neither.
    if (first != SetNew)
        view->oldField_ = view->makeField();
    if (first != Input) {
        view->new1Field_ = view->makeField();
        view->new2Field_ = view->makeField();
    }
    // Must come before entryField(), which picks the field by the step.
    view->starte_ = first;
    view->entryField()->becomeFirstResponder();
    view->tieUItoAnd(titleOf(first), first == SetNew ? kSetHint : "");
    return view;
}

std::shared_ptr<platform::TextField> QXPayPasswordView::makeField()
{
    // Placed left of the visible area (x from -200 to -100) and not hidden by a flag, so that it
    // can still be first responder and keep the keyboard up.
    auto field = std::make_shared<platform::TextField>(platform::Rect(-200, 0, 100, 20));
    field->setSecureTextEntry(true);
    field->setKeyboardType(platform::KeyboardType::ASCIICapable);
    field->setDelegate(std::static_pointer_cast<QXPayPasswordView>(shared_from_this()));
    addSubview(field);
    return field;
}

// Both the first responder and the filter on typed characters depend on this mapping, so a new
// step needs a case here as well as in titleOf() and endStep(). The default serves UpdateOld and
// Input.
std::shared_ptr<platform::TextField> QXPayPasswordView::entryField() const
{
    switch (starte_) {
    case SetNew:
    case UpdateNew: return new1Field_;
    case SetConfirm:
    case UpdateConfirm: return new2Field_;
    default: return oldField_;
    }
}

// Without a delegate or a window nothing is shown, and no error is reported.
void QXPayPasswordView::show()
{
    auto delegate = AppDelegate::sharedAppDelegate();
    if (auto window = delegate ? delegate->window() : nullptr)
        window->addSubview(shared_from_this());
}

void QXPayPasswordView::remView()
{
    // Set for good: a view that was removed ignores a late reply even if someone still holds it
    // and the weak pointer in the request's block can be locked.
    removed_ = true;
    removeFromSuperview();
}

void QXPayPasswordView::tieUItoAnd(const std::string& title, const std::string& hint)
{
    // The old panel goes first, dots included, so that lookups by tag find only the new ones. The
    // hidden fields are children of the view itself, not of the panel, and keep their text through
    // the rebuild.
    if (auto old = viewWithTag(kPanelTag))
        old->removeFromSuperview();
    const platform::Rect screen = platform::Screen::main().bounds();
    const double width = screen.width() - 24;
    // Centred in the space left above the keyboard: on a screen 667 high, (667 - 192 - 216) / 2
    // puts the top at 129.5.
    auto panel = std::make_shared<platform::View>(
        platform::Rect(12, (screen.height() - kPanelHeight - kKeyboardHeight) / 2, width, kPanelHeight));
    panel->setTag(kPanelTag);
    panel->setBackgroundColor(platform::Color::whiteColor());
    panel->layer().cornerRadius = kPanelRadius;
    addSubview(panel);

    auto titleLabel = QXMakeView::label(platform::Rect(0, 15, width, 20), 18, QXData::readStr(kPasswordTheme),
                                        platform::TextAlignment::Center);
    titleLabel->setText(title);
    panel->addSubview(titleLabel);
    auto hintLabel = QXMakeView::label(platform::Rect(0, 40, width, 20), 14, platform::Color::redColor(),
                                       platform::TextAlignment::Center);
    hintLabel->setText(hint);
    panel->addSubview(hintLabel);

    addDots(*panel, width);
    addCancel(*panel, width);
}

void QXPayPasswordView::addDots(platform::View& panel, double width)
{
    const double boxWidth = width - 50;
    auto box = std::make_shared<platform::View>(platform::Rect(25, 80, boxWidth, 42));
    box->setBackgroundColor(platform::Color::rgb255(245, 245, 245));
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = QXData::readStr("CCCCCC");
    box->layer().cornerRadius = 3;
    panel.addSubview(box);
    // Six equal gaps around the five dots.
    const double gap = (boxWidth - 100) / 6;
    for (int i = 0; i < static_cast<int>(kLength); ++i) {
        // With a panel 351 wide the box is 301 and the gap 33.5, so the dots start at 33.5, 87,
        // 140.5, 194 and 247.5; the last ends at 267.5, one gap before the box's edge.
        auto dot = std::make_shared<platform::View>(platform::Rect(20 * i + (i + 1) * gap, 11, 20, 20));
        dot->setTag(kFirstDotTag + i);
        dot->layer().cornerRadius = 10;
        dot->layer().borderWidth = 0.5;
        dot->layer().borderColor = QXData::readStr("CCCCCC");
        dot->setBackgroundColor(platform::Color::rgb255(213, 213, 213));
        box->addSubview(dot);
    }
}

void QXPayPasswordView::addCancel(platform::View& panel, double width)
{
    auto line = std::make_shared<platform::View>(platform::Rect(0, 141.5, width, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    panel.addSubview(line);

    auto cancel = std::make_shared<platform::Button>(platform::Rect(0, 142, width, 50));
    cancel->setTag(kCancelTag);
    cancel->setBackgroundColor(platform::Color::whiteColor());
    cancel->setTitle("取消");
    cancel->setTitleColor(QXData::readStr(kPasswordTheme), platform::ControlStateNormal);
    cancel->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
    // Only the lower corners follow the panel's rounding.
    cancel->layer().cornerRadius = kPanelRadius;
    cancel->layer().maskedCorners = platform::Layer::MinXMaxY | platform::Layer::MaxXMaxY;
    cancel->setClipsToBounds(true);
    // The view owns the button through the panel, so a strong capture in the action would be a
    // cycle that keeps the view alive.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    cancel->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXPayPasswordView>(weakSelf.lock()))
            self->remView();
    }, platform::TouchUpInside);
    panel.addSubview(cancel);
}

// Sets all five dots each time, so it serves deletion as well as typing: a count of 2 darkens tags
// 10000 and 10001 and greys the rest.
void QXPayPasswordView::lightDots(size_t count)
{
    for (size_t i = 0; i < kLength; ++i) {
        if (auto dot = viewWithTag(kFirstDotTag + static_cast<int>(i)))
            dot->setBackgroundColor(i < count ? platform::Color::rgb255(67, 67, 67) : platform::Color::rgb255(213, 213, 213));
    }
}

bool QXPayPasswordView::textFieldShouldChangeCharactersInRange(platform::TextField& textField, platform::Range range,
                                                               const std::string& replacement)
{
    auto entry = entryField();
    // Only the field of the step takes characters.
    if (!entry || &textField != entry.get())
        return false;
    const std::string& text = entry->text();
    const size_t length = platform::utf16Length(text);
    // The range is clamped to the text, so that neither the subtractions below nor the cutting of
    // the string can run past its ends.
    const size_t location = std::min(range.location, length);
    const size_t removed = std::min(range.length, length - location);
    // Replacing two units at position 1 of "abcd" with "xyz" gives 4 - 2 + 3 = 5, a full entry.
    const size_t newLength = length - removed + platform::utf16Length(replacement);

    // Deletions are left to the field itself, which applies them after the true; the dots show the
    // length it will then have.
    if (replacement.empty()) {
        lightDots(newLength);
        return true;
    }
    // Characters are UTF-16 units, as the keyboard counts them; none beyond the fifth.
    if (newLength > kLength)
        return false;
    if (newLength < kLength) {
        lightDots(newLength);
        return true;
    }
    lightDots(kLength);
    // Builds the text the edit would have led to: for "abcd" with "xyz" over position 1 and length
    // 2, "a" + "xyz" + "d".
    const std::string entered = platform::utf16Prefix(text, location) + replacement +
                                platform::utf16Substring(text, location + removed, length - location - removed);
    // Stored before endStep(), because confirm() and sendPassword() read the fields and not the
    // argument. The false returned afterwards stops the field from inserting the replacement a
    // second time.
    entry->setText(entered);
    endStep(entered);
    return false;
}

void QXPayPasswordView::endStep(const std::string& entered)
{
    switch (starte_) {
    case SetNew:
    case UpdateOld:
    case UpdateNew: {
        // The step changes first, since entryField() and the title below both follow it. Adding
        // one takes SetNew to SetConfirm (1 to 2) and UpdateNew to UpdateConfirm (4 to 5).
        starte_ = starte_ == UpdateOld ? UpdateNew : starte_ + 1;
        entryField()->becomeFirstResponder();
        tieUItoAnd(titleOf(starte_), "");
        break;
    }
    case SetConfirm:
    case UpdateConfirm: confirm(); break;
    default: {
        // Removal may drop the last other reference to the view, so this one keeps it alive until
        // the delegate has been called.
        auto keep = shared_from_this();
        remView();
        if (auto listener = delegate())
            listener->getPassWord(entered);
        break;
    }
    }
}

void QXPayPasswordView::confirm()
{
    // Locked while the entries are compared and sent; startOver() is what unlocks it.
    new2Field_->setEnabled(false);
    if (new2Field_->text() == new1Field_->text())
        sendPassword();
    else
        startOver(starte_ == SetConfirm ? SetNew : UpdateNew, kMismatchHint);
}

// Both new entries go; the old password typed in update mode stays.
void QXPayPasswordView::startOver(Step step, const std::string& hint)
{
    for (const auto& field : {new1Field_, new2Field_}) {
        field->setText("");
        field->setEnabled(true);
    }
    // Either step passed in, SetNew or UpdateNew, makes new1Field_ the entry field again.
    starte_ = step;
    new1Field_->becomeFirstResponder();
    tieUItoAnd(titleOf(step), hint);
}

void QXPayPasswordView::sendPassword()
{
    QXQuery query;
    query.add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
        .add("newPwd", new1Field_->text());
    // Present only in update mode here, so a set request carries no "oldPwd".
    if (oldField_)
        query.add("oldPwd", oldField_->text());
    // The confirming field takes nothing meanwhile, but "取消" still works.
    if (auto hud = platform::ProgressHUD::showHUDAddedTo(this, true))
        hud->setUserInteractionEnabled(false);
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/pay/UpdateOrResetPayPassWord"), query.str());
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::static_pointer_cast<QXPayPasswordView>(weakSelf.lock()))
            self->replyDidArrive(data);
    });
}

void QXPayPasswordView::replyDidArrive(const std::string& body)
{
    platform::ProgressHUD::hideHUDForView(this, true);
    if (removed_)
        return;
    auto keep = shared_from_this();
    const QXReply reply = QXReply::decode(body);
    // An update closes the pop-up whatever the answer, and a refusal is shown as a toast and
    // reported as false. In set mode a refusal keeps the pop-up open at its first step and the
    // delegate hears nothing until a try succeeds.
    if (oldField_) {
        remView();
        if (!reply.ok())
            platform::Toast::show(reply.message);
        if (auto listener = delegate())
            listener->setSuccess(reply.ok());
        return;
    }
    if (reply.ok()) {
        remView();
        if (auto listener = delegate())
            listener->setSuccess(true);
        return;
    }
    platform::Toast::show(reply.message);
    startOver(SetNew, kSetHint);
}

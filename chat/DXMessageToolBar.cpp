#include "chat/DXMessageToolBar.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::Rect;

Rect atLeastTheRow(Rect frame)
{
    if (frame.height() < DXMessageToolBar::defaultHeight())
        frame.size.height = DXMessageToolBar::defaultHeight();
    return frame;
}

} // namespace

DXMessageToolBar::DXMessageToolBar(Rect frame) : View(atLeastTheRow(frame))
{
    backgroundImageView_ = std::make_shared<platform::ImageView>(bounds());
    backgroundImageView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    backgroundImageView_->setBackgroundColor(platform::Color::clear());
    if (auto image = platform::Image::named("messageToolbarBg"))
        backgroundImageView_->setImage(image->stretchableImageWithLeftCapWidthTopCapHeight(0, 10));
    addSubview(backgroundImageView_);

    toolbarView_ = std::make_shared<platform::View>(Rect(0, 0, frame.width(), defaultHeight()));
    toolbarView_->setBackgroundColor(platform::Color::clear());
    toolbarBackgroundImageView_ = std::make_shared<platform::ImageView>(toolbarView_->bounds());
    toolbarBackgroundImageView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    toolbarBackgroundImageView_->setBackgroundColor(platform::Color::clear());
    toolbarView_->addSubview(toolbarBackgroundImageView_);
    addSubview(toolbarView_);

    // The keyboard's moves make the bar grow and shrink; the observation ends with the bar.
    platform::NotificationCenter::defaultCenter().addObserver(this, platform::Keyboard::kWillChangeFrameNotification,
                                                              [this](const platform::Notification& notification) {
                                                                  keyboardWillChangeFrame(notification);
                                                              });
}

DXMessageToolBar::~DXMessageToolBar()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (inputTextView_)
        inputTextView_->setDelegate({});
}

void DXMessageToolBar::setFrame(Rect frame) { View::setFrame(atLeastTheRow(frame)); }

void DXMessageToolBar::setMaxTextInputViewHeight(double height) { maxTextInputViewHeight_ = std::min(height, 200.0); }

void DXMessageToolBar::willMoveToSuperview(platform::View* newSuperview)
{
    View::willMoveToSuperview(newSuperview);
    if (newSuperview && !built_)
        setupSubviews();
}

void DXMessageToolBar::setupSubviews()
{
    built_ = true;
    const double width = frame().width();
    inputTextView_ = std::make_shared<XHMessageTextView>(Rect(50, 5, width - 148, kFieldMinHeight));
    inputTextView_->setAutoresizingMask(platform::FlexibleHeight | platform::FlexibleWidth);
    inputTextView_->setScrollEnabled(true);
    inputTextView_->setReturnKeyType(platform::ReturnKeyType::Send);
    // The send key stays off while there is nothing to send.
    inputTextView_->setEnablesReturnKeyAutomatically(true);
    inputTextView_->setPlaceHolder("说点什么？");
    inputTextView_->setBackgroundColor(platform::Color::clear());
    inputTextView_->layer().borderColor = platform::Color::white(0.8, 1);
    inputTextView_->layer().borderWidth = 0.65;
    inputTextView_->layer().cornerRadius = 6;
    inputTextView_->setDelegate(std::weak_ptr<platform::TextViewDelegate>(std::static_pointer_cast<DXMessageToolBar>(shared_from_this())));
    toolbarView_->addSubview(inputTextView_);
    previousTextViewContentHeight_ = measuredFieldHeight();
}

double DXMessageToolBar::measuredFieldHeight() const
{
    const platform::Rect field = inputTextView_->frame();
    const double fitting = std::ceil(inputTextView_->sizeThatFits(field.size).height);
    return std::clamp(fitting, kFieldMinHeight, std::max(kFieldMinHeight, maxTextInputViewHeight_));
}

void DXMessageToolBar::willShowBottomHeight(double bottomHeight)
{
    const Rect current = frame();
    const double toHeight = toolbarView_->frame().height() + bottomHeight;
    if (bottomHeight == 0 && current.height() == toolbarView_->frame().height())
        return;
    isShowButtomView_ = bottomHeight != 0;
    View::setFrame(Rect(current.x(), current.maxY() - toHeight, current.width(), toHeight));
    if (auto d = delegate())
        d->didChangeFrameToHeight(toHeight);
}

void DXMessageToolBar::willShowInputTextViewToHeight(double toHeight)
{
    if (toHeight == previousTextViewContentHeight_)
        return;
    const double change = toHeight - previousTextViewContentHeight_;
    const Rect bar = frame();
    View::setFrame(Rect(bar.x(), bar.y() - change, bar.width(), bar.height() + change));
    const Rect row = toolbarView_->frame();
    toolbarView_->setFrame(Rect(row.x(), row.y(), row.width(), row.height() + change));
    previousTextViewContentHeight_ = toHeight;
    if (auto d = delegate())
        d->didChangeFrameToHeight(frame().height());
}

void DXMessageToolBar::keyboardWillChangeFrame(const platform::Notification& notification)
{
    const auto change = platform::Keyboard::Change::from(notification);
    const double covered = change.heightOnScreen(platform::Screen::main().bounds().height());
    View::animate(change.duration, [this, covered] { willShowBottomHeight(covered); });
}

bool DXMessageToolBar::textViewShouldBeginEditing(platform::TextView& textView)
{
    if (auto d = delegate(); d && d->respondsToInputTextViewWillBeginEditing())
        d->inputTextViewWillBeginEditing(static_cast<XHMessageTextView&>(textView));
    return true;
}

void DXMessageToolBar::textViewDidBeginEditing(platform::TextView& textView)
{
    if (auto d = delegate(); d && d->respondsToInputTextViewDidBeginEditing())
        d->inputTextViewDidBeginEditing(static_cast<XHMessageTextView&>(textView));
}

bool DXMessageToolBar::textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range, const std::string& replacement)
{
    if (replacement != "\n")
        return true;
    auto keep = shared_from_this();
    if (auto d = delegate(); d && d->respondsToDidSendText()) {
        const std::string text = textView.text();
        d->didSendText(text);
        inputTextView_->setText("");
        willShowInputTextViewToHeight(measuredFieldHeight());
    }
    return false;
}

void DXMessageToolBar::textViewDidChange(platform::TextView&) { willShowInputTextViewToHeight(measuredFieldHeight()); }

/*
 * Lays out the input bar, switches it between keyboard, voice and panels, and fits its height to
 * the typed text and to what lies below the row. The subviews are built on the first move into a
 * superview, so endEditing and the text callbacks need a bar that has been placed. Text changes
 * the height through measuredFieldHeight and willShowInputTextViewToHeight; panels and the
 * keyboard change it through willShowBottomHeight. Both paths hold the bottom edge still and then
 * tell the delegate. Hold-to-talk touches go to the overlay and the delegate, in an order that
 * differs between finishing and cancelling.
 */
#include "chat/DXMessageToolBar.h"

#include "chat/DXChatBarMoreView.h"
#include "chat/DXFaceView.h"
#include "chat/DXRecordView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::Rect;

// With the 5 points above it, a 36-point key leaves 5 below in the 46-point row.
constexpr double kBarKeySide = 36;
constexpr double kKeyAnimation = 0.2;

// Raises the height and leaves the origin alone, so a frame 30 high becomes 46 with its top edge
// where it was; one 60 high passes unchanged.
Rect atLeastTheRow(Rect frame)
{
    if (frame.height() < DXMessageToolBar::defaultHeight())
        frame.size.height = DXMessageToolBar::defaultHeight();
    return frame;
}

// A picture that cannot be found gives null here instead of being dereferenced.
std::shared_ptr<platform::Image> stretched(const char* name)
{
    auto image = platform::Image::named(name);
    return image ? image->stretchableImageWithLeftCapWidthTopCapHeight(10, 10) : nullptr;
}

} // namespace

// Makes just the backgrounds and the row. The keys and the field wait for setupSubviews, since
// they need shared_from_this, which does not work while the constructor runs.
DXMessageToolBar::DXMessageToolBar(Rect frame) : View(atLeastTheRow(frame))
{
    version_ = platform::Device::current().systemVersionNumber();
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
    // The notification handler holds a plain this, so it must be gone before the bar is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delegate_.reset();
    // The field exists once the bar has been placed in a view, and others may still hold it
    // through inputTextView().
    if (inputTextView_)
        inputTextView_->setDelegate({});
}

// Guards frames set from outside. The bar's own height changes call View::setFrame directly and
// compute the height from the row.
void DXMessageToolBar::setFrame(Rect frame) { View::setFrame(atLeastTheRow(frame)); }

// Caps the upper end alone. A value under 36 is stored as given, and measuredFieldHeight then
// holds the field at 36.
void DXMessageToolBar::setMaxTextInputViewHeight(double height) { maxTextInputViewHeight_ = std::min(height, 200.0); }

void DXMessageToolBar::setBackgroundImage(std::shared_ptr<platform::Image> image) { backgroundImageView_->setImage(std::move(image)); }

void DXMessageToolBar::setToolbarBackgroundImage(std::shared_ptr<platform::Image> image)
{
    toolbarBackgroundImageView_->setImage(std::move(image));
}

// Builds once, on the first superview that is not null; leaving a view or moving to another builds
// nothing. The bar must be owned by a shared_ptr by now.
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
    setupKeys();
    // The 148 is 50 on the left and 98 on the right. In a bar 320 wide the field is 172 wide and
    // ends at 222, 10 points short of the emoji key at 232.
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
    // The starting point for later changes, which are applied as differences from this height; it
    // has to be measured once the field has its frame.
    previousTextViewContentHeight_ = measuredFieldHeight();
    // Comes after the field because the button copies the field's frame.
    setupRecordButton();
    setupDefaultViews();
}

void DXMessageToolBar::setupKeys()
{
    const double width = frame().width();
    // The bar owns the keys and the keys own their handlers, so a strong pointer in a handler
    // would keep the bar alive for good.
    std::weak_ptr<DXMessageToolBar> weakSelf = std::static_pointer_cast<DXMessageToolBar>(shared_from_this());
    auto makeKey = [&](double x, int tag, const char* image, const char* highlighted, unsigned margins) {
        auto key = std::make_shared<platform::Button>(Rect(x, 5, kBarKeySide, kBarKeySide));
        key->setAutoresizingMask(margins);
        key->setImage(platform::Image::named(image));
        if (highlighted)
            key->setImage(platform::Image::named(highlighted), platform::ControlStateHighlighted);
        // A selected key shows the keyboard picture, because pressing it again brings the keyboard
        // back.
        key->setImage(platform::Image::named("chatBar_keyboard"), platform::ControlStateSelected);
        key->setTag(tag);
        key->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = weakSelf.lock())
                self->buttonAction(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        toolbarView_->addSubview(key);
        return key;
    };
    styleChangeButton_ = makeKey(8, kStyleChangeTag, "chatBar_record", nullptr, platform::FlexibleTopMargin);
    faceButton_ = makeKey(width - 88, kFaceTag, "chatBar_face", "chatBar_faceSelected",
                          platform::FlexibleTopMargin | platform::FlexibleLeftMargin);
    moreButton_ = makeKey(width - 44, kMoreTag, "chatBar_more", "chatBar_moreSelected",
                          platform::FlexibleTopMargin | platform::FlexibleLeftMargin);
}

void DXMessageToolBar::setupRecordButton()
{
    recordButton_ = std::make_shared<platform::Button>(inputTextView_->frame());
    recordButton_->titleLabel()->setFont(platform::Font::systemFont(15));
    recordButton_->setTitleColor(platform::Color::darkGrayColor());
    recordButton_->setBackgroundImage(stretched("chatBar_recordBg"));
    recordButton_->setBackgroundImage(stretched("chatBar_recordSelectedBg"), platform::ControlStateHighlighted);
    recordButton_->setTitle("按住说法");
    recordButton_->setTitle("松开发送", platform::ControlStateHighlighted);
    recordButton_->setHidden(true);
    std::weak_ptr<DXMessageToolBar> weakSelf = std::static_pointer_cast<DXMessageToolBar>(shared_from_this());
    // The handler pointer is copied into the closure, which outlives this call; the bar is again
    // held weakly.
    auto bind = [&](void (DXMessageToolBar::*handler)(), unsigned event) {
        recordButton_->addTarget(this, [weakSelf, handler](platform::Control&) {
            if (auto self = weakSelf.lock())
                ((*self).*handler)();
        }, event);
    };
    bind(&DXMessageToolBar::recordButtonTouchDown, platform::TouchDown);
    bind(&DXMessageToolBar::recordButtonTouchUpOutside, platform::TouchUpOutside);
    bind(&DXMessageToolBar::recordButtonTouchUpInside, platform::TouchUpInside);
    bind(&DXMessageToolBar::recordButtonDragOutside, platform::TouchDragExit);
    bind(&DXMessageToolBar::recordButtonDragInside, platform::TouchDragEnter);
    toolbarView_->addSubview(recordButton_);
}

void DXMessageToolBar::setupDefaultViews()
{
    const double width = frame().width();
    // Views set by the owner are kept, and the bar makes just the ones that are absent. The y
    // given here is provisional: willShowBottomView moves a panel to the row's bottom edge when it
    // opens.
    if (!moreView_) {
        moreView_ = DXChatBarMoreView::initWithFrameType(Rect(0, defaultHeight(), width, 80), 1);
        moreView_->setBackgroundColor(platform::Color::lightGrayColor());
        moreView_->setAutoresizingMask(platform::FlexibleTopMargin);
    }
    if (!faceView_) {
        auto faces = DXFaceView::initWithFrame(Rect(0, defaultHeight(), width, 200));
        // Given to the bar's own panel alone; a panel passed to setFaceView does not get the bar
        // as its delegate here.
        faces->setDelegate(std::weak_ptr<DXFaceDelegate>(std::static_pointer_cast<DXMessageToolBar>(shared_from_this())));
        faces->setBackgroundColor(platform::Color::lightGrayColor());
        faces->setAutoresizingMask(platform::FlexibleTopMargin);
        faceView_ = faces;
    }
    if (!recordView_)
        recordView_ = DXRecordView::initWithFrame(Rect(90, 130, 140, 140));
}

// ---- the keys

void DXMessageToolBar::buttonAction(platform::Button& key)
{
    // A delegate call below may drop the last outside reference to the bar; this one keeps it
    // alive until the method returns.
    auto keep = shared_from_this();
    // The key flips first, and the rest acts on the new state. It is copied because beginning to
    // edit deselects the keys, while the delegate must still hear which way the toggle went.
    key.setSelected(!key.isSelected());
    const bool selected = key.isSelected();
    switch (key.tag()) {
    case kStyleChangeTag:
        if (selected) {
            faceButton_->setSelected(false);
            moreButton_->setSelected(false);
            willShowBottomView(nullptr);
            // Voice mode drops what was typed.
            inputTextView_->setText("");
            // The row shrinks back with the emptied field; the height is measured here, so it does
            // not depend on a change callback from setText.
            willShowInputTextViewToHeight(measuredFieldHeight());
            inputTextView_->resignFirstResponder();
            View::animate(kKeyAnimation, [this] {
                recordButton_->setHidden(false);
                inputTextView_->setHidden(true);
            });
        } else {
            inputTextView_->becomeFirstResponder();
            showTextField();
        }
        if (auto d = delegate(); d && d->respondsToDidStyleChangeToRecord())
            d->didStyleChangeToRecord(selected);
        break;
    case kFaceTag:
    case kMoreTag: {
        const bool isFace = key.tag() == kFaceTag;
        if (selected) {
            (isFace ? moreButton_ : faceButton_)->setSelected(false);
            // In voice mode the field is not being edited, so leaving that mode is enough;
            // otherwise the keyboard has to go to make room for the panel.
            if (styleChangeButton_->isSelected())
                styleChangeButton_->setSelected(false);
            else
                inputTextView_->resignFirstResponder();
            // Follows the resign on purpose: a keyboard-hiding notification that arrived after the
            // panel opened would set the height below the row to 0 with the panel still there.
            willShowBottomView(isFace ? faceView_ : moreView_);
            showTextField();
        } else if (isFace) {
            if (styleChangeButton_->isSelected())
                willShowBottomView(nullptr);
            else
                inputTextView_->becomeFirstResponder();
        } else {
            styleChangeButton_->setSelected(false);
            // The panel is not closed here. The rising keyboard does that in
            // keyboardWillChangeFrame, so the bar goes from one height to the other without
            // dropping to the bare row.
            inputTextView_->becomeFirstResponder();
        }
        break;
    }
    default: break;
    }
}

void DXMessageToolBar::showTextField()
{
    // Both flags change in one animation, so the field and the hold-to-talk button, which share a
    // place, swap together.
    View::animate(kKeyAnimation, [this] {
        recordButton_->setHidden(true);
        inputTextView_->setHidden(false);
    });
}

bool DXMessageToolBar::endEditing(bool force)
{
    auto keep = shared_from_this();
    const bool result = View::endEditing(force);
    faceButton_->setSelected(false);
    moreButton_->setSelected(false);
    // Does nothing when no panel is open; a keyboard that was up lowers the bar through its own
    // notification.
    willShowBottomView(nullptr);
    return result;
}

// ---- the height

void DXMessageToolBar::willShowBottomHeight(double bottomHeight)
{
    const Rect current = frame();
    // The row's present height counts, not the default. For a 46-point bar at y 500, a 200-point
    // panel gives a height of 246 and y 300, and the bottom edge stays at 546.
    const double toHeight = toolbarView_->frame().height() + bottomHeight;
    // Skips the delegate call when a closed bar is closed again. A height other than 0 is applied
    // and reported even if it is unchanged.
    if (bottomHeight == 0 && current.height() == toolbarView_->frame().height())
        return;
    isShowButtomView_ = bottomHeight != 0;
    View::setFrame(Rect(current.x(), current.maxY() - toHeight, current.width(), toHeight));
    // When a panel is opening or closing, this call comes before activityButtomView_ is updated,
    // so a delegate that reads it still sees the previous panel.
    if (auto d = delegate())
        d->didChangeFrameToHeight(toHeight);
}

void DXMessageToolBar::willShowBottomView(const std::shared_ptr<platform::View>& bottomView)
{
    // Covers both reopening the panel that is showing and closing when none is.
    if (bottomView == activityButtomView_)
        return;
    willShowBottomHeight(bottomView ? bottomView->frame().height() : 0);
    if (bottomView) {
        const Rect panel = bottomView->frame();
        // Placed under the row as it is now: if the text has grown the row to 66 points, the panel
        // starts at 66. Its own x, width and height are kept.
        bottomView->setFrame(Rect(panel.x(), toolbarView_->frame().maxY(), panel.width(), panel.height()));
        addSubview(bottomView);
    }
    if (activityButtomView_)
        activityButtomView_->removeFromSuperview();
    activityButtomView_ = bottomView;
}

void DXMessageToolBar::keyboardWillChangeFrame(const platform::Notification& notification)
{
    const auto change = platform::Keyboard::Change::from(notification);
    // A keyboard whose top is at the screen's height is off the screen. On a screen 568 high, a
    // change from y 568 with an end height of 216 is the keyboard rising, and a 46-point row makes
    // a bar of 262. A change ending at y 568 is it leaving, which gives 0. In between, as when the
    // keyboard changes size, the end height is used.
    const double screenHeight = platform::Screen::main().bounds().height();
    View::animate(change.duration, [this, change, screenHeight] {
        if (change.begin.y() == screenHeight) {
            // Coming up from the bottom: it takes the panel's place.
            willShowBottomHeight(change.end.height());
            // Taken off directly, because willShowBottomView(nullptr) would also set the height
            // below the row to 0 and undo the line above.
            if (activityButtomView_)
                activityButtomView_->removeFromSuperview();
            activityButtomView_.reset();
        } else {
            willShowBottomHeight(change.end.y() == screenHeight ? 0 : change.end.height());
        }
    });
}

double DXMessageToolBar::measuredFieldHeight() const
{
    const Rect field = inputTextView_->frame();
    double measure = inputTextView_->sizeThatFits(field.size).height;
    if (version_ >= 7)
        measure = std::ceil(measure);
    // A measure of 30 gives 36, and 260 gives 200 under the default maximum. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires.
    return std::clamp(measure, kFieldMinHeight, std::max(kFieldMinHeight, maxTextInputViewHeight_));
}

void DXMessageToolBar::willShowInputTextViewToHeight(double toHeight)
{
    if (toHeight == previousTextViewContentHeight_)
        return;
    // Going from 36 to 56 gives 20: a 46-point bar at y 500 becomes 66 high at y 480, with the
    // bottom still at 546. A shorter text gives a negative change and moves it back the same way.
    const double change = toHeight - previousTextViewContentHeight_;
    const Rect bar = frame();
    View::setFrame(Rect(bar.x(), bar.y() - change, bar.width(), bar.height() + change));
    const Rect row = toolbarView_->frame();
    // The row grows by the same amount; the field is not resized here but follows through its
    // flexible height.
    toolbarView_->setFrame(Rect(row.x(), row.y(), row.width(), row.height() + change));
    previousTextViewContentHeight_ = toHeight;
    if (auto d = delegate())
        d->didChangeFrameToHeight(frame().height());
}

// ---- the text

bool DXMessageToolBar::textViewShouldBeginEditing(platform::TextView& textView)
{
    // The cast relies on the bar being the delegate of its own field and of no other text view.
    if (auto d = delegate(); d && d->respondsToInputTextViewWillBeginEditing())
        d->inputTextViewWillBeginEditing(static_cast<XHMessageTextView&>(textView));
    // Editing brings up the keyboard, so no key may stay selected and show the keyboard picture.
    styleChangeButton_->setSelected(false);
    faceButton_->setSelected(false);
    moreButton_->setSelected(false);
    return true;
}

void DXMessageToolBar::textViewDidBeginEditing(platform::TextView& textView)
{
    if (auto d = delegate(); d && d->respondsToInputTextViewDidBeginEditing())
        d->inputTextViewDidBeginEditing(static_cast<XHMessageTextView&>(textView));
}

bool DXMessageToolBar::textViewShouldChangeTextInRange(platform::TextView&, platform::Range, const std::string& replacement)
{
    // Matches a lone newline, as the return key enters it; a longer replacement such as "a\nb"
    // goes into the field. Returning false keeps the newline itself out of the text.
    if (replacement != "\n")
        return true;
    sendText();
    return false;
}

void DXMessageToolBar::textViewDidChange(platform::TextView&) { willShowInputTextViewToHeight(measuredFieldHeight()); }

void DXMessageToolBar::sendText()
{
    auto keep = shared_from_this();
    // Without a delegate that takes the text, nothing is cleared and the user keeps what was
    // typed.
    if (auto d = delegate(); d && d->respondsToDidSendText()) {
        // A copy, taken before the delegate runs. The field is emptied after the call, so during
        // it the delegate still finds the text there.
        const std::string text = inputTextView_->text();
        d->didSendText(text);
        inputTextView_->setText("");
        willShowInputTextViewToHeight(measuredFieldHeight());
    }
}

// ---- the emoji panel

void DXMessageToolBar::selectedFacialViewIsDelete(const std::string& face, bool isDelete)
{
    std::string text = inputTextView_->text();
    // The face string matters for a pick alone. An empty pick falls through to the delete branch,
    // and deleting from an empty field leaves it empty.
    if (!isDelete && !face.empty()) {
        text += face;
    } else if (!text.empty()) {
        // A panel emoji is four UTF-8 bytes; anything else goes as the whole character it ends
        // with, so no half of an emoji is left behind.
        auto* faces = dynamic_cast<DXFaceView*>(faceView_.get());
        const size_t panelFace = 4;
        // The size test comes first because size() - 4 would wrap round on a shorter text. For
        // "hi" plus a panel emoji, 6 bytes, the tail from byte 2 matches and "hi" remains. A face
        // view of another type leaves the cast null, and the whole-character rule applies.
        if (faces && text.size() >= panelFace && faces->stringIsFace(text.substr(text.size() - panelFace)))
            text.resize(text.size() - panelFace);
        else
            text.resize(text.size() - platform::composed::lastLength(text));
    }
    inputTextView_->setText(text);
    willShowInputTextViewToHeight(measuredFieldHeight());
}

void DXMessageToolBar::sendFace()
{
    if (!inputTextView_->text().empty())
        sendText();
}

// ---- hold to talk

void DXMessageToolBar::recordButtonTouchDown()
{
    auto keep = shared_from_this();
    // The overlay resets its label and starts metering before the delegate is told. An overlay of
    // another type gets no touch calls but is still handed to the delegate.
    if (auto overlay = std::dynamic_pointer_cast<DXRecordView>(recordView_))
        overlay->recordButtonTouchDown();
    if (auto d = delegate(); d && d->respondsToDidStartRecordingVoiceAction())
        d->didStartRecordingVoiceAction(*recordView_);
}

void DXMessageToolBar::recordButtonDragOutside()
{
    auto keep = shared_from_this();
    if (auto overlay = std::dynamic_pointer_cast<DXRecordView>(recordView_))
        overlay->recordButtonDragOutside();
    if (auto d = delegate(); d && d->respondsToDidDragOutsideAction())
        d->didDragOutsideAction(*recordView_);
}

void DXMessageToolBar::recordButtonDragInside()
{
    auto keep = shared_from_this();
    if (auto overlay = std::dynamic_pointer_cast<DXRecordView>(recordView_))
        overlay->recordButtonDragInside();
    if (auto d = delegate(); d && d->respondsToDidDragInsideAction())
        d->didDragInsideAction(*recordView_);
}

void DXMessageToolBar::recordButtonTouchUpInside()
{
    auto keep = shared_from_this();
    // Held locally, so the same overlay is finished and removed even if the delegate sets another
    // one during the call.
    auto overlay = recordView_;
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(overlay))
        record->recordButtonTouchUpInside();
    if (auto d = delegate(); d && d->respondsToDidFinishRecoingVoiceAction())
        d->didFinishRecoingVoiceAction(*overlay);
    // Done whether or not the delegate takes the call.
    overlay->removeFromSuperview();
}

void DXMessageToolBar::recordButtonTouchUpOutside()
{
    auto keep = shared_from_this();
    auto overlay = recordView_;
    // The delegate cancels the recording before the overlay stops metering it.
    if (auto d = delegate(); d && d->respondsToDidCancelRecordingVoiceAction())
        d->didCancelRecordingVoiceAction(*overlay);
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(overlay))
        record->recordButtonTouchUpOutside();
    overlay->removeFromSuperview();
}

void DXMessageToolBar::cancelTouchRecord()
{
    // The release-inside call is used for its one effect, stopping the meter timer. Before the bar
    // has an overlay the cast gives null and nothing happens.
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView_)) {
        record->recordButtonTouchUpInside();
        record->removeFromSuperview();
    }
}

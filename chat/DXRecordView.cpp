/*
 * Draws the recording overlay: a hint label over a picture that follows the microphone's level.
 * Touching down starts a repeating timer; at each tick setVoiceImage reads the meter from
 * IMCDDeviceManager and voiceImageNameForLevel turns it into a picture name. Either kind of
 * release stops the timer, while dragging changes just the label. The view neither records nor
 * takes itself off the screen.
 */
#include "chat/DXRecordView.h"

#include "chat/IMCDDeviceManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kCancelHint = "上滑取消";
constexpr double kLevelInterval = 0.05;

} // namespace

// The way to make a usable overlay: the constructor alone leaves the label and picture null, and
// the touch methods dereference them.
std::shared_ptr<DXRecordView> DXRecordView::initWithFrame(platform::Rect frame)
{
    auto view = std::make_shared<DXRecordView>(frame);
    view->build();
    return view;
}

DXRecordView::~DXRecordView() { stopTimer(); }

void DXRecordView::build()
{
    const double w = bounds().width(), h = bounds().height();
    auto background = std::make_shared<platform::View>(bounds());
    background->setBackgroundColor(platform::Color::grayColor());
    background->layer().cornerRadius = 5;
    background->setClipsToBounds(true);
    background->setAlpha(0.6);
    addSubview(background);

    recordAnimationView_ = std::make_shared<platform::ImageView>(platform::Rect(10, 0, w - 20, h - 10));
    recordAnimationView_->setImage(platform::Image::named(voiceImageNameForLevel(0)));
    addSubview(recordAnimationView_);

    textLabel_ = std::make_shared<platform::Label>(platform::Rect(5, h - 30, w - 10, 25));
    textLabel_->setTextAlignment(platform::TextAlignment::Center);
    textLabel_->setBackgroundColor(platform::Color::clear());
    textLabel_->setText(kCancelHint);
    textLabel_->setFont(platform::Font::systemFont(13));
    textLabel_->setTextColor(platform::Color::whiteColor());
    textLabel_->layer().cornerRadius = 5;
    textLabel_->setClipsToBounds(true);
    addSubview(textLabel_);
}

void DXRecordView::recordButtonTouchDown()
{
    textLabel_->setText(kCancelHint);
    textLabel_->setBackgroundColor(platform::Color::clear());
    // A second touch without a release would otherwise leave two timers running.
    stopTimer();
    // Holding the view weakly lets it be destroyed while the timer runs; a tick that finds it gone
    // ends the timer.
    timer_ = platform::RunLoop::main().scheduleTimer(kLevelInterval, true, [weak = weak_from_this()](platform::Timer& timer) {
        auto view = std::static_pointer_cast<DXRecordView>(weak.lock());
        if (view)
            view->setVoiceImage();
        else
            timer.invalidate();
    });
}

void DXRecordView::recordButtonTouchUpInside() { stopTimer(); }

void DXRecordView::recordButtonTouchUpOutside() { stopTimer(); }

void DXRecordView::recordButtonDragInside()
{
    textLabel_->setText(kCancelHint);
    textLabel_->setBackgroundColor(platform::Color::clear());
}

void DXRecordView::recordButtonDragOutside()
{
    textLabel_->setText(kCancelHint);
    textLabel_->setBackgroundColor(platform::Color::redColor());
}

void DXRecordView::setVoiceImage()
{
    // Shows the lowest picture first, so a level of 0 or less leaves that one in place.
    recordAnimationView_->setImage(platform::Image::named(voiceImageNameForLevel(0)));
    const double level = IMCDDeviceManager::sharedInstance().emPeekRecorderVoiceMeter();
    if (level > 0)
        recordAnimationView_->setImage(platform::Image::named(voiceImageNameForLevel(level)));
}

std::string DXRecordView::voiceImageNameForLevel(double level)
{
    int picture = 1;
    if (level > 0) {
        picture = 20;
        for (int k = 1; k <= 18; ++k) {
            // Steps of 0.05: a level of 0.12 first fits at k = 3, giving picture 4 and
            // "VoiceSearchFeedback004". Levels above 0.9 match no step and keep 20; 0 or less
            // gives 1.
            if (level <= 0.05 * k) {
                picture = k + 1;
                break;
            }
        }
    }
    return platform::format("VoiceSearchFeedback%03d", picture);
}

void DXRecordView::stopTimer()
{
    // Does nothing when no timer is set, so repeated stops and the destructor's call are harmless.
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

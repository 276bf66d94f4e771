/*
 * Shows a menu of things to publish and reports the chosen one by notification. viewDidLoad reads
 * the stored user type into a_, which both shifts the choices up and decides whether the coach
 * choice appears, and then builds the choices and the bottom bar. A tap on a choice dismisses the
 * menu and posts "fabiaozhanshi" with the choice's index; the close button dismisses it and posts
 * nothing. The status bar style is changed on loading and set to light when the view disappears.
 */
#include "social/QXPublishedViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

#include <string>

namespace {

using platform::Rect;

constexpr double kBottomBar = 60;

// The image is a base name, to which addChoice adds "_off" for the normal state and "_on" for the
// highlighted one.
struct Choice {
    const char* title;
    const char* image;
};

// By tag, from 10.
const Choice kChoices[] = {
    {"秒拍", "02_short_video_270x270"},
    {"照片", "03_photo_270x270"},
    {"相册", "04_album_270x270"},
    {"申请教练", "06_coach_270x270"},
};

// At a width of 320 the side is 66.7; tieChoices then places the row at x 40, 120 and 200, which
// leaves 13.3 between buttons.
double choiceSide() { return (platform::Screen::main().bounds().width() - 120) / 3; }

} // namespace

void QXPublishedViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::Default);
    view()->setBackgroundColor(platform::Color::rgb255(250, 250, 250));
    // A missing user type reads 0: a person.
    a_ = platform::intValue(std::string_view(platform::UserDefaults::standardUserDefaults().stringForKey("typeNum"))) == 0 ? 60 : 0;
    // Needs a_ already set: it positions the choices by it and tests it for the coach choice.
    tieChoices();
    tieBottomBar();
}

void QXPublishedViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // Light is set whichever way the menu goes, without looking at what the style was before.
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

void QXPublishedViewController::tieChoices()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    const double H = screen.height();
    const double S = choiceSide();
    view()->addSubview(QXMakeView::image(Rect((W - 158.4) / 2, H / 2 - 150 - a_, 158.4, 66), "01_text"));
    for (int i = 0; i < 3; ++i)
        addChoice(kFirstChoiceTag + i, Rect(40 + i * (W - 80) / 3, H / 2 - S / 2 - a_, S, S), false);
    // The 60 here equals a_ in this branch, so the button starts 50 points under the row. At 320 x
    // 568 the row spans y 190.7 to 257.3 and this one starts at 307.3, clear of the titles, which
    // end at 287.3.
    if (a_ != 0)
        addChoice(kCoachChoiceTag, Rect((W - S) / 2, H / 2 - S / 2 - 60 + S + 50, S, S), true);
}

void QXPublishedViewController::addChoice(int tag, Rect frame, bool round)
{
    // The index is not checked, so a tag must have its entry in kChoices; onClick posts this same
    // difference.
    const Choice& choice = kChoices[tag - kFirstChoiceTag];
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    button->setImage(platform::Image::named(std::string(choice.image) + "_off"));
    button->setImage(platform::Image::named(std::string(choice.image) + "_on"), platform::ControlStateHighlighted);
    if (round) {
        // The frame is square, so half its width makes a circle. The radius alone would not cut
        // the image, hence the clipping.
        button->layer().cornerRadius = frame.width() / 2;
        button->setClipsToBounds(true);
    }
    // The view owns the button and its action, so a strong pointer here would form a cycle and
    // keep the menu alive.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<QXPublishedViewController>(weakSelf.lock()))
            self->onClick(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    view()->addSubview(button);

    // Added to the view and not to the button, whose clipping would hide a title lying below its
    // frame.
    auto title = QXMakeView::label(Rect(frame.x(), frame.y() + frame.height() + 10, frame.width(), 20), 13,
                                   QXData::readStr("777777"), platform::TextAlignment::Center);
    title->setText(choice.title);
    view()->addSubview(title);
}

void QXPublishedViewController::tieBottomBar()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    auto bar = std::make_shared<platform::View>(Rect(0, screen.height() - kBottomBar, W, kBottomBar));
    bar->setBackgroundColor(platform::Color::clear());
    view()->addSubview(bar);

    // The band starts 13 points down, so the circle, which fills the bar's full height, rises
    // above it.
    auto band = std::make_shared<platform::View>(Rect(0, 13, W, kBottomBar - 13));
    band->setBackgroundColor(QXData::readStr("24C3BE"));
    bar->addSubview(band);
    // The two lines leave a gap of 45 in the middle: at 320 they cover 0 to 137.5 and 182.5 to
    // 320. The circle is about 46 wide at that height and is added later, so it covers their inner
    // ends.
    const double line = (W - 45) / 2;
    for (double x : {0.0, W - line}) {
        auto edge = std::make_shared<platform::View>(Rect(x, 11, line, 2));
        edge->setBackgroundColor(QXData::readStr("198985"));
        bar->addSubview(edge);
    }
    auto circle = std::make_shared<platform::View>(Rect((W - 60) / 2, 0, 60, 60));
    circle->setBackgroundColor(QXData::readStr("24C3BE"));
    circle->layer().cornerRadius = 30;
    circle->layer().borderWidth = 2;
    circle->layer().borderColor = QXData::readStr("198985");
    bar->addSubview(circle);

    // The circle's frame fits unchanged because both are children of the bar; added after it, the
    // button lies on top and gets the taps.
    closeButton_ = std::make_shared<platform::Button>(circle->frame());
    closeButton_->setImage(platform::Image::named("05_cancel_174x174"));
    closeButton_->setImage(platform::Image::named("05_cancel_174x174_on"), platform::ControlStateHighlighted);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    closeButton_->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXPublishedViewController>(weakSelf.lock()))
            self->Fh();
    }, platform::TouchUpInside);
    bar->addSubview(closeButton_);
}

void QXPublishedViewController::onClick(platform::Button& sender)
{
    const int tag = sender.tag();
    if (tag < kFirstChoiceTag || tag > kCoachChoiceTag)
        return;
    // The presenter lets go of the menu as it goes; the tab bar then opens the choice from a
    // root that presents nothing any more.
    auto keep = shared_from_this();
    dismissViewControllerAnimated(false);
    // The index travels as a string counted from zero, so the first choice sends "0". Reordering
    // kChoices would change what a receiver is told.
    platform::NotificationCenter::defaultCenter().post("fabiaozhanshi", {}, platform::Json{{"tag", std::to_string(tag - kFirstChoiceTag)}});
}

void QXPublishedViewController::Fh() { dismissViewControllerAnimated(true); }

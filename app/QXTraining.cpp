#include "app/QXTraining.h"

#include "common/CircleProgressView.h"
#include "common/QXCourseLevel.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using platform::Rect;

namespace {

constexpr int kCountDownTag = 89;

double heightOfKind(int kind)
{
    switch (kind) {
    case QXTrainingKindMyCourse: return 380;
    case QXTrainingKindPrivateCustom: return 310;
    case QXTrainingKindOnlineCourse: return 380;
    case QXTrainingKindOfflineCourse: return 430;
    case QXTrainingKindActivity: return 410;
    case QXTrainingKindOnlineEvent: return 380;
    default: return 0;
    }
}

struct Header {
    const char* icon;
    const char* title;
};

Header headerOfKind(int kind)
{
    switch (kind) {
    case QXTrainingKindMyCourse: return {"menu_img_1", "我的课程"};
    case QXTrainingKindPrivateCustom: return {"menu_img_11", "私人定制"};
    case QXTrainingKindOnlineCourse: return {"11_online_video_icon", "在线视频"};
    case QXTrainingKindOfflineCourse: return {"13_offline_course_icon_80x80", "线下课程"};
    case QXTrainingKindActivity: return {"menu_img_7", "参与活动"};
    default: return {"menu_img_8", "线上赛事"};
    }
}

} // namespace

std::shared_ptr<QXTraining> QXTraining::initWithFrameAndIndex(Rect frame, int index)
{
    return std::make_shared<QXTraining>(frame, index);
}

QXTraining::QXTraining(Rect frame, int index) : platform::View(frame), type_(index)
{
    setBackgroundColor(platform::Color::clear());
    viewH_ = heightOfKind(index);
    const double width = QXMakeView::screenWidth();
    // An unknown kind takes no room, so it can neither push the next card down nor cover it.
    setFrame(Rect(frame.origin.x, frame.origin.y, viewH_ > 0 ? width : frame.size.width, viewH_));
    if (viewH_ <= 0)
        return;

    // The clear band above the panel is the gap between this card and the one above.
    bView_ = std::make_shared<platform::View>(Rect(0, 10, width, viewH_ - 10));
    bView_->setBackgroundColor(platform::Color::whiteColor());
    addSubview(bView_);
    for (double y : {0.0, viewH_ - 10.5}) {
        auto line = std::make_shared<platform::View>(Rect(0, y, width, 0.5));
        line->setBackgroundColor(QXData::readStr("CCCCCC"));
        bView_->addSubview(line);
    }
}

QXTraining::~QXTraining() { stopTimer(); }

void QXTraining::show()
{
    stopTimer();
    if (!bView_)
        return;
    // A second show replaces the content; the panel keeps its two hairlines.
    while (bView_->subviews().size() > 2)
        bView_->subviews().back()->removeFromSuperview();

    addHeader();
    addPicture();
    switch (type_) {
    case QXTrainingKindMyCourse:
    case QXTrainingKindOnlineCourse: addCourseRows(); break;
    case QXTrainingKindOfflineCourse: addOfflineRows(); break;
    case QXTrainingKindActivity: addActivityRows(); break;
    case QXTrainingKindOnlineEvent: addEventRows(); break;
    default: break;
    }
    addButtons();
    if (type_ == QXTrainingKindOnlineEvent) {
        timess_ = timeStr_;
        startTimer();
    }
}

void QXTraining::onclick(platform::Button&)
{
    if (auto target = delegate())
        target->onClickTagAnd(type_, idStr_);
}

void QXTraining::onMore(platform::Button&)
{
    if (auto target = delegate())
        target->onMoreTag(type_);
}

void QXTraining::timeS()
{
    auto label = std::dynamic_pointer_cast<platform::Label>(viewWithTag(kCountDownTag));
    const long long now = static_cast<long long>(std::floor(platform::RunLoop::main().now()));
    // A count-down ends at zero: an event that is over shows no negative time, and the timer stops.
    const long long remaining = std::max(0LL, platform::longLongValue(std::string_view(timess_)) - now);
    if (label)
        label->setText(platform::format("结束倒计时：%lld天%lld时%lld分", remaining / 86400, remaining % 86400 / 3600,
                                        remaining % 3600 / 60));
    if (remaining == 0)
        stopTimer();
}

void QXTraining::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void QXTraining::startTimer()
{
    // The loop owns the timer; the card is only observed, so a discarded card goes away and
    // takes its timer with it.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    timer_ = platform::RunLoop::main().scheduleTimer(1, true, [weakSelf](platform::Timer& timer) {
        if (auto self = std::static_pointer_cast<QXTraining>(weakSelf.lock()))
            self->timeS();
        else
            timer.invalidate();
    });
}

void QXTraining::addHeader()
{
    const Header header = headerOfKind(type_);
    addImage(Rect(5, 10, 30, 30), header.icon);
    addLabel(Rect(33, 10, 120, 30), "444444", 16, header.title);
}

void QXTraining::addPicture()
{
    const double width = QXMakeView::screenWidth();
    auto picture = std::make_shared<platform::ImageView>(Rect(0, 50, width, 250));
    picture->setImage(QXData::colorImage(platform::Color::blackColor()));
    bView_->addSubview(picture);
    platform::ImageCache::setImageWithURL(*picture, bjImgUrl_, platform::Image::named("qx_bj"));
    if (type_ == QXTrainingKindPrivateCustom) {
        auto badge = std::make_shared<platform::ImageView>(Rect((width - 220) / 2, 94.36, 220, 61.28));
        badge->setImage(platform::Image::named("10_start_personal_customize"));
        picture->addSubview(badge);
    }
}

void QXTraining::addCourseRows()
{
    const double width = QXMakeView::screenWidth();
    addLabel(Rect(10, 305, width - 120, 20), "24C3BE", 15, kNameStr_);
    addLevel(Rect(10, 325, 40, 20), "777777", Rect(35, 330, 27.2, 10.8));
    addLabel(Rect(70, 325, width - 185, 20), "777777", 10, qixie_);
    addImage(Rect(10, 347, 10.8, 12.4), "duraion_icon");
    addLabel(Rect(25, 343, 70, 20), "777777", 10, timeStr_);
    addImage(Rect(90, 347, 18.5, 11), "video_icon");
    addLabel(Rect(114, 343, 120, 20), "777777", 10, numVideo_);

    const platform::Point badgeOrigin{width - 65, 310};
    if (type_ == QXTrainingKindMyCourse) {
        const double fraction = maxNum_ == 0 ? 0 : static_cast<double>(minNum_) / maxNum_;
        auto value = addBadge(badgeOrigin, fraction, "完成度");
        platform::TextRun watched;
        watched.text = platform::format("%d", minNum_);
        watched.color = platform::Color::redColor();
        platform::TextRun rest;
        rest.text = platform::format("/%d", maxNum_);
        rest.color = QXData::readStr("777777");
        platform::AttributedText text;
        text.runs = {watched, rest};
        value->setAttributedText(text);
    } else {
        addBadge(badgeOrigin, 0, "参与人数");
    }
}

void QXTraining::addOfflineRows()
{
    const double width = QXMakeView::screenWidth();
    auto separator = std::make_shared<platform::View>(Rect(0, 325, width, 0.5));
    separator->setBackgroundColor(QXData::readStr("CCCCCC"));
    bView_->addSubview(separator);
    addImage(Rect(10, 308.1, 6.4, 8.8), "location_icon_small");
    addLabel(Rect(20, 300, width - 35, 25), "777777", 10, addresStr_, true);
    addLabel(Rect(10, 330, width - 120, 20), "24C3BE", 15, kNameStr_);
    addImage(Rect(10, 356, 11.2, 10.4), "calendar_icon");
    addLabel(Rect(24, 358, 100, 10), "777777", 9, dayStr_, true);
    addImage(Rect(110, 357, 11.16, 11.52), "time_icon");
    addLabel(Rect(123, 358, 100, 10), "777777", 9, timesStr_, true);
    addLevel(Rect(10, 375, 40, 20), "888888", Rect(35, 380, 25.5, 10.125));
    addImage(Rect(80, 380, 5.94, 8.91), "attend_ppl");
    addLabel(Rect(90, 375, width - width / 3 - 105, 20), "888888", 10, numVideo_);
    addImage(Rect(10, 400, 8.91, 10.23), "duraion_icon");
    addLabel(Rect(22, 400, 100, 10), "888888", 10, timeStr_);
    addImage(Rect(95, 400, 9.9, 9.9), "course_number_icon");
    addLabel(Rect(108, 400, 100, 10), "888888", 10, keshiStr_);
    addBadge(platform::Point{width - 65, 347.5}, 0, "参与人数");
}

void QXTraining::addActivityRows()
{
    const double width = QXMakeView::screenWidth();
    auto separator = std::make_shared<platform::View>(Rect(0, 325, width, 0.5));
    separator->setBackgroundColor(QXData::readStr("CCCCCC"));
    bView_->addSubview(separator);
    addImage(Rect(10, 308.1, 6.4, 8.8), "location_icon_small");
    addLabel(Rect(20, 300, width - 35, 25), "777777", 10, addresStr_, true);
    addLabel(Rect(10, 330, width - 120, 20), "24C3BE", 15, kNameStr_);
    addImage(Rect(10, 354, 11.2, 10.4), "calendar_icon");
    addLabel(Rect(25, 355, 100, 10), "777777", 10, dayStr_, true);
    addImage(Rect(120, 356, 5.94, 8.91), "attend_ppl");
    addLabel(Rect(130, 355, 120, 10), "777777", 10, numVideo_, true);
    addImage(Rect(10, 373, 8.91, 10.23), "duraion_icon");
    addLabel(Rect(25, 373, 200, 10), "777777", 10, timesStr_, true);
    addBadge(platform::Point{width - 65, 337.5}, 0, "参与人数");
}

void QXTraining::addEventRows()
{
    const double width = QXMakeView::screenWidth();
    addLabel(Rect(10, 305, width - 120, 20), "24C3BE", 15, kNameStr_);
    addImage(Rect(10, 330, 11.2, 10.4), "calendar_icon");
    addImage(Rect(10, 350, 9.6, 10), "awards_icon");
    addLabel(Rect(25, 325, 220, 20), "777777", 10, timeStr_)->setTag(kCountDownTag);
    addLabel(Rect(25, 345, 220, 20), "777777", 10, timesStr_);
    addBadge(platform::Point{width - 65, 310}, 0, "参与人数");
}

void QXTraining::addButtons()
{
    const double width = QXMakeView::screenWidth();
    std::weak_ptr<platform::View> weakSelf = weak_from_this();

    auto card = std::make_shared<platform::Button>(Rect(0, 0, width, viewH_ - 10));
    card->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
    card->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                             platform::ControlStateHighlighted);
    card->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<QXTraining>(weakSelf.lock()))
            self->onclick(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    bView_->addSubview(card);

    auto more = std::make_shared<platform::Button>(Rect(width - 65, 12.5, 50, 25));
    more->setBackgroundImage(platform::Image::named("02_all_160x80_off"), platform::ControlStateNormal);
    more->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<QXTraining>(weakSelf.lock()))
            self->onMore(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    bView_->addSubview(more);
}

std::shared_ptr<platform::Label> QXTraining::addBadge(platform::Point origin, double fraction, const std::string& caption)
{
    auto badge = std::make_shared<platform::View>(Rect(origin.x, origin.y, 50, 50));
    badge->setBackgroundColor(platform::Color::clear());
    bView_->addSubview(badge);

    auto ring = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
    ring->setTimeLimit(1);
    ring->setElapsedTime(fraction);
    badge->addSubview(ring);

    auto captionLabel = std::make_shared<platform::Label>(Rect(0, 28, 50, 7));
    captionLabel->setFont(platform::Font::systemFont(7));
    captionLabel->setTextAlignment(platform::TextAlignment::Center);
    captionLabel->setTextColor(QXData::readStr("777777"));
    captionLabel->setBackgroundColor(platform::Color::clear());
    captionLabel->setText(caption);
    badge->addSubview(captionLabel);

    auto value = std::make_shared<platform::Label>(Rect(0, 12, 50, 16));
    value->setFont(platform::Font::systemFont(16));
    value->setTextAlignment(platform::TextAlignment::Center);
    // Every badge but the my-course one shows the participants alone, in red.
    value->setTextColor(platform::Color::redColor());
    value->setText(platform::format("%d", maxNum_));
    badge->addSubview(value);
    return value;
}

std::shared_ptr<platform::Label> QXTraining::addLabel(Rect frame, const std::string& color, double size,
                                                      const std::string& text, bool clear)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setTextColor(QXData::readStr(color));
    label->setFont(platform::Font::systemFont(size));
    if (clear)
        label->setBackgroundColor(platform::Color::clear());
    label->setText(text);
    bView_->addSubview(label);
    return label;
}

void QXTraining::addImage(Rect frame, const std::string& name)
{
    auto image = std::make_shared<platform::ImageView>(frame);
    image->setImage(platform::Image::named(name));
    bView_->addSubview(image);
}

void QXTraining::addLevel(Rect textFrame, const std::string& color, Rect imageFrame)
{
    addLabel(textFrame, color, 10, QXCourseLevel::word(jibie_));
    addImage(imageFrame, QXCourseLevel::imageName(jibie_));
}

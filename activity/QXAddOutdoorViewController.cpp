/*
 * Fills in what an activity adds to the shared publishing form: its texts and post path, the top
 * fields, a single day with its time, the checks and the posted values. The day and time come
 * either from the edited row or from the picker through getDayAndWeekAndTime(). A set day is what
 * hasTime() reports, so the two are stored together. firstFailure() has to find nothing before
 * fillPost() runs.
 */
#include "activity/QXAddOutdoorViewController.h"

#include "common/QXFormChecks.h"
#include "common/QXFormPost.h"
#include "platform/foundation/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

QXAddOutdoorViewController::QXAddOutdoorViewController()
    : QXPublishForm(Look{"创建活动", "编辑活动", 370, 420,
                         {"活动地点", "活动时间", "活动人数", "编辑活动标签", "编辑活动目标", "编辑活动适应人群"},
                         "/wapi/me/addActivity", "activityId"})
{
}

void QXAddOutdoorViewController::tieTop(double W)
{
    tieCover(W, "活动图片");
    // Each step of type_ adds 50 to the last offset here and in the charge block: 5 and 155 at 0,
    // 55 and 205 at 1.
    tieTitleAndIntro(W, 95, "活动标题", 20, 150, "活动简介", 50.0 * type_ + 5);
    tieCharge(W, {290, "活动价格", "默认为免费活动", 350, 170, 50.0 * type_ + 155});
}

// Beside what every form takes from the row, the day and the time.
void QXAddOutdoorViewController::fillFromRow()
{
    QXPublishForm::fillFromRow();
    // A row with no day leaves both values as they were, so a new form still counts as having no
    // time.
    if (const std::string day = rowText("day"); !day.empty()) {
        activityDay_ = day;
        activityTime_ = rowText("time");
    }
}

std::string QXAddOutdoorViewController::timeSummary() const
{
    return platform::format("%@\n时间：%@", activityDay_.value_or(""), activityTime_.value_or(""));
}

// A single day: the week is empty and goes unused.
void QXAddOutdoorViewController::getDayAndWeekAndTime(const std::string& day, const std::string&, const std::string& time)
{
    activityDay_ = day;
    activityTime_ = time;
    ssss();
}

std::string QXAddOutdoorViewController::firstFailure() const
{
    // All conditions are evaluated while the list is built, so none may rely on an earlier one
    // having held. The price counts only for a paid activity.
    return QXFormChecks::firstFailure({
        {headImage_ != nullptr, "请选择活动封面！"},
        {!nameField_->text().empty(), "请输入活动标题！"},
        {!contentTextView_->text().empty(), "请输入活动简介！"},
        {isCharge_ == 0 || QXFormChecks::isPrice(priceField_->text()), "请输入正确的课程价格！"},
        {address_.has_value(), "请编辑活动地点！"},
        {activityDay_.has_value(), "请编辑活动时间！"},
        {number_ > 0, "请编辑人数限制！"},
    });
}

void QXAddOutdoorViewController::fillPost(QXFormPost& form) const
{
    form.add("activityName", nameField_->text()).add("content", contentTextView_->text()).add("isCharge", isCharge_);
    if (isCharge_)
        form.add("price", priceField_->text());
    // The address and the day are dereferenced untested and must be set by now; an unset time is
    // sent as an empty string.
    form.add("address", *address_)
        .add("activity_day", *activityDay_)
        .add("activity_time", activityTime_.value_or(""))
        .add("peopleNum", number_);
}

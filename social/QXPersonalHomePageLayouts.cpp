// What each user type shows under the header: a person's introduction, a coach's appointment
// offer and record, a venue's introduction and its courses and activities.
#include "social/QXPersonalHomePageViewController.h"

#include "common/QXDetailsPage.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "common/QXSheetParts.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Screen.h"

#include <string>

namespace {

using platform::Json;
using platform::Rect;

const Json& appointmentOf(const Json& details) { return platform::valueForKey(details, "private_appointment"); }

QXMoney priceOf(const Json& details, const char* key) { return QXMoney::fromJson(platform::valueForKey(appointmentOf(details), key)); }

// Compared on the exact decimal, so that a fee of 0.001 still counts.
bool isAboveZero(const QXMoney& price) { return price.text() != "0" && price.text().front() != '-'; }

// Each entry's "content" numbered from 1, one a line; "无" for none.
std::string recordText(const Json& entries)
{
    if (!entries.is_array() || entries.empty())
        return "无";
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += "\n";
        text += platform::format("%d,%@", static_cast<int>(i + 1), platform::valueForKey(entries[i], "content"));
    }
    return text;
}

} // namespace

// The header ends at 150 and the tab bar at 200, where the content starts. There is one tab only,
// so the second view stays empty, and selectTab(0) hides it.
void QXPersonalHomePageViewController::tieGeRen()
{
    const double W = QXMakeView::screenWidth();
    tieTabBar(150, {{"个人履历", "36_profile_50x50_of", "36_profile_50x50_on"}}, true);
    const double height = tieTextBlock(*b1View_, 0, "21_student_manage_80x80", "个人简介", info("sign"));
    b1View_->setFrame(Rect(0, 200, W, height));
    b2View_->setFrame(Rect(0, 200, W, 300));
    selectTab(0);
}

// The students bar takes 150 to 200 and the tab bar 200 to 250. Whether there is an appointment
// tab at all depends on offersAppointments; the record is shown either way.
void QXPersonalHomePageViewController::tieCoach()
{
    const double W = QXMakeView::screenWidth();
    tieStudentsBar(150);
    const Tab record{"教练履历", "36_profile_50x50_of", "36_profile_50x50_on"};
    if (!offersAppointments()) {
        // The record sits in the second view here too, so the first is hidden and the scroll
        // height is set by hand; selectTab(0) would hide the record.
        tieTabBar(200, {record}, false);
        b1View_->setHidden(true);
        b2View_->setFrame(Rect(0, 250, W, tieRecord(*b2View_)));
        scrollView_->setContentSize({W, 250 + b2View_->frame().height() + 20});
        return;
    }
    tieTabBar(200, {{"私人预约", "35_schdule_50x50_off", "35_schdule_50x50_on"}, record}, true);
    b1View_->setFrame(Rect(0, 250, W, tieAppointment(*b1View_)));
    b2View_->setFrame(Rect(0, 250, W, tieRecord(*b2View_)));
    selectTab(0);
}

// The same order as for a coach, 200 points lower because of the gallery: students bar at 350, tab
// bar at 400, content from 450.
void QXPersonalHomePageViewController::tieEnterprise()
{
    const double W = QXMakeView::screenWidth();
    tieStudentsBar(350);
    tieTabBar(400, {{"场馆履历", "61_corp_80x80_off", "61_corp_80x80_on"}, {"场馆课程", "62_coach_80x80_off", "62_coach_80x80_on"}}, true);
    b1View_->setFrame(Rect(0, 450, W, tieTextBlock(*b1View_, 0, "20_corp_icon_80x80", "场馆简介", info("sign"))));
    // Each section returns where the next one starts, or the same y if it has no items, so the
    // last y is the height of the whole view. Two offline courses, no online ones and one activity
    // give 225, 225 and 350.
    double y = tieSection(*b2View_, 0, SectionKind::Offline, SectionStyle::Venue);
    y = tieSection(*b2View_, y, SectionKind::Online, SectionStyle::Venue);
    y = tieSection(*b2View_, y, SectionKind::Activity, SectionStyle::Venue);
    b2View_->setFrame(Rect(0, 450, W, y));
    selectTab(0);
}

// Free times, and a price above 0 to pay for them.
bool QXPersonalHomePageViewController::offersAppointments() const
{
    // Both conditions are needed: without times the answer is no whatever the fees, and with times
    // one fee above 0 is enough.
    const Json& times = platform::valueForKey(appointmentOf(dataDic_), "times");
    if (!times.is_array() || times.empty())
        return false;
    return isAboveZero(priceOf(dataDic_, "oneToOne")) || isAboveZero(priceOf(dataDic_, "twoToTwo"));
}

// Called only when offersAppointments holds, so there is at least one fee and one time to list.
// Returns the height used, for the frame of the view.
double QXPersonalHomePageViewController::tieAppointment(platform::View& view)
{
    const double W = QXMakeView::screenWidth();
    std::string fees;
    const QXMoney one = priceOf(dataDic_, "oneToOne");
    const QXMoney two = priceOf(dataDic_, "twoToTwo");
    // A fee that isn't above 0 is left out, not shown as free: with 200 for 一对一 and 0 for 一对二
    // there is one line, "一对一收费   200.00元/次".
    if (isAboveZero(one))
        fees += one.format("一对一收费   %.2f元/次\n");
    if (isAboveZero(two))
        fees += two.format("一对二收费   %.2f元/次\n");
    double y = tieTextBlock(view, 0, "", "收费标准", fees);
    // The line takes the last half point of the block above, so it needs no space of its own and
    // the next block still starts at y.
    view.addSubview(QXDetailsPage::line(Rect(0, y - 0.5, W, 0.5)));

    std::string times;
    const Json& entries = platform::valueForKey(appointmentOf(dataDic_), "times");
    for (size_t i = 0; i < entries.size(); ++i)
        times += platform::format("%d,%@\n", static_cast<int>(i + 1), entries[i]);
    y = tieTextBlock(view, y, "", "空余时间", times);
    view.addSubview(QXDetailsPage::line(Rect(0, y - 0.5, W, 0.5)));

    y = tieTextBlock(view, y, "", "个人说明", QXDetailsPage::text(appointmentOf(dataDic_), "content"));
    auto book = QXSheetParts::wideButton(Rect(20, y + 10, W - 40, 45), "立即预约", {});
    book->setTag(kAppointmentTag);
    book->addTarget(this, onClickAction(), platform::TouchUpInside);
    view.addSubview(book);
    // The button runs from y + 10 to y + 55, which leaves 15 points below it.
    return y + 70;
}

// Stacks three text blocks and then the course sections, passing y from one to the next, and
// returns the total height. The course sections add nothing when the coach has no courses.
double QXPersonalHomePageViewController::tieRecord(platform::View& view)
{
    const double W = QXMakeView::screenWidth();
    double y = tieTextBlock(view, 0, "21_student_manage_80x80", "教练简介", info("sign"));
    view.addSubview(QXDetailsPage::line(Rect(0, y - 0.5, W, 0.5)));
    y = tieTextBlock(view, y, "37_awards_80x80", "参赛经历", recordText(platform::valueForKey(dataDic_, "participating")));
    view.addSubview(QXDetailsPage::line(Rect(0, y - 0.5, W, 0.5)));
    y = tieTextBlock(view, y, "38_experience_80x80", "教学经历", recordText(platform::valueForKey(dataDic_, "teaching_experience")));
    y = tieSection(view, y, SectionKind::Offline, SectionStyle::Coach);
    return tieSection(view, y, SectionKind::Online, SectionStyle::Coach);
}

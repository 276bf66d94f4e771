/*
 * Builds the form for publishing or editing an offline course on top of QXPublishForm, which
 * receives the wording, the path and the row names through the constructor. Rows open pickers
 * through openPicker, and the answers come back through the delegate callbacks, each of which
 * stores its value and then calls ssss(). Members hold the picked values, while the title,
 * introduction and price stay in their input fields until firstFailure checks them and fillPost
 * reads them.
 */
#include "course/offline/QXAddOfflineViewController.h"

#include "common/QXClassificationCourseViewController.h"
#include "common/QXData.h"
#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXOptionMarks.h"
#include "common/QXXzViewController.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <array>

namespace {

using platform::Json;
using platform::Rect;

// Indexed by level minus one, so the order has to match the ids 1 to 3 in levels().
constexpr std::array<const char*, 3> kLevelNames{"初级", "中级", "高级"};

Json levels() { return Json::array({{{"name", "初级"}, {"id", "1"}}, {{"name", "中级"}, {"id", "2"}}, {{"name", "高级"}, {"id", "3"}}}); }
// The ids are strings here, and chooseToTag turns the picked one into the int that is posted:
// "非连载" ends up as courseSerial_ 0.
Json serials() { return Json::array({{{"name", "连载"}, {"id", "1"}}, {{"name", "非连载"}, {"id", "0"}}}); }

std::string offlineRowText(const Json& row, const char* key) { return platform::stringValue(platform::valueForKey(row, key)); }

} // namespace

QXAddOfflineViewController::QXAddOfflineViewController()
    : QXPublishForm(Look{"添加线下课程", "编辑线下课程", 520, 630,
                         {"授课地点", "授课时间", "人数限制", "编辑课程标签", "编辑课程目标", "编辑课程适应人群"},
                         "/wapi/outlineCourse/addOutlineCourse", "courseId"})
{
}

void QXAddOfflineViewController::tieTop(double W)
{
    tieCover(W, "课程图片");
    tieChoices(W);
    // Each unit of type_ raises these arguments by 50: with type_ at 1, 70 becomes 120, 155
    // becomes 205 and the 355 passed to tieCharge becomes 405.
    tieTitleAndIntro(W, 245, "课程标题", 70 + 50.0 * type_, 295, "课程简介", 155 + 50.0 * type_);
    nameField_->setTag(kTitleTag);
    contentTextView_->setTag(kIntroTag);
    tieCharge(W, {435, "课时购买", "默认为免费课程", 500, 110, 355 + 50.0 * type_});
    // tieTrial adds its views to priceV_ without a null check, so it has to stay behind the steps
    // that set the charge part up.
    tieTrial(W);
}

void QXAddOfflineViewController::tieChoices(double W)
{
    // The rows hang below scrollView_, so a strong pointer in their closures would let the form
    // keep itself alive through its own views. With the weak one, a tap that comes too late does
    // nothing.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const std::array<std::pair<const char*, int>, 3> choices{{{"课程分类：", kCategoryTag}, {"课程级别：", kLevelTag}, {"连载状态：", kSerialTag}}};
    // Runs parallel to choices: the loop stores the label of row i through the pointer at i, so
    // both arrays need the same order.
    std::array<std::shared_ptr<platform::Label>*, 3> values{&categoryValue_, &levelValue_, &serialValue_};
    for (size_t i = 0; i < choices.size(); ++i) {
        const int tag = choices[i].second;
        // The rows start at y 95, 145 and 195, and the last one ends at 235.
        auto row = QXFormParts::pickerRow(Rect(10, 95 + 50 * double(i), W - 20, 40), choices[i].first, tag, true, [weakSelf, tag] {
            if (auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock()))
                self->openPicker(tag);
        });
        scrollView_->addSubview(row.box);
        *values[i] = row.value;
    }
    // These texts mirror the defaults of courseLevel_ and courseSerial_, both 1, so an untouched
    // row posts what it shows. The category has no default: it stays at -1 until one is picked.
    levelValue_->setText(kLevelNames[0]);
    serialValue_->setText("连载");
}

// A paid course may let a first lesson be tried for free.
void QXAddOfflineViewController::tieTrial(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    priceV_->setBackgroundColor(platform::Color::whiteColor());
    auto trialName = QXMakeView::label(Rect(10, 60, 110, 40), 16, QXData::readStr("444444"));
    trialName->setText("允许免费体验");
    priceV_->addSubview(trialName);
    trialMarks_ = QXOptionMarks::create(Rect(10, 60, W - 20, 40), {{"是", 120}, {"否", 220}}, 0, kTrialMarkTag, kTrialButtonTag);
    // The option number runs opposite to the posted flag: option 0, "是", sets isExperience_ to 1,
    // and option 1, "否", sets it to 0.
    trialMarks_->onChoose = [weakSelf](size_t option) {
        if (auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock()))
            self->isExperience_ = option == 0 ? 1 : 0;
    };
    priceV_->addSubview(trialMarks_);
}

// Beside what every form takes from the row, the level, the schedule and the trial; the
// category is asked for again.
void QXAddOfflineViewController::fillFromRow()
{
    // The base goes first, so that the isCharge_ tested further down is the value it leaves
    // behind.
    QXPublishForm::fillFromRow();
    // The range check keeps the index into kLevelNames valid, level 3 reading entry 2. A level
    // outside 1 to 3 leaves the default and its label in place.
    if (const int level = platform::intValue(platform::valueForKey(dataDic_, "level")); level >= 1 && level <= 3) {
        courseLevel_ = level;
        levelValue_->setText(kLevelNames[size_t(level - 1)]);
    }
    // The day alone decides whether the row holds a schedule; without it schedule_ stays empty and
    // firstFailure asks for the time.
    if (const std::string day = rowText("teaching_day"); !day.empty())
        schedule_ = QXDayWeekTime{day, rowText("teaching_week"), rowText("teaching_time")};
    // A free course keeps the default trial flag, which is not posted for it anyway. trialMarks_
    // is used unchecked, so tieTrial must have run before a paid row is filled in.
    if (isCharge_) {
        isExperience_ = platform::boolValue(platform::valueForKey(dataDic_, "isExperience")) ? 1 : 0;
        trialMarks_->setChosen(isExperience_ ? 0 : 1);
    }
}

std::string QXAddOfflineViewController::timeSummary() const
{
    if (!schedule_)
        return "";
    return platform::format("%@\n周：%@\n时间：%@", schedule_->day, schedule_->week, schedule_->time);
}

void QXAddOfflineViewController::openPicker(int tag)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto self = std::dynamic_pointer_cast<QXAddOfflineViewController>(shared_from_this());
    if (tag == kCategoryTag) {
        auto list = QXClassificationCourseViewController::create();
        list->setDelegate(self);
        navigation->pushViewController(list, true);
    } else if (tag == kLevelTag || tag == kSerialTag) {
        auto list = QXXzViewController::create();
        // The index comes back in chooseToTag, where 1 means the level and 2 the serial state, so
        // the two places have to agree.
        list->setIndex(tag == kLevelTag ? 1 : 2);
        list->setTitStr(tag == kLevelTag ? "课程级别" : "连载状态");
        list->setDataArr(tag == kLevelTag ? levels() : serials());
        list->setDelegate(self);
        navigation->pushViewController(list, true);
    } else {
        QXPublishForm::openPicker(tag);
    }
}

void QXAddOfflineViewController::getClassificationCourse(const Json& row)
{
    categoryValue_->setText(offlineRowText(row, "name"));
    classificationCourseId_ = platform::intValue(platform::valueForKey(row, "id"));
    ssss();
}

void QXAddOfflineViewController::chooseToTag(const Json& dic, int index)
{
    if (index == 1) {
        levelValue_->setText(offlineRowText(dic, "name"));
        courseLevel_ = platform::intValue(platform::valueForKey(dic, "id"));
    } else if (index == 2) {
        serialValue_->setText(offlineRowText(dic, "name"));
        courseSerial_ = platform::intValue(platform::valueForKey(dic, "id"));
    }
    ssss();
}

void QXAddOfflineViewController::getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time)
{
    schedule_ = QXDayWeekTime{day, week, time};
    ssss();
}

std::string QXAddOfflineViewController::firstFailure() const
{
    // The conditions follow the order in which the user is to be asked. A free course passes the
    // price condition without isPrice being called, so text left in the price field cannot hold it
    // up.
    return QXFormChecks::firstFailure({
        {classificationCourseId_ != -1, "请选择课程分类！"},
        {headImage_ != nullptr, "请选择课程封面！"},
        {!nameField_->text().empty(), "请输入课程标题！"},
        {!contentTextView_->text().empty(), "请输入课程简介！"},
        {isCharge_ == 0 || QXFormChecks::isPrice(priceField_->text()), "请输入正确的课程价格！"},
        {address_.has_value(), "请编辑授课地点！"},
        {schedule_.has_value(), "请编辑授课时间！"},
        {number_ > 0, "请编辑人数限制！"},
    });
}

void QXAddOfflineViewController::fillPost(QXFormPost& form) const
{
    form.add("courseType", classificationCourseId_)
        .add("courseLevel", courseLevel_)
        .add("courseSerial", courseSerial_)
        .add("courseName", nameField_->text())
        .add("content", contentTextView_->text())
        .add("isCharge", isCharge_);
    // A free course posts isCharge 0 and leaves out both the price and the trial flag.
    if (isCharge_)
        form.add("price", priceField_->text()).add("isExperience", isExperience_);
    // address_ and schedule_ are dereferenced without a test, so this may only run after
    // firstFailure has found both present.
    form.add("address", *address_)
        .add("teaching_day", schedule_->day)
        .add("teaching_week", schedule_->week)
        .add("teaching_time", schedule_->time)
        .add("maxNumber", number_);
}

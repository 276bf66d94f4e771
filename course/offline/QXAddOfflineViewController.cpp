#include "course/offline/QXAddOfflineViewController.h"

#include "common/QXChips.h"
#include "common/QXChoose.h"
#include "common/QXChooseAddressViewController.h"
#include "common/QXClassificationCourseViewController.h"
#include "common/QXData.h"
#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXOptionMarks.h"
#include "common/QXPickerOpening.h"
#include "common/QXRemovableLines.h"
#include "common/QXXzViewController.h"
#include "course/offline/QXChooseTimeViewController.h"
#include "course/offline/QXEditNumberViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <array>

namespace {

using platform::Json;
using platform::Rect;

// Where the picker rows start, below the price panel while it shows.
constexpr double kPickersTop = 520;
constexpr double kPickersTopPaid = 630;

constexpr std::array<const char*, 3> kLevelNames{"初级", "中级", "高级"};

Json levels() { return Json::array({{{"name", "初级"}, {"id", "1"}}, {{"name", "中级"}, {"id", "2"}}, {{"name", "高级"}, {"id", "3"}}}); }
Json serials() { return Json::array({{{"name", "连载"}, {"id", "1"}}, {{"name", "非连载"}, {"id", "0"}}}); }

std::string rowText(const Json& row, const char* key) { return platform::stringValue(platform::valueForKey(row, key)); }

} // namespace

void QXAddOfflineViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(isEn_ ? "编辑线下课程" : "添加线下课程");
    tieNav();
    tieUI();
    addTapGestureRecognizer();
    if (isEn_)
        fillFromRow();
    ssss();
}

void QXAddOfflineViewController::tieNav() { addNavRightButton("提交", kSubmitTag); }

void QXAddOfflineViewController::tieUI()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(scrollView_);
    scrollOnEdit_ = QXScrollOnEdit(scrollView_, 0.2);
    tieBasics(W);
    tieCharge(W);
    tiePickers(W);
}

void QXAddOfflineViewController::tieBasics(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto cover = QXFormParts::coverRow(W, "课程图片", [weakSelf] {
        if (auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock()))
            self->chooseCover();
    });
    headImgV_ = cover.thumbnail;
    placeholder_ = headImgV_->image();
    scrollView_->addSubview(cover.row);
    scrollView_->addSubview(QXFormParts::band(Rect(0, 60, W, 20), "基本信息", QXData::readStr("878787"), 12));

    const std::array<std::pair<const char*, int>, 3> choices{{{"课程分类：", kCategoryTag}, {"课程级别：", kLevelTag}, {"连载状态：", kSerialTag}}};
    std::array<std::shared_ptr<platform::Label>*, 3> values{&categoryValue_, &levelValue_, &serialValue_};
    for (size_t i = 0; i < choices.size(); ++i) {
        const int tag = choices[i].second;
        auto row = QXFormParts::pickerRow(Rect(10, 95 + 50 * double(i), W - 20, 40), choices[i].first, tag, true, [weakSelf, tag] {
            if (auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock()))
                self->openPicker(tag);
        });
        scrollView_->addSubview(row.box);
        *values[i] = row.value;
    }
    levelValue_->setText(kLevelNames[0]);
    serialValue_->setText("连载");

    auto self = std::dynamic_pointer_cast<QXAddOfflineViewController>(shared_from_this());
    nameField_ = QXFormParts::boxedField(*scrollView_, Rect(10, 245, W - 20, 40), Rect(10, 0, W - 40, 40), 16, "444444", "课程标题");
    nameField_->setTag(kTitleTag);
    nameField_->setDelegate(self);
    scrollOnEdit_.add(*nameField_, 70 + 50.0 * type_);

    contentTextView_ = QXFormParts::introBox(*scrollView_, 295, W, "课程简介");
    contentTextView_->setTag(kIntroTag);
    contentTextView_->setDelegate(self);
    scrollOnEdit_.add(*contentTextView_, 155 + 50.0 * type_);
}

void QXAddOfflineViewController::tieCharge(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto line = std::make_shared<platform::View>(Rect(10, 435, W - 20, 40));
    auto name = QXMakeView::label(Rect(0, 10, 80, 20), 16, QXData::readStr("444444"));
    name->setText("课时购买");
    line->addSubview(name);
    chargeMarks_ = QXOptionMarks::create(Rect(0, 0, W - 20, 40), {{"免费", 120}, {"收费", 220}}, 0, kChargeMarkTag, kChargeButtonTag);
    chargeMarks_->onChoose = [weakSelf](size_t option) {
        if (auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock()))
            self->setCharge(static_cast<int>(option));
    };
    line->addSubview(chargeMarks_);
    scrollView_->addSubview(line);
    auto hint = QXMakeView::label(Rect(10, 475, 150, 20), 12, QXData::readStr("888888"));
    hint->setText("默认为免费课程");
    scrollView_->addSubview(hint);

    priceV_ = std::make_shared<platform::View>(Rect(0, 500, W, 110));
    priceV_->setBackgroundColor(platform::Color::whiteColor());
    priceV_->setHidden(true);
    scrollView_->addSubview(priceV_);
    auto priceName = QXMakeView::label(Rect(10, 10, 100, 40), 16, QXData::readStr("444444"));
    priceName->setText("价格设置");
    priceV_->addSubview(priceName);
    priceField_ = QXFormParts::boxedField(*priceV_, Rect(110, 10, W - 150, 40), Rect(10, 0, W - 170, 40), 16, "444444", "0.00");
    priceField_->setTag(kPriceTag);
    priceField_->setDelegate(std::dynamic_pointer_cast<QXAddOfflineViewController>(shared_from_this()));
    scrollOnEdit_.add(*priceField_, 355 + 50.0 * type_);
    auto unit = QXMakeView::label(Rect(W - 30, 10, 20, 40), 16, QXData::readStr("444444"));
    unit->setText("元");
    priceV_->addSubview(unit);

    auto trialName = QXMakeView::label(Rect(10, 60, 110, 40), 16, QXData::readStr("444444"));
    trialName->setText("允许免费体验");
    priceV_->addSubview(trialName);
    trialMarks_ = QXOptionMarks::create(Rect(10, 60, W - 20, 40), {{"是", 120}, {"否", 220}}, 0, kTrialMarkTag, kTrialButtonTag);
    trialMarks_->onChoose = [weakSelf](size_t option) {
        if (auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock()))
            self->isExperience_ = option == 0 ? 1 : 0;
    };
    priceV_->addSubview(trialMarks_);
}

void QXAddOfflineViewController::tiePickers(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto row = [this, weakSelf](const char* name, int tag) {
        auto picker = QXFormParts::pickerRow(Rect(10, 0, platform::Screen::main().bounds().width() - 20, 40), name, tag, false,
                                             [weakSelf, tag] {
                                                 if (auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock()))
                                                     self->openPicker(tag);
                                             });
        scrollView_->addSubview(picker.box);
        return picker.box;
    };
    auto panel = [this](std::shared_ptr<platform::View> view) {
        view->setHidden(true);
        scrollView_->addSubview(view);
        return view;
    };
    auto remove = [weakSelf](platform::Json QXAddOfflineViewController::*list) {
        return [weakSelf, list](size_t index) {
            auto self = std::static_pointer_cast<QXAddOfflineViewController>(weakSelf.lock());
            if (!self || index >= ((*self).*list).size())
                return;
            ((*self).*list).erase(index);
            self->ssss();
        };
    };

    pickers_.add(row("授课地点", kAddressTag), panel(QXFormParts::textPanel(W, 40, addressText_)),
                 [this] { return address_ ? 40.0 : 0.0; });
    pickers_.add(row("授课时间", kScheduleTag), panel(QXFormParts::textPanel(W, 70, timeText_)),
                 [this] { return schedule_ ? 70.0 : 0.0; });
    pickers_.add(row("人数限制", kNumberTag), panel(QXFormParts::textPanel(W, 40, numberText_)),
                 [this] { return maxNumber_ > 0 ? 40.0 : 0.0; });

    labelV_ = std::make_shared<QXChips>(Rect(0, 0, W, 0));
    labelV_->onRemove = remove(&QXAddOfflineViewController::labelArr_);
    pickers_.add(row("编辑课程标签", kLabelTag), panel(labelV_), [this] { return labelV_->height(); });
    targetV_ = std::make_shared<QXRemovableLines>(Rect(0, 0, W, 0), QXRemovableLines::Tags{20000, 30000, 33000});
    targetV_->onRemove = remove(&QXAddOfflineViewController::targetArr_);
    pickers_.add(row("编辑课程目标", kTargetTag), panel(targetV_), [this] { return targetV_->height(); });
    adaptV_ = std::make_shared<QXRemovableLines>(Rect(0, 0, W, 0), QXRemovableLines::Tags{40000, 50000, 55000});
    adaptV_->onRemove = remove(&QXAddOfflineViewController::adaptArr_);
    pickers_.add(row("编辑课程适应人群", kAdaptTag), panel(adaptV_), [this] { return adaptV_->height(); });
}

// The row holds the cover's address, the title, level, place, schedule and price terms; the
// category, introduction, limit and lists are asked for again.
void QXAddOfflineViewController::fillFromRow()
{
    if (const std::string url = rowText(dataDic_, "imgUrl"); !url.empty())
        platform::ImageCache::setImageWithURL(*headImgV_, url, placeholder_);
    nameField_->setText(rowText(dataDic_, "name"));
    if (const int level = platform::intValue(platform::valueForKey(dataDic_, "level")); level >= 1 && level <= 3) {
        courseLevel_ = level;
        levelValue_->setText(kLevelNames[size_t(level - 1)]);
    }
    if (const std::string place = rowText(dataDic_, "address"); !place.empty())
        address_ = place;
    if (const std::string day = rowText(dataDic_, "teaching_day"); !day.empty())
        schedule_ = QXDayWeekTime{day, rowText(dataDic_, "teaching_week"), rowText(dataDic_, "teaching_time")};
    if (platform::boolValue(platform::valueForKey(dataDic_, "isCharge"))) {
        chargeMarks_->setChosen(1);
        setCharge(1);
        priceField_->setText(rowText(dataDic_, "price"));
        isExperience_ = platform::boolValue(platform::valueForKey(dataDic_, "isExperience")) ? 1 : 0;
        trialMarks_->setChosen(isExperience_ ? 0 : 1);
    }
}

void QXAddOfflineViewController::ssss()
{
    if (!scrollView_)
        return;
    addressText_->setText(address_.value_or(""));
    if (schedule_)
        timeText_->setText(platform::format("%@\n周：%@\n时间：%@", schedule_->day, schedule_->week, schedule_->time));
    numberText_->setText(platform::format("最大人数限制：%d", maxNumber_));
    labelV_->setItems(labelArr_);
    targetV_->setItems(targetArr_);
    adaptV_->setItems(adaptArr_);
    const double W = scrollView_->frame().width();
    const double height = pickers_.layout(isCharge_ ? kPickersTopPaid : kPickersTop, W);
    scrollView_->setContentSize(platform::Size{W, height});
}

void QXAddOfflineViewController::setCharge(int isCharge)
{
    isCharge_ = isCharge;
    priceV_->setHidden(isCharge_ == 0);
    ssss();
}

void QXAddOfflineViewController::onClick(platform::Button& sender)
{
    dotap();
    switch (sender.tag()) {
    case 1:
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        break;
    case kSubmitTag: baocun(); break;
    default: break;
    }
}

void QXAddOfflineViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    scrollOnEdit_.didBeginEditing(textField);
}

void QXAddOfflineViewController::textViewDidBeginEditing(platform::TextView& textView)
{
    scrollOnEdit_.didBeginEditing(textView);
}

void QXAddOfflineViewController::openPicker(int tag)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto self = std::dynamic_pointer_cast<QXAddOfflineViewController>(shared_from_this());
    auto open = [&navigation, &self](auto picker) {
        picker->setDelegate(self);
        navigation->pushViewController(picker, true);
    };
    switch (tag) {
    case kCategoryTag: open(QXClassificationCourseViewController::create()); break;
    case kLevelTag:
    case kSerialTag: {
        auto list = QXXzViewController::create();
        list->setIndex(tag == kLevelTag ? 1 : 2);
        list->setTitStr(tag == kLevelTag ? "课程级别" : "连载状态");
        list->setDataArr(tag == kLevelTag ? levels() : serials());
        open(list);
        break;
    }
    case kAddressTag: open(std::make_shared<QXChooseAddressViewController>()); break;
    case kScheduleTag: open(std::make_shared<QXChooseTimeViewController>()); break;
    case kNumberTag: open(std::make_shared<QXEditNumberViewController>()); break;
    case kLabelTag: QXFormParts::openChosenList(*this, 1, labelArr_); break;
    case kTargetTag: QXFormParts::openChosenList(*this, 2, targetArr_); break;
    case kAdaptTag: QXFormParts::openChosenList(*this, 3, adaptArr_); break;
    default: break;
    }
}

void QXAddOfflineViewController::getClassificationCourse(const platform::Json& row)
{
    categoryValue_->setText(rowText(row, "name"));
    classificationCourseId_ = platform::intValue(platform::valueForKey(row, "id"));
    ssss();
}

void QXAddOfflineViewController::chooseToTag(const platform::Json& dic, int index)
{
    if (index == 1) {
        levelValue_->setText(rowText(dic, "name"));
        courseLevel_ = platform::intValue(platform::valueForKey(dic, "id"));
    } else if (index == 2) {
        serialValue_->setText(rowText(dic, "name"));
        courseSerial_ = platform::intValue(platform::valueForKey(dic, "id"));
    }
    ssss();
}

void QXAddOfflineViewController::getAddressStr(const std::string& address)
{
    address_ = address;
    ssss();
}

void QXAddOfflineViewController::getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time)
{
    schedule_ = QXDayWeekTime{day, week, time};
    ssss();
}

void QXAddOfflineViewController::getNumber(int number)
{
    maxNumber_ = number;
    ssss();
}

void QXAddOfflineViewController::getDicToIndex(const platform::Json& dic, int index)
{
    platform::Json* lists[] = {&labelArr_, &targetArr_, &adaptArr_};
    if (index >= 1 && index <= 3)
        lists[index - 1]->push_back(dic);
    ssss();
}

void QXAddOfflineViewController::chooseCover()
{
    dotap();
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"},
                                          std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kCoverChooserTag);
}

void QXAddOfflineViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    if (choose.tag() != kCoverChooserTag)
        return;
    if (tag == 1)
        QXPickerOpening::photoLibrary(*this, true);
    else if (tag == 2)
        QXPickerOpening::camera(*this, true);
}

void QXAddOfflineViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                   const platform::ImagePickerMediaInfo& info)
{
    if (auto image = QXFormParts::takeCover(picker, info, *headImgV_))
        headImage_ = image;
}

void QXAddOfflineViewController::baocun()
{
    if (submission_ && submission_->isRunning())
        return;
    // The edited row's cover counts once its picture has arrived.
    if (!headImage_ && isEn_ && headImgV_->image() != placeholder_)
        headImage_ = headImgV_->image();
    const std::string failure = QXFormChecks::firstFailure({
        {classificationCourseId_ != -1, "请选择课程分类！"},
        {headImage_ != nullptr, "请选择课程封面！"},
        {!nameField_->text().empty(), "请输入课程标题！"},
        {!contentTextView_->text().empty(), "请输入课程简介！"},
        {isCharge_ == 0 || QXFormChecks::isPrice(priceField_->text()), "请输入正确的课程价格！"},
        {address_.has_value(), "请编辑授课地点！"},
        {schedule_.has_value(), "请编辑授课时间！"},
        {maxNumber_ > 0, "请编辑人数限制！"},
    });
    if (!failure.empty()) {
        toast(failure);
        return;
    }

    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    submission_ = QXFormPost::create("/wapi/outlineCourse/addOutlineCourse");
    QXFormPost& form = *submission_;
    form.add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
        .add("courseType", classificationCourseId_)
        .add("courseLevel", courseLevel_)
        .add("courseSerial", courseSerial_)
        .add("courseName", nameField_->text())
        .add("content", contentTextView_->text())
        .add("isCharge", isCharge_);
    if (isCharge_)
        form.add("price", priceField_->text()).add("isExperience", isExperience_);
    form.add("address", *address_)
        .add("teaching_day", schedule_->day)
        .add("teaching_week", schedule_->week)
        .add("teaching_time", schedule_->time)
        .add("maxNumber", maxNumber_)
        .addList("label", labelArr_)
        .addList("target", targetArr_)
        .addList("adapt", adaptArr_);
    if (isEn_)
        form.add("courseId", rowText(dataDic_, "id"));
    form.addImage("img", *headImage_);

    form.sendFrom(*this, "提交失败！");
}

void QXAddOfflineViewController::toast(const std::string& text) { platform::Toast::show(text, view().get()); }

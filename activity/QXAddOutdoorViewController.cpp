#include "activity/QXAddOutdoorViewController.h"

#include "common/QXChips.h"
#include "common/QXChoose.h"
#include "common/QXChooseAddressViewController.h"
#include "common/QXData.h"
#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXOptionMarks.h"
#include "common/QXPickerOpening.h"
#include "common/QXRemovableLines.h"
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

namespace {

using platform::Json;
using platform::Rect;

// Where the picker rows start, below the price panel while it shows.
constexpr double kRowsTop = 370;
constexpr double kRowsTopPaid = 420;

std::string activityRowText(const Json& row, const char* key) { return platform::stringValue(platform::valueForKey(row, key)); }

} // namespace

void QXAddOutdoorViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(isEn_ ? "编辑活动" : "创建活动");
    addNavRightButton("提交", kSubmitTag);
    tieUI();
    addTapGestureRecognizer();
    if (isEn_)
        fillFromRow();
    ssss();
}

void QXAddOutdoorViewController::tieUI()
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

void QXAddOutdoorViewController::tieBasics(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto cover = QXFormParts::coverRow(W, "活动图片", [weakSelf] {
        if (auto self = std::static_pointer_cast<QXAddOutdoorViewController>(weakSelf.lock()))
            self->chooseCover();
    });
    headImgV_ = cover.thumbnail;
    placeholder_ = headImgV_->image();
    scrollView_->addSubview(cover.row);
    scrollView_->addSubview(QXFormParts::band(Rect(0, 60, W, 20), "基本信息", platform::Color::rgb255(135, 135, 135), 12));

    auto self = std::dynamic_pointer_cast<QXAddOutdoorViewController>(shared_from_this());
    nameField_ = QXFormParts::boxedField(*scrollView_, Rect(10, 95, W - 20, 40), Rect(10, 0, W - 40, 40), 16, "444444", "活动标题");
    nameField_->setDelegate(self);
    scrollOnEdit_.add(*nameField_, 20);

    contentTextView_ = QXFormParts::introBox(*scrollView_, 150, W, "活动简介");
    contentTextView_->setDelegate(self);
    scrollOnEdit_.add(*contentTextView_, 50.0 * type_ + 5);
}

void QXAddOutdoorViewController::tieCharge(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto line = std::make_shared<platform::View>(Rect(10, 290, W - 20, 40));
    auto name = QXMakeView::label(Rect(0, 10, 80, 20), 16, QXData::readStr("444444"));
    name->setText("活动价格");
    line->addSubview(name);
    chargeMarks_ = QXOptionMarks::create(Rect(0, 0, W - 20, 40), {{"免费", 120}, {"收费", 220}}, 0, kChargeMarkTag, kChargeButtonTag);
    chargeMarks_->onChoose = [weakSelf](size_t option) {
        if (auto self = std::static_pointer_cast<QXAddOutdoorViewController>(weakSelf.lock()))
            self->setCharge(static_cast<int>(option));
    };
    line->addSubview(chargeMarks_);
    scrollView_->addSubview(line);
    auto hint = QXMakeView::label(Rect(10, 330, 150, 20), 12, QXData::readStr("888888"));
    hint->setText("默认为免费活动");
    scrollView_->addSubview(hint);

    jiaV_ = std::make_shared<platform::View>(Rect(0, 350, W, 170));
    jiaV_->setHidden(true);
    scrollView_->addSubview(jiaV_);
    auto priceName = QXMakeView::label(Rect(10, 10, 100, 40), 16, QXData::readStr("444444"));
    priceName->setText("价格设置");
    jiaV_->addSubview(priceName);
    priceField_ = QXFormParts::boxedField(*jiaV_, Rect(110, 10, W - 150, 40), Rect(10, 0, W - 170, 40), 16, "444444", "0.00");
    priceField_->setTag(kPriceTag);
    priceField_->setDelegate(std::dynamic_pointer_cast<QXAddOutdoorViewController>(shared_from_this()));
    scrollOnEdit_.add(*priceField_, 50.0 * type_ + 155);
    auto unit = QXMakeView::label(Rect(W - 30, 10, 20, 40), 16, QXData::readStr("444444"));
    unit->setText("元");
    jiaV_->addSubview(unit);
}

void QXAddOutdoorViewController::tiePickers(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto row = [this, weakSelf, W](const char* name, int tag) {
        auto picker = QXFormParts::pickerRow(Rect(10, 0, W - 20, 40), name, tag, false, [weakSelf, tag] {
            if (auto self = std::static_pointer_cast<QXAddOutdoorViewController>(weakSelf.lock()))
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
    auto remove = [weakSelf](Json QXAddOutdoorViewController::*list) {
        return [weakSelf, list](size_t index) {
            auto self = std::static_pointer_cast<QXAddOutdoorViewController>(weakSelf.lock());
            if (!self || index >= ((*self).*list).size())
                return;
            ((*self).*list).erase(index);
            self->ssss();
        };
    };

    pickers_.add(row("活动地点", kAddressTag), panel(QXFormParts::textPanel(W, 40, addressText_)),
                 [this] { return address_ ? 40.0 : 0.0; });
    pickers_.add(row("活动时间", kTimeTag), panel(QXFormParts::textPanel(W, 70, timeText_)),
                 [this] { return activityDay_ ? 70.0 : 0.0; });
    pickers_.add(row("活动人数", kNumberTag), panel(QXFormParts::textPanel(W, 40, numberText_)),
                 [this] { return peopleNum_ != 0 ? 40.0 : 0.0; });

    labelV_ = std::make_shared<QXChips>(Rect(0, 0, W, 0));
    labelV_->onRemove = remove(&QXAddOutdoorViewController::labelArr_);
    pickers_.add(row("编辑活动标签", kLabelTag), panel(labelV_), [this] { return labelV_->height(); });
    targetV_ = std::make_shared<QXRemovableLines>(Rect(0, 0, W, 0), QXRemovableLines::Tags{20000, 30000, 33000});
    targetV_->onRemove = remove(&QXAddOutdoorViewController::targetArr_);
    pickers_.add(row("编辑活动目标", kTargetTag), panel(targetV_), [this] { return targetV_->height(); });
    adaptV_ = std::make_shared<QXRemovableLines>(Rect(0, 0, W, 0), QXRemovableLines::Tags{40000, 50000, 55000});
    adaptV_->onRemove = remove(&QXAddOutdoorViewController::adaptArr_);
    pickers_.add(row("编辑活动适应人群", kAdaptTag), panel(adaptV_), [this] { return adaptV_->height(); });
}

// The row holds the cover's address, the name, the day and time, the place and the price terms;
// the introduction, the limit and the lists are asked for again.
void QXAddOutdoorViewController::fillFromRow()
{
    if (const std::string url = activityRowText(dataDic_, "imgUrl"); !url.empty())
        platform::ImageCache::setImageWithURL(*headImgV_, url, placeholder_);
    nameField_->setText(activityRowText(dataDic_, "name"));
    if (const std::string place = activityRowText(dataDic_, "address"); !place.empty())
        address_ = place;
    if (const std::string day = activityRowText(dataDic_, "day"); !day.empty()) {
        activityDay_ = day;
        activityTime_ = activityRowText(dataDic_, "time");
    }
    if (platform::boolValue(platform::valueForKey(dataDic_, "isCharge"))) {
        chargeMarks_->setChosen(1);
        setCharge(1);
        priceField_->setText(activityRowText(dataDic_, "price"));
    }
}

void QXAddOutdoorViewController::ssss()
{
    if (!scrollView_)
        return;
    addressText_->setText(address_.value_or(""));
    timeText_->setText(platform::format("%@\n时间：%@", activityDay_.value_or(""), activityTime_.value_or("")));
    numberText_->setText(platform::format("最大人数限制：%d", peopleNum_));
    labelV_->setItems(labelArr_);
    targetV_->setItems(targetArr_);
    adaptV_->setItems(adaptArr_);
    const double W = scrollView_->frame().width();
    const double height = pickers_.layout(isCharge_ ? kRowsTopPaid : kRowsTop, W);
    scrollView_->setContentSize(platform::Size{W, height});
}

void QXAddOutdoorViewController::setCharge(int isCharge)
{
    isCharge_ = isCharge;
    jiaV_->setHidden(isCharge_ == 0);
    ssss();
}

void QXAddOutdoorViewController::onClick(platform::Button& sender)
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

void QXAddOutdoorViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    scrollOnEdit_.didBeginEditing(textField);
}

void QXAddOutdoorViewController::textViewDidBeginEditing(platform::TextView& textView)
{
    scrollOnEdit_.didBeginEditing(textView);
}

void QXAddOutdoorViewController::openPicker(int tag)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto self = std::dynamic_pointer_cast<QXAddOutdoorViewController>(shared_from_this());
    auto open = [&navigation, &self](auto picker) {
        picker->setDelegate(self);
        navigation->pushViewController(picker, true);
    };
    switch (tag) {
    case kAddressTag: open(std::make_shared<QXChooseAddressViewController>()); break;
    case kTimeTag: {
        auto editor = std::make_shared<QXChooseTimeViewController>();
        editor->setIsHd(true);
        open(editor);
        break;
    }
    case kNumberTag: open(std::make_shared<QXEditNumberViewController>()); break;
    case kLabelTag: QXFormParts::openChosenList(*this, 1, labelArr_); break;
    case kTargetTag: QXFormParts::openChosenList(*this, 2, targetArr_); break;
    case kAdaptTag: QXFormParts::openChosenList(*this, 3, adaptArr_); break;
    default: break;
    }
}

void QXAddOutdoorViewController::getAddressStr(const std::string& address)
{
    address_ = address;
    ssss();
}

// A single day: the week is empty and goes unused.
void QXAddOutdoorViewController::getDayAndWeekAndTime(const std::string& day, const std::string&, const std::string& time)
{
    activityDay_ = day;
    activityTime_ = time;
    ssss();
}

void QXAddOutdoorViewController::getNumber(int number)
{
    peopleNum_ = number;
    ssss();
}

void QXAddOutdoorViewController::getDicToIndex(const Json& dic, int index)
{
    Json* lists[] = {&labelArr_, &targetArr_, &adaptArr_};
    if (index >= 1 && index <= 3)
        lists[index - 1]->push_back(dic);
    ssss();
}

void QXAddOutdoorViewController::chooseCover()
{
    dotap();
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"},
                                          std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kCoverChooserTag);
}

void QXAddOutdoorViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    if (choose.tag() != kCoverChooserTag)
        return;
    if (tag == 1)
        QXPickerOpening::photoLibrary(*this, true);
    else if (tag == 2)
        QXPickerOpening::camera(*this, true);
}

void QXAddOutdoorViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                   const platform::ImagePickerMediaInfo& info)
{
    if (auto image = QXFormParts::takeCover(picker, info, *headImgV_))
        headImage_ = image;
}

void QXAddOutdoorViewController::baocun()
{
    if (submission_ && submission_->isRunning())
        return;
    // The edited row's cover counts once its picture has arrived.
    if (!headImage_ && isEn_ && headImgV_->image() != placeholder_)
        headImage_ = headImgV_->image();
    const std::string failure = QXFormChecks::firstFailure({
        {headImage_ != nullptr, "请选择活动封面！"},
        {!nameField_->text().empty(), "请输入活动标题！"},
        {!contentTextView_->text().empty(), "请输入活动简介！"},
        {isCharge_ == 0 || QXFormChecks::isPrice(priceField_->text()), "请输入正确的课程价格！"},
        {address_.has_value(), "请编辑活动地点！"},
        {activityDay_.has_value(), "请编辑活动时间！"},
        {peopleNum_ != 0, "请编辑人数限制！"},
    });
    if (!failure.empty()) {
        toast(failure);
        return;
    }

    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    submission_ = QXFormPost::create("/wapi/me/addActivity");
    QXFormPost& form = *submission_;
    form.add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
        .add("activityName", nameField_->text())
        .add("content", contentTextView_->text())
        .add("isCharge", isCharge_);
    if (isCharge_)
        form.add("price", priceField_->text());
    form.add("address", *address_)
        .add("activity_day", *activityDay_)
        .add("activity_time", activityTime_.value_or(""))
        .add("peopleNum", peopleNum_)
        .addList("label", labelArr_)
        .addList("target", targetArr_)
        .addList("adapt", adaptArr_);
    if (isEn_)
        form.add("activityId", activityRowText(dataDic_, "id"));
    form.addImage("img", *headImage_);
    form.sendFrom(*this, "提交失败！");
}

void QXAddOutdoorViewController::toast(const std::string& text) { platform::Toast::show(text, view().get()); }

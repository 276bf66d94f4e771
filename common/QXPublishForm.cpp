/*
 * Builds a publish form from top to bottom and keeps it in step with a few state members. A change
 * goes into a member first, then ssss() rewrites the panels and stacks the rows again, so state
 * and screen meet in one place. Picker screens are pushed with the form as their delegate and
 * answer through the get... callbacks, which follow that same path. Submitting runs through
 * baocun(), which settles the cover, asks the derived form for its first failure, and then builds
 * and sends the post. The views have to be built in viewDidLoad before an edited row can fill
 * them.
 */
#include "common/QXPublishForm.h"

#include "common/QXChips.h"
#include "common/QXChoose.h"
#include "common/QXChooseAddressViewController.h"
#include "common/QXData.h"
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

} // namespace

void QXPublishForm::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(isEn_ ? look_.editTitle : look_.title);
    addNavRightButton("提交", kSubmitTag);
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // The same 64 points are taken off the height as are left at the top, so the bottom edge meets
    // the screen's: a 667-point screen gives a 603-point scroll view.
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(scrollView_);
    // Assigned before tieTop, because tieTitleAndIntro and tieCharge register their fields with
    // it; a later assignment would replace the object holding those entries.
    scrollOnEdit_ = QXScrollOnEdit(scrollView_, 0.2);
    tieTop(W);
    tiePickers(W);
    addTapGestureRecognizer();
    // Comes after both tie steps, since the row's values are written straight into the fields, the
    // cover view and the charge marks, and a paid row already triggers a layout through setCharge.
    if (isEn_)
        fillFromRow();
    // Needed even after fillFromRow: a new form or a free row has had no layout yet, and its
    // picker rows were all created at y 0.
    ssss();
}

// The form must already be owned by a shared_ptr when this is called, so it can't be used from a
// constructor.
std::shared_ptr<QXPublishForm> QXPublishForm::sharedForm() { return std::dynamic_pointer_cast<QXPublishForm>(shared_from_this()); }

void QXPublishForm::tieCover(double W, const char* title)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // The closure holds the form weakly because the form owns the scroll view that owns this row;
    // a strong pointer would keep the form alive in a cycle.
    auto cover = QXFormParts::coverRow(W, title, [weakSelf] {
        if (auto self = std::static_pointer_cast<QXPublishForm>(weakSelf.lock()))
            self->chooseCover();
    });
    headImgV_ = cover.thumbnail;
    placeholder_ = headImgV_->image();
    scrollView_->addSubview(cover.row);
    scrollView_->addSubview(QXFormParts::band(Rect(0, 60, W, 20), "基本信息", QXData::readStr("878787"), 12));
}

void QXPublishForm::tieTitleAndIntro(double W, double titleY, const char* title, double titleScroll, double introY,
                                     const char* intro, double introScroll)
{
    auto self = sharedForm();
    // The second rectangle is relative to the box and leaves 10 points on each side: at W = 375
    // the box is 355 wide and the text 335.
    nameField_ = QXFormParts::boxedField(*scrollView_, Rect(10, titleY, W - 20, 40), Rect(10, 0, W - 40, 40), 16, "444444", title);
    nameField_->setDelegate(self);
    scrollOnEdit_.add(*nameField_, titleScroll);

    contentTextView_ = QXFormParts::introBox(*scrollView_, introY, W, intro);
    contentTextView_->setDelegate(self);
    scrollOnEdit_.add(*contentTextView_, introScroll);
}

void QXPublishForm::tieCharge(double W, const ChargeLook& look)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto line = std::make_shared<platform::View>(Rect(10, look.lineY, W - 20, 40));
    auto name = QXMakeView::label(Rect(0, 10, 80, 20), 16, QXData::readStr("444444"));
    name->setText(look.name);
    line->addSubview(name);
    // The option's position is also the value of isCharge_: 0 is free, 1 is paid. Starting at
    // option 0 matches the member's initial value, so the order of the two entries matters.
    chargeMarks_ = QXOptionMarks::create(Rect(0, 0, W - 20, 40), {{"免费", 120}, {"收费", 220}}, 0, kChargeMarkTag, kChargeButtonTag);
    chargeMarks_->onChoose = [weakSelf](size_t option) {
        if (auto self = std::static_pointer_cast<QXPublishForm>(weakSelf.lock()))
            self->setCharge(static_cast<int>(option));
    };
    line->addSubview(chargeMarks_);
    scrollView_->addSubview(line);
    auto hint = QXMakeView::label(Rect(10, look.lineY + 40, 150, 20), 12, QXData::readStr("888888"));
    hint->setText(look.hint);
    scrollView_->addSubview(hint);

    priceV_ = std::make_shared<platform::View>(Rect(0, look.panelY, W, look.panelHeight));
    // Hidden to agree with the initial free state; setCharge shows it.
    priceV_->setHidden(true);
    scrollView_->addSubview(priceV_);
    auto priceName = QXMakeView::label(Rect(10, 10, 100, 40), 16, QXData::readStr("444444"));
    priceName->setText("价格设置");
    priceV_->addSubview(priceName);
    // At W = 375 the box runs from 110 to 335, which leaves 10 points before the unit label at
    // 345.
    priceField_ = QXFormParts::boxedField(*priceV_, Rect(110, 10, W - 150, 40), Rect(10, 0, W - 170, 40), 16, "444444", "0.00");
    priceField_->setTag(kPriceTag);
    priceField_->setDelegate(sharedForm());
    scrollOnEdit_.add(*priceField_, look.priceScroll);
    auto unit = QXMakeView::label(Rect(W - 30, 10, 20, 40), 16, QXData::readStr("444444"));
    unit->setText("元");
    priceV_->addSubview(unit);
}

void QXPublishForm::tiePickers(double W)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // This helper runs only while the rows are being built, so it may use this directly. The tap
    // closure inside it outlives the call and therefore goes through the weak pointer. The y of 0
    // is provisional until the first layout.
    auto row = [this, weakSelf, W](const char* name, int tag) {
        auto picker = QXFormParts::pickerRow(Rect(10, 0, W - 20, 40), name, tag, false, [weakSelf, tag] {
            if (auto self = std::static_pointer_cast<QXPublishForm>(weakSelf.lock()))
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
    // Takes a pointer to member, so one closure body serves the three lists, and the list is
    // looked up on the form at the moment of the tap.
    auto remove = [weakSelf](Json QXPublishForm::*list) {
        return [weakSelf, list](size_t index) {
            // An index past the end is ignored: with two items left, index 2 changes nothing.
            // After a removal ssss() hands the list back, which renumbers the remaining buttons.
            auto self = std::static_pointer_cast<QXPublishForm>(weakSelf.lock());
            if (!self || index >= ((*self).*list).size())
                return;
            ((*self).*list).erase(index);
            self->ssss();
        };
    };

    // The names, the tags 203 to 208 and the order of the add calls run in parallel; a new or
    // moved row has to change in all three.
    const auto& names = look_.pickerNames;
    // The height functions are evaluated for the layout, not here, so a panel follows the current
    // state. They may capture this because pickers_ is a member of the form. A height of 0 means
    // the row has nothing to show under it.
    pickers_.add(row(names[0], kAddressTag), panel(QXFormParts::textPanel(W, 40, addressText_)),
                 [this] { return address_ ? 40.0 : 0.0; });
    pickers_.add(row(names[1], kTimeTag), panel(QXFormParts::textPanel(W, 70, timeText_)),
                 [this] { return hasTime() ? 70.0 : 0.0; });
    pickers_.add(row(names[2], kNumberTag), panel(QXFormParts::textPanel(W, 40, numberText_)),
                 [this] { return number_ > 0 ? 40.0 : 0.0; });

    labelV_ = std::make_shared<QXChips>(Rect(0, 0, W, 0));
    labelV_->onRemove = remove(&QXPublishForm::labelArr_);
    pickers_.add(row(names[3], kLabelTag), panel(labelV_), [this] { return labelV_->height(); });
    // The tag bases keep the two line views apart: the third target uses 20002, 30002 and 33002,
    // the third audience 40002, 50002 and 55002.
    targetV_ = std::make_shared<QXRemovableLines>(Rect(0, 0, W, 0), QXRemovableLines::Tags{20000, 30000, 33000});
    targetV_->onRemove = remove(&QXPublishForm::targetArr_);
    pickers_.add(row(names[4], kTargetTag), panel(targetV_), [this] { return targetV_->height(); });
    adaptV_ = std::make_shared<QXRemovableLines>(Rect(0, 0, W, 0), QXRemovableLines::Tags{40000, 50000, 55000});
    adaptV_->onRemove = remove(&QXPublishForm::adaptArr_);
    pickers_.add(row(names[5], kAdaptTag), panel(adaptV_), [this] { return adaptV_->height(); });
}

std::string QXPublishForm::rowText(const char* key) const { return platform::stringValue(platform::valueForKey(dataDic_, key)); }

// The row holds the cover's address, the name, the place and the price; the introduction, the
// limit and the lists are asked for again.
void QXPublishForm::fillFromRow()
{
    // Passing the placeholder keeps it in the view until the picture arrives, which is what
    // baocun's comparison relies on.
    if (const std::string url = rowText("imgUrl"); !url.empty())
        platform::ImageCache::setImageWithURL(*headImgV_, url, placeholder_);
    nameField_->setText(rowText("name"));
    // An empty place leaves address_ unset, so its panel stays at height 0.
    if (const std::string place = rowText("address"); !place.empty())
        address_ = place;
    // The marks and the state are set separately, and both are needed for the line and the price
    // panel to agree. A free row needs nothing, as the form starts free.
    if (platform::boolValue(platform::valueForKey(dataDic_, "isCharge"))) {
        chargeMarks_->setChosen(1);
        setCharge(1);
        priceField_->setText(rowText("price"));
    }
}

void QXPublishForm::ssss()
{
    // The state can be changed before the view is loaded; without the scroll view there are no
    // labels to write to, and viewDidLoad does the layout later.
    if (!scrollView_)
        return;
    addressText_->setText(address_.value_or(""));
    timeText_->setText(timeSummary());
    numberText_->setText(platform::format("最大人数限制：%d", number_));
    // The lists go in before the layout, because the panels' heights come from their item counts:
    // three targets make targetV_ 120 points high.
    labelV_->setItems(labelArr_);
    targetV_->setItems(targetArr_);
    adaptV_->setItems(adaptArr_);
    const double W = scrollView_->frame().width();
    // A paid form starts its rows lower to leave room for the price panel. The returned height
    // becomes the scrollable height, so it must be taken after every layout.
    const double height = pickers_.layout(isCharge_ ? look_.rowsTopPaid : look_.rowsTop, W);
    scrollView_->setContentSize(platform::Size{W, height});
}

// Switching back to free only hides the price; the typed text stays in priceField_ and reappears
// if paid is chosen again.
void QXPublishForm::setCharge(int isCharge)
{
    isCharge_ = isCharge;
    priceV_->setHidden(isCharge_ == 0);
    ssss();
}

void QXPublishForm::onClick(platform::Button& sender)
{
    dotap();
    if (sender.tag() == kSubmitTag)
        baocun();
    else
        QXLogViewController::onClick(sender);
}

void QXPublishForm::textFieldDidBeginEditing(platform::TextField& textField) { scrollOnEdit_.didBeginEditing(textField); }

void QXPublishForm::textViewDidBeginEditing(platform::TextView& textView) { scrollOnEdit_.didBeginEditing(textView); }

void QXPublishForm::openPicker(int tag)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Generic because the picker classes share no type used here. It borrows navigation by
    // reference, which is fine as it is called only within this method. The delegate is set before
    // the push so that the picker can answer from the start.
    auto open = [&navigation, self = sharedForm()](auto picker) {
        picker->setDelegate(self);
        navigation->pushViewController(picker, true);
    };
    switch (tag) {
    case kAddressTag: open(std::make_shared<QXChooseAddressViewController>()); break;
    case kTimeTag: {
        auto editor = std::make_shared<QXChooseTimeViewController>();
        editor->setIsHd(singleDay());
        open(editor);
        break;
    }
    case kNumberTag: open(std::make_shared<QXEditNumberViewController>()); break;
    // The numbers 1, 2 and 3 come back as the index in getDicToIndex, so the two places must keep
    // the same order.
    case kLabelTag: QXFormParts::openChosenList(*this, 1, labelArr_); break;
    case kTargetTag: QXFormParts::openChosenList(*this, 2, targetArr_); break;
    case kAdaptTag: QXFormParts::openChosenList(*this, 3, adaptArr_); break;
    default: break;
    }
}

void QXPublishForm::getAddressStr(const std::string& address)
{
    address_ = address;
    ssss();
}

void QXPublishForm::getNumber(int number)
{
    // A number of 0 or less closes the panel again, since its height function asks for more than
    // 0.
    number_ = number;
    ssss();
}

void QXPublishForm::getDicToIndex(const Json& dic, int index)
{
    // The index is 1-based: 2 picks lists[1], the targets. Any other index adds nothing, though
    // the layout still runs.
    Json* lists[] = {&labelArr_, &targetArr_, &adaptArr_};
    if (index >= 1 && index <= 3)
        lists[index - 1]->push_back(dic);
    ssss();
}

void QXPublishForm::chooseCover()
{
    dotap();
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"},
                                          std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kCoverChooserTag);
}

void QXPublishForm::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // The chooser is a shared object, so its tag tells whether the answer belongs to the cover
    // menu. Tags 1 and 2 follow the order of the titles in chooseCover.
    if (choose.tag() != kCoverChooserTag)
        return;
    if (tag == 1)
        QXPickerOpening::photoLibrary(*this, true);
    else if (tag == 2)
        QXPickerOpening::camera(*this, true);
}

void QXPublishForm::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                     const platform::ImagePickerMediaInfo& info)
{
    // With no image returned, the earlier choice stays. A picked image fills headImage_, so it
    // takes precedence over the edited row's cover in baocun.
    if (auto image = QXFormParts::takeCover(picker, info, *headImgV_))
        headImage_ = image;
}

void QXPublishForm::baocun()
{
    // submission_ is kept after a post ends, so the pointer alone doesn't tell; isRunning() blocks
    // a second tap but allows another try afterwards.
    if (submission_ && submission_->isRunning())
        return;
    // The edited row's cover counts once its picture has arrived.
    if (!headImage_ && isEn_ && headImgV_->image() != placeholder_)
        headImage_ = headImgV_->image();
    // Runs after the cover has been settled, so the check sees an adopted one. The derived form
    // has to report a missing cover here, because headImage_ is dereferenced below without another
    // test.
    if (const std::string failure = firstFailure(); !failure.empty()) {
        toast(failure);
        return;
    }

    // Shown only once the checks have passed, so a rejected form leaves no progress display
    // behind.
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    submission_ = QXFormPost::create(look_.postPath);
    QXFormPost& form = *submission_;
    form.add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
    fillPost(form);
    form.addList("label", labelArr_).addList("target", targetArr_).addList("adapt", adaptArr_);
    if (isEn_)
        form.add(look_.idKey, rowText("id"));
    form.addImage("img", *headImage_);
    form.sendFrom(*this, "提交失败！");
}

void QXPublishForm::toast(const std::string& text) { platform::Toast::show(text, view().get()); }

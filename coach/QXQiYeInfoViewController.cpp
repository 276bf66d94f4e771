/*
 * Runs the venue's profile form: it loads the record, builds one row per table entry, arranges the
 * rows around the pictures shown and posts what was changed. dataDic_ is the record the form was
 * built from, and both the save and the reload find edits by comparing the fields and the two
 * place ids with it. The path is downData, addScrollV, addRow for each row, then addressScrollV,
 * which alone places the rows. Pictures are uploaded as soon as they are picked, while the
 * introduction and gallery screens report back and cause a reload that keeps unsaved edits.
 */
#include "coach/QXQiYeInfoViewController.h"

#include "coach/QXEnterpriseBriefViewController.h"
#include "coach/QXEnterpriseImgViewController.h"
#include "common/QXAgreementBar.h"
#include "common/QXChoose.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXCityViewController.h"
#include "common/QXData.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXPickerField.h"
#include "common/QXPickerOpening.h"
#include "common/QXProfileForm.h"
#include "common/QXSelectDate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace {

using platform::Json;
using platform::Rect;

// How far a shown licence or ID image pushes the rows below it.
constexpr double kImageShift = 110;

struct VenueRow {
    const char* label;
    const char* key; // the record's, and the form's; none for the rows that open something
    double editOffset; // where the form scrolls while the row is typed in; 0 when it is not typed in
};

// Indexed by Row, so the order has to follow that enum: the same number finds the label, the
// field's tag and the box. A row without a key is left out of the comparisons in downData and
// baocun.
constexpr std::array<VenueRow, QXQiYeInfoViewController::kRowCount> kVenueRows{{
    {"国家", "countriesName", 0},
    {"城市", "cityName", 0},
    {"场馆名称", "name", 100},
    {"成立时间", "birthday", 0},
    {"营业执照注册号", "registration_number", 200},
    {"上传营业执照副本扫描件", nullptr, 0},
    {"组织机构代码", "Organizationcode", 400},
    {"注册期限", "Registrationdeadline", 450},
    {"企业地址", "address", 500},
    {"邮编", "Zipcode", 550},
    {"企业邮箱号", "email", 600},
    {"经营范围", "business", 650},
    {"注册资本", "registeredcapital", 700},
    {"运营者姓名", "operatorsName", 780},
    {"上传运营者证件照", nullptr, 0},
    {"输入运营者手机号码", "operatorsPhone", 0},
    {"场馆简介", nullptr, 0},
    {"场馆图片", nullptr, 0},
}};

// Filling a field and comparing it both go through this conversion, so an untouched row always
// compares equal, whatever type the record's value has.
std::string venueText(const Json& record, const char* key) { return platform::stringValue(platform::valueForKey(record, key)); }

// These rows get a picker field whose tap runs openRow instead of a field to type in. A row added
// here needs a case there too.
bool opensSomething(QXQiYeInfoViewController::Row row)
{
    using V = QXQiYeInfoViewController;
    return row == V::kCountry || row == V::kCity || row == V::kBirthday || row == V::kLicence || row == V::kOperatorId ||
           row == V::kBrief || row == V::kGallery;
}

} // namespace

void QXQiYeInfoViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(isLog_ ? "资料填写" : "场馆资料");
    addNavRightButton(isLog_ ? "下次再说" : "保存", kHeaderButtonTag, isLog_ ? 80 : 60);
    checkBox_ = QXAgreementBar::add(*this, kCheckBoxTag, kCheckToggleTag, kAgreementTag);
    // The form exists only after the profile has arrived; until then field gives null and baocun
    // returns without sending.
    downData();
    addTapGestureRecognizer();
}

void QXQiYeInfoViewController::downData()
{
    QXProfileForm::loadProfile(*this, isLog_, [](QXScreen& screen, const Json& record) {
        auto& self = static_cast<QXQiYeInfoViewController&>(screen);
        // Rows typed in or picked and not yet saved outlive the reload.
        std::map<int, std::string> edited;
        // Read before addScrollV runs, as that sets both ids from the new record.
        const int oldCountry = self.countryId_;
        const int oldCity = self.cityId_;
        // An id that differs from the record the form was built from was picked by the user. If
        // the record has country 1 and 5 was picked, 5 is put back after the rebuild.
        const bool countryPicked = self.scrollView_ &&
                                   oldCountry != platform::intValue(platform::valueForKey(self.dataDic_, "countries"));
        const bool cityPicked = self.scrollView_ && oldCity != platform::intValue(platform::valueForKey(self.dataDic_, "city"));
        if (self.scrollView_) {
            for (int row = 0; row < kRowCount; ++row) {
                const VenueRow& venueRow = kVenueRows[size_t(row)];
                auto* shown = self.field(Row(row));
                if (venueRow.key && shown && shown->text() != venueText(self.dataDic_, venueRow.key))
                    edited[row] = shown->text();
            }
        }
        // Replaced only after the comparisons above. Against the new record, a value changed on
        // the server would pass for an edit of the user and hide the new one.
        self.dataDic_ = record;
        self.addScrollV();
        // The rebuild made new fields filled from the record, so the kept texts go in last.
        for (const auto& [row, text] : edited)
            self.field(Row(row))->setText(text);
        if (countryPicked)
            self.countryId_ = oldCountry;
        // While a new country still waits for its city, the old id is kept and cityWanted_ stays
        // set, so baocun goes on asking for the city after a reload.
        if (cityPicked || self.cityWanted_)
            self.cityId_ = oldCity;
    });
}

// Null before the form is built. The fields are replaced by each rebuild, so look one up when it
// is needed and don't keep the pointer.
platform::TextField* QXQiYeInfoViewController::field(Row row) const
{
    if (!scrollView_)
        return nullptr;
    return dynamic_cast<platform::TextField*>(scrollView_->viewWithTag(kFirstFieldTag + row).get());
}

// A borrowed pointer: the next rebuild puts another box in its place.
platform::View* QXQiYeInfoViewController::box(Row row) const { return boxes_[size_t(row)].get(); }

void QXQiYeInfoViewController::addScrollV()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // Every reload builds the form anew; the old one has to go or the two would lie on top of each
    // other.
    if (scrollView_)
        scrollView_->removeFromSuperview();
    countryId_ = platform::intValue(platform::valueForKey(dataDic_, "countries"));
    cityId_ = platform::intValue(platform::valueForKey(dataDic_, "city"));
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 104));
    scrollView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(scrollView_);
    // Made anew for the new scroll view, and before the rows, because addRow registers the typed
    // fields with it.
    scrollOnEdit_ = QXScrollOnEdit(scrollView_, 0.25);

    // Weak, because this screen holds the views that hold these actions; a strong pointer would
    // keep them all alive in a circle.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    scrollView_->addSubview(QXProfileForm::headerRow(W, venueText(dataDic_, "headUrl"), headImgV_, [weakSelf] {
        if (auto self = std::static_pointer_cast<QXQiYeInfoViewController>(weakSelf.lock()))
            self->xuanZe(kLogoSlot);
    }, "场馆商标"));
    // A logo uploaded from this screen is shown over the one of the record's address.
    if (headImg_)
        headImgV_->setImage(headImg_);
    for (int row = 0; row < kRowCount; ++row)
        addRow(Row(row), kVenueRows[size_t(row)].label, kVenueRows[size_t(row)].key);

    // Its place is fixed: the licence row is the sixth, its box runs from 110 + 50 * 5 = 360 to
    // 400, and the image follows 10 points below at 410. The other views get their final frames in
    // addressScrollV.
    licenceV_ = QXMakeView::image(Rect(10, 410, 100, 100), "qx_bj");
    scrollView_->addSubview(licenceV_);
    idV_ = QXMakeView::image(Rect(10, 0, 100, 100), "qx_bj");
    scrollView_->addSubview(idV_);
    band_ = QXFormParts::band(Rect(0, 760, W, 20), "运营者信息", platform::Color::rgb255(135, 135, 135), 12);
    scrollView_->addSubview(band_);
    saveButton_ = QXProfileForm::saveButton(Rect(10, 0, W - 20, 40), [weakSelf] {
        if (auto self = std::static_pointer_cast<QXQiYeInfoViewController>(weakSelf.lock()))
            self->baocun();
    });
    scrollView_->addSubview(saveButton_);
    addressScrollV();
    // The operator's phone is shown in grey but can't be changed here. This has to be repeated for
    // each rebuild, since the field is new.
    field(kOperatorPhone)->setUserInteractionEnabled(false);
    field(kOperatorPhone)->setTextColor(QXData::readStr("777777"));
}

// Makes the box and field of one row and files them under the row's number. The box stays at y 0
// until addressScrollV places it, so that call has to follow once all rows are made.
void QXQiYeInfoViewController::addRow(Row row, const std::string& placeholder, const char* key)
{
    const double W = platform::Screen::main().bounds().width();
    auto rowBox = QXMakeView::box(Rect(10, 0, W - 20, 40));
    std::shared_ptr<platform::TextField> made;
    if (opensSomething(row)) {
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        made = QXPickerField::create(Rect(20, 0, W - 60, 40), [weakSelf, row] {
            if (auto self = std::static_pointer_cast<QXQiYeInfoViewController>(weakSelf.lock()))
                self->openRow(row);
        });
    } else {
        made = std::make_shared<platform::TextField>(Rect(20, 0, W - 60, 40));
        made->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
        // An offset of 0 means the form does not scroll for this field.
        if (kVenueRows[size_t(row)].editOffset > 0)
            scrollOnEdit_.add(*made, kVenueRows[size_t(row)].editOffset);
    }
    made->setTag(kFirstFieldTag + row);
    made->setFont(platform::Font::systemFont(16));
    made->setTextColor(QXData::readStr("444444"));
    made->setTextAlignment(platform::TextAlignment::Center);
    // These two have no value to show in the row, so the label itself is the text and the arrow
    // points to the screen that holds the content.
    if (row == kBrief || row == kGallery) {
        made->setText(placeholder);
        made->setTextAlignment(platform::TextAlignment::Left);
        rowBox->addSubview(QXMakeView::image(Rect(W - 40, 12.5, 15, 15), "next_profile_off"));
    } else {
        made->setPlaceholder(placeholder);
        if (key)
            made->setText(venueText(dataDic_, key));
    }
    // At the bottom of the box, so the arrow added above for these two rows stays on top of the
    // field.
    rowBox->insertSubviewAtIndex(made, 0);
    if (row == kCountry || row == kCity || row == kBirthday || row == kOperatorId)
        rowBox->addSubview(QXMakeView::image(Rect(W - 40, 15.67, 10, 8.67), "countries_down"));
    else if (row == kEmail)
        rowBox->addSubview(QXMakeView::image(Rect(W - 30 - 18.67, 10.33, 18.67, 19.33), "email_icon"));
    scrollView_->addSubview(rowBox);
    boxes_[size_t(row)] = rowBox;
}

// Places everything below the header. Each frame is computed from scratch and not moved by a
// difference, so it can run again after every upload without the shifts adding up.
void QXQiYeInfoViewController::addressScrollV()
{
    const double W = platform::Screen::main().bounds().width();
    // A picture held here is shown over the record's address.
    const std::string licenceUrl = venueText(dataDic_, "licenseUrl");
    const bool licence = saomiaoImg_ || !licenceUrl.empty();
    licenceV_->setHidden(!licence);
    // The address is compared first, so a repeated layout does not load the same picture again.
    if (saomiaoImg_)
        licenceV_->setImage(saomiaoImg_);
    else if (licence && platform::ImageCache::urlForView(*licenceV_) != licenceUrl)
        platform::ImageCache::setImageWithURL(*licenceV_, licenceUrl, platform::Image::named("qx_bj"));
    for (int row = 0; row < kFirstOperatorRow; ++row) {
        // The licence image takes 410 to 510, so the row after it moves from 410 to 520 while the
        // image is shown; rows up to the licence stay.
        const double shift = licence && row > kLicence ? kImageShift : 0;
        boxes_[size_t(row)]->setFrame(Rect(10, 110 + 50.0 * row + shift, W - 20, 40));
    }
    // The last row above the band ends at 750, or at 860 with the licence image, which leaves 10
    // points before it.
    const double bandTop = licence ? 760 + kImageShift : 760;
    band_->setFrame(Rect(0, bandTop, W, 20));

    const std::string idUrl = venueText(dataDic_, "operatorsZjUrl");
    const bool id = zhengjianImg_ || !idUrl.empty();
    idV_->setHidden(!id);
    idV_->setFrame(Rect(10, bandTop + 130, 100, 100));
    if (zhengjianImg_)
        idV_->setImage(zhengjianImg_);
    else if (id && platform::ImageCache::urlForView(*idV_) != idUrl)
        platform::ImageCache::setImageWithURL(*idV_, idUrl, platform::Image::named("qx_bj"));
    for (int row = kFirstOperatorRow; row < kRowCount; ++row) {
        const int j = row - kFirstOperatorRow;
        // The same for the ID image, which takes bandTop + 130 to bandTop + 230: the next row, j =
        // 2, moves from bandTop + 130 to bandTop + 240.
        const double shift = id && row > kOperatorId ? kImageShift : 0;
        boxes_[size_t(row)]->setFrame(Rect(10, bandTop + 30 + 50.0 * j + shift, W - 20, 40));
    }
    // 470 is 360 plus the image's shift of 110. With neither image the button is at 760 + 360 =
    // 1120 and the content ends at 1180, 20 points below it.
    const double saveTop = bandTop + (id ? 470 : 360);
    saveButton_->setFrame(Rect(10, saveTop, W - 20, 40));
    scrollView_->setContentSize({W, saveTop + 60});
}

// Opens what a picker row stands for. The answers come back through the delegate methods below;
// the screens that are pushed need a navigation controller, and without one the tap has no effect.
void QXQiYeInfoViewController::openRow(Row row)
{
    dotap();
    auto navigation = navigationController();
    switch (row) {
    case kCountry:
        if (navigation) {
            auto countries = std::make_shared<QXChooseCountryViewController>();
            countries->setChooseNum(0);
            countries->setDelegate(std::dynamic_pointer_cast<QXChooseCountryViewControllerDelegate>(shared_from_this()));
            navigation->pushViewController(countries, true);
        }
        break;
    case kCity:
        if (navigation) {
            auto cities = std::make_shared<QXCityViewController>();
            cities->setDelegate(std::dynamic_pointer_cast<QXCityViewControllerDelegate>(shared_from_this()));
            // The country as picked, not as saved, so the cities fit a choice that has not been
            // sent yet.
            cities->setIdStr(std::to_string(countryId_));
            navigation->pushViewController(cities, true);
        }
        break;
    case kBirthday:
        QXSelectDate::share()->addVto(std::dynamic_pointer_cast<QXSelectDateDelegate>(shared_from_this()));
        break;
    case kLicence: xuanZe(kLicenceSlot); break;
    case kOperatorId: xuanZe(kIdSlot); break;
    case kBrief:
        if (navigation) {
            auto brief = std::make_shared<QXEnterpriseBriefViewController>();
            brief->setDelegate(std::dynamic_pointer_cast<QXEnterpriseBriefViewControllerDelegate>(shared_from_this()));
            // Taken from the loaded record, which setSign brings up to date by a reload.
            brief->setSign(venueText(dataDic_, "sign"));
            navigation->pushViewController(brief, true);
        }
        break;
    case kGallery:
        if (navigation) {
            auto gallery = std::make_shared<QXEnterpriseImgViewController>();
            gallery->setDelegate(std::dynamic_pointer_cast<QXEnterpriseImgViewControllerDelegate>(shared_from_this()));
            gallery->setImgsArr(platform::valueForKey(dataDic_, "imgs"));
            navigation->pushViewController(gallery, true);
        }
        break;
    default: break;
    }
}

void QXQiYeInfoViewController::getCountry(const Json& country)
{
    if (auto shown = field(kCountry))
        shown->setText(venueText(country, "name"));
    countryId_ = platform::intValue(platform::valueForKey(country, "id"));
    // The old city belongs to the old country.
    if (auto city = field(kCity))
        city->setText("");
    // Holds back baocun until getCityName brings a city. Until then cityId_ still has the old
    // city's id, which must not be sent with the new country.
    cityWanted_ = true;
}

void QXQiYeInfoViewController::getCityName(const Json& city)
{
    // A picked city has its text under "cityNum", while the record has it under "cityName".
    if (auto shown = field(kCity))
        shown->setText(venueText(city, "cityNum"));
    cityId_ = platform::intValue(platform::valueForKey(city, "cityId"));
    cityWanted_ = false;
}

void QXQiYeInfoViewController::selectDate(const std::string& date)
{
    if (auto shown = field(kBirthday))
        shown->setText(date);
}

void QXQiYeInfoViewController::xuanZe(Slot slot)
{
    dotap();
    // The picker's result doesn't tell which row asked for it, so the slot is remembered from here
    // until the picture arrives.
    imgNum_ = slot;
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                          kImageSheet);
}

void QXQiYeInfoViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // The sheet object is shared, so an answer that belongs to another sheet is ignored. The tags
    // below count from 1 in the order of the titles: 1 is the library, 2 the camera.
    if (choose.tag() != kImageSheet)
        return;
    if (tag == 1)
        QXPickerOpening::photoLibrary(*this, true);
    else if (tag == 2)
        QXPickerOpening::camera(*this, true);
}

void QXQiYeInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                  const platform::ImagePickerMediaInfo& info)
{
    if (imgNum_ != kNoSlot) {
        // The picture as edited in the picker is preferred to the original. If there is neither,
        // nothing is uploaded, but the picker still closes.
        if (auto image = QXData::fixOrientation(info.editedImage ? info.editedImage : info.originalImage))
            uploadPicture(static_cast<Slot>(imgNum_), image);
    }
    picker.dismissViewControllerAnimated(true);
}

void QXQiYeInfoViewController::uploadPicture(Slot slot, const std::shared_ptr<platform::Image>& image)
{
    // Indexed by Slot, so the order has to follow that enum.
    static constexpr std::array<const char*, 4> kKeys{"", "headUrl", "licenseUrl", "operatorsZjUrl"};
    // A picture is held, and shown, only once the server has it.
    uploads_[slot] = QXProfileForm::uploadPicture(*this, kKeys[size_t(slot)], *image, [slot, image](QXScreen& screen) {
        auto& self = static_cast<QXQiYeInfoViewController&>(screen);
        // A new logo doesn't change the height of the header, so no new layout is needed.
        if (slot == kLogoSlot) {
            self.headImg_ = image;
            if (self.headImgV_)
                self.headImgV_->setImage(image);
            QXData::getUserInfo();
            return;
        }
        (slot == kLicenceSlot ? self.saomiaoImg_ : self.zhengjianImg_) = image;
        // A picture that was not shown before pushes the rows below it down. If the form isn't
        // built yet, the held picture is taken up when addScrollV lays it out.
        if (self.scrollView_)
            self.addressScrollV();
    });
}

// The text handed over is not used: the reload fetches it with the record, and edits in the other
// rows outlive it.
void QXQiYeInfoViewController::setSign(const std::string&) { downData(); }

void QXQiYeInfoViewController::shuaxinImg() { downData(); }

void QXQiYeInfoViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    scrollOnEdit_.didBeginEditing(textField);
}

void QXQiYeInfoViewController::onClick(platform::Button& sender)
{
    dotap();
    switch (sender.tag()) {
    case 1: QXProfileForm::leave(*this, isLog_); break;
    case kCheckToggleTag: checkBox_->setSelected(!checkBox_->isSelected()); break;
    case kAgreementTag: QXAgreementBar::openAgreement(*this); break;
    // In onboarding this button leaves without saving; there the button at the end of the form is
    // the one that saves.
    case kHeaderButtonTag:
        if (!isLog_)
            baocun();
        else if (navigationController())
            navigationController()->popToRootViewControllerAnimated(true);
        break;
    default: break;
    }
}

// Checks in order that the form exists, the agreement is given, a city is chosen and no earlier
// save is still running; the first that fails ends it. Then it posts the token and the differences
// from the loaded record.
void QXQiYeInfoViewController::baocun()
{
    dotap();
    if (!scrollView_)
        return;
    if (!isAgreed()) {
        platform::Toast::show("先同意协议再提交！", view().get());
        return;
    }
    if (cityWanted_) {
        platform::Toast::show("请选择城市信息！", view().get());
        return;
    }
    if (save_ && save_->isRunning())
        return;
    save_ = QXFormPost::create("/wapi/user/updateUserInfo");
    QXFormPost& post = *save_;
    post.add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
    // Places are sent as ids and only when changed, which is why the loop below starts after the
    // country and city rows.
    if (countryId_ != platform::intValue(platform::valueForKey(dataDic_, "countries")))
        post.add("countries", static_cast<long long>(countryId_));
    if (cityId_ != platform::intValue(platform::valueForKey(dataDic_, "city")))
        post.add("city", static_cast<long long>(cityId_));
    // Compared as shown: a record value that is no text reads as the form shows it.
    for (int row = kName; row < kRowCount; ++row) {
        const VenueRow& venueRow = kVenueRows[size_t(row)];
        // Pictures, introduction and gallery have no key and are not part of this post.
        if (!venueRow.key)
            continue;
        // A row that was emptied also differs and is sent as an empty text: clearing a saved
        // "Zipcode" posts that key with "".
        const std::string text = field(Row(row))->text();
        if (text != venueText(dataDic_, venueRow.key))
            post.add(venueRow.key, text);
    }
    // Sent even when nothing differs; the post then carries just the token.
    QXProfileForm::sendUnderOverlay(*this, post, "保存失败！", false, [](QXScreen&) { QXData::getUserInfo(); });
}

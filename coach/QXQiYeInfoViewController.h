#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXEnterpriseBriefViewControllerDelegate.h"
#include "coach/QXEnterpriseImgViewControllerDelegate.h"
#include "common/QXChooseCountryViewControllerDelegate.h"
#include "common/QXChooseDelegate.h"
#include "common/QXCityViewControllerDelegate.h"
#include "common/QXScrollOnEdit.h"
#include "common/QXSelectDateDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Image;
class ImageView;
class ScrollView;
class TextField;
} // namespace platform

class QXChoose;
class QXFormPost;

// "场馆资料": the venue keeps its company data. The record loads into one scrolling form; each
// photo (logo, licence scan, operator's ID) goes up the moment it is picked; "保存" sends the
// rows that differ from the record as loaded, once the agreement is given. The introduction
// and the gallery have screens of their own, after whose save the record loads again, the rows
// edited here and not yet saved kept. isLog is onboarding ("资料填写"): "下次再说" and back go to
// the tab root.
class QXQiYeInfoViewController : public QXLogViewController,
                                 public platform::TextFieldDelegate,
                                 public platform::ImagePickerControllerDelegate,
                                 public QXChooseCountryViewControllerDelegate,
                                 public QXCityViewControllerDelegate,
                                 public QXChooseDelegate,
                                 public QXSelectDateDelegate,
                                 public QXEnterpriseImgViewControllerDelegate,
                                 public QXEnterpriseBriefViewControllerDelegate {
public:
    static constexpr int kCheckBoxTag = 2;
    static constexpr int kCheckToggleTag = 3;
    static constexpr int kHeaderButtonTag = 4;
    static constexpr int kAgreementTag = 5;
    static constexpr int kImageSheet = 1024;
    // The rows by their place on the form; the field of row r has the tag kFirstFieldTag + r.
    enum Row {
        kCountry, kCity, kName, kBirthday, kRegistrationNumber, kLicence, kOrganizationCode, kDeadline, kAddress, kZipcode,
        kEmail, kBusiness, kCapital, kOperatorName, kOperatorId, kOperatorPhone, kBrief, kGallery, kRowCount
    };
    static constexpr int kFirstFieldTag = 200;
    static constexpr int kFirstOperatorRow = kOperatorName;
    enum Slot { kNoSlot = 0, kLogoSlot = 1, kLicenceSlot = 2, kIdSlot = 3 };

    bool isLog() const { return isLog_; }
    void setIsLog(bool isLog) { isLog_ = isLog; }

    const platform::Json& dataDic() const { return dataDic_; }
    int countryId() const { return countryId_; }
    int cityId() const { return cityId_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    platform::TextField* field(Row row) const;
    platform::View* box(Row row) const;
    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImgV_; }
    const std::shared_ptr<platform::ImageView>& licenceView() const { return licenceV_; }
    const std::shared_ptr<platform::ImageView>& idView() const { return idV_; }
    const std::shared_ptr<platform::View>& operatorBand() const { return band_; }
    const std::shared_ptr<platform::Button>& saveButton() const { return saveButton_; }
    bool isAgreed() const { return checkBox_ && !checkBox_->isSelected(); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void textFieldDidBeginEditing(platform::TextField& textField) override;
    bool respondsToGetCountry() const override { return true; }
    void getCountry(const platform::Json& country) override;
    bool respondsToGetCityName() const override { return true; }
    void getCityName(const platform::Json& city) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    bool respondsToSelectDate() const override { return true; }
    void selectDate(const std::string& date) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void setSign(const std::string& sign) override;
    void shuaxinImg() override;

private:
    void downData();
    void addScrollV();
    void addRow(Row row, const std::string& placeholder, const char* key);
    void addressScrollV();
    void openRow(Row row);
    void xuanZe(Slot slot);
    void uploadPicture(Slot slot, const std::shared_ptr<platform::Image>& image);
    void baocun();

    bool isLog_ = false;
    platform::Json dataDic_ = platform::Json::object();
    int countryId_ = 0;
    int cityId_ = 0;
    // A country picked here wants a city of its own before a save.
    bool cityWanted_ = false;
    std::shared_ptr<platform::Image> headImg_;
    std::shared_ptr<platform::Image> saomiaoImg_;
    std::shared_ptr<platform::Image> zhengjianImg_;
    int imgNum_ = kNoSlot;
    std::shared_ptr<platform::Button> checkBox_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::array<std::shared_ptr<platform::View>, kRowCount> boxes_;
    std::shared_ptr<platform::ImageView> headImgV_;
    std::shared_ptr<platform::ImageView> licenceV_;
    std::shared_ptr<platform::ImageView> idV_;
    std::shared_ptr<platform::View> band_;
    std::shared_ptr<platform::Button> saveButton_;
    QXScrollOnEdit scrollOnEdit_;
    std::shared_ptr<QXFormPost> save_;
    std::map<int, std::shared_ptr<QXFormPost>> uploads_;
};

#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseAddressViewControllerDelegate.h"
#include "common/QXChooseDelegate.h"
#include "common/QXDtXzViewControllerDelegate.h"
#include "common/QXFormStack.h"
#include "common/QXScrollOnEdit.h"
#include "course/offline/QXChooseTimeViewControllerDelegate.h"
#include "course/offline/QXEditNumberViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class ImageView;
class Label;
class ScrollView;
class TextField;
class TextView;
} // namespace platform

class QXChips;
class QXFormPost;
class QXOptionMarks;
class QXRemovableLines;

// "创建活动": a venue publishes an activity. Cover, title and introduction, free or paid (a
// price), the place, the day with its start and end time, the people limit and up to 8 labels, 5
// targets and 5 audiences; "提交" checks them in order and posts the form. In edit mode
// ("编辑活动") it starts from what the activity's row holds and the post names the activity
// ("activityId"), so the server changes it in place.
class QXAddOutdoorViewController : public QXLogViewController,
                                   public platform::TextFieldDelegate,
                                   public platform::TextViewDelegate,
                                   public platform::ImagePickerControllerDelegate,
                                   public QXChooseDelegate,
                                   public QXChooseAddressViewControllerDelegate,
                                   public QXChooseTimeViewControllerDelegate,
                                   public QXEditNumberViewControllerDelegate,
                                   public QXDtXzViewControllerDelegate {
public:
    static constexpr int kSubmitTag = 4;
    static constexpr int kCoverChooserTag = 1024;
    // The picker rows' fields, from 活动地点 (203) to 编辑活动适应人群 (208).
    static constexpr int kAddressTag = 203;
    static constexpr int kTimeTag = 204;
    static constexpr int kNumberTag = 205;
    static constexpr int kLabelTag = 206;
    static constexpr int kTargetTag = 207;
    static constexpr int kAdaptTag = 208;
    static constexpr int kPriceTag = 170;
    // The free / paid marks, then their buttons.
    static constexpr int kChargeMarkTag = 140;
    static constexpr int kChargeButtonTag = 142;

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    bool isEn() const { return isEn_; }
    void setIsEn(bool value) { isEn_ = value; }
    const platform::Json& dataDic() const { return dataDic_; }
    void setDataDic(platform::Json row) { dataDic_ = std::move(row); }

    // What the form holds.
    const std::shared_ptr<platform::Image>& headImage() const { return headImage_; }
    int isCharge() const { return isCharge_; }
    const std::optional<std::string>& address() const { return address_; }
    const std::optional<std::string>& activityDay() const { return activityDay_; }
    const std::optional<std::string>& activityTime() const { return activityTime_; }
    int peopleNum() const { return peopleNum_; }
    const platform::Json& labelArr() const { return labelArr_; }
    const platform::Json& targetArr() const { return targetArr_; }
    const platform::Json& adaptArr() const { return adaptArr_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ImageView>& headImgV() const { return headImgV_; }
    const std::shared_ptr<platform::View>& jiaV() const { return jiaV_; }
    const std::shared_ptr<platform::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<platform::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<platform::TextField>& priceField() const { return priceField_; }
    // The post on its way, if any.
    const std::shared_ptr<QXFormPost>& submission() const { return submission_; }

    void viewDidLoad() override;
    // 1 back, 4 submit; both end editing first.
    void onClick(platform::Button& sender) override;

    void textFieldDidBeginEditing(platform::TextField& textField) override;
    void textViewDidBeginEditing(platform::TextView& textView) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void getAddressStr(const std::string& address) override;
    void getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time) override;
    void getNumber(int number) override;
    void getDicToIndex(const platform::Json& dic, int index) override;

    // Lays out the picker rows and their panels after a change.
    void ssss();

private:
    void tieUI();
    void tieBasics(double W);
    void tieCharge(double W);
    void tiePickers(double W);
    void fillFromRow();
    void chooseCover();
    void openPicker(int tag);
    void setCharge(int isCharge);
    void baocun();
    void toast(const std::string& text);

    int type_ = 0;
    bool isEn_ = false;
    platform::Json dataDic_ = platform::Json::object();

    std::shared_ptr<platform::Image> headImage_;
    // A cover from the edited row counts once its picture has arrived.
    std::shared_ptr<platform::Image> placeholder_;
    int isCharge_ = 0;
    std::optional<std::string> address_;
    std::optional<std::string> activityDay_;
    std::optional<std::string> activityTime_;
    int peopleNum_ = 0;
    platform::Json labelArr_ = platform::Json::array();
    platform::Json targetArr_ = platform::Json::array();
    platform::Json adaptArr_ = platform::Json::array();

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ImageView> headImgV_;
    std::shared_ptr<platform::TextField> nameField_;
    std::shared_ptr<platform::TextView> contentTextView_;
    std::shared_ptr<platform::TextField> priceField_;
    std::shared_ptr<platform::View> jiaV_;
    std::shared_ptr<QXOptionMarks> chargeMarks_;
    std::shared_ptr<platform::Label> addressText_;
    std::shared_ptr<platform::Label> timeText_;
    std::shared_ptr<platform::Label> numberText_;
    std::shared_ptr<QXChips> labelV_;
    std::shared_ptr<QXRemovableLines> targetV_;
    std::shared_ptr<QXRemovableLines> adaptV_;
    QXFormStack pickers_;
    QXScrollOnEdit scrollOnEdit_;
    std::shared_ptr<QXFormPost> submission_;
};

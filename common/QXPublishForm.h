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

#include <array>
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

// What the activity and offline course forms share: the cover, title and introduction, free or
// paid with a price, the place, the time, the people limit and the labels, targets and
// audiences under it, and a submit that checks the form in order and posts it. In edit mode it
// starts from the row and the post names the row, so the server changes it in place.
class QXPublishForm : public QXLogViewController,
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
    // The picker rows' fields under the price, from the place (203) to the audiences (208).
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
    const platform::Json& labelArr() const { return labelArr_; }
    const platform::Json& targetArr() const { return targetArr_; }
    const platform::Json& adaptArr() const { return adaptArr_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ImageView>& headImgV() const { return headImgV_; }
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
    void getNumber(int number) override;
    void getDicToIndex(const platform::Json& dic, int index) override;

    // Lays out the picker rows and their panels after a change.
    void ssss();

protected:
    // The words and places that tell one form from the other.
    struct Look {
        const char* title;
        const char* editTitle;
        // Where the picker rows start, below the price panel while it shows.
        double rowsTop;
        double rowsTopPaid;
        // The place, time, number, label, target and audience rows.
        std::array<const char*, 6> pickerNames;
        const char* postPath;
        // The post's key naming the edited row.
        const char* idKey;
    };
    // The free / paid line and the price panel under it that shows while paid.
    struct ChargeLook {
        double lineY;
        const char* name;
        const char* hint;
        double panelY;
        double panelHeight;
        double priceScroll;
    };

    explicit QXPublishForm(const Look& look) : look_(look) {}

    // The rows above the picker rows: the form's own, then tieCover, tieTitleAndIntro and
    // tieCharge.
    virtual void tieTop(double W) = 0;
    void tieCover(double W, const char* title);
    void tieTitleAndIntro(double W, double titleY, const char* title, double titleScroll, double introY, const char* intro,
                          double introScroll);
    void tieCharge(double W, const ChargeLook& look);

    // What the edited row holds; a form adds its own after the shared part.
    virtual void fillFromRow();
    virtual void openPicker(int tag);
    // The time picker picks a single day rather than a range and weekdays.
    virtual bool singleDay() const { return false; }
    virtual bool hasTime() const = 0;
    virtual std::string timeSummary() const = 0;
    // The toast of the first check that fails, empty when the form may go.
    virtual std::string firstFailure() const = 0;
    // The post's fields from the form's own to the people limit.
    virtual void fillPost(QXFormPost& form) const = 0;

    void setCharge(int isCharge);
    void toast(const std::string& text);
    std::string rowText(const char* key) const;
    std::shared_ptr<QXPublishForm> sharedForm();

    int type_ = 0;
    bool isEn_ = false;
    platform::Json dataDic_ = platform::Json::object();

    std::shared_ptr<platform::Image> headImage_;
    // A cover from the edited row counts once its picture has arrived.
    std::shared_ptr<platform::Image> placeholder_;
    int isCharge_ = 0;
    std::optional<std::string> address_;
    int number_ = 0;
    platform::Json labelArr_ = platform::Json::array();
    platform::Json targetArr_ = platform::Json::array();
    platform::Json adaptArr_ = platform::Json::array();

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ImageView> headImgV_;
    std::shared_ptr<platform::TextField> nameField_;
    std::shared_ptr<platform::TextView> contentTextView_;
    std::shared_ptr<platform::TextField> priceField_;
    std::shared_ptr<platform::View> priceV_;
    std::shared_ptr<QXOptionMarks> chargeMarks_;

private:
    void tiePickers(double W);
    void chooseCover();
    void baocun();

    Look look_;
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

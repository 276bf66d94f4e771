#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"
#include "common/QXClassificationCourseViewControllerDelegate.h"
#include "common/QXDtXzViewControllerDelegate.h"
#include "common/QXXzViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/kits/FormDataRequestDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <array>
#include <memory>
#include <string>

namespace platform {
class FormDataRequest;
class ImageView;
class Label;
class ScrollView;
class TextField;
class TextView;
} // namespace platform

// "添加视频课程" (or "编辑视频课程" in edit mode): the form a coach or venue publishes a video course
// with: cover, category, level, serial state, title, introduction, free or charged with a price
// and a free trial, and up to 8 labels, 5 targets and 5 audiences from the server's lists. "提交"
// sends it all as one multipart form; once the server accepts it the screen pops back to the
// list. In edit mode the form starts from the row it was handed and names the course it replaces.
class QXAddVideoViewController : public QXLogViewController,
                                 public platform::TextFieldDelegate,
                                 public platform::TextViewDelegate,
                                 public platform::ImagePickerControllerDelegate,
                                 public platform::FormDataRequestDelegate,
                                 public QXChooseDelegate,
                                 public QXClassificationCourseViewControllerDelegate,
                                 public QXXzViewControllerDelegate,
                                 public QXDtXzViewControllerDelegate {
public:
    static constexpr int kSubmitTag = 4;
    static constexpr int kNameTag = 31;
    static constexpr int kContentTag = 32;
    static constexpr int kPriceTag = 33;
    static constexpr int kPhotoSheet = 1024;
    static constexpr int kLabelLimit = 8;
    static constexpr int kListLimit = 5;
    // The chooser lists, by the index each is opened with.
    enum List { Labels = 1, Targets = 2, Audiences = 3 };
    // The choices of the level, serial and trial rows, by the index their chooser is opened with.
    enum Choice { Level = 1, Serial = 2, Trial = 3 };

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    bool isEn() const { return isEn_; }
    void setIsEn(bool isEn) { isEn_ = isEn; }
    const platform::Json& dataDic() const { return dataDic_; }
    void setDataDic(platform::Json row) { dataDic_ = std::move(row); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void dotap() override;

    // Free (0) or charged (1); trial on (1) or off (0). Each lays the form out again.
    void sex(int charged);
    void sexs_1(int proved);
    // Lays out the lower part: price panel, the add rows and their lists, the content height.
    void ssss();
    void baocun();

    int classificationCourseId() const { return classificationCourseId_; }
    int courseLevel() const { return courseLevel_; }
    int courseSerial() const { return courseSerial_; }
    int isCharge() const { return isCharge_; }
    int isProved() const { return isProved_; }
    int timeProved() const { return timeProved_; }
    const std::shared_ptr<platform::Image>& headImage() const { return headImage_; }
    int imgNum() const { return imgNum_; }
    const platform::Json& list(List list) const { return lists_[list - 1]; }
    // The submission on its way, if any.
    std::weak_ptr<platform::FormDataRequest> pending() const { return pending_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<platform::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<platform::TextField>& priceField() const { return priceField_; }
    const std::shared_ptr<platform::TextField>& trialField() const { return trialField_; }
    const std::shared_ptr<platform::ImageView>& thumbnail() const { return thumbnail_; }
    const std::shared_ptr<platform::View>& pricePanel() const { return pricePanel_; }
    // The add row of a list, and the panel that shows what it holds.
    const std::shared_ptr<platform::View>& addRow(List list) const { return addRows_[list - 1]; }
    const std::shared_ptr<platform::View>& listPanel(List list) const { return panels_[list - 1]; }
    // The text a chooser row shows now.
    std::string chosenText(Choice choice) const;
    // The category row's text.
    std::string categoryText() const;

    bool textFieldShouldBeginEditing(platform::TextField& textField) override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;
    void textViewDidBeginEditing(platform::TextView& textView) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void getClassificationCourse(const platform::Json& row) override;
    void chooseToTag(const platform::Json& dic, int index) override;
    void getDicToIndex(const platform::Json& dic, int index) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void requestFinished(platform::FormDataRequest& request) override;
    void requestFailed(platform::FormDataRequest& request) override;

private:
    void tieNav();
    void tieUI();
    void tieChooserRows(double y);
    void tieCharge(double y);
    void tiePricePanel();
    void tieAddRows();
    void fillFromDataDic();
    void chooseHead();
    void openChooser(Choice choice);
    void openList(List list);
    void removeEntry(List list, size_t index);
    void showRadio(int first, bool firstChosen);
    // Lays out one list panel under y; returns the y after it.
    double layOutPanel(List list, double y);
    // The first refusal of the form, or empty text.
    std::string refusal() const;
    std::shared_ptr<platform::Image> cover() const;
    void focus(double offset);

    int type_ = 0;
    bool isEn_ = false;
    platform::Json dataDic_;

    int classificationCourseId_ = -1;
    int courseLevel_ = 1;
    int courseSerial_ = 1;
    int isCharge_ = 0;
    int isProved_ = 1;
    int timeProved_ = 30;
    std::shared_ptr<platform::Image> headImage_;
    std::string coverUrl_;
    int imgNum_ = 0;
    std::array<platform::Json, 3> lists_{platform::Json::array(), platform::Json::array(), platform::Json::array()};
    std::weak_ptr<platform::FormDataRequest> pending_;

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ImageView> thumbnail_;
    std::shared_ptr<platform::Label> categoryLabel_;
    std::array<std::shared_ptr<platform::Label>, 2> choiceLabels_;
    std::shared_ptr<platform::TextField> nameField_;
    std::shared_ptr<platform::TextView> contentTextView_;
    std::shared_ptr<platform::View> pricePanel_;
    std::shared_ptr<platform::TextField> priceField_;
    std::shared_ptr<platform::View> trialRow_;
    std::shared_ptr<platform::TextField> trialField_;
    std::array<std::shared_ptr<platform::View>, 4> radioDots_;
    std::array<std::shared_ptr<platform::View>, 3> addRows_;
    std::array<std::shared_ptr<platform::View>, 3> panels_;
};

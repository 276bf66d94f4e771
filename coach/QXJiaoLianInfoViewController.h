#pragma once

#include "account/QXLabelViewControllerDelegate.h"
#include "app/QXLogViewController.h"
#include "coach/QXAddContentViewControllerDelegate.h"
#include "common/QXChooseDelegate.h"
#include "common/QXConfigChoices.h"
#include "common/QXScrollOnEdit.h"
#include "common/QXSelectDateDelegate.h"
#include "common/QXXzViewControllerDelegate.h"
#include "media/CaptureViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class ImageView;
class ScrollView;
class TextField;
class TextView;
} // namespace platform

class QXFormPost;
class QXChoose;
class QXOptionMarks;

// "教练个人资料": the coach keeps up the profile. It loads the server's choice lists, then the
// profile, and builds the form from it: twelve rows, the self-introduction, the review
// materials, up to five teaching experiences and five results (each added on an entry screen,
// removed with its "删除"), and the skill labels, which their own editor saves. "保存" sends what
// differs from the profile as loaded, sex always, once the agreement is given. isLog is
// onboarding ("资料填写"), set by the registration: "下次再说" and back return to the tab root.
// The head picture and the certificate photo go to the server the moment they are picked, the
// coach video through the cloud upload; a tap on the video's poster plays it.
class QXJiaoLianInfoViewController : public QXLogViewController,
                                     public platform::TextFieldDelegate,
                                     public platform::TextViewDelegate,
                                     public QXSelectDateDelegate,
                                     public QXXzViewControllerDelegate,
                                     public QXLabelViewControllerDelegate,
                                     public QXAddContentViewControllerDelegate,
                                     public QXChooseDelegate,
                                     public platform::ImagePickerControllerDelegate,
                                     public CaptureViewControllerDelegate {
public:
    static constexpr int kCheckBoxTag = 2; // the agreement bar's box, its toggle and the terms
    static constexpr int kCheckToggleTag = 3;
    static constexpr int kAgreementTag = 5;
    static constexpr int kHeaderButtonTag = 4;
    static constexpr int kFirstFieldTag = 120; // the rows' fields, 120 真实姓名 to 135 证件照片
    static constexpr int kSexMarkTag = 140;
    static constexpr int kSexButtonTag = 142;
    static constexpr int kExperienceDeleteTag = 300; // "删除" of experience k: 300 + k
    static constexpr int kResultDeleteTag = 310;
    // The rows by their place on the form (field tag kFirstFieldTag + row).
    enum Row {
        kName, kNickname, kBirthday, kSex, kSchooling, kSchool, kProfessional, kTeachingAge, kIdentity, kUnit, kPhone,
        kEmail, kVideo, kCertificateType, kCertificateNum, kCertificatePhoto, kRowCount
    };
    static constexpr size_t kMostEntries = 5;
    static constexpr int kImageSheet = 1024;
    static constexpr int kVideoSheet = 101;
    // Which slot the next picker result serves.
    enum Slot { kNoSlot = 0, kHeadSlot = 1, kVideoSlot = 2, kCertificateSlot = 5 };

    bool isLog() const { return isLog_; }
    void setIsLog(bool isLog) { isLog_ = isLog; }

    const platform::Json& dataDic() const { return dataDic_; }
    const platform::Json& jiaoXArr() const { return jiaoXArr_; }
    const platform::Json& chengGArr() const { return chengGArr_; }
    const std::vector<std::string>& labelsArr() const { return labelsArr_; }
    int sex() const { return sex_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    bool isAgreed() const { return checkBox_ && !checkBox_->isSelected(); }
    // The field of a row once the form is built, else null.
    platform::TextField* field(Row row) const;
    const std::shared_ptr<platform::TextView>& signView() const { return signView_; }
    // Where the experience section starts (1215, or 1325 with the coach video's poster) and
    // where the label-and-save section starts.
    double experienceTop() const { return experienceTop_; }
    double labelsTop() const;
    const std::shared_ptr<QXFormPost>& savePost() const { return save_; }
    int xuanZ() const { return xuanZ_; }
    const std::string& videoPath() const { return videoPath_; }
    const std::shared_ptr<platform::Image>& shiP() const { return shiP_; }
    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImgV_; }
    const std::shared_ptr<platform::ImageView>& posterView() const { return posterV_; }
    const std::shared_ptr<platform::ImageView>& certificateView() const { return certificateV_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void textFieldDidBeginEditing(platform::TextField& textField) override;
    void textViewDidBeginEditing(platform::TextView& textView) override;
    bool respondsToSelectDate() const override { return true; }
    void selectDate(const std::string& date) override;
    void chooseToTag(const platform::Json& dic, int index) override;
    void setLabel(const std::vector<std::string>& labels) override;
    void titleTextContentAndIndex(const std::string& title, const std::string& content, int index) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void sendVideoPathAndzTime(const std::string& path, int seconds) override;

private:
    // One list of entries on the form: its bar, add button, card and five slots.
    struct EntryList {
        platform::Json QXJiaoLianInfoViewController::*entries;
        const char* key;           // the profile's and the form's
        std::shared_ptr<platform::View> bar;
        std::shared_ptr<platform::View> addButton;
        std::shared_ptr<platform::View> card;
        std::array<std::shared_ptr<platform::View>, kMostEntries> slots;
    };

    void tieNav();
    void addD();
    void downData();
    void loadProfile();
    void leave();
    void addScrollV();
    void addHeader(double width);
    void addRows(double width);
    void addSummary(double width);
    void addReview(double width);
    void addEntryList(EntryList& list, const std::string& barTitle, const std::string& addTitle, int deleteTag, int index);
    void addLabelsSection(double width);
    std::shared_ptr<platform::TextField> addRow(Row row, double y, const std::string& placeholder, const std::string& text);
    void shuaxinScroll();
    void placeEntries(EntryList& list, double top);
    void addJl();
    void addCg();
    void addEntry(int index);
    void deleteEntry(EntryList& list, size_t slot);
    void chakanBiaoQian();
    void openPicker(Row row);
    void baocun();
    void chooseImage(Slot slot);
    void chooseVideo();
    void uploadPicture(Slot slot, const std::shared_ptr<platform::Image>& image);
    void takeVideo(const std::string& path, int seconds);
    void boF();

    bool isLog_ = false;
    QXConfigChoices chooseDic_;
    platform::Json dataDic_ = platform::Json::object();
    platform::Json jiaoXArr_ = platform::Json::array();
    platform::Json chengGArr_ = platform::Json::array();
    std::vector<std::string> labelsArr_;
    int sex_ = 0;
    int schooling_ = 0;
    int First_ = 0;
    int identity_ = 0;
    int certificateId_ = 0;

    std::shared_ptr<platform::Button> checkBox_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::array<std::shared_ptr<platform::View>, kRowCount> boxes_;
    std::shared_ptr<QXOptionMarks> sexMarks_;
    std::shared_ptr<platform::TextView> signView_;
    std::shared_ptr<platform::ImageView> headImgV_;
    std::shared_ptr<platform::ImageView> posterV_;
    std::shared_ptr<platform::View> certificateBlock_;
    EntryList experiences_{&QXJiaoLianInfoViewController::jiaoXArr_, "experience", {}, {}, {}, {}};
    EntryList results_{&QXJiaoLianInfoViewController::chengGArr_, "results", {}, {}, {}, {}};
    std::shared_ptr<platform::View> labelsSection_;
    QXScrollOnEdit scrollOnEdit_;
    double experienceTop_ = 0;
    std::shared_ptr<QXFormPost> save_;
    int xuanZ_ = kNoSlot;
    std::shared_ptr<platform::Image> headImg_;
    std::shared_ptr<platform::Image> zhengjian_;
    std::shared_ptr<QXFormPost> headUpload_;
    std::shared_ptr<QXFormPost> certificateUpload_;
    std::shared_ptr<platform::ImageView> certificateV_;
    std::string videoPath_;
    std::shared_ptr<platform::Image> shiP_;
};

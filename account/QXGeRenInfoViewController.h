/*
 * Declares a form controller that acts as the delegate of its own fields, of the choosers it opens
 * and of the requests it sends. Each chooser returns its result through one override, which writes
 * it to a field or a member, and the save later gathers both. Fields, boxes and dots have no
 * members of their own but are reached by tag through scrollView_. The two requests are held
 * weakly, so these members do not keep them alive.
 */
#pragma once

#include "account/QXLabelViewControllerDelegate.h"
#include "app/QXLogViewController.h"
#include "common/QXConfigChoices.h"
#include "common/QXChooseDelegate.h"
#include "common/QXSelectDateDelegate.h"
#include "common/QXXzViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/kits/FormDataRequestDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class FormDataRequest;
class ImageView;
class ScrollView;
class TextField;
class TextView;
} // namespace platform

// A person's profile form. It loads the server's choice lists and the detailed profile, uploads
// a picked head photo at once, and saves the other fields that changed (sex always). isLog is
// onboarding mode, set by the registration: "下次再说" and back then return to the tab root.
class QXGeRenInfoViewController : public QXLogViewController,
                                  public platform::TextFieldDelegate,
                                  public platform::TextViewDelegate,
                                  public platform::ImagePickerControllerDelegate,
                                  public platform::FormDataRequestDelegate,
                                  public QXChooseDelegate,
                                  public QXSelectDateDelegate,
                                  public QXXzViewControllerDelegate,
                                  public QXLabelViewControllerDelegate {
public:
    // Tags 3, 4 and 5 are dispatched in onClick together with 1 for back, so a new control wired
    // to onClick needs a number outside these.
    static constexpr int kHeaderButtonTag = 4;
    static constexpr int kCheckBoxTag = 2;
    static constexpr int kCheckToggleTag = 3;
    static constexpr int kAgreementTag = 5;
    // The form's tags are bases with an offset: boxes use 100 to 110, fields 120 to 130, dots 140
    // and 141, buttons 142 and 143. The ranges must not overlap, because all of them are looked up
    // in the same scroll view.
    static constexpr int kFirstBoxTag = 100;
    static constexpr int kFirstFieldTag = 120;
    // The button base must stay 2 above the dot base, since sexTapped subtracts 2 from a button's
    // tag to find its dot.
    static constexpr int kSexDotTag = 140;
    static constexpr int kSexButtonTag = 142;
    static constexpr int kPhotoChooserTag = 12;

    bool isLog() const { return isLog_; }
    // Call this before the view loads. The title and the header button are set up once from it,
    // while leaving the screen reads it again later.
    void setIsLog(bool isLog) { isLog_ = isLog; }

    const platform::Json& dataDic() const { return dataDic_; }
    const platform::Json& chooseDic() const { return chooseDic_.data(); }
    int sex() const { return sex_; }
    const std::vector<std::string>& labelsArr() const { return labelsArr_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::TextView>& signView() const { return signView_; }
    const std::shared_ptr<platform::ImageView>& headImgV() const { return headImgV_; }
    // The head-photo upload and the save on their way, if any.
    std::weak_ptr<platform::FormDataRequest> uploadRequest() const { return upload_; }
    std::weak_ptr<platform::FormDataRequest> saveRequest() const { return save_; }
    // The field of a row, by its tag (120 to 130), once the form is built.
    platform::TextField* field(int tag);

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    bool textFieldShouldBeginEditing(platform::TextField& textField) override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;
    void textViewDidBeginEditing(platform::TextView& textView) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    bool respondsToSelectDate() const override { return true; }
    void selectDate(const std::string& date) override;
    // The index is the one given to the picker: 1 for schooling, 2 for identity.
    void chooseToTag(const platform::Json& dic, int index) override;
    void setLabel(const std::vector<std::string>& labels) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void requestFinished(platform::FormDataRequest& request) override;
    void requestFailed(platform::FormDataRequest& request) override;

private:
    void tieNav();
    void addD();
    void downData();
    void loadProfile();
    // Goes back the way the mode asks for; the back button and a failed profile load both use it.
    void leave();
    // Builds the whole form anew from the loaded data, dropping an earlier one.
    void addScrollV();
    void addHeadBlock(double width);
    void addRow(int index, double y, const std::string& placeholder, const std::string& value);
    void addSexRow(double y);
    void addSummary(double width);
    void addLabelsBox(double width);
    void dotap() override;
    void chooseHead();
    void xuanZe();
    void photo();
    void camera();
    void sexTapped(int buttonTag);
    void chakanBiaoQian();
    void baocun();

    bool isLog_ = false;
    // The profile as the server sent it. Edits are not written here, because a save compares the
    // fields against it to find what changed.
    platform::Json dataDic_ = platform::Json::object();
    QXConfigChoices chooseDic_;
    // Holds 1 or 2 after a tap, matching the first and second choice; before that it is the loaded
    // number, whatever it is.
    int sex_ = 0;
    // The schooling and identity codes are kept apart from the rows, whose fields show only the
    // matching names.
    int schooling_ = 0;
    int identity_ = 0;
    std::vector<std::string> labelsArr_;
    // The latest picked photo, held so that it can be shown once the server has accepted the
    // upload.
    std::shared_ptr<platform::Image> headImg_;
    std::shared_ptr<platform::ImageView> headImgV_;
    // Null until the profile has loaded, which also serves as the sign that there is no form to
    // read or save yet.
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::TextView> signView_;
    std::shared_ptr<platform::Button> checkBox_;
    std::weak_ptr<platform::FormDataRequest> upload_;
    // Doubles as the guard against a second save: while it points to a live request, another tap
    // is ignored. Both callbacks clear it, and it also expires by itself when the request is
    // released.
    std::weak_ptr<platform::FormDataRequest> save_;
};

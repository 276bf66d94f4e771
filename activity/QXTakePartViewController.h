#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseCountryViewControllerDelegate.h"
#include "common/QXSelectDateDelegate.h"
#include "common/QXUploadVideoDelegate.h"
#include "media/CaptureViewControllerDelegate.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>

// "参加赛事": the form that enters the user in a competition event with a video of 5 to 300
// seconds, recorded or picked from the album. "加入大赛" checks it and hands it to the upload
// helper, which sends the video to the cloud and then the form; the form stays filled until the
// server has taken it, so a failed or refused upload can be sent again.
class QXTakePartViewController : public QXLogViewController,
                                 public platform::TextFieldDelegate,
                                 public platform::TextViewDelegate,
                                 public platform::ActionSheetDelegate,
                                 public platform::ImagePickerControllerDelegate,
                                 public QXSelectDateDelegate,
                                 public QXChooseCountryViewControllerDelegate,
                                 public CaptureViewControllerDelegate,
                                 public QXUploadVideoDelegate {
public:
    static constexpr int kAgreementBoxTag = 2;
    static constexpr int kAgreementToggleTag = 3;
    static constexpr int kSubmitTag = 4;
    static constexpr int kAgreementTag = 5;
    static constexpr int kPlayTag = 6;
    static constexpr int kCountryTag = 13;
    static constexpr int kNameTag = 120;
    static constexpr int kProjectTag = 121;
    static constexpr int kBirthdayTag = 122;
    static constexpr int kPhoneTag = 124;
    static constexpr int kEmailTag = 125;
    static constexpr int kVideoTag = 126;
    static constexpr int kMaleMarkTag = 140;
    static constexpr int kMaleTag = 142;
    static constexpr int kVideoSheetTag = 1024;

    const std::string& eventId() const { return eventId_; }
    void setEventId(std::string value) { eventId_ = std::move(value); }

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::ImageView>& videoImg() const { return videoImg_; }
    const std::string& videoPath() const { return videoPath_; }
    bool sex() const { return sex_; }
    const std::string& countryStr() const { return CountryStr_; }

    void viewDidLoad() override;
    // 1 back, 2 and 3 the agreement box, 4 submit, 5 the agreement, 6 play the video, 13 calling code.
    void onClick(platform::Button& sender) override;
    void dotap() override;
    // The content's height: room for the poster once there is a video, and always a little more
    // than the scroll view, so the form scrolls.
    void st();

    bool textFieldShouldBeginEditing(platform::TextField& textField) override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;
    void textViewDidBeginEditing(platform::TextView& textView) override;
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    bool respondsToSelectDate() const override { return true; }
    void selectDate(const std::string& date) override;
    void getCountry(const platform::Json& country) override;
    void sendVideoPathAndzTime(const std::string& path, int seconds) override;
    void getUploadData(const std::optional<std::string>& data) override;

private:
    void tieNav();
    void tieUI();
    void tieSex(platform::View& box);
    void tiePhone(platform::View& box);
    void tieVideo();
    std::shared_ptr<platform::TextField> field(int tag) const;
    void scrollTo(double y);
    void chooseSex(int tag);
    void chooseVideo();
    void setVideo(const std::string& path, int seconds);
    void submit();
    std::string phoneToSend() const;

    std::string eventId_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> countriesLabel_;
    std::shared_ptr<platform::Button> agreementBox_;
    int CountryNum_ = 0;
    std::string CountryStr_;
    std::shared_ptr<platform::ImageView> videoImg_;
    std::shared_ptr<platform::Image> poster_;
    std::string videoPath_;
    bool sex_ = true;
};

#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"
#include "common/QXConfigChoices.h"
#include "common/QXXzViewControllerDelegate.h"
#include "media/CaptureViewControllerDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class ImageView;
class ScrollView;
class TextField;
} // namespace platform

class QXChoose;

// "申请成为教练": a person applies to become a coach with a video of 5 to 300 seconds (recorded
// or from the album), a certificate type from the server's lists, its number and a photo of it.
// "提交" checks them in that order, then the agreement, and hands the form to the upload helper,
// which puts the video on the cloud first; the screen stays, filled, while it runs.
class QXApplyCoachViewController : public QXLogViewController,
                                   public QXXzViewControllerDelegate,
                                   public QXChooseDelegate,
                                   public platform::ImagePickerControllerDelegate,
                                   public CaptureViewControllerDelegate {
public:
    static constexpr int kCheckBoxTag = 2;
    static constexpr int kCheckToggleTag = 3;
    static constexpr int kSubmitTag = 4;
    static constexpr int kAgreementTag = 5;
    static constexpr int kVideoTag = 780;
    static constexpr int kTypeTag = 781;
    static constexpr int kNumberTag = 782;
    static constexpr int kPhotoTag = 783;
    static constexpr int kFirstBoxTag = 900;
    static constexpr int kPosterTag = 786;
    static constexpr int kSampleTag = 787;
    static constexpr int kSamplePhotoTag = 788;
    static constexpr int kFormSubmitTag = 143;
    static constexpr int kPhotoSheet = 100;
    static constexpr int kVideoSheet = 101;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    platform::TextField* field(int tag) const;
    int certificateId() const { return certificateId_; }
    const std::string& videoPath() const { return videoPath_; }
    const std::shared_ptr<platform::Image>& shiP() const { return shiP_; }
    const std::shared_ptr<platform::Image>& zhengjian() const { return zhengjian_; }
    bool isAgreed() const { return checkBox_ && !checkBox_->isSelected(); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void chooseToTag(const platform::Json& dic, int index) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void sendVideoPathAndzTime(const std::string& path, int seconds) override;

private:
    void addScrollV();
    void addField(int index, const std::string& placeholder);
    void shuaxinScroll();
    void openField(int tag);
    void takeVideo(const std::string& path, int seconds);
    void baocun();

    QXConfigChoices chooseDic_;
    int certificateId_ = 0;
    std::optional<std::string> certificateName_;
    std::string videoPath_;
    std::shared_ptr<platform::Image> shiP_;
    std::shared_ptr<platform::Image> zhengjian_;
    int xuanZ_ = 0;
    std::shared_ptr<platform::Button> checkBox_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ImageView> posterV_;
    std::shared_ptr<platform::View> sampleBlock_;
    std::shared_ptr<platform::ImageView> samplePhoto_;
    std::shared_ptr<platform::Button> submit_;
};

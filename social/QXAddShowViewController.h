#pragma once

#include "app/QXLogViewController.h"
#include "common/LocationViewDelegate.h"
#include "common/QXUploadVideoDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class QXLookView;

// Composing a show: its text (at most 140 characters, counted as the platform counts them), one
// photo or one recorded video handed over by the opener, and a place. 发布 hands the show to the
// upload helper and closes; while the helper is busy with an earlier upload the screen stays,
// with all it holds, for another try. 取消 asks before it throws the show away.
class QXAddShowViewController : public QXLogViewController,
                                public platform::TextViewDelegate,
                                public platform::ActionSheetDelegate,
                                public LocationViewDelegate,
                                public QXUploadVideoDelegate {
public:
    static constexpr int kPublishTag = 2;
    static constexpr int kCancelTag = 3;
    static constexpr int kThumbnailTag = 101;
    static constexpr int kPreviewTag = 102;
    static constexpr int kPlaceTag = 103;
    static constexpr int kMaxLength = 140;

    ~QXAddShowViewController() override;

    // The opener sets one of the two: the photo (upright), or the video's path and whole seconds.
    const std::shared_ptr<platform::Image>& showImg() const { return showImg_; }
    void setShowImg(std::shared_ptr<platform::Image> image) { showImg_ = std::move(image); }
    const std::string& videoUrl() const { return videoUrl_; }
    void setVideoUrl(std::string path) { videoUrl_ = std::move(path); }
    int timeNum() const { return timeNum_; }
    void setTimeNum(int seconds) { timeNum_ = seconds; }

    // The chosen place's address, none until a place is chosen; its latitude and longitude.
    const std::optional<std::string>& addressName() const { return addressName_; }
    float addressX() const { return addressX_; }
    float addressY() const { return addressY_; }

    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Label>& playLabel() const { return playLabel_; }
    const std::shared_ptr<platform::Label>& numLabel() const { return numLabel_; }
    const std::shared_ptr<platform::View>& addressView() const { return addressView_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }
    // The photo viewer; none for a video show.
    const std::shared_ptr<QXLookView>& lookV() const { return lookV_; }
    // The picture a video show goes out with: its frame at a tenth of its length (whole seconds),
    // or the bundle picture when the file has none.
    std::shared_ptr<platform::Image> cover() const;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void dotap() override;

    bool textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range, const std::string& replacement) override;
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    void sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address) override;
    void getUploadData(const std::optional<std::string>& data) override;

private:
    bool isVideoShow() const { return !videoUrl_.empty(); }
    void tieNav();
    void tieText();
    void tieThumbnail();
    void tieAddress();
    void lookImg();
    void setCount(size_t length);
    void look();
    void chooseAddress();
    void cancel();
    void publish();

    std::shared_ptr<platform::Image> showImg_;
    std::string videoUrl_;
    int timeNum_ = 0;
    std::optional<std::string> addressName_;
    float addressX_ = 0;
    float addressY_ = 0;

    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> playLabel_;
    std::shared_ptr<platform::Label> numLabel_;
    std::shared_ptr<platform::View> addressView_;
    std::shared_ptr<platform::Label> addressLab_;
    std::shared_ptr<QXLookView> lookV_;
    // Handed to the upload helper: the screen is on its way out and sends nothing more.
    bool sent_ = false;
};

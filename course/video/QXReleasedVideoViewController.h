#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>

namespace platform {
class Image;
class ImageView;
class ScrollView;
class TextField;
class TextView;
} // namespace platform

// "发布课时": one new lesson of a course from a video just recorded or picked. The cover starts as
// a frame of the video (a tenth of the way in, whole seconds), the thumbnail's left part previews
// the video and the rest of its row changes the cover. "提交" hands the lesson to the upload
// helper, which sends the video to the lesson cloud and then the lesson form, and the screen
// closes at once; while another upload runs the screen stays as it is. A recording of the
// recorder is deleted once the server has the lesson; a movie from the album is left alone.
class QXReleasedVideoViewController : public QXLogViewController,
                                      public platform::TextFieldDelegate,
                                      public platform::TextViewDelegate,
                                      public platform::ImagePickerControllerDelegate,
                                      public platform::ActionSheetDelegate {
public:
    static constexpr int kSubmitTag = 4;
    static constexpr int kNameTag = 31;
    static constexpr int kContentTag = 32;
    static constexpr int kPreviewTag = 12;
    static constexpr int kCoverTag = 13;
    static constexpr int kWideSubmitTag = 14;
    static constexpr int kLeaveSheet = 1024;
    static constexpr int kCoverSheet = 1023;

    const std::string& videoUrl() const { return videoUrl_; }
    void setVideoUrl(std::string path) { videoUrl_ = std::move(path); }
    int timeNum() const { return timeNum_; }
    void setTimeNum(int seconds) { timeNum_ = seconds; }
    const std::string& classIdStr() const { return classIdStr_; }
    void setClassIdStr(std::string courseId) { classIdStr_ = std::move(courseId); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void dotap() override;

    // The default cover: the frame at a tenth of the length, in whole seconds, turned upright.
    void thumbnailImageRequest();
    void tijiao();

    const std::shared_ptr<platform::Image>& headImage() const { return headImage_; }
    int imgNum() const { return imgNum_; }
    const std::shared_ptr<platform::ImageView>& thumbnail() const { return thumbnail_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<platform::TextView>& contentTextView() const { return contentTextView_; }

    // Whether the file is one the short-video recorder made, in its own folder.
    static bool isRecording(const std::string& path);

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;

private:
    void tieUI();
    void tieCoverRow();
    void boF();
    void chooseHead();
    void askToLeave();

    std::string videoUrl_;
    int timeNum_ = 0;
    std::string classIdStr_;
    std::shared_ptr<platform::Image> headImage_;
    int imgNum_ = 0;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ImageView> thumbnail_;
    std::shared_ptr<platform::TextField> nameField_;
    std::shared_ptr<platform::TextView> contentTextView_;
};

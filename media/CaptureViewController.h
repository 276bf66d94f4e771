/*
 * Ties a segment recorder to the controls on screen. Taps reach the private press methods, while
 * the recorder answers through the videoRecorder callbacks that this class takes as its delegate,
 * so a request and its result arrive in separate calls. What must outlast one call, such as the
 * processing flag, the video path and the last piece's URL, is kept in members. The finished file
 * leaves through finishRecording() to a delegate that is held weakly, and alert answers come back
 * through the alert callback.
 */
#pragma once

#include "media/CaptureViewControllerDelegate.h"
#include "media/DeleteButton.h"
#include "media/ProgressBar.h"
#include "media/SBVideoRecorder.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
// A declaration is enough because the class holds the HUD in a shared_ptr, which picks up its
// deleter where the object is created. Code that calls the HUD still needs the full header.
class ProgressHUD;
}

// The full-screen recorder, presented modally: a square camera preview, segments recorded
// while the record button is on, one bar piece per segment, delete-last in two taps, and on
// "导入视频" the segments merged into one square MP4 whose path and length go to the delegate
// before the screen closes. It builds its controls on first appearance, once the camera runs.
class CaptureViewController : public platform::ViewController,
                              public SBVideoRecorderDelegate,
                              public platform::AlertViewDelegate {
public:
    static std::shared_ptr<CaptureViewController> initWithNibNameBundle(const std::string& nibName, const std::string& bundle);

    // Null when no delegate was set or when it has since been destroyed, so test the result before
    // use.
    std::shared_ptr<CaptureViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Keeps a weak reference: the caller has to keep the delegate alive until the recording is
    // handed over. Passing null clears it.
    void setDelegate(const std::shared_ptr<CaptureViewControllerDelegate>& delegate) { delegate_ = delegate; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Hands the merged file and its whole seconds to the delegate and closes the screen.
    void finishRecording(const std::string& path, int seconds);

    // This answer, the portrait mask and the preferred orientation describe the same fixed
    // portrait layout, so change the three together.
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return platform::InterfaceOrientationMaskPortrait; }
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override
    {
        return platform::InterfaceOrientation::Portrait;
    }
    bool prefersStatusBarHidden() const override { return true; }

    void showFocusRectAtPoint(platform::Point point);

    // What the screen holds, for its tests.
    const std::shared_ptr<SBVideoRecorder>& recorder() const { return recorder_; }
    // These accessors return references to the members themselves. Copy the shared pointer to keep
    // a control beyond the life of the screen, and expect null before the controls are built.
    const std::shared_ptr<ProgressBar>& progressBar() const { return progressBar_; }
    const std::shared_ptr<DeleteButton>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<platform::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<platform::Button>& switchButton() const { return switchButton_; }
    const std::shared_ptr<platform::Button>& recordButton() const { return recordButton_; }
    const std::shared_ptr<platform::Button>& flashButton() const { return flashButton_; }
    const std::shared_ptr<platform::View>& preview() const { return preview_; }
    const std::shared_ptr<platform::View>& maskView() const { return maskView_; }
    const std::shared_ptr<platform::Label>& limitLabel() const { return limitLabel_; }
    bool isProcessingData() const { return isProcessingData_; }
    const std::string& videoUrl() const { return videoUrl_; }
    int times() const { return times_; }

    // The recorder's reports.
    void videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder& recorder, const std::string& url) override;
    void videoRecorderDidRecordingToOutPutFileAtURLDurationRecordedVideosTotalDur(
        SBVideoRecorder& recorder, const std::string& url, double duration, double totalDuration) override;
    // Success and failure of a segment share this callback: an error is present just when
    // something went wrong, so check it before using the file.
    void videoRecorderDidFinishRecordingToOutPutFileAtURLDurationTotalDurError(
        SBVideoRecorder& recorder, const std::string& url, double duration, double totalDuration,
        const std::optional<platform::MediaError>& error) override;
    void videoRecorderDidRemoveVideoFileAtURLTotalDurError(SBVideoRecorder& recorder, const std::string& url,
                                                           double totalDuration,
                                                           const std::optional<std::string>& error) override;
    // Merging, unlike recording and removal, reports success and failure through two separate
    // callbacks. Any state that marks a merge as running has to be settled in both.
    void videoRecorderDidFinishMergingVideosToOutPutFileAtURL(SBVideoRecorder& recorder, const std::string& url) override;
    void videoRecorderDidFailMergingVideosToOutPutFileAtURLError(SBVideoRecorder& recorder, const std::string& url,
                                                                 const platform::MediaError& error) override;

    // One handler serves each alert that names this screen as its delegate, so the alert and the
    // button index together decide what was answered.
    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

private:
    void getMaskView();
    void diskSpace();
    void initPreview();
    void initRecorder();
    void initProgressBar();
    void initRecordButton();
    void initDeleteButton();
    void initOKButton();
    void initTopLayout();
    void hideMaskView();
    void initLabels();
    void insertUnderMask(const std::shared_ptr<platform::View>& control);
    // Accepts member functions that take no arguments and return nothing. The record handler takes
    // its sender and does not fit this signature.
    platform::Control::Action action(void (CaptureViewController::*handler)());

    // Shares its name with the public accessor; the argument selects this overload. Code that
    // takes the address of recordButton has to make the wanted signature clear.
    void recordButton(platform::Button& sender);
    void pressDeleteButton();
    void pressOKButton();
    void pressCloseButton();
    void pressSwitchButton();
    void pressFlashButton();
    void deleteLastVideo();
    // Nothing left to delete disables the button.
    int deleteStyleForSegments() const;
    void dropTheVideo();

    // Weak, so a delegate that owns this screen does not form a cycle with it.
    std::weak_ptr<CaptureViewControllerDelegate> delegate_;
    // Owned by the screen, which is also the recorder's delegate type. A strong reference back
    // from the recorder would keep both alive for good.
    std::shared_ptr<SBVideoRecorder> recorder_;
    std::shared_ptr<ProgressBar> progressBar_;
    std::shared_ptr<DeleteButton> deleteButton_;
    std::shared_ptr<platform::Button> okButton_;
    std::shared_ptr<platform::Button> closeButton_;
    std::shared_ptr<platform::Button> switchButton_;
    std::shared_ptr<platform::Button> recordButton_;
    std::shared_ptr<platform::Button> flashButton_;
    std::shared_ptr<platform::View> preview_;
    std::shared_ptr<platform::View> maskView_;
    std::shared_ptr<platform::ImageView> focusRectView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> limitLabel_;
    std::shared_ptr<platform::ProgressHUD> hud_;
    bool initalized_ = false;
    bool isProcessingData_ = false;
    std::string videoUrl_;
    int times_ = 0;
    // The segment whose piece is last on the bar, so a segment that fails takes its piece along.
    std::string lastPieceURL_;
};

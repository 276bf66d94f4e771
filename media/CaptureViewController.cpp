/*
 * Records a video in segments and merges them into one file. viewDidLoad raises a mask and checks
 * free space; the first viewDidAppear builds the preview, recorder and controls beneath it, then
 * slides it away. Taps drive recorder_, and its delegate reports move the progress bar and button
 * states, with one bar piece standing for one segment. isProcessingData_ is set while a merge
 * runs, and the button handlers then return before touching the recorder. A finished merge passes
 * the path and whole seconds to the delegate and dismisses the screen; a failed one keeps it open.
 */
#include "media/CaptureViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXStorageFull.h"
#include "media/SBCaptureToolKit.h"
#include "platform/av/CaptureVideoPreviewLayer.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

// The tags let the single alert handler tell its alerts apart.
constexpr int kStorageAlertTag = 34342;
constexpr int kDropAlertTag = 10086;
// Below this many megabytes (after 200 kept back) the phone is too full to record.
constexpr double kFreeMegabytesNeeded = 300;
// Keeps the shape of a 270 by 170 picture at a height of 44: 44 * 270 / 170 is about 69.9 points.
constexpr double kFlashWidth = 44.0 * 270 / 170;

const platform::Color kHalfWhite = platform::Color::white(1, 0.5);

double screenHeight() { return platform::Screen::main().bounds().height(); }
// The height of each band above and below the square preview.
double band() { return (screenHeight() - QXMakeView::screenWidth()) / 2; }
// The middle of the 80-point record button, which is also the middle of the lower band. On a 320
// by 568 screen the band is 124 high, the button's top is 568 - 80 - 22 = 466 and the middle is
// 506. The delete and OK buttons line up on it.
double recordCenterY() { return screenHeight() - 80 - (band() - 80) / 2 + 40; }

std::shared_ptr<platform::Button> makeTitleButton(platform::Rect frame, const std::string& title, double fontSize)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title, platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::systemFont(fontSize));
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    button->setTitleColor(kHalfWhite, platform::ControlStateHighlighted);
    return button;
}

std::string limitText(double seconds)
{
    if (seconds > 23)
        return platform::format("最长%.0f分钟", seconds / 60);
    return platform::format("最长%.0f秒", seconds);
}

} // namespace

std::shared_ptr<CaptureViewController> CaptureViewController::initWithNibNameBundle(const std::string&, const std::string&)
{
    // Everything is built in code; the nib's name only says which screen this is.
    return std::make_shared<CaptureViewController>();
}

void CaptureViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::white(16.0 / 255, 1));
    // The mask has to come first: insertUnderMask places the later controls relative to it.
    getMaskView();
    diskSpace();
}

void CaptureViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // The view can appear again after another screen covered it; without this check a second
    // recorder and a second set of controls would be built.
    if (initalized_)
        return;
    // The order matters: the recorder's layer goes into preview_, and initTopLayout asks recorder_
    // about the front camera and torch and adds the focus picture to preview_. The mask moves only
    // once the controls are in place.
    initPreview();
    initRecorder();
    SBCaptureToolKit::createVideoFolderIfNotExist();
    initProgressBar();
    initRecordButton();
    initDeleteButton();
    initOKButton();
    initTopLayout();
    hideMaskView();
    initalized_ = true;
    initLabels();
}

void CaptureViewController::getMaskView()
{
    // The application frame leaves out the status bar. The origin is moved to the top and, from
    // system 7 on, where views reach under the bar, its 20 points are added back: 548 becomes 568.
    platform::Rect frame = platform::Screen::main().applicationFrame();
    frame.origin = {0, 0};
    if (platform::Device::current().systemVersionNumber() >= 7)
        frame.size.height += 20;
    maskView_ = std::make_shared<platform::View>(frame);
    maskView_->setBackgroundColor(platform::Color::white(30.0 / 255, 1));
    auto label = std::make_shared<platform::Label>(maskView_->bounds());
    label->setText("摄像头准备中...");
    label->setFont(platform::Font::systemFont(30));
    label->setTextColor(platform::Color::white(100.0 / 255, 1));
    label->setTextAlignment(platform::TextAlignment::Center);
    maskView_->addSubview(label);
    view()->addSubview(maskView_);
}

// Counts every free block of the file system that holds Documents, as the platform's statfs
// does; a size that cannot be read lets the user record.
void CaptureViewController::diskSpace()
{
    const auto bytes = platform::FileManager::freeSpace(platform::Paths::documents());
    if (!bytes)
        return;
    // With 200 MB kept back, the alert comes below 500 MB free: 450 leaves 250 and warns, 600
    // leaves 400 and passes.
    const double megabytes = double(*bytes) / 1024 / 1024 - 200;
    if (megabytes >= kFreeMegabytesNeeded)
        return;
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "提示", kStorageFullText, std::dynamic_pointer_cast<platform::AlertViewDelegate>(shared_from_this()), "知道了", {});
    alert->setTag(kStorageAlertTag);
    alert->show();
}

void CaptureViewController::insertUnderMask(const std::shared_ptr<platform::View>& control)
{
    // Keeps each new control covered while the screen is being set up; maskView_ must already be
    // in the view.
    view()->insertSubviewBelowSubview(control, *maskView_);
}

platform::Control::Action CaptureViewController::action(void (CaptureViewController::*handler)())
{
    // The controller owns its buttons and the buttons own their handlers, so a strong pointer here
    // would be a cycle that keeps the screen alive. A tap after the controller is gone does
    // nothing. The static cast holds because the pointer comes from this very object.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    return [weakSelf, handler](platform::Control&) {
        if (auto self = std::static_pointer_cast<CaptureViewController>(weakSelf.lock()))
            ((*self).*handler)();
    };
}

void CaptureViewController::initPreview()
{
    // A square as wide as the screen, between two equal bands; clipping keeps the camera picture
    // and the focus mark inside it.
    preview_ = std::make_shared<platform::View>(platform::Rect(0, band(), QXMakeView::screenWidth(), QXMakeView::screenWidth()));
    preview_->setClipsToBounds(true);
    insertUnderMask(preview_);
}

void CaptureViewController::initRecorder()
{
    recorder_ = SBVideoRecorder::init();
    recorder_->setDelegate(std::dynamic_pointer_cast<SBVideoRecorderDelegate>(shared_from_this()));
    // Without a layer the preview stays an empty square and the rest of the screen is still built.
    if (auto layer = recorder_->preViewLayer()) {
        layer->setFrame(platform::Rect(0, 0, QXMakeView::screenWidth(), QXMakeView::screenWidth()));
        preview_->layer().addSublayer(layer);
    }
}

void CaptureViewController::initProgressBar()
{
    progressBar_ = ProgressBar::getInstance();
    // Puts the bar right under the preview: on a 320 by 568 screen that is 124 + 320 = 444.
    SBCaptureToolKit::setViewToOriginY(*progressBar_, band() + QXMakeView::screenWidth());
    insertUnderMask(progressBar_);
    progressBar_->startShining();
}

void CaptureViewController::initRecordButton()
{
    recordButton_ = std::make_shared<platform::Button>(
        platform::Rect((QXMakeView::screenWidth() - 80) / 2, screenHeight() - 80 - (band() - 80) / 2, 80, 80));
    recordButton_->setBackgroundImage(platform::Image::named("btn_capturevideo"), platform::ControlStateNormal);
    recordButton_->setBackgroundImage(platform::Image::named("btn_capturevideo_selected"), platform::ControlStateSelected);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // This handler needs the button itself, to flip its selected state, so it does not go through
    // action, which drops the sender.
    recordButton_->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<CaptureViewController>(weakSelf.lock()))
            self->recordButton(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    insertUnderMask(recordButton_);
}

void CaptureViewController::initDeleteButton()
{
    deleteButton_ = DeleteButton::getInstance();
    deleteButton_->setTitle("删除", platform::ControlStateNormal);
    deleteButton_->titleLabel()->setFont(platform::Font::systemFont(12));
    deleteButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    deleteButton_->setTitleColor(kHalfWhite, platform::ControlStateHighlighted);
    // There is no segment to delete yet; the report that a recording has started enables the
    // button.
    deleteButton_->setButtonStyle(DeleteButton::Disabled);
    deleteButton_->setFrame(platform::Rect(70, recordCenterY() - 25, 50, 50));
    deleteButton_->addTarget(this, action(&CaptureViewController::pressDeleteButton), platform::TouchUpInside);
    insertUnderMask(deleteButton_);
}

void CaptureViewController::initOKButton()
{
    okButton_ = std::make_shared<platform::Button>(platform::Rect(QXMakeView::screenWidth() - 90, recordCenterY() - 20, 90, 40));
    okButton_->setTitle("导入视频", platform::ControlStateNormal);
    okButton_->titleLabel()->setFont(platform::Font::systemFont(16));
    okButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlStateSelected);
    okButton_->setTitleColor(kHalfWhite, platform::ControlStateNormal);
    // Disabled until the recorder reports enough seconds. Selected only changes the look: full
    // white when recording is stopped, half white otherwise.
    okButton_->setEnabled(false);
    okButton_->setHidden(false);
    okButton_->setSelected(false);
    okButton_->addTarget(this, action(&CaptureViewController::pressOKButton), platform::TouchUpInside);
    insertUnderMask(okButton_);
}

void CaptureViewController::initTopLayout()
{
    // Centred in the lower band like the record button: on a 320 by 568 screen the top is 444 + 42
    // = 486, so the middle is 506 again.
    closeButton_ = makeTitleButton(platform::Rect(0, band() + QXMakeView::screenWidth() + (band() - 40) / 2, 70, 40), "取消", 14);
    closeButton_->addTarget(this, action(&CaptureViewController::pressCloseButton), platform::TouchUpInside);
    insertUnderMask(closeButton_);

    switchButton_ = std::make_shared<platform::Button>(platform::Rect(0, 20, 44, 44));
    switchButton_->setImage(platform::Image::named("54_flip_170x170_off"), platform::ControlStateNormal);
    // The camera and torch buttons stay visible but cannot be tapped when the recorder reports no
    // support.
    switchButton_->setEnabled(recorder_->isFrontCameraSupported());
    switchButton_->addTarget(this, action(&CaptureViewController::pressSwitchButton), platform::TouchUpInside);
    insertUnderMask(switchButton_);

    flashButton_ = std::make_shared<platform::Button>(platform::Rect(QXMakeView::screenWidth() - kFlashWidth, 20, kFlashWidth, 44));
    flashButton_->setBackgroundImage(platform::Image::named("53_flashon_270x170"), platform::ControlStateNormal);
    flashButton_->setBackgroundImage(platform::Image::named("53_flashoff_270x170"), platform::ControlStateSelected);
    flashButton_->setEnabled(recorder_->isTorchSupported());
    flashButton_->addTarget(this, action(&CaptureViewController::pressFlashButton), platform::TouchUpInside);
    insertUnderMask(flashButton_);

    focusRectView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 90, 90));
    focusRectView_->setImage(platform::Image::named("touch_focus_not"));
    // Invisible until showFocusRectAtPoint raises it.
    focusRectView_->setAlpha(0);
    preview_->addSubview(focusRectView_);
}

void CaptureViewController::hideMaskView()
{
    std::weak_ptr<platform::View> weakMask = maskView_;
    platform::View::animate(0.5, [weakMask] {
        // The mask slides down by its own height, from 0 to 568 for example, and stays in the
        // view, so insertUnderMask still has something to place controls below.
        if (auto mask = weakMask.lock())
            SBCaptureToolKit::setViewToOriginY(*mask, mask->frame().y() + mask->frame().height());
    });
}

void CaptureViewController::initLabels()
{
    titleLabel_ = std::make_shared<platform::Label>(platform::Rect(100, 20, QXMakeView::screenWidth() - 200, 44));
    titleLabel_->setText("拍摄视频");
    titleLabel_->setFont(platform::Font::systemFont(20));
    titleLabel_->setTextColor(platform::Color::whiteColor());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    // Unlike the controls, both labels are added on top of the mask, so they can be seen while it
    // is still sliding away.
    view()->addSubview(titleLabel_);

    limitLabel_ = std::make_shared<platform::Label>(platform::Rect(100, 64, QXMakeView::screenWidth() - 200, 12));
    limitLabel_->setText(limitText(SBCaptureToolKit::maxVideoDuration()));
    limitLabel_->setFont(platform::Font::systemFont(10));
    limitLabel_->setTextColor(QXData::readStr("24C3BE"));
    limitLabel_->setTextAlignment(platform::TextAlignment::Center);
    view()->addSubview(limitLabel_);
}

void CaptureViewController::showFocusRectAtPoint(platform::Point point)
{
    focusRectView_->setAlpha(1);
    // The point is in the preview's coordinates, since the mark is a subview of it. The mark
    // starts at 1.5 times its size, 135 points, and shrinks to 90 in 0.2 seconds; after 0.7 it
    // begins a 0.3-second fade, so it is gone about a second after the tap.
    focusRectView_->setCenter(point);
    focusRectView_->setTransform(platform::AffineTransform::makeScale(1.5, 1.5));
    std::weak_ptr<platform::ImageView> weakFocus = focusRectView_;
    platform::View::animate(0.2, [weakFocus] {
        if (auto focus = weakFocus.lock())
            focus->setTransform(platform::AffineTransform::identity());
    }, [weakFocus](bool) {
        if (auto focus = weakFocus.lock())
            focus->layer().addAnimation("opacity");
    });
    platform::RunLoop::main().performAfterDelay(0.7, [weakFocus] {
        platform::View::animate(0.3, [weakFocus] {
            if (auto focus = weakFocus.lock())
                focus->setAlpha(0);
        });
    });
}

// Buttons.

void CaptureViewController::recordButton(platform::Button& sender)
{
    // The selected state is the switch: a tap that selects the button leads to starting a segment,
    // one that clears it leads to stopping.
    sender.setSelected(!sender.isSelected());
    if (sender.isSelected()) {
        if (isProcessingData_)
            return;
        // A tap while delete is armed only disarms it.
        if (deleteButton_->style() == DeleteButton::Armed) {
            deleteButton_->setButtonStyle(DeleteButton::Normal);
            progressBar_->setLastProgressToStyle(ProgressBar::Normal);
            return;
        }
        // Only the recorder is started here; the bar's new piece and the delete button's state
        // follow when it reports that recording has begun.
        videoUrl_ = SBCaptureToolKit::getVideoSaveFilePathString();
        recorder_->startRecordingToOutputFileURL(videoUrl_);
        okButton_->setHidden(false);
        okButton_->setSelected(false);
        return;
    }
    if (isProcessingData_)
        return;
    // This ends only the segment: the recorder keeps it for the merge, and another tap can add the
    // next one.
    recorder_->stopCurrentVideoRecording();
    okButton_->setHidden(false);
    okButton_->setSelected(true);
}

void CaptureViewController::pressDeleteButton()
{
    // Nothing goes while a segment is on its way in or a merge reads the files.
    if (recorder_->isRecordingSegment() || isProcessingData_)
        return;
    // Deleting takes two taps: the first marks the last piece and arms the button, the second
    // removes the segment together with its piece.
    switch (deleteButton_->style()) {
    case DeleteButton::Normal:
        progressBar_->setLastProgressToStyle(ProgressBar::Delete);
        deleteButton_->setButtonStyle(DeleteButton::Armed);
        break;
    case DeleteButton::Armed:
        // The recorder drops its segment before the button's style is chosen, because
        // deleteStyleForSegments reads the recorder's count.
        deleteLastVideo();
        progressBar_->deleteLastProgress();
        // Forgetting the path keeps a later error report for the deleted segment from taking
        // another piece off the bar.
        lastPieceURL_.clear();
        deleteButton_->setButtonStyle(deleteStyleForSegments());
        break;
    default: break;
    }
}

int CaptureViewController::deleteStyleForSegments() const
{
    return recorder_->getVideoCount() == 0 ? DeleteButton::Disabled : DeleteButton::Normal;
}

void CaptureViewController::deleteLastVideo()
{
    if (recorder_->getVideoCount() > 0)
        recorder_->deleteLastVideo();
}

void CaptureViewController::pressOKButton()
{
    if (isProcessingData_)
        return;
    // A segment may still be running when the user taps, so it is stopped before the merge is
    // asked for.
    recorder_->stopCurrentVideoRecording();
    recordButton_->setSelected(false);
    // The indicator is made once and shown again on later attempts, as after a failed merge.
    if (!hud_) {
        hud_ = platform::ProgressHUD::initWithView(*view());
        hud_->setLabelText("努力处理中");
    }
    view()->addSubview(hud_);
    hud_->show(true);
    // Set before the merge begins, because the merge reports clear it: set afterwards, a report
    // that came at once would leave the screen locked.
    isProcessingData_ = true;
    recorder_->mergeVideoFiles();
}

void CaptureViewController::pressCloseButton()
{
    if (isProcessingData_)
        return;
    recorder_->stopCurrentVideoRecording();
    okButton_->setHidden(false);
    okButton_->setSelected(true);
    // With no segments and no recording there is nothing to lose, so the screen closes unasked. A
    // record button still selected means a segment was running when the tap came, and the user is
    // asked even if the count is 0.
    if (recorder_->getVideoCount() == 0 && !recordButton_->isSelected()) {
        dropTheVideo();
        return;
    }
    recordButton_->setSelected(false);
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "提醒", "放弃这个视频真的好么?", std::dynamic_pointer_cast<platform::AlertViewDelegate>(shared_from_this()),
        "取消", {"放弃"});
    alert->setTag(kDropAlertTag);
    alert->show();
}

void CaptureViewController::dropTheVideo()
{
    // The segments are deleted and the screen's delegate is not told, so its owner receives no
    // video.
    recorder_->deleteAllVideo();
    dismissViewControllerAnimated(true);
}

void CaptureViewController::pressSwitchButton()
{
    if (isProcessingData_)
        return;
    // Selected means the camera was switched away from the one the screen started with. The flash
    // cannot be used there; switching back enables it again if the torch is supported.
    switchButton_->setSelected(!switchButton_->isSelected());
    if (switchButton_->isSelected()) {
        if (flashButton_->isSelected()) {
            // The torch goes off before switchCamera below, while the camera it was lit for is
            // still in use, and the flash button is cleared to match.
            recorder_->openTorch(false);
            flashButton_->setSelected(false);
        }
        flashButton_->setEnabled(false);
    } else {
        flashButton_->setEnabled(recorder_->isTorchSupported());
    }
    recorder_->switchCamera();
}

void CaptureViewController::pressFlashButton()
{
    if (isProcessingData_)
        return;
    flashButton_->setSelected(!flashButton_->isSelected());
    // The button's selected state is passed on as the torch state, so selected means lit.
    recorder_->openTorch(flashButton_->isSelected());
}

void CaptureViewController::alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex)
{
    // Any button of the storage alert closes the screen. On the drop alert only index 1, 放弃,
    // throws the video away; 取消 is 0 and leaves the segments alone.
    if (alertView.tag() == kStorageAlertTag)
        dismissViewControllerAnimated(true);
    else if (alertView.tag() == kDropAlertTag && buttonIndex == 1)
        dropTheVideo();
}

// The recorder's reports.

void CaptureViewController::videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder&, const std::string& url)
{
    progressBar_->addProgressView();
    // Ties the newest piece to its file, so that a failure report can tell whether the piece on
    // the bar is its own.
    lastPieceURL_ = url;
    progressBar_->stopShining();
    deleteButton_->setButtonStyle(DeleteButton::Normal);
}

void CaptureViewController::videoRecorderDidRecordingToOutPutFileAtURLDurationRecordedVideosTotalDur(
    SBVideoRecorder&, const std::string&, double duration, double totalDuration)
{
    // The running segment's piece takes its share of the full length: with a cap of 15 seconds and
    // a bar 320 wide, 3 seconds give 64 points. A cap of 0 would divide by zero, so the piece is
    // then left as it is.
    const double cap = SBCaptureToolKit::maxVideoDuration();
    if (cap > 0)
        progressBar_->setLastProgressToWidth(duration / cap * progressBar_->frame().width());
    // The total covers the finished segments only, so the running one is added: 2 seconds now
    // after 4 earlier count as 6.
    okButton_->setEnabled(duration + totalDuration >= SBCaptureToolKit::kMinimumSeconds);
}

void CaptureViewController::videoRecorderDidFinishRecordingToOutPutFileAtURLDurationTotalDurError(
    SBVideoRecorder& recorder, const std::string& url, double, double totalDuration,
    const std::optional<platform::MediaError>& error)
{
    if (error) {
        platform::log(platform::format("录制视频错误:%@", error->description));
        // The segment was not kept: its piece goes, so the pieces keep matching the segments
        // that delete removes, and recording is off.
        if (url == lastPieceURL_) {
            progressBar_->deleteLastProgress();
            lastPieceURL_.clear();
            deleteButton_->setButtonStyle(deleteStyleForSegments());
            recordButton_->setSelected(false);
            progressBar_->startShining();
        }
        // An error for any other file is only logged; the bar and buttons keep their state.
        return;
    }
    progressBar_->startShining();
    // The conversion cuts the fraction off: 7.8 seconds becomes 7.
    times_ = int(totalDuration);
    // At the full length the record button is cleared and the OK button lit. The alert has no
    // delegate, so closing it triggers nothing here.
    if (totalDuration >= SBCaptureToolKit::maxVideoDuration()) {
        okButton_->setHidden(false);
        okButton_->setSelected(true);
        recordButton_->setSelected(false);
        auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            "提示", "您所录制的视频已经达到最大长度", {}, "知道了", {});
        alert->show();
    }
}

void CaptureViewController::videoRecorderDidRemoveVideoFileAtURLTotalDurError(SBVideoRecorder& recorder,
                                                                             const std::string&, double totalDuration,
                                                                             const std::optional<std::string>&)
{
    deleteButton_->setStyle(deleteStyleForSegments());
    // Deleting can bring the total back under the minimum, so whether the video may be imported is
    // decided again.
    okButton_->setEnabled(totalDuration >= SBCaptureToolKit::kMinimumSeconds);
}

void CaptureViewController::videoRecorderDidFinishMergingVideosToOutPutFileAtURL(SBVideoRecorder&, const std::string& url)
{
    // hud_ exists by now, since pressOKButton makes it before it asks for the merge.
    hud_->hide(true);
    isProcessingData_ = false;
    videoUrl_ = url;
    // What the file holds, also after deletions since the last segment ended.
    times_ = int(recorder_->totalVideoDur());
    finishRecording(videoUrl_, times_);
}

// A merge that failed is no result: the segments stay and the user may try again.
void CaptureViewController::videoRecorderDidFailMergingVideosToOutPutFileAtURLError(SBVideoRecorder&,
                                                                                   const std::string&,
                                                                                   const platform::MediaError&)
{
    hud_->hide(true);
    // Clearing the flag lets the buttons work again, so the next tap on OK can start another
    // merge.
    isProcessingData_ = false;
    platform::Toast::show("视频合成失败，请重试！", view().get());
}

void CaptureViewController::finishRecording(const std::string& path, int seconds)
{
    // A missing delegate only means nobody receives the path; the screen closes either way.
    if (auto target = delegate())
        target->sendVideoPathAndzTime(path, seconds);
    dismissViewControllerAnimated(true);
}

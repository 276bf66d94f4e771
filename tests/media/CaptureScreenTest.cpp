#include "tests/media/MediaTest.h"
#include "tests/support/BundleArt.h"

#include "media/CaptureViewController.h"
#include "media/SBCaptureToolKit.h"
#include "platform/av/CaptureVideoPreviewLayer.h"
#include "platform/av/MediaProbe.h"
#include "platform/foundation/Log.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace {

const platform::Color kDeletePiece = platform::Color::rgb255(224, 66, 39);

// The screen that opened the recorder, and what it got back.
class Opener : public platform::ViewController, public CaptureViewControllerDelegate {
public:
    void sendVideoPathAndzTime(const std::string& path, int seconds) override
    {
        received.push_back({path, seconds});
    }
    std::vector<std::pair<std::string, int>> received;
};

class CaptureScreenTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
        window->setRootViewController(opener);
    }

    // As every caller opens it: the cap written just before, then presented.
    void open(const std::string& cap = "20")
    {
        defaults().setString("Time_long", cap);
        screen = CaptureViewController::initWithNibNameBundle("CaptureViewController", "");
        screen->setDelegate(opener);
        opener->presentViewController(screen, true);
        advance(0.5);
    }
    bool isOpen() const { return opener->presentedViewController() == screen; }

    void tap(const std::shared_ptr<platform::Button>& button) { platform::finger::tap(*button); }
    void tapRecord() { tap(screen->recordButton()); }
    // Starts filming with the record button and films for a while.
    void startFilming(double seconds)
    {
        tapRecord();
        platform::RunLoop::main().drain();
        advance(seconds);
    }
    // A whole segment: filming stopped with the record button and its end arrived.
    void film(double seconds)
    {
        startFilming(seconds);
        tapRecord();
        settle();
    }
    void tapAlertButton(const std::string& title)
    {
        auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_FALSE(alerts.empty());
        auto button = platform::finger::findViewWithText(*alerts.back(), title);
        ASSERT_TRUE(button) << title;
        platform::finger::tap(*button);
    }
    std::string videoFolder() const { return SBCaptureToolKit::getVideoSaveFolderPathString(); }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<CaptureViewController> screen;
};

TEST_F(CaptureScreenTest, TheScreenIsBuiltOnceTheCameraRuns)
{
    open();
    EXPECT_EQ(screen->view()->backgroundColor(), platform::Color::white(16.0 / 255, 1));
    EXPECT_EQ(screen->preview()->frame(), platform::Rect(0, 146, 375, 375));
    EXPECT_EQ(screen->progressBar()->frame(), platform::Rect(0, 521, 375, 22));
    EXPECT_EQ(screen->recordButton()->frame(), platform::Rect(147.5, 554, 80, 80));
    EXPECT_EQ(screen->deleteButton()->frame(), platform::Rect(70, 569, 50, 50));
    EXPECT_EQ(screen->okButton()->frame(), platform::Rect(285, 574, 90, 40));
    EXPECT_EQ(screen->closeButton()->frame(), platform::Rect(0, 574, 70, 40));
    EXPECT_FALSE(screen->okButton()->isEnabled());
    EXPECT_EQ(screen->deleteButton()->style(), DeleteButton::Disabled);
    EXPECT_FALSE(screen->deleteButton()->isEnabled());
    EXPECT_TRUE(screen->switchButton()->isEnabled());
    EXPECT_TRUE(screen->flashButton()->isEnabled());
    EXPECT_EQ(screen->maskView()->frame().y(), 667) << "the cover slid away";
    EXPECT_TRUE(screen->progressBar()->isShining());
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    EXPECT_FALSE(screen->shouldAutorotate());
    EXPECT_TRUE(std::filesystem::is_directory(videoFolder()));
    ASSERT_TRUE(screen->recorder()->preViewLayer());
    EXPECT_EQ(screen->recorder()->preViewLayer()->frame(), platform::Rect(0, 0, 375, 375));
    EXPECT_TRUE(platform::finger::findViewWithText(*window, "拍摄视频"));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}

// Seconds up to 23, minutes from 24 on (whole minutes, rounded: 24 to 29 read zero).
TEST_F(CaptureScreenTest, TheLimitLabelReadsTheCap)
{
    struct Case {
        const char* cap;
        const char* text;
    };
    for (const Case& c : {Case{"20", "最长20秒"}, Case{"300", "最长5分钟"}, Case{"24", "最长0分钟"}}) {
        open(c.cap);
        EXPECT_EQ(screen->limitLabel()->text(), c.text);
        screen->dismissViewControllerAnimated(false);
    }
}

TEST_F(CaptureScreenTest, ClosingWithNothingRecordedLeavesAtOnce)
{
    open();
    tap(screen->closeButton());
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(opener->received.empty());
}

// Closing while the first segment records asks first; "放弃" drops every file, the running
// segment's too, and hands nothing back.
TEST_F(CaptureScreenTest, ClosingWhileRecordingAsksAndGivingUpDeletesEverything)
{
    open();
    film(2);
    startFilming(1);
    tap(screen->closeButton());
    EXPECT_TRUE(isOpen());
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "放弃这个视频真的好么?");
    EXPECT_FALSE(screen->recordButton()->isSelected());

    tapAlertButton("取消");
    EXPECT_TRUE(isOpen()) << "取消 keeps the screen and its segments";
    settle();
    EXPECT_EQ(screen->recorder()->getVideoCount(), 2);

    tap(screen->closeButton());
    tapAlertButton("放弃");
    EXPECT_FALSE(isOpen());
    settle();
    EXPECT_TRUE(platform::FileManager::subpaths(videoFolder()).empty());
    EXPECT_TRUE(opener->received.empty());
}

TEST_F(CaptureScreenTest, ClosingWhileTheOnlySegmentIsStillBeingWrittenDropsItToo)
{
    open();
    startFilming(1);
    tapRecord();
    tap(screen->closeButton());
    EXPECT_FALSE(isOpen()) << "no segment kept yet and recording is off: nothing to ask";
    screen.reset();
    settle();
    EXPECT_TRUE(platform::FileManager::subpaths(videoFolder()).empty());
}

// The first tap paints the last piece in the delete colour, the second removes it with its file;
// with no segment left delete is disabled and OK is off below five seconds.
TEST_F(CaptureScreenTest, DeleteArmsThenRemovesTheLastSegment)
{
    open();
    film(3);
    film(2.5);
    EXPECT_TRUE(screen->okButton()->isEnabled());
    const auto files = platform::FileManager::subpaths(videoFolder());
    ASSERT_EQ(files.size(), 2u);

    tap(screen->deleteButton());
    EXPECT_EQ(screen->deleteButton()->style(), DeleteButton::Armed);
    EXPECT_EQ(screen->progressBar()->progressViewArray().back()->backgroundColor(), kDeletePiece);
    EXPECT_TRUE(screen->progressBar()->progressIndicator()->isHidden());

    tap(screen->deleteButton());
    settle();
    EXPECT_EQ(screen->progressBar()->progressViewArray().size(), 1u);
    EXPECT_EQ(screen->deleteButton()->style(), DeleteButton::Normal);
    EXPECT_EQ(screen->recorder()->getVideoCount(), 1);
    EXPECT_FALSE(screen->okButton()->isEnabled()) << "3 s left";
    EXPECT_EQ(platform::FileManager::subpaths(videoFolder()), std::vector<std::string>{files[0]});

    tap(screen->deleteButton());
    tap(screen->deleteButton());
    settle();
    EXPECT_EQ(screen->deleteButton()->style(), DeleteButton::Disabled);
    EXPECT_FALSE(screen->deleteButton()->isEnabled());
    EXPECT_TRUE(screen->progressBar()->progressViewArray().empty());
    EXPECT_TRUE(platform::FileManager::subpaths(videoFolder()).empty());
}

// Record while delete is armed only disarms; recording takes two more taps.
TEST_F(CaptureScreenTest, RecordWhileDeleteIsArmedOnlyDisarms)
{
    open();
    film(1);
    tap(screen->deleteButton());
    tapRecord();
    EXPECT_EQ(screen->deleteButton()->style(), DeleteButton::Normal);
    EXPECT_NE(screen->progressBar()->progressViewArray().back()->backgroundColor(), kDeletePiece);
    EXPECT_FALSE(screen->recorder()->isRecordingSegment());
    tapRecord();
    tapRecord();
    platform::RunLoop::main().drain();
    EXPECT_TRUE(screen->recorder()->isRecordingSegment());
    EXPECT_EQ(screen->progressBar()->progressViewArray().size(), 2u);
}

TEST_F(CaptureScreenTest, DeleteDoesNothingWhileASegmentRecords)
{
    open();
    film(1);
    startFilming(1);
    tap(screen->deleteButton());
    EXPECT_EQ(screen->deleteButton()->style(), DeleteButton::Normal);
    EXPECT_EQ(screen->progressBar()->progressViewArray().size(), 2u);
}

// OK turns on at five seconds of recording; the merged square file and its whole seconds go to
// the opener and the screen closes.
TEST_F(CaptureScreenTest, OKFromFiveSecondsHandsTheMergedFileBack)
{
    open();
    film(2);
    startFilming(2.9);
    EXPECT_FALSE(screen->okButton()->isEnabled());
    advance(0.1);
    EXPECT_TRUE(screen->okButton()->isEnabled());
    tapRecord();
    settle();
    tap(screen->okButton());
    EXPECT_TRUE(screen->isProcessingData());
    ASSERT_EQ(platform::ProgressHUD::visibleHUDs().size(), 1u);
    EXPECT_EQ(platform::ProgressHUD::visibleHUDs()[0]->labelText(), "努力处理中");
    ASSERT_TRUE(runUntil([&] { return !opener->received.empty(); }, 30));
    EXPECT_FALSE(isOpen());
    ASSERT_EQ(opener->received.size(), 1u);
    const auto& [path, seconds] = opener->received[0];
    EXPECT_EQ(seconds, 5);
    EXPECT_TRUE(path.ends_with("merge.mp4"));
    std::string error;
    auto info = platform::av::probeMedia(path, error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->duration, 5, 0.001);
    EXPECT_EQ(info->width, info->height);
}

// OK while a segment records stops it and merges once its end has come, with it.
TEST_F(CaptureScreenTest, OKWhileRecordingKeepsThatSegment)
{
    open();
    film(3);
    startFilming(3);
    tap(screen->okButton());
    EXPECT_FALSE(screen->recordButton()->isSelected());
    tap(screen->deleteButton());
    tap(screen->switchButton());
    tap(screen->flashButton());
    EXPECT_FALSE(screen->switchButton()->isSelected()) << "nothing changes while merging";
    EXPECT_FALSE(screen->flashButton()->isSelected());
    ASSERT_TRUE(runUntil([&] { return !opener->received.empty(); }, 30));
    EXPECT_EQ(opener->received[0].second, 6);
    std::string error;
    auto info = platform::av::probeMedia(opener->received[0].first, error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->duration, 6, 0.001);
}

// A merge that fails hands nothing back: the overlay goes, a toast says so, the segments stay
// and OK works again.
TEST_F(CaptureScreenTest, AFailedMergeKeepsTheSegmentsForAnotherTry)
{
    open();
    film(3);
    film(3);
    const auto files = platform::FileManager::subpaths(videoFolder());
    ASSERT_EQ(files.size(), 2u);
    const std::string moved = videoFolder() + "/aside.mp4";
    std::filesystem::rename(videoFolder() + "/" + files[1], moved);
    tap(screen->okButton());
    ASSERT_TRUE(runUntil([&] { return !screen->isProcessingData(); }, 30));
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(opener->received.empty());
    EXPECT_EQ(platform::Toast::visibleText(), "视频合成失败，请重试！");
    advance(1);
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
    EXPECT_EQ(screen->recorder()->getVideoCount(), 2);

    std::filesystem::rename(moved, videoFolder() + "/" + files[1]);
    tap(screen->okButton());
    ASSERT_TRUE(runUntil([&] { return !opener->received.empty(); }, 30));
    EXPECT_EQ(opener->received[0].second, 6);
}

// A segment that breaks off is not kept: its piece goes with it, so delete keeps taking the
// segment its piece stands for, and recording is off.
TEST_F(CaptureScreenTest, ASegmentThatBreaksOffLeavesNoPiece)
{
    open();
    film(2);
    startFilming(1);
    ASSERT_TRUE(platform::CaptureControl::failRecording("storage is full"));
    settle();
    EXPECT_TRUE(platform::Log::capturedContains("录制视频错误:storage is full"));
    EXPECT_EQ(screen->progressBar()->progressViewArray().size(), 1u);
    EXPECT_FALSE(screen->recordButton()->isSelected());
    EXPECT_EQ(screen->deleteButton()->style(), DeleteButton::Normal);
    EXPECT_EQ(screen->recorder()->getVideoCount(), 1);
}

// A videos "folder" that is a file cannot take segments: each ends at once, logged, and leaves
// nothing on the bar.
TEST_F(CaptureScreenTest, AFolderThatCannotTakeFilesEndsEverySegmentWithALoggedError)
{
    platform::FileManager::createDirectory(platform::FileManager::stringByDeletingLastPathComponent(videoFolder()));
    platform::FileManager::writeFile(videoFolder(), "not a folder");
    open();
    EXPECT_TRUE(platform::Log::capturedContains("创建图片文件夹失败"));
    film(2);
    EXPECT_TRUE(platform::Log::capturedContains("录制视频错误:"));
    EXPECT_TRUE(screen->progressBar()->progressViewArray().empty());
    EXPECT_EQ(screen->recorder()->getVideoCount(), 0);
    EXPECT_FALSE(screen->recorder()->isRecordingSegment());
}

// At the cap the recording stops itself and says the video is as long as it may be.
TEST_F(CaptureScreenTest, RecordingStopsAtTheCapWithAnAlert)
{
    open();
    startFilming(21);
    settle();
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "您所录制的视频已经达到最大长度");
    EXPECT_FALSE(screen->recordButton()->isSelected());
    EXPECT_TRUE(screen->okButton()->isSelected());
    EXPECT_EQ(screen->times(), 20);
    EXPECT_NEAR(screen->progressBar()->progressViewArray()[0]->frame().width(), 375, 1);
    tapAlertButton("知道了");
    EXPECT_TRUE(isOpen());
}

// Switching to the front camera turns the torch off and disables the flash; back on the back
// camera the flash works again.
TEST_F(CaptureScreenTest, SwitchingCamerasTakesTheTorchAlong)
{
    open();
    auto back = platform::CaptureDevice::defaultDeviceWithMediaType(platform::MediaType::Video);
    tap(screen->flashButton());
    settle();
    EXPECT_TRUE(screen->flashButton()->isSelected());
    EXPECT_EQ(back->torchMode(), platform::CaptureTorchMode::On);

    tap(screen->switchButton());
    settle();
    EXPECT_TRUE(screen->switchButton()->isSelected());
    EXPECT_FALSE(screen->flashButton()->isSelected());
    EXPECT_FALSE(screen->flashButton()->isEnabled());
    EXPECT_EQ(back->torchMode(), platform::CaptureTorchMode::Off);
    EXPECT_TRUE(screen->recorder()->isUsingFrontCamera());

    tap(screen->switchButton());
    EXPECT_TRUE(screen->flashButton()->isEnabled());
    EXPECT_FALSE(screen->recorder()->isUsingFrontCamera());
}

// What the buttons' pictures say: recording, the torch on and a segment marked for deletion in
// the teal look; stopped, the torch off and nothing to delete in the grey one.
TEST_F(CaptureScreenTest, TheRecordFlashAndDeleteButtonsShowTheirStateInTheirPictures)
{
    open();
    auto back = platform::CaptureDevice::defaultDeviceWithMediaType(platform::MediaType::Video);
    auto lookOf = [](const std::shared_ptr<platform::Button>& button) { return stateLookOf(pictureOf(*button)); };
    EXPECT_EQ(lookOf(screen->recordButton()), ArtLook::Off);
    EXPECT_EQ(lookOf(screen->flashButton()), ArtLook::Off);
    EXPECT_EQ(lookOf(screen->deleteButton()), ArtLook::Off) << "nothing to delete";

    tap(screen->flashButton());
    settle();
    ASSERT_EQ(back->torchMode(), platform::CaptureTorchMode::On);
    EXPECT_EQ(lookOf(screen->flashButton()), ArtLook::On);
    startFilming(1);
    ASSERT_TRUE(screen->recorder()->isRecordingSegment());
    EXPECT_EQ(lookOf(screen->recordButton()), ArtLook::On);
    tapRecord();
    settle();
    EXPECT_EQ(lookOf(screen->recordButton()), ArtLook::Off);
    EXPECT_EQ(lookOf(screen->deleteButton()), ArtLook::Unclear) << "a plain delete button: neither look";
    tap(screen->deleteButton());
    ASSERT_EQ(screen->deleteButton()->style(), DeleteButton::Armed);
    EXPECT_EQ(lookOf(screen->deleteButton()), ArtLook::On);
    tap(screen->flashButton());
    settle();
    ASSERT_EQ(back->torchMode(), platform::CaptureTorchMode::Off);
    EXPECT_EQ(lookOf(screen->flashButton()), ArtLook::Off);
}

TEST_F(CaptureScreenTest, WithoutABackCameraNothingRecordsAndTheCameraButtonsAreOff)
{
    platform::CaptureControl::removeCamera(platform::CaptureDevicePosition::Back);
    open();
    EXPECT_FALSE(screen->switchButton()->isEnabled());
    EXPECT_FALSE(screen->flashButton()->isEnabled());
    film(6);
    EXPECT_TRUE(screen->progressBar()->progressViewArray().empty());
    EXPECT_FALSE(screen->okButton()->isEnabled());
    EXPECT_TRUE(platform::FileManager::subpaths(videoFolder()).empty());
}

// Less than 500 MB free: the screen says so, and its button closes it.
TEST_F(CaptureScreenTest, AFullPhoneIsToldAndTheScreenCloses)
{
    platform::FileManager::setFreeSpaceForTesting(uint64_t(499) << 20);
    open();
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), "提示");
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "手机存储空间不足，请打开设置进行清理！");
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->tag(), 34342);
    tapAlertButton("知道了");
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(opener->received.empty());

    platform::FileManager::setFreeSpaceForTesting(uint64_t(500) << 20);
    open();
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty()) << "500 MB is enough";
}

} // namespace

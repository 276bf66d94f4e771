/*
 * Records movies from simulated cameras under a manual clock, so a film's length is what the test
 * advances the main run loop by. A test usually changes the devices first, lets makeSession join
 * camera, microphone and output, then starts, drains, advances and stops. The delegate's reports
 * arrive through the loop after the call that caused them, so the tests drain it or run it until
 * the recorder has ended. Finished files are then probed for length, size and sound. Devices, loop
 * and log are shared by the whole process, which is why the fixture resets them around each test.
 */
#include "platform/av/CaptureControl.h"
#include "platform/av/CaptureMovieFileOutput.h"
#include "platform/av/CaptureVideoPreviewLayer.h"
#include "platform/av/MediaProbe.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

using namespace platform;

namespace {

// What one recording told, in order.
class Recorder : public CaptureFileOutputRecordingDelegate {
public:
    void captureOutputDidStartRecordingToOutputFileAtURL(CaptureMovieFileOutput&, const std::string& url) override
    {
        // The prefix lets a test compare order and path at once: a clean recording reads "start
        // p", "end p", and a refused one just "end p".
        events.push_back("start " + url);
    }
    void captureOutputDidFinishRecordingToOutputFileAtURLError(CaptureMovieFileOutput&, const std::string& url,
                                                                const std::optional<MediaError>& error) override
    {
        events.push_back("end " + url);
        // Empty after a clean end. It is overwritten at each end, so a recorder used twice would
        // show the last outcome.
        this->error = error;
        ended = true;
        // The hook runs last, so a copy of the recorder taken inside it already holds the end
        // event, the error and the ended flag.
        if (onEnd)
            onEnd(*this);
    }

    // For a test that gives up its own reference to the recorder before the end is reported and so
    // can't look at it afterwards. Left empty, it is skipped.
    std::function<void(const Recorder&)> onEnd;
    std::vector<std::string> events;
    std::optional<MediaError> error;
    bool ended = false;
};

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main loop belongs to the process, so it is reset before it gets a manual clock. With
        // that clock, seconds of film cost no real waiting.
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        CaptureControl::resetForTesting();
        Log::startCapture();
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so the session and the temporary
        // home still exist while the shared capture state is put back.
        CaptureControl::resetForTesting();
        RunLoop::main().reset();
        Log::stopCapture();
    }

    // A running session with the camera at that position and the microphone when there is one.
    std::shared_ptr<CaptureMovieFileOutput> makeSession(CaptureDevicePosition position = CaptureDevicePosition::Back)
    {
        // The fixture keeps the session, because the caller gets just the output. A second call in
        // one test replaces the session of the first.
        session = CaptureSession::create();
        // A camera that was removed is not in this list, so the session would then start without a
        // video input and without any complaint from here.
        for (const auto& camera : CaptureDevice::devicesWithMediaType(MediaType::Video))
            if (camera->position() == position)
                session->addInput(CaptureDeviceInput::deviceInputWithDevice(camera));
        // The microphone is looked up now, so a test that wants a silent movie has to remove it
        // before it calls makeSession.
        if (auto microphone = CaptureDevice::defaultDeviceWithMediaType(MediaType::Audio))
            session->addInput(CaptureDeviceInput::deviceInputWithDevice(microphone));
        auto output = CaptureMovieFileOutput::create();
        session->addOutput(output);
        session->startRunning();
        return output;
    }

    void record(CaptureMovieFileOutput& output, const std::string& path, double seconds,
                const std::shared_ptr<Recorder>& delegate)
    {
        output.startRecordingToOutputFileURL(path, delegate);
        // Delivers the start report before time moves. With seconds at 0 the later advance films
        // nothing, which is how a test gets an empty recording.
        RunLoop::main().drain();
        RunLoop::main().advance(seconds);
        output.stopRecording();
        // Stopping returns before the end is reported, so the loop runs until the delegate hears
        // it, up to the limit of 20. A failed assertion here leaves this helper alone; the calling
        // test goes on.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->ended; }, 20));
    }

    // Declared before the session, so it is destroyed after it: the folder outlives the fixture's
    // hold on whatever may still write there.
    TemporaryHome home;
    std::shared_ptr<CaptureSession> session;
};

TEST_F(CaptureTest, TheMachineHasABackCameraWithATorchAFrontCameraAndAMicrophoneThatTestsTakeAway)
{
    auto back = CaptureDevice::defaultDeviceWithMediaType(MediaType::Video);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->position(), CaptureDevicePosition::Back);
    EXPECT_TRUE(back->hasTorch());
    const auto cameras = CaptureDevice::devicesWithMediaType(MediaType::Video);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[1]->position(), CaptureDevicePosition::Front);
    EXPECT_FALSE(cameras[1]->hasTorch());
    EXPECT_TRUE(CaptureDevice::defaultDeviceWithMediaType(MediaType::Audio));

    // The device object fetched earlier must reflect the change, so the same pointer is asked
    // again and no new lookup is made.
    CaptureControl::removeTorch();
    EXPECT_FALSE(back->hasTorch());
    CaptureControl::removeMicrophone();
    EXPECT_FALSE(CaptureDevice::defaultDeviceWithMediaType(MediaType::Audio));
    CaptureControl::removeCamera(CaptureDevicePosition::Back);
    // The held object of a removed camera stays usable but reports itself disconnected, and no
    // input can be made from it. The front camera does not step in as the default; it is merely
    // the one device still listed.
    EXPECT_FALSE(back->isConnected());
    EXPECT_FALSE(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video));
    EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(back));
    EXPECT_EQ(CaptureDevice::devicesWithMediaType(MediaType::Video).size(), 1u);
}

TEST_F(CaptureTest, SettingsChangeOnlyUnderTheConfigurationLock)
{
    auto back = CaptureDevice::defaultDeviceWithMediaType(MediaType::Video);
    // A refused setter returns false, leaves the old mode in place and writes to the log, so all
    // three effects are checked before the lock is taken.
    EXPECT_FALSE(back->setTorchMode(CaptureTorchMode::On));
    EXPECT_EQ(back->torchMode(), CaptureTorchMode::Off);
    EXPECT_TRUE(Log::capturedContains("without the configuration lock"));
    ASSERT_TRUE(back->lockForConfiguration());
    EXPECT_TRUE(back->setTorchMode(CaptureTorchMode::On));
    EXPECT_TRUE(back->setExposureMode(CaptureExposureMode::ContinuousAutoExposure));
    EXPECT_TRUE(back->setFocusPointOfInterest({0.2, 0.7}));
    back->unlockForConfiguration();
    // Read after unlocking: the values set under the lock stay, and reading them needs no lock.
    EXPECT_EQ(back->torchMode(), CaptureTorchMode::On);
    EXPECT_EQ(back->focusPointOfInterest(), (Point{0.2, 0.7}));

    auto front = CaptureDevice::devicesWithMediaType(MediaType::Video)[1];
    // The lock is held here, so the two refusals below come from what the front camera lacks and
    // not from a missing lock.
    ASSERT_TRUE(front->lockForConfiguration());
    EXPECT_FALSE(front->setTorchMode(CaptureTorchMode::On)) << "the front camera has no torch";
    EXPECT_FALSE(front->setFocusPointOfInterest({0.2, 0.7}));
    front->unlockForConfiguration();
}

TEST_F(CaptureTest, ASessionTakesOneCameraAndOneMicrophone)
{
    auto sessionUnderTest = CaptureSession::create();
    const auto cameras = CaptureDevice::devicesWithMediaType(MediaType::Video);
    auto back = CaptureDeviceInput::deviceInputWithDevice(cameras[0]);
    auto front = CaptureDeviceInput::deviceInputWithDevice(cameras[1]);
    sessionUnderTest->addInput(back);
    // The back camera already fills the one video place, so a second camera is refused even though
    // it is a different device.
    EXPECT_FALSE(sessionUnderTest->canAddInput(front));
    // The swap is done as one configuration, and the order inside it matters: the front camera
    // fits only once the back one has been removed.
    sessionUnderTest->beginConfiguration();
    sessionUnderTest->removeInput(back);
    sessionUnderTest->addInput(front);
    sessionUnderTest->commitConfiguration();
    EXPECT_EQ(sessionUnderTest->videoDevice(), cameras[1]);
    EXPECT_FALSE(sessionUnderTest->isConfiguring());
}

// Each camera films its own size, stored a quarter turn from upright, for as long as the clock
// ran; the file is private; the reports come in order on the main loop.
TEST_F(CaptureTest, RecordingWritesAMovieOfTheCamerasSizeAsLongAsTheClockRan)
{
    struct Case {
        CaptureDevicePosition position;
        int width;
        int height;
    };
    // The width goes into the file name, giving segment1920.mp4 and segment1280.mp4. With one
    // shared name the second recording would find the file taken and fail.
    for (const Case& c : {Case{CaptureDevicePosition::Back, 1920, 1080}, Case{CaptureDevicePosition::Front, 1280, 720}}) {
        auto output = makeSession(c.position);
        const std::string path = home / ("segment" + std::to_string(c.width) + ".mp4");
        auto delegate = std::make_shared<Recorder>();
        output->startRecordingToOutputFileURL(path, delegate);
        // The recording state changes inside the call, while the report about it waits for the
        // loop. The same split shows below when the recording is stopped.
        EXPECT_TRUE(output->isRecording());
        EXPECT_TRUE(delegate->events.empty()) << "reports come on a later turn of the main loop";
        RunLoop::main().drain();
        RunLoop::main().advance(1.5);
        EXPECT_DOUBLE_EQ(output->recordedDuration(), 1.5);
        output->stopRecording();
        EXPECT_FALSE(output->isRecording());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->ended; }, 20));
        EXPECT_EQ(delegate->events, (std::vector<std::string>{"start " + path, "end " + path}));
        EXPECT_FALSE(delegate->error);

        std::string error;
        auto info = av::probeMedia(path, error);
        ASSERT_TRUE(info) << error;
        // At 30 frames a second, 1.5 seconds are 45 frames of about 0.033 seconds each, so a
        // tolerance of 0.001 would catch a single frame too few or too many.
        EXPECT_NEAR(info->duration, 1.5, 0.001);
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
        // Width and height are the stored ones. With the 90 degrees applied, a 1920 by 1080 movie
        // is shown as 1080 by 1920.
        EXPECT_EQ(info->rotationDegrees, 90);
        EXPECT_NEAR(info->fps, 30, 0.01);
        EXPECT_TRUE(info->hasAudio);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // The mask drops the file type bits and leaves the permissions; 0600 is reading and
        // writing for the owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

TEST_F(CaptureTest, WithoutAMicrophoneTheMovieIsSilent)
{
    CaptureControl::setCameraFormat(CaptureDevicePosition::Back, 96, 54);
    // Has to come before makeSession, which adds whatever microphone it finds at that moment.
    CaptureControl::removeMicrophone();
    auto output = makeSession();
    auto delegate = std::make_shared<Recorder>();
    record(*output, home / "silent.mp4", 1.0, delegate);
    std::string error;
    auto info = av::probeMedia(home / "silent.mp4", error);
    ASSERT_TRUE(info) << error;
    EXPECT_TRUE(info->hasVideo);
    EXPECT_FALSE(info->hasAudio);
    EXPECT_EQ(info->width, 96);
}

// A file that exists, or a folder that cannot take one, ends the recording at once with an
// error and no start; the existing file is left as it was.
TEST_F(CaptureTest, ARecordingThatCannotClaimItsFileOnlyEndsWithAnError)
{
    CaptureControl::setCameraFormat(CaptureDevicePosition::Back, 96, 54);
    auto output = makeSession();
    const std::string existing = home / "taken.mp4";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // recording looks at the path.
    std::ofstream(existing) << "keep me";
    struct Case {
        std::string path;
        int code;
    };
    // The first path is taken by the file just written; the second lies in a folder that was never
    // made. Each gets a fresh recorder, so the one expected event can't come from the other case.
    for (const Case& c : {Case{existing, MediaError::FileAlreadyExists}, Case{home / "missing/folder.mp4", MediaError::Unknown}}) {
        auto delegate = std::make_shared<Recorder>();
        output->startRecordingToOutputFileURL(c.path, delegate);
        // The refusal is known as soon as the call returns, but the delegate still hears of it
        // through the loop.
        EXPECT_FALSE(output->isRecording());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->ended; }, 5));
        EXPECT_EQ(delegate->events, std::vector<std::string>{"end " + c.path});
        ASSERT_TRUE(delegate->error);
        EXPECT_EQ(delegate->error->code, c.code);
    }
    std::ifstream in(existing);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep me");
}

TEST_F(CaptureTest, ARecordingThatBreaksOffKeepsWhatWasFilmedAndReportsTheError)
{
    CaptureControl::setCameraFormat(CaptureDevicePosition::Back, 96, 54);
    auto output = makeSession();
    const std::string path = home / "broken.mp4";
    auto delegate = std::make_shared<Recorder>();
    std::optional<Recorder> told;
    // Copies the whole recorder at the moment of the end, since the original is expected to be
    // gone by the time the checks run.
    delegate->onEnd = [&](const Recorder& recorder) { told = recorder; };
    output->startRecordingToOutputFileURL(path, delegate);
    RunLoop::main().drain();
    RunLoop::main().advance(2.0);
    ASSERT_TRUE(CaptureControl::failRecording("storage is full"));
    EXPECT_FALSE(output->isRecording());
    // The return value says whether a recording was there to break, so a second call has to answer
    // false.
    EXPECT_FALSE(CaptureControl::failRecording("again")) << "nothing runs any more";
    output->stopRecording();
    std::weak_ptr<Recorder> weakDelegate = delegate;
    // Drops the test's own reference while the end report is still waiting, which leaves the
    // output to keep the delegate alive until it has been told.
    delegate.reset();
    EXPECT_FALSE(weakDelegate.expired()) << "the output keeps the delegate of an ended recording";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.has_value(); }, 10));
    EXPECT_TRUE(weakDelegate.expired()) << "and lets it go once it has told the end";
    ASSERT_TRUE(told->error);
    EXPECT_EQ(told->error->code, MediaError::DiskFull);
    EXPECT_EQ(told->events.size(), 2u);
    std::string error;
    auto info = av::probeMedia(path, error);
    ASSERT_TRUE(info) << error;
    // The full 2.0 seconds filmed before the failure must be readable, so the broken movie has to
    // be finished properly and not just left cut off.
    EXPECT_NEAR(info->duration, 2.0, 0.001);
}

// An output that goes away while it films takes the recording with it: no report, no file.
TEST_F(CaptureTest, AnOutputDroppedWhileFilmingLeavesNothing)
{
    auto output = makeSession();
    auto delegate = std::make_shared<Recorder>();
    output->startRecordingToOutputFileURL(home / "dropped.mp4", delegate);
    RunLoop::main().advance(1);
    // The session was given the output too, so both it and the test's own reference are let go to
    // end the output's life.
    session.reset();
    output.reset();
    // Waits for capture work still under way and then empties the loop, so a late file or report
    // would have turned up before the checks for their absence.
    CaptureControl::waitUntilIdle();
    RunLoop::main().drain();
    EXPECT_FALSE(delegate->ended);
    EXPECT_FALSE(std::filesystem::exists(home / "dropped.mp4"));
}

TEST_F(CaptureTest, StoppingBeforeAFrameWasFilmedCapturesNothing)
{
    CaptureControl::setCameraFormat(CaptureDevicePosition::Back, 96, 54);
    auto output = makeSession();
    auto delegate = std::make_shared<Recorder>();
    // Zero seconds pass between start and stop, so no frame is due. The end then carries an error,
    // and no empty file stays behind.
    record(*output, home / "empty.mp4", 0, delegate);
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code, MediaError::NoDataCaptured);
    EXPECT_FALSE(std::filesystem::exists(home / "empty.mp4"));
}

// The preview fills its frame with the camera's picture and draws nothing outside it.
TEST_F(CaptureTest, ThePreviewShowsTheRunningCameraInItsFrame)
{
    // The returned output is not kept, because the preview is built from the fixture's session.
    makeSession();
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto layer = CaptureVideoPreviewLayer::layerWithSession(session);
    layer->setVideoGravity(LayerVideoGravity::ResizeAspectFill);
    // The layer covers the upper half of a view 100 high. The point at y 25 is therefore inside
    // the picture and the one at y 75 below it.
    layer->setFrame(Rect(0, 0, 100, 50));
    view->layer().addSublayer(layer);
    auto image = Renderer::renderViewToImage(*view, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(50, 25).alpha, 1.0);
    EXPECT_EQ(image->pixelAt(50, 75).alpha, 0.0);

    session->stopRunning();
    image = Renderer::renderViewToImage(*view, 1);
    EXPECT_EQ(image->pixelAt(50, 25).alpha, 0.0) << "a stopped session shows nothing";
}

} // namespace

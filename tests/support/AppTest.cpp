#include "tests/support/AppTest.h"

#include "platform/av/AudioRecorder.h"
#include "platform/av/AudioSession.h"
#include "platform/av/Microphone.h"
#include "platform/av/MusicPlayer.h"
#include "platform/av/SystemSound.h"
#include "platform/av/CaptureControl.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLContents.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/services/AlipayKit.h"
#include "platform/services/BackendStore.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatClient.h"
#include "platform/services/Geocoder.h"
#include "platform/services/LocationManager.h"
#include "platform/services/MapView.h"
#include "platform/services/PlayerCore.h"
#include "platform/services/PlayerReportEngine.h"
#include "platform/services/ShareKit.h"
#include "platform/services/StoreControl.h"
#include "platform/services/VideoCloudService.h"
#include "platform/services/WeChatKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Album.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <fstream>

namespace {

void resetPlatform()
{
    // Movies still being written would post their reports into the next test: wait for them first.
    platform::CaptureControl::resetForTesting();
    // Likewise a recording's finish, reported from the recorder's thread.
    platform::AudioRecorder::waitUntilIdle();
    platform::RunLoop::main().reset();
    platform::NotificationCenter::defaultCenter().reset();
    platform::UserDefaults::standardUserDefaults().resetForTesting();
    platform::Settings::resetForTesting();
    platform::Application::shared().resetForTesting();
    platform::Screen::main().resetForTesting();
    platform::Keyboard::shared().resetForTesting();
    platform::Device::current().resetForTesting();
    platform::AlertView::resetForTesting();
    platform::ActionSheet::resetForTesting();
    platform::ImagePickerController::Testing::reset();
    platform::Album::Testing::reset();
    platform::av::CaptureAuthorization::resetForTesting();
    platform::URLContents::resetForTesting();
    platform::Pasteboard::general().resetForTesting();
    platform::Toast::resetForTesting();
    platform::ProgressHUD::resetForTesting();
    platform::ChatClient::shared().resetForTesting();
    platform::ChatCallManager::shared().resetForTesting();
    platform::BackendStore::shared().resetForTesting();
    platform::ShareKit::shared().resetForTesting();
    platform::VideoCloudService::sharedService().resetForTesting();
    platform::PlayerCore::shared().resetForTesting();
    platform::PlayerReportEngine::shared().resetForTesting();
    platform::AudioSession::sharedInstance().resetForTesting();
    platform::Microphone::resetForTesting();
    platform::SystemSound::resetForTesting();
    platform::MusicPlayer::applicationMusicPlayer().resetForTesting();
    platform::WeChatKit::resetForTesting();
    platform::AlipayKit::resetForTesting();
    platform::LocationManager::resetForTesting();
    platform::Geocoder::resetForTesting();
    platform::MapView::resetForTesting();
    platform::StoreControl::resetForTesting();
    platform::setRandomSourceForTesting(nullptr);
    platform::DateFormatter::setDefaultLocale("");
}

} // namespace

void AppTest::shot(const std::string& name)
{
    const char* directory = std::getenv("QX_SHOT_DIR");
    auto window = platform::Application::shared().keyWindow();
    if (!directory || !*directory || !window)
        return;
    window->layoutIfNeeded();
    if (!platform::Renderer::renderWindowToPNG(*window, std::string(directory) + "/" + name + ".png"))
        return;
    // Which screen it is and which test reached it, for the gallery of screens (scripts/screens).
    auto front = platform::ViewController::frontIn(*window);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ofstream index(std::string(directory) + "/screens.tsv", std::ios::app);
    index << name << '\t' << (front ? front->className() : std::string()) << '\t'
          << (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string()) << '\n';
}

std::string AppTest::lastToast()
{
    const auto& history = platform::Toast::history();
    return history.empty() ? std::string() : history.back();
}

void AppTest::settle()
{
    for (int round = 0; round < 20; ++round) {
        platform::RunLoop::main().drain();
        bool idle = false;
        platform::URLConnection::notifyWhenIdle([&idle] { idle = true; });
        ASSERT_TRUE(runUntil([&idle] { return idle; }));
        platform::RunLoop::main().drain();
        if (platform::URLConnection::runningCount() == 0)
            return;
    }
    ADD_FAILURE() << "requests kept starting";
}

void AppTest::SetUp()
{
    home_ = std::make_unique<TemporaryHome>();
    resetPlatform();
    platform::TimeZone::setDefault("Asia/Shanghai");
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(1700000000.0));
    platform::Log::startCapture();

    server_ = std::make_unique<SampleServerHarness>();
    platform::Settings::set("server_url", server_->baseUrl());
    // The lesson cloud's account key, which the app and the sample cloud share.
    platform::Settings::set("video_cloud_upload_key", "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
}

void AppTest::TearDown()
{
    // Requests still running belong to this test; none may answer into the next one.
    platform::URLConnection::shutdown();
    platform::Application::shared().resetForTesting();
    resetPlatform();
    platform::Log::stopCapture();
    platform::TimeZone::resetDefault();
    server_.reset();
    home_.reset();
}

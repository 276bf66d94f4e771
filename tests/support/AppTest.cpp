#include "tests/support/AppTest.h"

#include "platform/av/AudioRecorder.h"
#include "platform/av/AudioSession.h"
#include "platform/av/Microphone.h"
#include "platform/av/MusicPlayer.h"
#include "platform/av/SystemSound.h"
#include "platform/av/CaptureControl.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StorageTrouble.h"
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

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string_view>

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
    platform::StorageTrouble::resetForTesting();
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
    platform::Locale::setCurrentIdentifier("");
}

// The screen classes this process has pictured: after a test's shot or at a test's end
// ("settled"), or as they appeared.
std::set<std::string>& picturedClasses(bool settled)
{
    static std::set<std::string> settledClasses;
    static std::set<std::string> appearedClasses;
    return settled ? settledClasses : appearedClasses;
}

// The screen pictured last as it appeared, while its picture may still be taken again.
struct AppearedPicture {
    std::weak_ptr<platform::ViewController> screen;
    std::string path;
    int retaken = 0;
};
AppearedPicture& lastAppeared()
{
    static AppearedPicture picture;
    return picture;
}

std::string currentTestName()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("test");
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// The window's picture in the folder, and a line of the folder's screens.tsv naming it, the front
// screen's class, the test and why it was taken: the test asked ("shot"), the test ended there
// ("end", once per class), or the screen just appeared ("appear", once per class).
void pictureTheWindow(const std::string& directory, const std::string& name, std::string_view kind)
{
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return;
    auto front = platform::ViewController::frontIn(*window);
    const std::string className = front ? front->className() : std::string();
    const bool settled = kind != "appear";
    if (kind != "shot" &&
        (className.empty() || picturedClasses(settled).count(className) || (!settled && picturedClasses(true).count(className))))
        return;
    window->layoutIfNeeded();
    std::string file = name + (kind == "shot" ? "" : "-" + std::string(kind)) + ".png";
    for (char& c : file) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            c = '_';
    }
    if (!platform::Renderer::renderWindowToPNG(*window, directory + "/" + file))
        return;
    picturedClasses(settled).insert(className);
    if (!settled)
        lastAppeared() = {front, directory + "/" + file, 0};
    std::ofstream index(directory + "/screens.tsv", std::ios::app);
    index << file << '\t' << className << '\t' << currentTestName() << '\t' << kind << '\n';
}

std::string shotDirectory()
{
    const char* directory = std::getenv("QX_SHOT_DIR");
    return directory ? directory : "";
}

} // namespace

void AppTest::retakeAppearedPicture()
{
    constexpr int kMostRetakes = 5;
    auto& appeared = lastAppeared();
    auto screen = appeared.screen.lock();
    auto window = platform::Application::shared().keyWindow();
    if (!screen || !window || appeared.retaken >= kMostRetakes)
        return;
    if (platform::ViewController::frontIn(*window) != screen) {
        appeared = {};
        return;
    }
    ++appeared.retaken;
    window->layoutIfNeeded();
    platform::Renderer::renderWindowToPNG(*window, appeared.path);
}

void AppTest::shot(const std::string& name)
{
    if (!shotDirectory().empty())
        pictureTheWindow(shotDirectory(), name, "shot");
}

std::string AppTest::lastToast()
{
    const auto& history = platform::Toast::history();
    return history.empty() ? std::string() : history.back();
}

void AppTest::setDate(double seconds)
{
    ASSERT_EQ(&platform::RunLoop::main().clock(), clock_.get()) << "the test runs on a clock of its own";
    clock_->set(seconds);
}

void AppTest::settle()
{
    for (int round = 0; round < 20; ++round) {
        platform::RunLoop::main().drain();
        bool idle = false;
        platform::URLConnection::notifyWhenIdle([&idle] { idle = true; });
        ASSERT_TRUE(runUntil([&idle] { return idle; }));
        platform::RunLoop::main().drain();
        if (platform::URLConnection::runningCount() == 0) {
            retakeAppearedPicture();
            return;
        }
    }
    ADD_FAILURE() << "requests kept starting";
}

std::vector<int> AppTest::sharedTags(const platform::View& root)
{
    std::map<int, int> carriers;
    std::function<void(const platform::View&)> visit = [&](const platform::View& view) {
        if (view.tag() != 0)
            ++carriers[view.tag()];
        for (const auto& subview : view.subviews())
            visit(*subview);
    };
    visit(root);
    std::vector<int> shared;
    for (const auto& [tag, count] : carriers) {
        if (count > 1)
            shared.push_back(tag);
    }
    return shared;
}

void AppTest::SetUp()
{
    home_ = std::make_unique<TemporaryHome>();
    resetPlatform();
    platform::TimeZone::setDefault("Asia/Shanghai");
    clock_ = std::make_shared<platform::ManualClock>(1700000000.0);
    platform::RunLoop::main().setClock(clock_);
    platform::Log::startCapture();
    // With QX_SHOT_DIR set, a screen class this process has not pictured yet is pictured as it
    // appears in front (for scripts/screens; the screens a test only passes through).
    if (!shotDirectory().empty()) {
        platform::ViewController::setAppearanceObserver([](platform::ViewController& controller) {
            auto window = platform::Application::shared().keyWindow();
            if (window && platform::ViewController::frontIn(*window).get() == &controller)
                pictureTheWindow(shotDirectory(), currentTestName() + "-" + controller.className(), "appear");
        });
    }

    server_ = std::make_unique<SampleServerHarness>();
    platform::Settings::set("server_url", server_->baseUrl());
    // The lesson cloud's account key, which the app and the sample cloud share.
    platform::Settings::set("video_cloud_upload_key", "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
}

void AppTest::TearDown()
{
    // The gallery of screens (scripts/screens) also shows the screens tests reach without a shot:
    // the one a test ends on, once per class and process.
    if (!shotDirectory().empty()) {
        retakeAppearedPicture();
        lastAppeared() = {};
        pictureTheWindow(shotDirectory(), currentTestName(), "end");
        platform::ViewController::setAppearanceObserver({});
    }
    // Requests still running belong to this test; none may answer into the next one.
    platform::URLConnection::shutdown();
    platform::Application::shared().resetForTesting();
    resetPlatform();
    platform::Log::stopCapture();
    platform::TimeZone::resetDefault();
    server_.reset();
    home_.reset();
}

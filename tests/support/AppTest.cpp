#include "tests/support/AppTest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"


namespace {

void resetPlatform()
{
    platform::RunLoop::main().reset();
    platform::NotificationCenter::defaultCenter().reset();
    platform::UserDefaults::standardUserDefaults().resetForTesting();
    platform::Settings::resetForTesting();
    platform::Application::shared().resetForTesting();
    platform::Screen::main().resetForTesting();
}

} // namespace

void AppTest::SetUp()
{
    home_ = std::make_unique<TemporaryHome>();
    resetPlatform();
    platform::TimeZone::setDefault("Asia/Shanghai");
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(1700000000.0));
    platform::Log::startCapture();

    server_ = std::make_unique<SampleServerHarness>();
    platform::Settings::set("server_url", server_->baseUrl());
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

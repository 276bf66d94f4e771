#include "tests/support/ChildProcess.h"
#include "tests/support/DrivenApp.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/Digest.h"
#include "platform/services/ChatRelayLink.h"
#include "tools/sampleserver/SampleApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using platform::Json;

namespace {

constexpr double kBound = 20;

// How the person ends the app: the driver's quit, or a signal as Ctrl+C and a closing terminal send.
struct Ending {
    const char* name;
    int signal; // 0: the driver's quit
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// The uploads the relay's side has been sent, which it takes whole and never answers while held.
class StalledUploads {
public:
    explicit StalledUploads(sampleserver::SampleServer& server)
        : server_(server), relayUpload_(server.route("POST", "/chat/file"))
    {
        server.setRoute("POST", "/chat/file", [this](const sampleserver::SampleRequest& request) {
            {
                std::lock_guard lock(mutex_);
                ++count_;
                if (!stalling_)
                    return relayUpload_(request);
            }
            changed_.notify_all();
            return heldReply(Json{{"code", 0}, {"id", "never"}});
        });
    }
    ~StalledUploads() { server_.releaseHeld(100); }
    bool waitForOne(double seconds)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return count_ > 0; });
    }
    // From now on the relay takes them as it does.
    void pass()
    {
        std::lock_guard lock(mutex_);
        stalling_ = false;
    }

private:
    sampleserver::SampleServer& server_;
    const sampleserver::SampleServer::Handler relayUpload_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    bool stalling_ = true;
};

// The person sends 李师傅 a video through a relay that never answers its upload, and ends the app
// meanwhile. qxapp runs as a process against a sample server of the test's own.
class QuitWhileUploadingTest : public ::testing::TestWithParam<Ending> {
protected:
    std::unique_ptr<ChildProcess> startApp()
    {
        return std::make_unique<ChildProcess>(std::vector<std::string>{QX_APP_BINARY, "--server", server_.baseUrl()},
                                              ChildProcess::Environment{{"QX_HOME", root_ / "person"},
                                                                        {"QX_CHAT_APP_KEY", "any"},
                                                                        {"QX_BACKEND_APP_ID", "any"},
                                                                        {"QX_BACKEND_CLIENT_KEY", "any"},
                                                                        {"SDL_AUDIODRIVER", "dummy"}});
    }
    static void say(ChildProcess& app, const std::vector<std::string>& lines)
    {
        for (const auto& line : lines)
            ASSERT_TRUE(app.writeLine(line)) << line;
    }
    // The relay's entries for 李师傅, read as his app would.
    std::vector<std::string> coachsMessages()
    {
        const Json data =
            server_.get("/wapi/login/token", {{"phoneNum", "86-13800000002"}, {"passWord", "coach123"}, {"type", "1"}});
        const Json& login = platform::valueForKey(data, "data");
        const std::string userId =
            platform::stringValue(platform::valueForKey(platform::valueForKey(login, "userInfo"), "userId"));
        const platform::ChatRelayLink link(server_.baseUrl());
        const auto chat =
            link.login(userId, platform::md5Hex(userId), platform::stringValue(platform::valueForKey(login, "accessToken")));
        const auto poll = link.poll(platform::stringValue(platform::valueForKey(chat.body, "token")), 0, 0, nullptr);
        std::vector<std::string> kinds;
        for (const auto& entry : platform::valueForKey(poll.body, "entries")) {
            const Json& body =
                platform::valueAtIndex(platform::valueForKey(platform::valueForKey(entry, "message"), "bodies"), 0);
            kinds.push_back(std::to_string(platform::intValue(platform::valueForKey(body, "type"))));
        }
        return kinds;
    }

    TemporaryHome root_;
    SampleServerHarness server_{[](sampleserver::SampleServer& server) { sampleserver::installSampleApp(server, false); }};
};

// Where a finger finds the resend mark of the only row of the chat.
std::optional<std::pair<int, int>> resendMarkIn(const std::string& screen)
{
    static const std::regex mark(R"(Button \(.* background=messageSendFail.png)");
    return centreOfView(screen, mark);
}

const Ending kEndings[] = {{"Quit", 0}, {"Interrupt", SIGINT}, {"Terminate", SIGTERM}};

} // namespace

// The app ends at once, whatever is uploading; the next start shows the video failed with its
// resend mark, and the resend, once the relay takes uploads again, reaches 李师傅 once.
TEST_P(QuitWhileUploadingTest, EndsAtOnceAndTheNextStartShowsTheResendMark)
{
    StalledUploads uploads(server_.server());
    auto person = startApp();
    say(*person, logInWalk(false));
    say(*person, {"tap #10", "tap 50,470", "tap 发消息", "tap 349,644", "tap 230,622", "pick 太极示范"});
    // The movie exports first, a few seconds of the app's own.
    ASSERT_TRUE(uploads.waitForOne(60)) << person->errors();
    if (GetParam().signal == 0) {
        say(*person, {"quit"});
        person->closeInput();
    } else {
        ::kill(person->pid(), GetParam().signal);
    }
    const auto code = person->waitForExit(kBound);
    ASSERT_TRUE(code) << "the app waited for its upload";
    EXPECT_EQ(*code, GetParam().signal == 0 ? 0 : 128 + GetParam().signal) << person->errors();

    uploads.pass();
    person = startApp();
    say(*person, {"tap #10", "tap 50,470", "tap 发消息"});
    const auto shown = lookUntil(*person, 15, kBound, [](const std::string& screen) {
        return screen.find("reuse=\"MessageCellSenderVideo\"") != std::string::npos &&
               screen.find("background=messageSendFail.png") != std::string::npos;
    });
    ASSERT_TRUE(shown) << "the video shows failed with its resend mark";
    const auto mark = resendMarkIn(*shown);
    ASSERT_TRUE(mark) << *shown;
    say(*person, {"tap " + std::to_string(mark->first) + "," + std::to_string(mark->second)});
    EXPECT_TRUE(lookUntil(*person, 30, kBound,
                          [](const std::string& screen) {
                              return screen.find("reuse=\"MessageCellSenderVideo\"") != std::string::npos &&
                                     screen.find("background=messageSendFail.png") == std::string::npos &&
                                     screen.find("ActivityIndicatorView") == std::string::npos;
                          }))
        << "the resend went out: "
        << person->output().substr(person->output().size() > 3000 ? person->output().size() - 3000 : 0);
    say(*person, {"quit"});
    EXPECT_EQ(person->finish(kBound), 0) << person->errors();
    EXPECT_EQ(coachsMessages(), std::vector<std::string>{"3"}) << "one video reached 李师傅";
}

INSTANTIATE_TEST_SUITE_P(Endings, QuitWhileUploadingTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

namespace {

// The push options go to the relay on a queue of their own: the relay takes them and never answers.
class QuitWhileSavingTest : public QuitWhileUploadingTest {};

} // namespace

// The app ends at once while the relay holds its push options, well before the relay's own time-out
// would end the request.
TEST_F(QuitWhileSavingTest, EndsAtOnceWhileTheRelayHoldsThePushOptions)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false;
    server_.server().setRoute("POST", "/chat/pushoptions/update", [&](const sampleserver::SampleRequest&) {
        {
            std::lock_guard lock(mutex);
            asked = true;
        }
        changed.notify_all();
        return heldReply(Json{{"code", 0}});
    });
    auto person = startApp();
    say(*person, logInWalk(false));
    say(*person, {"open MainViewController", "tap 设置", "tap 推送设置", "tap 夜间开启", "tap 保存"});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return asked; })) << person->errors();
    }
    say(*person, {"quit"});
    person->closeInput();
    // Below the relay's 15 seconds: an end that waits for the request's own time-out fails here.
    const auto code = person->waitForExit(8);
    server_.server().releaseHeld(10);
    ASSERT_TRUE(code) << "the app waited for its push options";
    EXPECT_EQ(*code, 0) << person->errors();
}

/*
 * Checks the upload client from the outside: the two requests it makes, /vod/init and then
 * /vod/upload, and what it tells its delegate on the way. Uploads run on a thread of their own, so
 * a Listener collects the callbacks under a lock and tests wait on it until the completion
 * arrives. The sample cloud's replies can be replaced or held back, and the upload control can
 * make the next upload fail. The fixture waits for running uploads to end before it resets that
 * shared control.
 */
#include "platform/services/VideoUploadClient.h"
#include "platform/services/VideoUploadClientControl.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "tests/support/ManualLoopClock.h"
#include "tests/support/MediaServer.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestMovies.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using platform::VideoUploadClient;
using platform::VideoUploadClientControl;
using sampleserver::SampleReply;

namespace {

constexpr const char* kUserId = "a1b2c3d4e5";
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

// What the client said, from its own thread; tests wait on it without polling.
class Listener : public platform::VideoUploadClientDelegate {
public:
    void onInit(const std::string& token, const std::string& vu, const std::string& videoId) override
    {
        note("init " + token + " " + vu + " " + videoId);
    }
    // Percentages are kept apart from events_, because tests compare the event list exactly. No
    // notify is needed: the wait looks at events_ only.
    void onProgress(int percent, long long bytesPerSecond) override
    {
        std::lock_guard lock(mutex_);
        percents_.push_back(percent);
        // One callback on the creating thread turns this false for good; later ones cannot turn it
        // back.
        offCallerThread_ = offCallerThread_ && std::this_thread::get_id() != caller_;
    }
    void onComplete(int code, const std::string& message) override { note("complete " + std::to_string(code) + " " + message); }

    // Returns true as soon as the newest event begins with "complete", or at once if it already
    // does, and false when the time runs out. rfind(text, 0) == 0 is a prefix test: it tries
    // position 0 only.
    bool waitForComplete(double seconds)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return !events_.empty() && events_.back().rfind("complete", 0) == 0; });
    }
    std::vector<std::string> events()
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<int> percents()
    {
        std::lock_guard lock(mutex_);
        return percents_;
    }
    // Starts out true, so the answer means something only after a callback has arrived.
    bool offCallerThread()
    {
        std::lock_guard lock(mutex_);
        return offCallerThread_;
    }

private:
    void note(std::string event)
    {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
            offCallerThread_ = offCallerThread_ && std::this_thread::get_id() != caller_;
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<int> percents_;
    // The thread that constructs the Listener counts as the caller, so it has to be made on the
    // thread that calls uploadFile.
    std::thread::id caller_ = std::this_thread::get_id();
    bool offCallerThread_ = true;
};

class VideoUploadClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VideoUploadClientControl::resetForTesting();
        platform::Settings::set("server_url", harness.baseUrl());
        // The sample cloud's account key, which signs what the client asks.
        platform::Settings::set("video_cloud_upload_key", kSecret);
        // Equal bytes are enough where the reply is canned or the upload ends early; uploads the
        // sample cloud is to accept by itself use the real movie.
        video = home / "lesson.mp4";
        std::ofstream(video, std::ios::binary) << std::string(200000, 'v');
        movie = makeTestMovie(home.path(), "movie.mp4", 1);
        ASSERT_FALSE(movie.empty());
    }
    void TearDown() override
    {
        // An upload can outlive the client that started it, so its thread is given time to end
        // while the server and the files still exist. Only then is the shared control reset.
        EXPECT_TRUE(VideoUploadClientControl::waitUntilIdle(10));
        VideoUploadClientControl::resetForTesting();
    }

    // Takes the listener as it is at the time of the call: a test that wants a fresh one replaces
    // the member first, then asks for a client.
    std::shared_ptr<VideoUploadClient> client(const std::string& userId = kUserId, const std::string& secret = kSecret)
    {
        auto made = VideoUploadClient::create(userId, secret);
        made->setDelegate(listener);
        return made;
    }

    TemporaryHome home;
    SampleServerHarness harness;
    // A reference into harness, so it must stay declared after it.
    sampleserver::SampleServer& server = harness.server();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::string video;
    // What the sample cloud keeps: a real movie.
    std::string movie;
};

TEST_F(VideoUploadClientTest, SendsTheFileAndReportsInitProgressAndCompletionFromItsOwnThread)
{
    // Both replies are fixed so that token, vu and videoId can be compared word for word. videoId
    // is a number in the reply and reaches onInit as the text "31337".
    server.setReply("POST", "/vod/init",
                    SampleReply::json({{"code", 0}, {"token", "tok-9"}, {"vu", "98fe7c6a5b"}, {"videoId", 31337}}));
    server.setReply("POST", "/vod/upload", SampleReply::json({{"code", 0}, {"message", "upload completed"}}));
    auto uploader = client();
    ASSERT_EQ(uploader->uploadFile(video, "192.168.3.7"), 0);
    ASSERT_TRUE(listener->waitForComplete(10));

    EXPECT_EQ(listener->events(), (std::vector<std::string>{"init tok-9 98fe7c6a5b 31337", "complete 0 upload completed"}));
    const auto percents = listener->percents();
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_TRUE(listener->offCallerThread());

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/vod/init");
    // The init request describes the file before its content is sent. Its sign is the SHA-1 hex of
    // user id, file name, size and key joined by newlines, so changing the order or the separator
    // on one side alone breaks the match.
    EXPECT_EQ(seen[0].formValue("userid"), kUserId);
    EXPECT_EQ(seen[0].formValue("fileName"), "lesson.mp4");
    EXPECT_EQ(seen[0].formValue("fileSize"), "200000");
    EXPECT_EQ(seen[0].formValue("clientIp"), "192.168.3.7");
    // The key signs the request and never travels itself.
    EXPECT_EQ(seen[0].formValue("sign"), platform::sha1Hex(std::string(kUserId) + "\nlesson.mp4\n200000\n" + kSecret));
    EXPECT_EQ(seen[0].body.find(kSecret), std::string::npos);
    EXPECT_EQ(seen[1].path, "/vod/upload");
    ASSERT_TRUE(seen[1].part("token"));
    EXPECT_EQ(seen[1].part("token")->content, "tok-9");
    ASSERT_TRUE(seen[1].part("video"));
    EXPECT_EQ(seen[1].part("video")->fileName, "lesson.mp4");
    EXPECT_EQ(seen[1].part("video")->bytes(), std::string(200000, 'v'));

    const auto uploads = VideoUploadClientControl::uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, video);
    EXPECT_EQ(uploads[0].clientIp, "192.168.3.7");
    EXPECT_EQ(uploads[0].startResult, 0);
}

TEST_F(VideoUploadClientTest, TheSampleCloudHandsOutIdsAndTakesEachTokenOnce)
{
    auto first = client();
    // No replies are set, so the sample cloud answers by itself and makes up the token and ids.
    // The client address is plain text to the client: "error" starts the upload just as a numeric
    // one does.
    ASSERT_EQ(first->uploadFile(movie, "error"), 0);
    ASSERT_TRUE(listener->waitForComplete(10));
    const auto events = listener->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "complete 0 upload completed");
    // "init <token> <vu> <videoId>": a ten-character vu and a numeric id.
    std::istringstream init(events[0]);
    std::string word, token, vu, videoId;
    init >> word >> token >> vu >> videoId;
    EXPECT_EQ(vu.size(), 10u);
    EXPECT_FALSE(videoId.empty());
    EXPECT_TRUE(std::all_of(videoId.begin(), videoId.end(), ::isdigit)) << videoId;

    // The same token a second time is refused.
    platform::URLRequest again;
    again.url = harness.url("/vod/upload");
    again.method = "POST";
    again.multipartForm = std::vector<platform::URLFormPart>{{"token", token, {}, {}, {}}, {"video", "x", "a.mp4", "video/mp4", {}}};
    const auto reply = platform::URLConnection::sendSynchronousRequest(again);
    // The refusal is an ordinary answer with code 1003 in its body, not a transport error.
    ASSERT_FALSE(reply.error);
    EXPECT_NE(reply.body.find("\"code\":1003"), std::string::npos) << reply.body;
}

TEST_F(VideoUploadClientTest, AnUploadThatCannotStartSaysWhyAndCompletesWithMinusOne)
{
    // result is what uploadFile returns and names the cause, while the delegate hears -1 in each
    // case. Only the last case needs the control; the others fail by their own arguments.
    struct Case {
        std::string userId;
        std::string secret;
        std::string path;
        std::string clientIp;
        VideoUploadClientControl::Failure failure;
        int result;
    };
    const std::vector<Case> cases{
        {"", kSecret, video, "10.0.0.2", VideoUploadClientControl::Failure::None, VideoUploadClient::MissingCredentials},
        {kUserId, "", video, "10.0.0.2", VideoUploadClientControl::Failure::None, VideoUploadClient::MissingCredentials},
        {kUserId, kSecret, home / "none.mp4", "10.0.0.2", VideoUploadClientControl::Failure::None, VideoUploadClient::MissingFile},
        {kUserId, kSecret, video, "", VideoUploadClientControl::Failure::None, VideoUploadClient::MissingClientIp},
        {kUserId, kSecret, video, "10.0.0.2", VideoUploadClientControl::Failure::CannotStart, VideoUploadClient::Refused},
    };
    for (const auto& c : cases) {
        // A new listener for each case keeps the count at one event, and it must be in place
        // before client() hands it over.
        listener = std::make_shared<Listener>();
        VideoUploadClientControl::failNextUpload(c.failure);
        auto uploader = client(c.userId, c.secret);
        EXPECT_EQ(uploader->uploadFile(c.path, c.clientIp), c.result);
        ASSERT_TRUE(listener->waitForComplete(10));
        const auto events = listener->events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].rfind("complete -1 ", 0), 0u) << events[0];
        EXPECT_TRUE(listener->offCallerThread());
    }
    EXPECT_TRUE(server.requests().empty());
    // A refusal holds for one upload only.
    listener = std::make_shared<Listener>();
    auto uploader = client();
    ASSERT_EQ(uploader->uploadFile(movie, "10.0.0.2"), 0);
    ASSERT_TRUE(listener->waitForComplete(10));
    EXPECT_EQ(listener->events().back(), "complete 0 upload completed");
}

TEST_F(VideoUploadClientTest, AnUploadThatBreaksOffOrIsRefusedCompletesWithAnError)
{
    // Broken off by the control: taken by the cloud, some bytes out, then a failure.
    VideoUploadClientControl::failNextUpload(VideoUploadClientControl::Failure::MidWay);
    auto uploader = client();
    ASSERT_EQ(uploader->uploadFile(video, "10.0.0.2"), 0);
    ASSERT_TRUE(listener->waitForComplete(10));
    auto events = listener->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("init ", 0), 0u);
    EXPECT_EQ(events[1], "complete " + std::to_string(VideoUploadClient::kTransferFailed) + " upload interrupted");
    EXPECT_FALSE(listener->percents().empty());

    // Refused by the cloud at the start: no init, the cloud's code and text.
    listener = std::make_shared<Listener>();
    // Set only now, because the first half needs the cloud's own init answer.
    server.setReply("POST", "/vod/init", SampleReply::json({{"code", 4001}, {"message", "account suspended"}}));
    uploader = client();
    ASSERT_EQ(uploader->uploadFile(video, "10.0.0.2"), 0);
    ASSERT_TRUE(listener->waitForComplete(10));
    EXPECT_EQ(listener->events(), std::vector<std::string>{"complete 4001 account suspended"});
}

TEST_F(VideoUploadClientTest, TheCloudAddressIsASettingThatDefaultsToTheAppServer)
{
    EXPECT_EQ(VideoUploadClient::baseUrl(), harness.baseUrl());
    platform::Settings::set("video_upload_url", "https://vod.example.com/");
    // baseUrl() drops the slash at the end; paths such as /vod/init begin with their own.
    EXPECT_EQ(VideoUploadClient::baseUrl(), "https://vod.example.com");
}

TEST_F(VideoUploadClientTest, AClientThatIsGoneCallsBackNoMore)
{
    SampleReply held = SampleReply::json({{"code", 0}, {"message", "upload completed"}});
    // With the answer held, the upload stays open between its last byte and its reply, which is
    // when the client is to vanish.
    held.holdUntilReleased = true;
    server.setReply("POST", "/vod/upload", held);
    auto uploader = client();
    ASSERT_EQ(uploader->uploadFile(video, "10.0.0.2"), 0);
    // The two requests are init and upload. Waiting for the second puts the reset after the init
    // callback and before the completion.
    ASSERT_TRUE(server.waitForRequestCount(2, 10));
    uploader.reset();
    server.releaseHeld();
    // The upload's thread ends on its own; the cloud still got the whole file.
    ASSERT_TRUE(VideoUploadClientControl::waitUntilIdle(10));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].part("video")->size(), 200000u);
    EXPECT_EQ(listener->events().size(), 1u) << "init only, before the client went";
    EXPECT_EQ(listener->events()[0].rfind("init ", 0), 0u);
}

// A cloud that answers a byte now and then never idles a call, but its 60-second time-out bounds
// the whole of each: the request for the upload from its start, the upload's answer from the
// moment the movie is out. The upload then completes with the transfer's failure.
TEST_F(VideoUploadClientTest, ATricklingCloudEndsEachCallAtItsTimeOut)
{
    // Puts the loop's time in the test's hands, so 60 seconds pass through advance() without being
    // waited for.
    const ManualLoopClock clock;
    auto& loop = platform::RunLoop::main();
    const std::string timedOut = "complete " + std::to_string(VideoUploadClient::kTransferFailed) + " The request timed out.";
    const struct {
        const char* path;
        std::vector<std::string> events;
    } cases[] = {
        {"/vod/init", {timedOut}},
        {"/vod/upload", {"init tok-9 98fe7c6a5b 31337", timedOut}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        listener = std::make_shared<Listener>();
        MediaServer cloud;
        // The init answer is served first and the trickle second. In the first case both name
        // /vod/init and the trickle has to win; in the second, init succeeds and only the upload's
        // answer is slow.
        cloud.serve("/vod/init", R"({"code":0,"token":"tok-9","vu":"98fe7c6a5b","videoId":31337})", "application/json");
        cloud.serveTrickle(c.path, "{", "application/json", 1, 0.01);
        platform::Settings::set("video_upload_url", cloud.url(""));
        auto uploader = client();
        ASSERT_EQ(uploader->uploadFile(video, "10.0.0.2"), 0);
        auto completed = [&] {
            const auto events = listener->events();
            return !events.empty() && events.back().rfind("complete", 0) == 0;
        };
        // Once more than three bytes are out, the call is under way and its answer has begun, so
        // the clock may be moved.
        ASSERT_TRUE(loop.runUntil([&] { return cloud.bytesSent(c.path) > 3; }, 10));
        // 59.9 seconds stay under the limit of 60; the 0.2 added below make 60.1 and cross it,
        // although bytes kept coming.
        loop.advance(59.9);
        EXPECT_FALSE(loop.runUntil(completed, 0.1)) << "the time-out has not passed";
        loop.advance(0.2);
        EXPECT_TRUE(loop.runUntil(completed, 2));
        EXPECT_EQ(listener->events(), c.events);
    }
    // The address set in the loop belongs to a server that is gone by now, so it is not left in
    // the settings.
    platform::Settings::set("video_upload_url", "");
}

} // namespace

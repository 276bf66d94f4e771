/*
 * Sends multipart forms to local test servers and checks both ends: the parts that arrived and
 * what the delegate was told. Each test builds a request, start attaches a recording delegate and
 * lets it go, and the main run loop is run until an end is recorded or a limit passes. What was
 * heard lives in a shared record apart from the delegate, so silence can be proven after the
 * delegate is gone. The fixture gives the loop a manual clock, which the time-out test moves on by
 * hand.
 */
#include "platform/kits/FormDataRequest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "tests/support/MediaServer.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::FormDataRequest;
using platform::RunLoop;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// What a delegate heard; it outlives the delegate, so a released one can be shown to have heard nothing.
struct Heard {
    // Holds just the endings, "finished" or "failed". Progress is kept apart, so a test can
    // require exactly one ending however many reports came before it.
    std::vector<std::string> events;
    std::vector<float> progress;
    std::string body;
    int status = 0;
    std::optional<platform::URLError> error;
    bool offMainThread = false;

    // The empty check comes first because back() on an empty vector is undefined.
    bool ended() const { return !events.empty() && (events.back() == "finished" || events.back() == "failed"); }
};

class RecordingDelegate : public platform::FormDataRequestDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}

    void requestSentProgress(FormDataRequest&, float fraction) override
    {
        note();
        heard_->progress.push_back(fraction);
    }
    void requestFinished(FormDataRequest& request) override
    {
        note();
        heard_->events.push_back("finished");
        heard_->body = request.responseData();
        heard_->status = request.responseStatusCode();
    }
    void requestFailed(FormDataRequest& request) override
    {
        note();
        heard_->events.push_back("failed");
        heard_->error = request.error();
    }

private:
    // Once true it stays true, so a single callback on the wrong thread is still visible at the
    // end.
    void note() { heard_->offMainThread = heard_->offMainThread || !RunLoop::main().isMainThread(); }

    std::shared_ptr<Heard> heard_;
};

class FormDataRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        // Time-outs then depend on the clock the tests control and not on how fast the machine is.
        RunLoop::main().setClock(std::make_shared<platform::ManualClock>());
    }
    void TearDown() override
    {
        // Connections are shut down before the loop they report to is reset, so that a late
        // callback does not spill into the next test.
        platform::URLConnection::shutdown();
        RunLoop::main().reset();
    }

    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = home / name;
        // Binary mode keeps the bytes as they are. The temporary stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Starts the request and drops it: it runs on its own. The delegate is the test's (the
    // request only observes it).
    void start(const std::shared_ptr<FormDataRequest>& request)
    {
        // The fixture is the sole owner of the delegate; resetting this member later is how a test
        // makes it disappear.
        delegate = std::make_shared<RecordingDelegate>(heard);
        request->setDelegate(delegate);
        request->startAsynchronous();
    }
    // False means that no ending came within the limit, so callers assert on it.
    bool runUntilEnded() { return RunLoop::main().runUntil([&] { return heard->ended(); }, 10); }

    TemporaryHome home;
    SampleServerHarness harness;
    // Refers into harness and must stay declared after it, since members are initialised in
    // declaration order.
    sampleserver::SampleServer& server = harness.server();
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::shared_ptr<RecordingDelegate> delegate;
};

struct ExpectedPart {
    std::string name;
    // Empty for a plain text value, as is the content type.
    std::string fileName;
    std::string contentType;
    std::string content;
};

void expectParts(const std::vector<SampleRequest::Part>& parts, const std::vector<ExpectedPart>& expected)
{
    // A differing count ends the helper here, before the loop could index past the shorter list.
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].name, expected[i].name) << i;
        EXPECT_EQ(parts[i].fileName, expected[i].fileName) << i;
        EXPECT_EQ(parts[i].contentType, expected[i].contentType) << i;
        EXPECT_EQ(parts[i].bytes(), expected[i].content) << i;
    }
}

TEST_F(FormDataRequestTest, TextsGoFirstInTheOrderAddedThenFilesAndALaterTextValueWins)
{
    // The length of 8 keeps the leading zero byte; with the padding the movie is 3008 bytes,
    // including values that are not text.
    const std::string movie = std::string("\x00\x01movie\xff", 8) + std::string(3000, 'm');
    // The upper-case extension must still give video/mp4, while the file name goes out as written.
    const std::string path = writeFile("clip.MP4", movie);
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + "pixels";
    server.setReply("POST", "/wapi/user/updateUserInfo", SampleReply::text(R"({"errcode":0,"message":"好"})"));

    auto request = FormDataRequest::requestWithURL(harness.url("/wapi/user/updateUserInfo"));
    request->addPostValue("accessToken", "old");
    request->addData(jpeg, "img.jpeg", "image/jpeg", "img");
    // The "&", "=" and spaces would need escaping in a URL-encoded body; here they must arrive
    // unchanged.
    request->addPostValue("nickname", "张三 & 李四=朋友");
    request->addFile(path, "video");
    // The later value removes the first and takes its own place in the order. So nickname now
    // comes before accessToken, and the image, although added earlier, follows both.
    request->addPostValue("accessToken", "t+1/新");
    start(request);
    ASSERT_TRUE(runUntilEnded());

    EXPECT_EQ(heard->events, std::vector<std::string>{"finished"});
    EXPECT_FALSE(heard->offMainThread);
    EXPECT_EQ(heard->status, 200);
    EXPECT_EQ(heard->body, R"({"errcode":0,"message":"好"})");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // rfind with position 0 matches at the start alone, so this is a prefix test; the boundary
    // after it may vary.
    EXPECT_EQ(seen[0].contentType.rfind("multipart/form-data; boundary=", 0), 0u) << seen[0].contentType;
    const std::vector<ExpectedPart> expected{
        {"nickname", "", "", "张三 & 李四=朋友"},
        {"accessToken", "", "", "t+1/新"},
        {"img", "img.jpeg", "image/jpeg", jpeg},
        {"video", "clip.MP4", "video/mp4", movie},
    };
    expectParts(seen[0].parts, expected);
    // What the request says it sends is what went out.
    const auto parts = request->parts();
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].name, expected[i].name) << i;
}

TEST_F(FormDataRequestTest, AFileTakesItsContentTypeFromItsExtension)
{
    // Case is ignored and the last extension decides. A dot in a folder name, or one that starts
    // the file name, gives no extension, and unknown ones fall back to application/octet-stream.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/photo.jpg", "image/jpeg"},      {"IMG.JPEG", "image/jpeg"},
        {"shot.png", "image/png"},             {"movie.mov", "video/quicktime"},
        {"movie.mp4", "video/mp4"},            {"voice.amr", "audio/amr"},
        {"notes.txt", "text/plain"},           {"archive.tar.weird", "application/octet-stream"},
        {"README", "application/octet-stream"}, {"/dir.mp4/file", "application/octet-stream"},
        {".mp4", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(FormDataRequest::contentTypeForPath(path), type) << path;
}

TEST_F(FormDataRequestTest, AMissingFileOrAnUnreachableServerFails)
{
    struct Case {
        std::string url;
        std::string file;
        int code;
    };
    // The second case names a folder, which counts as a missing file. The third needs port 1 to
    // have no listener, and the last fails on the address itself.
    const std::vector<Case> cases{
        {harness.url("/wapi/me/myCertification"), home / "gone.mp4", platform::URLError::FileDoesNotExist},
        {harness.url("/wapi/me/myCertification"), home.path(), platform::URLError::FileDoesNotExist},
        {"http://127.0.0.1:1/wapi/me/myCertification", "", platform::URLError::CannotConnectToHost},
        {"not a url", "", platform::URLError::BadURL},
    };
    for (const auto& c : cases) {
        // A fresh record per case; the old one already holds an ending, so runUntilEnded would
        // return at once.
        heard = std::make_shared<Heard>();
        auto request = FormDataRequest::requestWithURL(c.url);
        request->addPostValue("type", "1");
        if (!c.file.empty())
            request->addFile(c.file, "video");
        start(request);
        ASSERT_TRUE(runUntilEnded()) << c.url;
        EXPECT_EQ(heard->events, std::vector<std::string>{"failed"}) << c.url;
        ASSERT_TRUE(heard->error);
        EXPECT_EQ(heard->error->code, c.code) << c.url << " " << c.file;
    }
    // Two cases use this server's address, so its empty log shows that the file is checked before
    // anything is sent.
    EXPECT_TRUE(server.requests().empty()) << "nothing reaches the server";
}

TEST_F(FormDataRequestTest, ProgressClimbsToTheWholeFormBeforeTheReply)
{
    SampleReply held = SampleReply::text(R"({"errcode":0,"message":"ok"})");
    // Holding the reply separates "everything sent" from "finished", so progress can be checked
    // while the request is still open.
    held.holdUntilReleased = true;
    server.setReply("POST", "/wapi/me/myCertification", held);

    auto request = FormDataRequest::requestWithURL(harness.url("/wapi/me/myCertification"));
    request->addPostValue("accessToken", "t");
    // 3 << 20 is 3145728 bytes, large enough for sending to take more than a moment.
    request->addData(std::string(3 << 20, 'x'), "img.jpeg", "image/jpeg", "img");
    start(request);
    // The comparison is exact: the last report must be 1.0, not merely close to it.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !heard->progress.empty() && heard->progress.back() == 1.0f; }, 10));
    EXPECT_TRUE(heard->events.empty()) << "the reply is still held";
    EXPECT_TRUE(std::is_sorted(heard->progress.begin(), heard->progress.end()));
    // Reports start once something has gone out, so there is no opening report of zero.
    EXPECT_GT(heard->progress.front(), 0.0f);
    EXPECT_FALSE(heard->offMainThread);

    server.releaseHeld();
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(heard->events, std::vector<std::string>{"finished"});
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].part("img")->size(), static_cast<size_t>(3 << 20));
}

// A form may take long to go out (a movie on a slow line): only the idle time-out bounds that,
// as bytes keep going. Once it is out, the whole answer must come within the time-out: a server
// that then trickles ends the request as failed, timed out, 10 seconds after the form went out.
TEST_F(FormDataRequestTest, AFormGoesOutForAsLongAsItTakesAndATricklingAnswerEndsAtTheTimeOut)
{
    MediaServer media;
    media.readSlowly("/wapi/videoCourse/addCourse", 64 * 1024, 0.008);
    media.serveTrickle("/wapi/videoCourse/addCourse", R"({"errcode":0)", "application/json", 1, 0.01);
    auto request = FormDataRequest::requestWithURL(media.url("/wapi/videoCourse/addCourse"));
    request->addPostValue("title", "太极入门");
    request->addData(std::string(6 << 20, 'v'), "video.mp4", "video/mp4", "video");
    start(request);

    // Each second of the clock sees more of the form go out.
    const double from = RunLoop::main().now();
    // Each round waits for another progress report and then moves the clock by one second, so the
    // request is never left idle for long by its own clock.
    while (heard->progress.empty() || heard->progress.back() < 1.0f) {
        const size_t before = heard->progress.size();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return heard->progress.size() > before || heard->ended(); }, 10));
        ASSERT_FALSE(heard->ended()) << "a form going out is not cut, after " << RunLoop::main().now() - from << " s";
        // The clock stands still once the form is complete, so the time measured below starts at
        // that moment.
        if (heard->progress.back() < 1.0f)
            RunLoop::main().advance(1);
    }
    EXPECT_GT(RunLoop::main().now() - from, FormDataRequest::kDefaultTimeOutSeconds) << "it took longer than the time-out";

    // 9 seconds and then 0.9 make 9.9, just inside the time-out of 10; the 0.2 after that makes
    // 10.1 and ends the request although bytes are still arriving.
    ASSERT_TRUE(media.advanceWhileTrickling("/wapi/videoCourse/addCourse", 9));
    RunLoop::main().advance(0.9);
    EXPECT_FALSE(heard->ended()) << "the time-out has not passed since the form went out";
    RunLoop::main().advance(0.2);
    // Checked straight after advance, so the failure must be delivered while the clock is being
    // moved.
    EXPECT_EQ(heard->events, std::vector<std::string>{"failed"});
    ASSERT_TRUE(heard->error);
    EXPECT_EQ(heard->error->code, platform::URLError::TimedOut);
}

TEST_F(FormDataRequestTest, ADelegateThatIsGoneOrACancelledRequestHearsNothing)
{
    // Two ways to the same silence: the first round drops the delegate, the second cancels the
    // request.
    for (const bool cancel : {false, true}) {
        heard = std::make_shared<Heard>();
        server.clearLog();
        SampleReply held = SampleReply::text(R"({"errcode":0,"message":"ok"})");
        held.holdUntilReleased = true;
        server.setReply("POST", "/wapi/user/updateUserInfo", held);

        // Watches the request without owning it, so its release can be observed.
        std::weak_ptr<FormDataRequest> running;
        {
            auto request = FormDataRequest::requestWithURL(harness.url("/wapi/user/updateUserInfo"));
            request->addPostValue("labels", "[]");
            running = request;
            start(request);
            // The server has the request by now, so the cancel or the loss of the delegate happens
            // while the answer is pending, not before the start.
            ASSERT_TRUE(server.waitForRequestCount(1, 10));
            if (cancel)
                request->cancel();
            else
                delegate.reset();
        }
        server.releaseHeld();
        // A running request keeps itself; it lets go once it has ended.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return running.expired(); }, 10)) << cancel;
        // Runs whatever is still queued, so that a late callback would be recorded before the
        // check for silence.
        RunLoop::main().drain();
        EXPECT_TRUE(heard->events.empty()) << cancel;
        // The log is cleared at the start of each round, so this is the round's own request, sent
        // once and not repeated.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

} // namespace

#include "platform/foundation/URLConnection.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLCancellation.h"
#include "tests/support/BlockingCall.h"
#include "tests/support/MediaServer.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using platform::ManualClock;
using platform::RunLoop;
using platform::URLConnection;
using platform::URLError;
using platform::URLRequest;
using platform::URLResponse;
using sampleserver::SampleReply;

namespace {

// What a delegate saw; it outlives the delegate so tests can check a released one said nothing.
struct Record {
    std::vector<std::string> events;
    URLResponse response;
    std::vector<std::string> chunks;
    long long bodySent = 0;
    long long bodyLength = 0;
    URLError error;
    bool offMainThread = false;
    // Runs after each event is noted, for tests that act from inside a callback.
    std::function<void(const std::string& event)> afterEvent;

    std::string body() const
    {
        std::string all;
        for (const auto& chunk : chunks)
            all += chunk;
        return all;
    }
    bool ended() const { return !events.empty() && (events.back() == "finish" || events.back() == "fail"); }
};

class RecordingDelegate : public platform::URLConnectionDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    void didSendBodyData(long long totalBytesSent, long long totalBytesExpectedToSend) override
    {
        record_->bodySent = totalBytesSent;
        record_->bodyLength = totalBytesExpectedToSend;
    }
    void didReceiveResponse(const URLResponse& response) override
    {
        note("response");
        record_->response = response;
    }
    void didReceiveData(const std::string& chunk) override
    {
        note("data");
        record_->chunks.push_back(chunk);
    }
    void didFinishLoading() override { note("finish"); }
    void didFailWithError(const URLError& error) override
    {
        note("fail");
        record_->error = error;
    }

private:
    void note(const char* event)
    {
        record_->events.push_back(event);
        record_->offMainThread = record_->offMainThread || !RunLoop::main().isMainThread();
        if (record_->afterEvent)
            record_->afterEvent(event);
    }

    std::shared_ptr<Record> record_;
};

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Response, then at least one chunk, then the end.
std::vector<std::string> collapsed(const std::vector<std::string>& events)
{
    std::vector<std::string> out;
    for (const auto& event : events) {
        if (out.empty() || out.back() != event || event != "data")
            out.push_back(event);
    }
    return out;
}

class URLConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        // Time-outs fire only when a test moves this clock.
        RunLoop::main().setClock(std::make_shared<ManualClock>());
    }
    void TearDown() override
    {
        URLConnection::shutdown();
        RunLoop::main().reset();
    }

    struct Started {
        std::shared_ptr<URLConnection> connection;
        std::shared_ptr<Record> record;
        std::weak_ptr<RecordingDelegate> delegate;
    };

    // The delegate is held only by the connection, as the app's request wrapper does.
    Started start(URLRequest request)
    {
        auto record = std::make_shared<Record>();
        auto delegate = std::make_shared<RecordingDelegate>(record);
        auto connection = URLConnection::start(std::move(request), delegate);
        return {connection, record, delegate};
    }
    Started get(const std::string& url, double timeout = 60)
    {
        URLRequest request;
        request.url = url;
        request.timeoutInterval = timeout;
        return start(std::move(request));
    }
    bool runUntilEnded(const Record& record) { return RunLoop::main().runUntil([&] { return record.ended(); }, 10); }
    // Joins the network thread, so anything it could still post has been posted, then runs it.
    void settle()
    {
        URLConnection::shutdown();
        RunLoop::main().drain();
    }

    SampleServerHarness harness;
    sampleserver::SampleServer& server = harness.server();
};

TEST_F(URLConnectionTest, GetDeliversResponseChunksAndFinishOnTheMainLoop)
{
    const std::string file = readFile(server.dataDir() + "/wapi/user/userInfo.json");
    ASSERT_FALSE(file.empty());
    for (const std::string& query : {std::string(), std::string("?accessToken=t%2B1&name=%E5%BC%A0+x&flag")}) {
        server.clearLog();
        const std::string url = harness.url("/wapi/user/userInfo") + query;
        auto [connection, record, delegate] = get(url);
        EXPECT_TRUE(record->events.empty()) << "no callback inside start";
        ASSERT_TRUE(runUntilEnded(*record)) << url;

        EXPECT_EQ(collapsed(record->events), (std::vector<std::string>{"response", "data", "finish"}));
        EXPECT_FALSE(record->offMainThread);
        EXPECT_EQ(record->response.statusCode, 200);
        EXPECT_EQ(record->response.expectedContentLength, static_cast<long long>(file.size()));
        EXPECT_EQ(record->response.url, url);
        EXPECT_EQ(record->body(), file);
        EXPECT_TRUE(connection->hasEnded());

        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].path, "/wapi/user/userInfo");
        EXPECT_EQ(seen[0].query, query.empty() ? "" : query.substr(1));
    }
}

// A program loads the network library in the background at start and asks the server at once.
TEST_F(URLConnectionTest, AConnectionStartedWhileTheLibraryLoadsInTheBackgroundIsAnswered)
{
    URLConnection::loadInBackground();
    auto [connection, record, delegate] = get(harness.url("/wapi/user/userInfo"));
    ASSERT_TRUE(runUntilEnded(*record));
    EXPECT_EQ(collapsed(record->events), (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(record->body(), readFile(server.dataDir() + "/wapi/user/userInfo.json"));
}

TEST_F(URLConnectionTest, PostSendsTheBodyWithAFormContentTypeUnlessOneIsGiven)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string expectedType;
    };
    const std::vector<Case> cases{
        {{}, "application/x-www-form-urlencoded"},
        {{{"content-type", "application/json"}}, "application/json"},
    };
    const std::string body = "phoneNum=138&passWord=a%26b&nick=%E5%B0%8F+c";
    for (const auto& c : cases) {
        server.clearLog();
        URLRequest request;
        request.url = harness.url("/wapi/login/token");
        request.method = "POST";
        request.body = body;
        request.headers = c.headers;
        auto [connection, record, delegate] = start(request);
        ASSERT_TRUE(runUntilEnded(*record));
        // The sample server has no such file: a 404 body, which is still a body.
        EXPECT_EQ(record->events.back(), "finish");

        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].body, body);
        EXPECT_EQ(seen[0].contentType, c.expectedType);
        EXPECT_EQ(seen[0].query, "");
    }
}

TEST_F(URLConnectionTest, PiecesOfTheBodyArriveAsSeparateChunksInOrder)
{
    const std::vector<std::string> pieces{"{\"errcode\":", "0,\"message\":\"好\"", "}"};
    for (bool withLength : {true, false}) {
        SampleReply reply;
        reply.chunks = pieces;
        reply.pauseBetweenChunks = true;
        reply.withoutContentLength = !withLength;
        server.setReply("GET", "/wapi/test/pieces", reply);

        auto [connection, record, delegate] = get(harness.url("/wapi/test/pieces"));
        for (size_t received = 1; received < pieces.size(); ++received) {
            ASSERT_TRUE(RunLoop::main().runUntil([&, record = record.get()] { return record->chunks.size() == received; }, 10));
            server.releaseHeld();
        }
        ASSERT_TRUE(runUntilEnded(*record));

        EXPECT_EQ(record->chunks, pieces);
        EXPECT_EQ(record->events.front(), "response");
        EXPECT_EQ(record->events.back(), "finish");
        const long long total = static_cast<long long>(record->body().size());
        EXPECT_EQ(record->response.expectedContentLength, withLength ? total : -1);
    }
}

TEST_F(URLConnectionTest, ErrorStatusesAndEmptyBodiesAreDeliveredLikeAnyReply)
{
    struct Case {
        SampleReply reply;
        std::string body;
    };
    auto chunkedEmpty = SampleReply::text("", 200);
    chunkedEmpty.withoutContentLength = true;
    const std::vector<Case> cases{
        {SampleReply::text("<html>bad gateway</html>", 502, "text/html"), "<html>bad gateway</html>"},
        {SampleReply::text("", 404), ""},
        {chunkedEmpty, ""},
    };
    for (const auto& c : cases) {
        server.setReply("GET", "/wapi/test/status", c.reply);
        auto [connection, record, delegate] = get(harness.url("/wapi/test/status"));
        ASSERT_TRUE(runUntilEnded(*record));
        EXPECT_EQ(record->events.front(), "response");
        EXPECT_EQ(record->events.back(), "finish");
        EXPECT_EQ(record->response.statusCode, c.reply.status);
        EXPECT_EQ(record->body(), c.body);
    }
}

// A load hands over the whole body of any reply, an error status's too, once, on a later turn;
// a connection that fails hands over none.
TEST_F(URLConnectionTest, ALoadHandsOverTheWholeBodyOrNoneWhenTheConnectionFails)
{
    server.setReply("GET", "/wapi/test/status", SampleReply::text("<html>bad gateway</html>", 502, "text/html"));
    const struct {
        std::string url;
        std::optional<std::string> body;
    } cases[] = {
        {harness.url("/wapi/user/userInfo"), readFile(server.dataDir() + "/wapi/user/userInfo.json")},
        {harness.url("/wapi/test/status"), "<html>bad gateway</html>"},
        {"http://qx-sample.invalid/wapi/user/userInfo", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::vector<std::optional<std::string>> loaded;
        URLRequest request;
        request.url = c.url;
        URLConnection::load(std::move(request), [&](std::optional<std::string> body) { loaded.push_back(std::move(body)); });
        EXPECT_TRUE(loaded.empty()) << "nothing inside load";
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !loaded.empty(); }, 10));
        settle();
        EXPECT_EQ(loaded, std::vector<std::optional<std::string>>{c.body});
    }
}

TEST_F(URLConnectionTest, UnreachableOrUnusableURLsFailExactlyOnce)
{
    // A port that was just free: the server that had it is gone.
    sampleserver::SampleServer gone;
    ASSERT_TRUE(gone.start());
    const std::string refused = gone.baseUrl() + "/wapi/user/userInfo";
    gone.stop();

    struct Case {
        std::string url;
        int code;
    };
    const std::vector<Case> cases{
        {refused, URLError::CannotConnectToHost},
        // ".invalid" never resolves (RFC 6761), without asking the network.
        {"http://qx-sample.invalid/wapi/user/userInfo", URLError::CannotFindHost},
        {"not a url", URLError::BadURL},
        {"127.0.0.1/wapi/user/userInfo", URLError::BadURL},
        {"ftp://127.0.0.1/file", URLError::BadURL},
        {"http:///wapi/user/userInfo", URLError::BadURL},
        {harness.url("/wapi/search/schKeyword?keyword=武术"), URLError::BadURL},
        {harness.url("/wapi/ad/Feedback?content=hi there"), URLError::BadURL},
        {harness.url("/wapi/a?rate=100%"), URLError::BadURL},
    };
    for (const auto& c : cases) {
        auto [connection, record, delegate] = get(c.url);
        EXPECT_TRUE(record->events.empty()) << "no callback inside start";
        ASSERT_TRUE(runUntilEnded(*record)) << c.url;
        settle();
        EXPECT_EQ(record->events, std::vector<std::string>{"fail"}) << c.url;
        EXPECT_EQ(record->error.code, c.code) << c.url;
        EXPECT_FALSE(record->error.description.empty());
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(URLConnectionTest, AnIdleServerTimesOutOnceOnTheLoopClock)
{
    server.setReply("GET", "/wapi/test/idle", [] {
        SampleReply reply = SampleReply::text("{\"errcode\":0}");
        reply.holdUntilReleased = true;
        return reply;
    }());
    auto [connection, record, delegate] = get(harness.url("/wapi/test/idle"), 5);
    ASSERT_TRUE(server.waitForRequestCount(1, 10));

    RunLoop::main().advance(4.9);
    EXPECT_TRUE(record->events.empty());
    RunLoop::main().advance(0.1);
    EXPECT_EQ(record->events, std::vector<std::string>{"fail"});
    EXPECT_EQ(record->error.code, URLError::TimedOut);

    // The server answers after all; the connection has ended and says nothing more.
    server.releaseHeld();
    RunLoop::main().advance(60);
    settle();
    EXPECT_EQ(record->events, std::vector<std::string>{"fail"});
}

TEST_F(URLConnectionTest, EveryChunkRestartsTheIdleTimeOut)
{
    SampleReply reply;
    reply.chunks = {"a", "b", "c"};
    reply.pauseBetweenChunks = true;
    server.setReply("GET", "/wapi/test/slow", reply);
    auto [connection, record, delegate] = get(harness.url("/wapi/test/slow"), 5);

    ASSERT_TRUE(RunLoop::main().runUntil([&, record = record.get()] { return record->chunks.size() == 1; }, 10));
    RunLoop::main().advance(4);
    server.releaseHeld();
    ASSERT_TRUE(RunLoop::main().runUntil([&, record = record.get()] { return record->chunks.size() == 2; }, 10));
    // 8 seconds since the start, but only 4 since the last chunk.
    RunLoop::main().advance(4);
    EXPECT_FALSE(record->ended());
    RunLoop::main().advance(1.5);
    EXPECT_EQ(record->events, (std::vector<std::string>{"response", "data", "data", "fail"}));
    EXPECT_EQ(record->error.code, URLError::TimedOut);

    server.releaseHeld();
    settle();
    EXPECT_EQ(record->chunks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(URLConnectionTest, CancelEndsWithoutACallbackAndReleasesTheDelegate)
{
    SampleReply held = SampleReply::text("{\"errcode\":0}");
    held.holdUntilReleased = true;
    server.setReply("GET", "/wapi/test/held", held);

    // First while the server holds the request, then right after the start, when the reply
    // may already be on its way back.
    for (bool serverHasIt : {true, false}) {
        auto [connection, record, delegate] = get(harness.url(serverHasIt ? "/wapi/test/held" : "/wapi/user/userInfo"));
        if (serverHasIt) {
            ASSERT_TRUE(server.waitForRequestCount(1, 10));
        }
        connection->cancel();
        EXPECT_TRUE(connection->hasEnded());
        EXPECT_TRUE(delegate.expired());

        server.releaseHeld();
        RunLoop::main().advance(120);
        settle();
        EXPECT_TRUE(record->events.empty());
    }
}

TEST_F(URLConnectionTest, CancelFromInsideACallbackStopsTheRestOfTheReply)
{
    // The body and the end are already on their way when the response is handed over.
    auto [connection, record, delegate] = get(harness.url("/wapi/user/userInfo"));
    record->afterEvent = [connection = connection.get()](const std::string& event) {
        if (event == "response")
            connection->cancel();
    };
    ASSERT_TRUE(RunLoop::main().runUntil([&, record = record.get()] { return !record->events.empty(); }, 10));
    EXPECT_TRUE(delegate.expired());
    settle();
    EXPECT_EQ(record->events, std::vector<std::string>{"response"});
}

TEST_F(URLConnectionTest, ARunningConnectionKeepsItselfAndItsDelegateAlive)
{
    auto started = get(harness.url("/wapi/user/userInfo"));
    std::weak_ptr<URLConnection> weakConnection = started.connection;
    started.connection.reset();
    EXPECT_FALSE(weakConnection.expired());
    EXPECT_FALSE(started.delegate.expired());
    ASSERT_TRUE(runUntilEnded(*started.record));
    EXPECT_EQ(started.record->events.back(), "finish");
    // Once it has ended, nothing holds the connection or the delegate any more.
    RunLoop::main().drain();
    EXPECT_TRUE(weakConnection.expired());
    EXPECT_TRUE(started.delegate.expired());
}

TEST_F(URLConnectionTest, ShutdownEndsRunningConnectionsSilentlyAndTheNextStartRestartsIt)
{
    SampleReply held = SampleReply::text("{}");
    held.holdUntilReleased = true;
    server.setReply("GET", "/wapi/test/held", held);
    auto [connection, record, delegate] = get(harness.url("/wapi/test/held"));
    ASSERT_TRUE(server.waitForRequestCount(1, 10));

    URLConnection::shutdown();
    EXPECT_TRUE(connection->hasEnded());
    EXPECT_TRUE(delegate.expired());
    server.releaseHeld();
    RunLoop::main().drain();
    EXPECT_TRUE(record->events.empty());

    auto [again, againRecord, againDelegate] = get(harness.url("/wapi/user/userInfo"));
    ASSERT_TRUE(runUntilEnded(*againRecord));
    EXPECT_EQ(againRecord->events.back(), "finish");
}

} // namespace

namespace {

// Idleness comes after the last delegate's final callback, and a request started from that
// callback holds it off until that one has ended too; a cancel, a failure and no request at all
// count as well.
TEST_F(URLConnectionTest, IdleIsToldOnceEveryConnectionHasEndedIncludingTheOnesRepliesStart)
{
    std::vector<std::string> order;
    auto first = get(harness.url("/wapi/user/userInfo"));
    Started second;
    first.record->afterEvent = [&](const std::string& event) {
        if (event != "finish")
            return;
        order.push_back("first done");
        second = get(harness.url("/wapi/user/userInfo"));
        second.record->afterEvent = [&](const std::string& event) {
            if (event == "finish")
                order.push_back("second done");
        };
    };
    EXPECT_EQ(URLConnection::runningCount(), 1u);
    bool idle = false;
    URLConnection::notifyWhenIdle([&] {
        order.push_back("idle");
        idle = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return idle; }, 10));
    EXPECT_EQ(order, (std::vector<std::string>{"first done", "second done", "idle"}));
    EXPECT_EQ(URLConnection::runningCount(), 0u);

    int told = 0;
    URLConnection::notifyWhenIdle([&] { ++told; });
    EXPECT_EQ(told, 0) << "never inside the call";
    RunLoop::main().drain();
    EXPECT_EQ(told, 1);

    auto cancelled = get(harness.url("/wapi/user/userInfo"));
    auto unusable = get("ftp://127.0.0.1/x");
    URLConnection::notifyWhenIdle([&] { ++told; });
    cancelled.connection->cancel();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told == 2; }, 10));
    EXPECT_TRUE(unusable.record->ended());
}

} // namespace

namespace {

// A body may not grow past the request's limit: an endless one stops there, one announced longer
// is refused before any of it is taken, one just at the limit is whole. The blocking path keeps
// the same limit.
TEST_F(URLConnectionTest, ABodyPastItsLimitFailsTheConnectionAndNoMoreOfItIsTaken)
{
    MediaServer media;
    const size_t limit = 256 * 1024;
    media.serveEndless("/endless", "", "application/octet-stream");
    media.serveAnnouncing("/huge", 100ull << 30, std::string(1000, 'h'), "video/mp4");
    media.serve("/exact", std::string(limit, 'e'), "application/octet-stream");
    const struct {
        std::string path;
        bool fails;
        size_t mostTaken;
    } cases[] = {{"/endless", true, limit}, {"/huge", true, 0}, {"/exact", false, limit}};
    for (const auto& c : cases) {
        URLRequest request;
        request.url = media.url(c.path);
        request.maximumBodyLength = static_cast<long long>(limit);
        auto [connection, record, delegate] = start(request);
        ASSERT_TRUE(runUntilEnded(*record)) << c.path;
        EXPECT_EQ(record->events.back(), c.fails ? "fail" : "finish") << c.path;
        EXPECT_LE(record->body().size(), c.mostTaken) << c.path;
        EXPECT_EQ(record->error.code, c.fails ? URLError::DataLengthExceedsMaximum : URLError::Unknown) << c.path;
        if (!c.fails)
            EXPECT_EQ(record->body().size(), limit);

        const auto reply = URLConnection::sendSynchronousRequest(request);
        ASSERT_EQ(reply.error.has_value(), c.fails) << c.path;
        if (c.fails)
            EXPECT_EQ(reply.error->code, URLError::DataLengthExceedsMaximum) << c.path;
        EXPECT_LE(reply.body.size(), c.mostTaken) << c.path;
    }
    // Twice the limit and what the sockets' buffers hold at most: far from the endless lot.
    EXPECT_LT(media.bytesSent("/endless"), 2 * limit + (16u << 20));
}

// However busy a connection is, it ends as timed out at its overall deadline on the loop's clock.
TEST_F(URLConnectionTest, TheOverallDeadlineEndsAConnectionThatKeepsTrickling)
{
    MediaServer media;
    media.serveTrickle("/trickle", "start", "image/png", 2, 0.01);
    URLRequest request;
    request.url = media.url("/trickle");
    request.timeoutInterval = 5;
    request.timeoutIntervalForResource = 20;
    auto [connection, record, delegate] = start(request);
    ASSERT_TRUE(RunLoop::main().runUntil([&, record = record.get()] { return record->body().size() > 5; }, 10));
    for (int second = 0; second < 19; ++second) {
        // Each second of the clock brings bytes, so the idle time-out never comes.
        const size_t before = record->body().size();
        ASSERT_TRUE(RunLoop::main().runUntil([&, record = record.get()] { return record->body().size() > before; }, 10));
        RunLoop::main().advance(1);
    }
    EXPECT_FALSE(record->ended());
    RunLoop::main().advance(1);
    EXPECT_EQ(record->events.back(), "fail");
    EXPECT_EQ(record->error.code, URLError::TimedOut);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return media.clientLeft("/trickle"); }, 10)) << "the transfer stops";
}

// A blocking request on a thread of its own ends at its overall deadline on the loop's clock,
// as a connection does, however the trickle keeps it busy; with a cancellation beside it too.
TEST_F(URLConnectionTest, ABlockingRequestEndsAtItsOverallDeadlineOnTheLoopClock)
{
    for (const bool cancellable : {false, true}) {
        SCOPED_TRACE(cancellable ? "with a cancellation" : "without");
        std::optional<MediaServer> media(std::in_place);
        media->serveTrickle("/trickle", "start", "application/json", 1, 0.01);
        URLRequest request;
        request.url = media->url("/trickle");
        request.timeoutInterval = 5;
        request.timeoutIntervalForResource = 20;
        const auto cancellation = cancellable ? std::make_shared<platform::URLCancellation>() : nullptr;
        URLConnection::SynchronousReply reply;
        const auto end = endTrickledCall(media, "/trickle", 10, 20, 10,
                                         [&] { reply = URLConnection::sendSynchronousRequest(request, {}, cancellation); });
        ASSERT_TRUE(end.started);
        EXPECT_FALSE(end.endedEarly) << "the deadline has not passed";
        EXPECT_TRUE(end.endedAtBound);
        ASSERT_TRUE(reply.error.has_value());
        EXPECT_EQ(reply.error->code, URLError::TimedOut);
    }
}

// An upload may take long to go out, which only the idle time-out bounds; the bound on its reply
// counts from the moment the whole body is out. A server that takes the body slowly, for longer
// than that bound, and then trickles its answer ends the request as timed out that long after the
// body went out. A connection and a blocking request alike.
TEST_F(URLConnectionTest, AnUploadsReplyIsBoundedFromTheMomentItsBodyIsOut)
{
    constexpr long long kBody = 6 << 20;
    for (const bool blocking : {false, true}) {
        SCOPED_TRACE(blocking ? "blocking" : "connection");
        std::optional<MediaServer> media(std::in_place);
        media->readSlowly("/upload", 64 * 1024, 0.008);
        media->serveTrickle("/upload", "{", "application/json", 1, 0.01);
        URLRequest request;
        request.url = media->url("/upload");
        request.method = "POST";
        request.multipartForm = std::vector<platform::URLFormPart>{{"movie", std::string(kBody, 'v'), "movie.mp4", "video/mp4", {}}};
        request.timeoutInterval = 3;
        request.timeoutIntervalForReply = 5;

        std::atomic<long long> sent{0};
        std::atomic<long long> length{0};
        // The blocking request's news of its body waits until the test has heard it, so that the
        // clock stands still from the news to the test's reading of it.
        std::mutex heardMutex;
        std::condition_variable heardChanged;
        long long heard = 0;
        auto hear = [&](long long bytes) {
            {
                std::lock_guard lock(heardMutex);
                heard = bytes;
            }
            heardChanged.notify_all();
        };
        URLConnection::SynchronousReply reply;
        std::optional<BlockingCall> caller;
        Started started;
        if (blocking) {
            caller.emplace(media, [&] {
                reply = URLConnection::sendSynchronousRequest(request, [&](long long bytes, long long total) {
                    length = total;
                    sent = bytes;
                    RunLoop::main().post([] {});
                    std::unique_lock lock(heardMutex);
                    heardChanged.wait_for(lock, std::chrono::seconds(10), [&] { return heard >= bytes; });
                    return true;
                });
            });
        } else {
            started = start(request);
        }
        auto bodySent = [&] { return blocking ? sent.load() : started.record->bodySent; };
        auto bodyLength = [&] { return blocking ? length.load() : started.record->bodyLength; };
        auto ended = [&] { return blocking ? caller->done() : started.record->ended(); };

        // Each second of the clock sees more of the body go out, past the reply's bound.
        const double from = RunLoop::main().now();
        long long seen = 0;
        for (;;) {
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return bodySent() > seen || ended(); }, 10));
            ASSERT_FALSE(ended()) << "a body going out is not cut, after " << RunLoop::main().now() - from << " s";
            seen = bodySent();
            if (seen >= bodyLength())
                break;
            RunLoop::main().advance(1);
            hear(seen);
        }
        hear(seen);
        const double out = RunLoop::main().now();
        EXPECT_GT(out - from, 5) << "the body took longer than the reply's bound";
        EXPECT_GT(bodyLength(), kBody);

        // Then the answer trickles: it ends 5 seconds after the body went out.
        RunLoop::main().drain();
        if (blocking) {
            RunLoop::main().advance(4.9);
            EXPECT_FALSE(RunLoop::main().runUntil([&] { return caller->done(); }, 0.2)) << "its bound has not passed";
        } else {
            ASSERT_TRUE(media->advanceWhileTrickling("/upload", 4));
            RunLoop::main().advance(0.9);
            EXPECT_FALSE(ended()) << "its bound has not passed";
        }
        EXPECT_NEAR(RunLoop::main().now() - out, 4.9, 1e-6);
        RunLoop::main().advance(0.2);
        // At once: the loop's clock ends it, not the same bound in real time.
        EXPECT_TRUE(RunLoop::main().runUntil(ended, 2));
        if (blocking) {
            caller->end();
            ASSERT_TRUE(reply.error.has_value());
            EXPECT_EQ(reply.error->code, URLError::TimedOut);
        } else {
            EXPECT_EQ(started.record->events.back(), "fail");
            EXPECT_EQ(started.record->error.code, URLError::TimedOut);
            EXPECT_FALSE(started.record->body().empty()) << "the answer had begun";
        }
    }
}

// A body of a few hundred kilobytes fits the socket buffers at once, and a slow server goes on
// reading it from there for longer than the bound on the reply. That bound starts once the server
// has taken the whole body, so the answer that follows counts; while the server takes bytes the
// body's progress goes on. A connection and a blocking request alike.
TEST_F(URLConnectionTest, AnUploadsReplyIsBoundedFromWhenTheServerHasTheWholeBody)
{
    constexpr long long kBody = 443 * 1024;
    constexpr size_t kPiece = 16 * 1024;
    for (const bool blocking : {false, true}) {
        SCOPED_TRACE(blocking ? "blocking" : "connection");
        std::optional<MediaServer> media(std::in_place);
        media->readWhenLet("/upload", kPiece);
        media->serve("/upload", R"({"code":0})", "application/json");
        URLRequest request;
        request.url = media->url("/upload");
        request.method = "POST";
        request.multipartForm =
            std::vector<platform::URLFormPart>{{"movie", std::string(kBody, 'v'), "movie.mp4", "video/mp4", {}}};
        request.timeoutInterval = 15;
        request.timeoutIntervalForReply = 15;

        std::atomic<long long> sent{0};
        URLConnection::SynchronousReply reply;
        std::optional<BlockingCall> caller;
        Started started;
        if (blocking) {
            caller.emplace(media, [&] {
                reply = URLConnection::sendSynchronousRequest(request, [&](long long bytes, long long) {
                    sent = bytes;
                    return true;
                });
            });
        } else {
            started = start(request);
        }
        auto bodySent = [&] { return blocking ? sent.load() : started.record->bodySent; };
        auto ended = [&] { return blocking ? caller->done() : started.record->ended(); };

        // A piece of the body read for each second of the clock, until the answer.
        const double from = RunLoop::main().now();
        uint64_t read = 0;
        std::optional<long long> sentAtHalf;
        while (!ended()) {
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return media->bytesRead("/upload") > read || ended(); }, 10));
            read = media->bytesRead("/upload");
            // The app hears of what the server took a moment after it took it: the clock moves on
            // only once it has, as the seconds of a slow link would let it.
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return bodySent() >= static_cast<long long>(read) || ended(); }, 10));
            if (!sentAtHalf && read > kBody / 2)
                sentAtHalf = bodySent();
            RunLoop::main().advance(1);
            media->letRead("/upload");
        }
        EXPECT_GT(RunLoop::main().now() - from, 25) << "the server took the body for longer than the reply's bound";
        ASSERT_TRUE(sentAtHalf.has_value());
        EXPECT_GT(*sentAtHalf, kBody / 4) << "the progress follows the server";
        EXPECT_LT(*sentAtHalf, kBody) << "and does not run ahead of it";
        if (blocking) {
            caller->end();
            EXPECT_FALSE(reply.error.has_value()) << reply.error->description;
            EXPECT_EQ(reply.body, R"({"code":0})");
        } else {
            EXPECT_EQ(started.record->events.back(), "finish");
            EXPECT_EQ(started.record->body(), R"({"code":0})");
        }
    }
}

// A blocking upload's idle time-out counts what the server takes of the body as activity, however
// long the body sat whole in the socket buffers, where a few hundred kilobytes fit at once: a
// server reading 16 KB every half second never lets it idle, though the upload lasts many times
// its idle time-out.
TEST_F(URLConnectionTest, ABlockingUploadThatTheServerKeepsReadingNeverIdles)
{
    constexpr long long kBody = 443 * 1024;
    constexpr size_t kPiece = 16 * 1024;
    std::optional<MediaServer> media(std::in_place);
    media->readWhenLet("/upload", kPiece);
    media->serve("/upload", R"({"code":0})", "application/json");
    URLRequest request;
    request.url = media->url("/upload");
    request.method = "POST";
    request.body = std::string(kBody, 'b');
    request.timeoutInterval = 2;

    std::atomic<long long> sent{0};
    URLConnection::SynchronousReply reply;
    BlockingCall caller(media, [&] {
        reply = URLConnection::sendSynchronousRequest(request, [&](long long bytes, long long) {
            sent = bytes;
            return true;
        });
    });
    const double from = RunLoop::main().now();
    uint64_t read = 0;
    while (!caller.done()) {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return media->bytesRead("/upload") > read || caller.done(); }, 10));
        read = media->bytesRead("/upload");
        // The clock moves on only once the app has heard what the server took.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return sent.load() >= static_cast<long long>(read) || caller.done(); }, 10));
        RunLoop::main().advance(0.5);
        media->letRead("/upload");
    }
    EXPECT_GT(RunLoop::main().now() - from, 10) << "the server read for several idle time-outs";
    caller.end();
    EXPECT_FALSE(reply.error.has_value()) << reply.error->description;
    EXPECT_EQ(reply.body, R"({"code":0})");
}

// A server that stops reading a large body idles the upload: it ends as timed out, not as
// cancelled, once the clock has passed the idle time-out with nothing more taken.
TEST_F(URLConnectionTest, AnUploadTheServerStopsReadingEndsAsTimedOut)
{
    std::optional<MediaServer> media(std::in_place);
    // One piece read at once, then nothing more.
    media->readWhenLet("/upload", 16 * 1024);
    media->serve("/upload", R"({"code":0})", "application/json");
    URLRequest request;
    request.url = media->url("/upload");
    request.method = "POST";
    request.body = std::string(6 << 20, 'b');
    request.timeoutInterval = 1;
    URLConnection::SynchronousReply reply;
    BlockingCall caller(media, [&] { reply = URLConnection::sendSynchronousRequest(request); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return media->bytesRead("/upload") > 0; }, 10));
    // The buffers fill at once; each step of the clock past the idle time-out then looks for its end.
    for (int step = 0; step < 20 && !caller.done(); ++step) {
        RunLoop::main().advance(1.1);
        RunLoop::main().runUntil([&] { return caller.done(); }, 1);
    }
    ASSERT_TRUE(caller.done());
    caller.end();
    ASSERT_TRUE(reply.error.has_value());
    EXPECT_EQ(reply.error->code, URLError::TimedOut) << reply.error->description;
}

// The bound on an upload's reply may be shorter than the idle time-out: it runs from the moment
// the server has the last byte of the body, and ends a server that then says nothing at its own
// time, not at the idle one.
TEST_F(URLConnectionTest, AReplyBoundShorterThanTheIdleOneEndsASilentUploadAtItsTime)
{
    MediaServer media;
    // The head of a reply whose body never comes: nothing reaches the delegate.
    media.serveTrickle("/upload", "", "application/json", 1, 3600);
    URLRequest request;
    request.url = media.url("/upload");
    request.method = "POST";
    request.body = std::string(4096, 'b');
    request.timeoutInterval = 60;
    request.timeoutIntervalForReply = 5;
    auto [connection, record, delegate] = start(request);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&, record = record.get()] { return record->bodyLength > 0 && record->bodySent >= record->bodyLength; }, 10));
    RunLoop::main().advance(4.9);
    EXPECT_FALSE(record->ended()) << "its bound has not passed";
    RunLoop::main().advance(0.2);
    ASSERT_TRUE(record->ended());
    EXPECT_EQ(record->events, std::vector<std::string>{"fail"});
    EXPECT_EQ(record->error.code, URLError::TimedOut);
}

// Once the server has the whole body, only the bound on the reply counts: a server that takes its
// time over the answer, longer than the idle time-out but within that bound, is waited for.
TEST_F(URLConnectionTest, AnUploadWhoseBodyIsOutWaitsForItsAnswerByTheReplyBoundAlone)
{
    server.setReply("POST", "/wapi/test/slow", heldReply(platform::Json{{"code", 0}}));
    URLRequest request;
    request.url = harness.url("/wapi/test/slow");
    request.method = "POST";
    request.body = std::string(4096, 'b');
    request.timeoutInterval = 3;
    request.timeoutIntervalForReply = 10;
    auto [connection, record, delegate] = start(request);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&, record = record.get()] { return record->bodyLength > 0 && record->bodySent >= record->bodyLength; }, 10));
    RunLoop::main().advance(9);
    EXPECT_FALSE(record->ended()) << "past the idle time-out, within the reply's bound";
    server.releaseHeld();
    ASSERT_TRUE(runUntilEnded(*record));
    EXPECT_EQ(record->events.back(), "finish");
    EXPECT_EQ(record->body(), R"({"code":0})");
}

// With a body file the reply goes to the file, not to the delegate, and the file stays only when
// the connection finishes: a body past its limit, a cancel, a file that cannot be made leave
// nothing. The blocking path does the same.
TEST_F(URLConnectionTest, ABodyFileHoldsTheReplyAndOnlyAWholeOneStays)
{
    TemporaryHome home;
    MediaServer media;
    const std::string picture(300 * 1024, 'p');
    media.serve("/picture", picture, "image/png");
    media.serveEndless("/endless", "", "image/png");
    media.serveTrickle("/trickle", "start", "image/png", 1, 0.01);
    const struct {
        std::string path;
        std::string file;
        std::string lastEvent;
        int error;
    } cases[] = {
        {"/picture", home / "picture.part", "finish", URLError::Unknown},
        {"/endless", home / "endless.part", "fail", URLError::DataLengthExceedsMaximum},
        {"/picture", home / "no/such/folder/picture.part", "fail", URLError::CannotWriteToFile},
        {"/trickle", home / "trickle.part", "", URLError::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        URLRequest request;
        request.url = media.url(c.path);
        request.maximumBodyLength = 1 << 20;
        request.bodyFilePath = c.file;
        auto [connection, record, delegate] = start(request);
        if (c.lastEvent.empty()) {
            // Cancelled while the bytes come.
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return platform::FileManager::itemSize(c.file) > 5; }, 10));
            connection->cancel();
            settle();
            EXPECT_FALSE(record->ended());
        } else {
            ASSERT_TRUE(runUntilEnded(*record));
            EXPECT_EQ(record->events.back(), c.lastEvent);
            if (c.lastEvent == "fail")
                EXPECT_EQ(record->error.code, c.error);
        }
        EXPECT_TRUE(record->chunks.empty()) << "no byte of the body reaches the delegate";
        EXPECT_EQ(platform::FileManager::fileExists(c.file), c.lastEvent == "finish");
        if (c.lastEvent == "finish")
            EXPECT_TRUE(platform::FileManager::readFile(c.file) == picture);

        if (c.path == "/trickle")
            continue;
        platform::FileManager::removeItem(c.file);
        const auto reply = URLConnection::sendSynchronousRequest(request);
        EXPECT_TRUE(reply.body.empty());
        EXPECT_EQ(reply.error.has_value(), c.lastEvent == "fail");
        if (reply.error)
            EXPECT_EQ(reply.error->code, c.error);
        EXPECT_EQ(platform::FileManager::fileExists(c.file), c.lastEvent == "finish");
        if (c.lastEvent == "finish")
            EXPECT_TRUE(platform::FileManager::readFile(c.file) == picture);
    }
}

// A file already at the body's path (a download's left-over, made by someone else) is written over
// and ends as private as a new one, on both paths.
TEST_F(URLConnectionTest, ABodyFileOverAnOldOneIsPrivateToTheUser)
{
    TemporaryHome home;
    MediaServer media;
    media.serve("/picture", "the picture", "image/png");
    URLRequest request;
    request.url = media.url("/picture");
    request.bodyFilePath = home / "picture.part";
    const auto mode = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(request.bodyFilePath.c_str(), &info), 0);
        return info.st_mode & 0777;
    };
    for (const bool blocking : {false, true}) {
        SCOPED_TRACE(blocking ? "blocking" : "on the loop");
        ASSERT_TRUE(platform::FileManager::writeFile(request.bodyFilePath, "an older and longer body"));
        ASSERT_EQ(::chmod(request.bodyFilePath.c_str(), 0644), 0);
        if (blocking) {
            EXPECT_FALSE(URLConnection::sendSynchronousRequest(request).error);
        } else {
            auto started = start(request);
            ASSERT_TRUE(runUntilEnded(*started.record));
            EXPECT_EQ(started.record->events.back(), "finish");
        }
        EXPECT_EQ(platform::FileManager::readFile(request.bodyFilePath), std::optional<std::string>("the picture"));
        EXPECT_EQ(mode(), 0600u);
    }
}

// Work handed on by a finished connection keeps idleness off until its hold goes, on any thread.
TEST_F(URLConnectionTest, IdleWaitsForAHeldPieceOfWork)
{
    auto hold = URLConnection::holdIdle();
    EXPECT_EQ(URLConnection::runningCount(), 1u);
    bool idle = false;
    URLConnection::notifyWhenIdle([&] { idle = true; });
    RunLoop::main().drain();
    EXPECT_FALSE(idle);
    std::thread([hold = std::move(hold)]() mutable { hold.reset(); }).join();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return idle; }, 10));
    EXPECT_EQ(URLConnection::runningCount(), 0u);

    // A hold taken before a shutdown counts for nothing after it.
    auto stale = URLConnection::holdIdle();
    URLConnection::shutdown();
    auto running = get(harness.url("/wapi/user/userInfo"));
    stale.reset();
    RunLoop::main().drain();
    EXPECT_EQ(URLConnection::runningCount(), 1u);
    ASSERT_TRUE(runUntilEnded(*running.record));
    EXPECT_EQ(URLConnection::runningCount(), 0u);
}

// An answer already on its way to the main loop when the connections were shut down (a picture
// of a screen torn down with the app) must not count a newer request as done.
TEST_F(URLConnectionTest, AnAnswerFromBeforeAShutdownEndsWithoutTouchingTheNewCount)
{
    auto old = get("nonsense");
    URLConnection::shutdown();
    auto running = get(harness.url("/wapi/user/userInfo"));
    RunLoop::main().drain();
    EXPECT_TRUE(old.record->ended()) << "its failure still arrives";
    EXPECT_EQ(URLConnection::runningCount(), 1u);
    ASSERT_TRUE(runUntilEnded(*running.record));
    EXPECT_EQ(URLConnection::runningCount(), 0u);
}

} // namespace

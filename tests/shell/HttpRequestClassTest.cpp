/*
 * Drives the app's HTTP requests against an in-process sample server and checks what reaches their
 * blocks, the server and the log. A typical test sets a reply, starts a request whose block writes
 * into a Delivery, runs the loop until the block is called, then compares the results. Replies
 * travel in real time through runUntil, while time-outs are reached by moving the test clock with
 * advance, so a request has to be at the server before the clock moves. Settings and the log
 * capture are shared state, which looping tests reset between cases.
 */
#include "net/HTTPRequestDelegate.h"
#include "net/HttpRequestClass.h"
#include "net/QXReply.h"
#include "tests/support/AppTest.h"
#include "tests/support/MediaServer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include <algorithm>
#include <optional>

using sampleserver::SampleReply;

namespace {

// What one request's block received; a second call is a fault the tests look for.
struct Delivery {
    // Counted rather than kept as a flag, so that a second delivery shows up as 2.
    int calls = 0;
    std::string data;
    float progress = 0;

    // The block captures this, so the Delivery has to stay in place, uncopied, for as long as its
    // request may still call.
    HttpRequestClass::Block block()
    {
        return [this](const std::string& d, float p) {
            ++calls;
            data = d;
            progress = p;
        };
    }
};

class HttpRequestClassTest : public AppTest {};

TEST_F(HttpRequestClassTest, GetSendsTheQueryAsGivenAndDeliversTheBodyOnce)
{
    // No query is part of the path here; the reply is matched on method and path, and the query is
    // checked from the request log below.
    server().server().setReply("GET", "/wapi/user/userInfo", SampleReply::text(R"({"errcode":0,"message":"ok"})"));
    Delivery delivery;
    HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/user/userInfo"), "accessToken=t%20k&page=1")
        ->setBlock(delivery.block());
    ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
    EXPECT_EQ(delivery.data, R"({"errcode":0,"message":"ok"})");
    EXPECT_FLOAT_EQ(delivery.progress, 1.0f);
    const auto requests = server().server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The escape %20 has to arrive as it was written: decoding it would give a space, encoding it
    // again would give %2520.
    EXPECT_EQ(requests[0].query, "accessToken=t%20k&page=1");
    // Thirty seconds is past both the GET and the POST time-out, so a timer left running after the
    // reply would call the block a second time. The predicate that stays false then keeps the loop
    // running for the full 0.05.
    advance(30);
    runUntil([] { return false; }, 0.05);
    EXPECT_EQ(delivery.calls, 1);
}

TEST_F(HttpRequestClassTest, QueryPresenceDecidesTheQuestionMark)
{
    struct Case {
        std::optional<std::string> param;
        const char* sentQuery;
        bool hasMark;
    };
    // An absent parameter and an empty one give the server the same empty query, so the two can be
    // told apart only by the logged address: it ends in a question mark for the empty string and
    // has none for nullopt.
    for (const Case& c : {Case{std::nullopt, "", false}, Case{std::string(), "", true}}) {
        server().server().clearLog();
        Delivery delivery;
        HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/hot/screening"), c.param)->setBlock(delivery.block());
        ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
        ASSERT_EQ(server().server().requests().size(), 1u);
        EXPECT_EQ(server().server().requests()[0].query, c.sentQuery);
        EXPECT_EQ(platform::Log::capturedContains("/wapi/hot/screening?"), c.hasMark);
        // Capturing starts again so that a line logged in this pass can't decide the check of the
        // next one.
        platform::Log::startCapture();
    }
}

TEST_F(HttpRequestClassTest, PostSendsTheFormBodyAsUtf8)
{
    Delivery delivery;
    HttpRequestClass::initWithPOSTURlStringAndParam(server().url("/wapi/ad/Feedback"), "accessToken=tok&content=很好")
        ->setBlock(delivery.block());
    ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
    const auto requests = server().server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "accessToken=tok&content=很好");
    // Searched for rather than compared whole, so a charset after the media type is accepted.
    EXPECT_NE(requests[0].contentType.find("application/x-www-form-urlencoded"), std::string::npos);
    // A POST writes nothing to the log, not even its URL.
    EXPECT_FALSE(platform::Log::capturedContains("Feedback"));
}

// The status code isn't passed to the block. A 500 page arrives as plain data, and it turns into
// an error only when the caller decodes it and the text proves not to be a reply.
TEST_F(HttpRequestClassTest, ErrorStatusBodiesArriveLikeAnyOther)
{
    server().server().setReply("GET", "/wapi/x/y", SampleReply::text("<html>oops</html>", 500, "text/html"));
    Delivery delivery;
    HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/x/y"), std::nullopt)->setBlock(delivery.block());
    ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
    EXPECT_EQ(delivery.data, "<html>oops</html>");
    EXPECT_EQ(QXReply::decode(delivery.data).errcode, 1008);
}

TEST_F(HttpRequestClassTest, ChunkedBodyWithoutLengthIsWholeWithANegativeProgress)
{
    SampleReply reply;
    // Without a length the total is unknown, so no share of it can be worked out and the progress
    // comes out below zero. A caller can't take progress 1 as the sole sign of a finished body.
    reply.withoutContentLength = true;
    // The pieces break the JSON between members, so no single piece parses; only all three joined
    // in order do.
    reply.chunks = {R"({"errcode":0,)", R"("message":"分块",)", R"("data":[1,2,3]})"};
    server().server().setReply("GET", "/wapi/a/b", reply);
    Delivery delivery;
    HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/a/b"), "x=1")->setBlock(delivery.block());
    ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
    EXPECT_EQ(delivery.data, R"({"errcode":0,"message":"分块","data":[1,2,3]})");
    EXPECT_LT(delivery.progress, 0);
    EXPECT_EQ(QXReply::decode(delivery.data).message, "分块");
}

TEST_F(HttpRequestClassTest, EveryConnectionFailureEndsInExactlyOneFailureReply)
{
    // A port that refuses: bind one, note it, stop it.
    sampleserver::SampleServer closed;
    ASSERT_TRUE(closed.start());
    // The address is noted while the server runs and used after it has stopped, when nothing
    // listens on that port.
    const std::string refused = closed.baseUrl() + "/wapi/user/userInfo";
    closed.stop();

    // Three different stages fail here: connecting to a closed port, resolving a name under the
    // reserved .invalid domain, and parsing text that is no URL. The block can't tell them apart.
    for (const std::string& url : {refused, std::string("http://qx-no-such-host.invalid/wapi/a/b"), std::string("ht!tp:/ /bad url")}) {
        Delivery delivery;
        HttpRequestClass::initWithURlStringAndParam(url, "a=1")->setBlock(delivery.block());
        ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; })) << url;
        // Running the loop a little longer gives a second failure report the chance to arrive
        // before the calls are counted.
        runUntil([] { return false; }, 0.05);
        EXPECT_EQ(delivery.calls, 1) << url;
        EXPECT_EQ(delivery.data, QXReply::failureBody()) << url;
        // Progress is exactly 0 for a failure, unlike the negative value of a whole body without a
        // length.
        EXPECT_EQ(delivery.progress, 0) << url;
    }
}

TEST_F(HttpRequestClassTest, AnIdleServerTimesOutAfterFiveSecondsForGetAndFifteenForPost)
{
    SampleReply idle;
    idle.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/slow/get", idle);
    server().server().setReply("POST", "/wapi/slow/post", idle);

    Delivery get;
    Delivery post;
    HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/slow/get"), "a=1")->setBlock(get.block());
    HttpRequestClass::initWithPOSTURlStringAndParam(server().url("/wapi/slow/post"), "a=1")->setBlock(post.block());
    // Both requests must have reached the server before the clock moves; otherwise the time-outs
    // would be measured on requests still being sent.
    ASSERT_TRUE(server().server().waitForRequestCount(2, 5));
    runUntil([] { return false; }, 0.05);

    // The clock reads 4.9 here, then 5.1, which is past the GET limit of 5 but not the POST limit
    // of 15. The last step of 10 brings it to 15.1 and ends the POST too.
    advance(4.9);
    EXPECT_EQ(get.calls, 0);
    advance(0.2);
    EXPECT_EQ(get.calls, 1);
    EXPECT_EQ(get.data, QXReply::failureBody());
    EXPECT_EQ(post.calls, 0);
    advance(10);
    EXPECT_EQ(post.calls, 1);

    // The server finally answering changes nothing.
    server().server().releaseHeld(2);
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(get.calls, 1);
    EXPECT_EQ(post.calls, 1);
}

// A server that keeps sending a byte now and then never lets the connection idle: the request's
// time-out still bounds the whole of it, 5 seconds for a GET and 15 for a POST.
TEST_F(HttpRequestClassTest, ATricklingServerEndsInTheFailureReplyOnceTheTimeOutPasses)
{
    MediaServer media;
    // The body opens a JSON string and leaves it unclosed, so what has trickled in by the time-out
    // isn't a complete reply.
    media.serveTrickle("/wapi/trickle", R"({"errcode":0,"message":")", "application/json", 1, 0.01);
    const struct {
        bool post;
        double timeout;
    } cases[] = {{false, HttpRequestClass::kGetTimeout}, {true, HttpRequestClass::kPostTimeout}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.post ? "POST" : "GET");
        // Both cases ask for the same path and its count keeps growing, so the wait below compares
        // with the count from before this request.
        const int asked = media.requestCount("/wapi/trickle");
        Delivery delivery;
        (c.post ? HttpRequestClass::initWithPOSTURlStringAndParam(media.url("/wapi/trickle"), "a=1")
                : HttpRequestClass::initWithURlStringAndParam(media.url("/wapi/trickle"), "a=1"))
            ->setBlock(delivery.block());
        ASSERT_TRUE(runUntil([&] { return media.requestCount("/wapi/trickle") > asked; }));
        // Each second of the clock brings bytes, so no idle time-out ever comes.
        ASSERT_TRUE(media.advanceWhileTrickling("/wapi/trickle", int(c.timeout) - 1));
        advance(0.9);
        EXPECT_EQ(delivery.calls, 0) << "the time-out has not passed yet";
        advance(0.2);
        EXPECT_EQ(delivery.calls, 1);
        EXPECT_EQ(delivery.data, QXReply::failureBody());
        EXPECT_EQ(QXReply::decode(delivery.data).message, "访问出错，或者没有网络!");
    }
}

// The carried downloader has the platform's own 60-second time-out, and it bounds the whole of a
// download: a server that trickles ends it as a failure, written to the log, once that passes.
TEST_F(HttpRequestClassTest, TheCarriedDownloaderEndsATrickleAtThePlatformsTimeOut)
{
    struct Chunks : HttpRequestDelegate {
        // Each call replaces the text of the one before, so the later check on how it begins looks
        // at the last call alone.
        void sendReceiveDataAndProgressAndFlag(const std::string& data, float, const std::string&) override { received = data; }
        std::string received;
    };
    // Reads the captured log afresh at each call and counts the lines holding the failure marker,
    // each comparison adding 0 or 1.
    auto failures = [] {
        int count = 0;
        for (const auto& line : platform::Log::captured())
            count += line.find("出错原因：") != std::string::npos;
        return count;
    };
    MediaServer media;
    media.serveTrickle("/files/manual.pdf", "%PDF", "application/pdf", 1, 0.01);
    auto chunks = std::make_shared<Chunks>();
    // No handle to the downloader is kept, so the transfer has to go on without its caller.
    HTTPRequestDelegate::initWithURlString(media.url("/files/manual.pdf"))->setDelegate(chunks);
    // After 59 seconds of trickling, the two steps below bring the clock to 59.9 and then 60.1,
    // one on each side of the limit.
    ASSERT_TRUE(media.advanceWhileTrickling("/files/manual.pdf", 59));
    advance(0.9);
    EXPECT_EQ(failures(), 0) << "the time-out has not passed";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(chunks->received.rfind("%PDF", 0), 0u) << "the chunks so far were heard";
    advance(0.2);
    EXPECT_EQ(failures(), 1);
    const auto& lines = platform::Log::captured();
    // This find wants a line equal to the whole text, while the counter above accepts the marker
    // anywhere in a line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "出错原因：The request timed out."), lines.end());
}

TEST_F(HttpRequestClassTest, SettingTheBlockTwiceKeepsOnlyTheSecond)
{
    Delivery first;
    Delivery second;
    auto request = HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/user/userInfo"), "accessToken=");
    request->setBlock(first.block());
    request->setBlock(second.block());
    // The caller's handle is dropped before the loop runs, so the reply arriving afterwards also
    // shows that a started request doesn't depend on it.
    request.reset();
    ASSERT_TRUE(runUntil([&] { return second.calls > 0; }));
    EXPECT_EQ(first.calls, 0);
}

TEST_F(HttpRequestClassTest, RepliesOverTheSizeLimitEndInTheFailureReply)
{
    // The limit itself is still accepted: 1000 bytes pass and 1001 fail. The chunked cases
    // announce no length, so the excess can be noticed only while the bytes come in. The last
    // three cases place the default limit at 3 MiB or more and below 6 MiB.
    const struct {
        const char* setting;  // empty: the default
        size_t size;
        bool chunked;
        bool delivered;
    } cases[] = {
        {"1000", 1000, false, true},
        {"1000", 1000, true, true},
        {"1000", 1001, false, false},
        {"1000", 1001, true, false},
        {"1000", 300000, true, false},
        {"", 3 * 1024 * 1024, false, true},
        {"", 6 * 1024 * 1024, false, false},
        {"", 6 * 1024 * 1024, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.size) + (c.chunked ? " chunked" : ""));
        platform::Settings::resetForTesting();
        // The reset drops the server address along with the size limit of the previous case, so
        // the address is put back before a request is made.
        platform::Settings::set("server_url", server().baseUrl());
        if (*c.setting)
            platform::Settings::set("reply_size_limit", c.setting);
        // The text around the filler takes 26 bytes, 24 before it and 2 after, so a size of 1000
        // needs 974 letters. A change to the envelope has to change the 26 as well, which the next
        // line checks.
        const std::string body = R"({"errcode":0,"message":")" + std::string(c.size - 26, 'm') + R"("})";
        ASSERT_EQ(body.size(), c.size);
        SampleReply reply;
        if (c.chunked) {
            reply.withoutContentLength = true;
            // Chunks large enough that a loaded machine still streams megabytes in time.
            for (size_t at = 0; at < body.size(); at += 64 * 1024)
                reply.chunks.push_back(body.substr(at, 64 * 1024));
        } else {
            reply.body = body;
        }
        server().server().setReply("GET", "/wapi/big/reply", reply);
        Delivery delivery;
        HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/big/reply"), std::nullopt)->setBlock(delivery.block());
        ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
        runUntil([] { return false; }, 0.05);
        EXPECT_EQ(delivery.calls, 1);
        if (c.delivered) {
            EXPECT_EQ(delivery.data.size(), body.size());
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text.
            EXPECT_TRUE(delivery.data == body);
        } else {
            EXPECT_EQ(delivery.data, QXReply::failureBody());
            EXPECT_EQ(delivery.progress, 0);
        }
    }
}

TEST_F(HttpRequestClassTest, TheLogLineNamesTheParametersButShowsNoCredential)
{
    Delivery delivery;
    HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/login/token"),
                                                "phone=13800000000&passWord=hunter2&type=0&accessToken=tok123&codeNum=4321")
        ->setBlock(delivery.block());
    ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
    // Names stay in the logged address, and so does the phone number; the values of passWord,
    // accessToken and codeNum must be missing.
    EXPECT_TRUE(platform::Log::capturedContains("/wapi/login/token?phone=13800000000&passWord="));
    for (const char* secret : {"hunter2", "tok123", "4321"})
        EXPECT_FALSE(platform::Log::capturedContains(secret)) << secret;
    // The server still got the values themselves.
    EXPECT_EQ(server().server().requests().at(0).queryValue("passWord"), "hunter2");
}

TEST_F(HttpRequestClassTest, TheLogLineOfALongAddressIsCutAndStillShowsNoCredential)
{
    std::string content;
    // Each round adds 18 characters, so the loop stops at 614412, the first multiple of 18 that
    // isn't below 614400.
    while (content.size() < 600 * 1024)
        content += "%E8%AF%BE%E7%A8%8B";
    // The cases differ in where the token lies relative to the cut. In the third, 8 + 980 + 13
    // characters of query come before the token, so its 200 letters start at 1001 and run across
    // the cut. Shortening the address without hiding the value first would leave some of them in
    // the log.
    const struct {
        const char* name;
        std::string query;
        const char* secret;
    } cases[] = {
        {"the token first", "accessToken=tok123&content=" + content, "tok123"},
        {"the token last", "content=" + content + "&accessToken=tok456", "tok456"},
        {"the token across the cut", "content=" + content.substr(0, 980) + "&accessToken=" + std::string(200, 'k'), "kkkkk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Log::startCapture();
        Delivery delivery;
        HttpRequestClass::initWithURlStringAndParam(server().url("/wapi/ad/Feedback"), c.query)->setBlock(delivery.block());
        ASSERT_TRUE(runUntil([&] { return delivery.calls > 0; }));
        const auto lines = platform::Log::captured();
        // The line is looked up by its path and question mark, and the assertion after it guards
        // the iterator before it is read.
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.find("/wapi/ad/Feedback?") != std::string::npos; });
        ASSERT_NE(line, lines.end());
        // The size is in bytes, and the closing ellipsis takes three of them in UTF-8.
        EXPECT_LE(line->size(), 1100u);
        EXPECT_TRUE(line->ends_with("…")) << line->substr(line->size() - 40);
        EXPECT_FALSE(platform::Log::capturedContains(c.secret));
    }
}

} // namespace

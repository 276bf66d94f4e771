#include "tests/chat/ChatRelayFixture.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/services/ChatMessage.h"
#include "platform/services/ChatRelayLink.h"

#include "tests/support/FileFacts.h"
#include "tests/support/TestMovies.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using platform::ChatDeliveryState;
using platform::ChatMessage;
using platform::ChatMessageBody;
using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

std::vector<std::string> messageIdsOf(const Json& poll)
{
    std::vector<std::string> ids;
    for (const auto& entry : platform::valueForKey(poll, "entries"))
        ids.push_back(platform::stringValue(platform::valueForKey(platform::valueForKey(entry, "message"), "messageId")));
    return ids;
}

// A route's answer as JSON, to be held or looked at.
Json answerOf(const SampleReply& reply) { return platform::parseJson(reply.body).value_or(Json()); }

// A gate a route waits at, opened by the test a step at a time.
class Gate {
public:
    // Waits until the test has opened the gate that many times; false once it gave up on it.
    bool pass(int step)
    {
        std::unique_lock lock(mutex_);
        waiting_ = step;
        changed_.notify_all();
        changed_.wait(lock, [&] { return opened_ >= step || abandoned_; });
        return opened_ >= step;
    }
    // The route waits for that step.
    bool waitsFor(int step)
    {
        std::lock_guard lock(mutex_);
        return waiting_ >= step;
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        ++opened_;
        changed_.notify_all();
    }
    void abandon()
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    int opened_ = 0;
    bool abandoned_ = false;
};

} // namespace

// The app's chat client on a slow or odd line to the relay: uploads that take long or never
// answer, a relay that answers its polls at once or asks for long pauses.
class ChatSlowRelayTest : public ChatRelayTest {
protected:
    void TearDown() override
    {
        for (auto& gate : gates_)
            gate->abandon();
        server().server().releaseHeld(100);
        ChatRelayTest::TearDown();
    }

    // The end of the process as the client sees it at exit, on a thread of its own: whether it
    // was over within the bound. Anything the relay still holds is let go afterwards, so the
    // end comes in any case.
    bool processEndsAtOnce()
    {
        auto ended = std::async(std::launch::async, [this] { client().control().endOfProcess(); });
        const bool atOnce = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        server().server().releaseHeld(100);
        ended.wait();
        return atOnce;
    }
    // The next start of the app: the client as it comes up again, with the same login, and the
    // temporary folder emptied as a launch empties it.
    bool nextStart(const Account& account)
    {
        platform::FileManager::removeItem(platform::Paths::temporary());
        client().resetForTesting();
        client().registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
        listener_ = std::make_shared<Listener>();
        client().addDelegate(listener_);
        return clientLogin(account);
    }
    std::string writeMovie(size_t bytes)
    {
        const std::string movie = home() + "/movie" + std::to_string(++movies_) + ".mp4";
        EXPECT_TRUE(platform::FileManager::writeFile(movie, std::string(bytes, 'v')));
        return movie;
    }
    platform::ChatMessagePtr video(const std::string& to, size_t bytes)
    {
        ChatMessageBody body;
        body.type = platform::ChatBodyType::Video;
        body.localPath = writeMovie(bytes);
        body.displayName = "video.mp4";
        return ChatMessage::create(to, {body});
    }
    // A peer's upload naming its message and part: the relay's answer.
    Json upload(const std::string& token, const std::string& bytes, const std::string& messageId, const std::string& part)
    {
        httplib::Client http("127.0.0.1", server().server().port());
        httplib::MultipartFormDataItems items{{"token", token, "", ""}};
        if (!messageId.empty())
            items.push_back({"messageId", messageId, "", ""});
        if (!part.empty())
            items.push_back({"part", part, "", ""});
        items.push_back({"file", bytes, "f.bin", "application/octet-stream"});
        auto reply = http.Post("/chat/file", items);
        return reply ? platform::parseJson(reply->body).value_or(Json()) : Json();
    }
    static std::string idOf(const Json& answer) { return platform::stringValue(platform::valueForKey(answer, "id")); }
    std::vector<double> pauses() { return client().control().pollPauses(); }
    // Moves the clock through the poll's pauses as each begins, until the seconds have passed or
    // the condition holds: the seconds it moved.
    double followPauses(
        double seconds, const std::function<bool()>& until = [] { return false; })
    {
        double moved = 0;
        while (moved < seconds && !until()) {
            EXPECT_TRUE(runUntil([&] { return pauses().size() > pausesSeen_ || until(); })) << "no pause after " << moved << " s";
            if (until() || pauses().size() <= pausesSeen_)
                break;
            const double pause = pauses()[pausesSeen_++];
            advance(pause);
            moved += pause;
        }
        return moved;
    }
    std::shared_ptr<Gate> gate()
    {
        gates_.push_back(std::make_shared<Gate>());
        return gates_.back();
    }

    int movies_ = 0;
    size_t pausesSeen_ = 0;
    std::vector<std::shared_ptr<Gate>> gates_;
};

// The app quits while a video goes up to a relay that never answers: the end does not wait for
// the upload, and from the next start on the message shows failed, with its resend mark. Its
// resend then reaches the addressee once.
TEST_F(ChatSlowRelayTest, QuittingDuringAnUploadEndsAtOnceAndTheMessageIsFailedFromTheNextStart)
{
    const Account me = person();
    const Account addressee = coach();
    ASSERT_TRUE(clientLogin(me));
    const auto relayUpload = server().server().route("POST", "/chat/file");
    auto uploads = std::make_shared<std::atomic<int>>(0);
    server().server().setRoute("POST", "/chat/file", [uploads](const SampleRequest&) {
        ++*uploads;
        return heldReply(Json{{"code", 0}, {"id", "never"}});
    });
    // A movie the chat exported, in the temporary folder, as the chat screen hands it over.
    platform::FileManager::createDirectory(platform::Paths::temporary());
    const std::string exported = platform::Paths::temporary() + "/exported.mp4";
    ASSERT_TRUE(platform::FileManager::writeFile(exported, std::string(64 * 1024, 'v')));
    auto message = client().asyncSendMessage(ChatMessage::create(addressee.userId, {client().videoBody(exported, "video.mp4")}));
    const std::string id = message->messageId;
    ASSERT_TRUE(runUntil([&] { return uploads->load() == 1; }));
    ASSERT_TRUE(processEndsAtOnce()) << "the end waited for the upload";

    server().server().setRoute("POST", "/chat/file", relayUpload);
    ASSERT_TRUE(nextStart(me));
    auto conversation = client().conversationForChatter(addressee.userId, platform::ChatType::Chat);
    auto stored = conversation->latestMessage();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->messageId, id);
    EXPECT_EQ(stored->deliveryState, ChatDeliveryState::Failed) << "its resend mark shows";
    ASSERT_TRUE(nextStart(me));
    stored = client().conversationForChatter(addressee.userId, platform::ChatType::Chat)->latestMessage();
    EXPECT_EQ(stored->deliveryState, ChatDeliveryState::Failed) << "and again at the start after";

    client().asyncResendMessage(stored);
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }, 15));
    EXPECT_EQ(listener_->sent, std::vector<std::string>{id + " ok"}) << "its movie outlived the temporary folder";
    const Json poll = peerPoll(peerLogin(addressee));
    ASSERT_EQ(messageIdsOf(poll), std::vector<std::string>{id});
    const Json& body = platform::valueAtIndex(
        platform::valueForKey(platform::valueForKey(platform::valueAtIndex(platform::valueForKey(poll, "entries"), 0), "message"),
                              "bodies"),
        0);
    EXPECT_EQ(peerDownload(peerLogin(addressee), platform::stringValue(platform::valueForKey(body, "fileId"))).second,
              std::string(64 * 1024, 'v'));
}

// A movie the chat screen exported into the temporary folder, which the next launch empties, is
// moved to the chat's own files as its message is made, private to the user, its first picture the
// thumbnail; a movie elsewhere (the user's own) stays where it is.
TEST_F(ChatSlowRelayTest, AMovieHandedOverInTheTemporaryFolderIsKeptWithTheChatsFiles)
{
    platform::FileManager::createDirectory(platform::Paths::temporary());
    const std::string exported = makeTestMovie(platform::Paths::temporary(), "exported.mp4", 1);
    ASSERT_FALSE(exported.empty());
    const auto body = client().videoBody(exported, "video.mp4");
    EXPECT_FALSE(platform::FileManager::fileExists(exported));
    EXPECT_EQ(body.localPath.rfind(platform::Paths::library() + "/chat/files/", 0), 0u) << body.localPath;
    EXPECT_TRUE(platform::FileManager::fileExists(body.localPath));
    EXPECT_EQ(fileMode(body.localPath), 0600);
    EXPECT_FALSE(body.thumbnailLocalPath.empty()) << "its first picture";
    EXPECT_EQ(body.size.width, 64);

    const std::string own = makeTestMovie(home(), "own.mp4", 1);
    EXPECT_EQ(client().videoBody(own, "video.mp4").localPath, own);
    EXPECT_TRUE(platform::FileManager::fileExists(own));
}

// The relay took a text, and its answer was still on the way when the app quit: the end does not
// wait for it, the next start shows the text failed, and its resend, which the relay knows, is
// done without the addressee getting it twice.
TEST_F(ChatSlowRelayTest, AResendOfATextTheRelayTookBeforeTheEndArrivesOnce)
{
    const Account me = person();
    const Account addressee = coach();
    ASSERT_TRUE(clientLogin(me));
    const auto relaySend = server().server().route("POST", "/chat/send");
    auto sends = std::make_shared<std::atomic<int>>(0);
    server().server().setRoute("POST", "/chat/send", [relaySend, sends](const SampleRequest& request) {
        ++*sends;
        return heldReply(answerOf(relaySend(request)));
    });
    auto message = client().asyncSendMessage(ChatMessage::create(addressee.userId, {ChatMessageBody::textBody("到了")}));
    const std::string id = message->messageId;
    ASSERT_TRUE(runUntil([&] { return sends->load() == 1; }));
    ASSERT_TRUE(processEndsAtOnce()) << "the end waited for the relay's answer";

    server().server().setRoute("POST", "/chat/send", relaySend);
    ASSERT_TRUE(nextStart(me));
    auto stored = client().conversationForChatter(addressee.userId, platform::ChatType::Chat)->latestMessage();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deliveryState, ChatDeliveryState::Failed);
    client().asyncResendMessage(stored);
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }, 15));
    EXPECT_EQ(listener_->sent, std::vector<std::string>{id + " ok"}) << "a repeat the relay knows is done";
    EXPECT_EQ(stored->deliveryState, ChatDeliveryState::Delivered);
    EXPECT_EQ(messageIdsOf(peerPoll(peerLogin(addressee))), std::vector<std::string>{id});
}

// While a video goes up to a relay slow to answer it, texts go out at once and in the order
// typed, and a picture received meanwhile comes down; the video then goes out too.
TEST_F(ChatSlowRelayTest, TextsAndReceivedPicturesDoNotWaitBehindAVideosUpload)
{
    const Account me = person();
    const Account peer = coach();
    ASSERT_TRUE(clientLogin(me));
    const std::string peerToken = peerLogin(peer);
    const std::string picture = peerUpload(peerToken, "a picture", "p.jpg");
    ASSERT_FALSE(picture.empty());
    const auto relayUpload = server().server().route("POST", "/chat/file");
    auto uploads = std::make_shared<std::atomic<int>>(0);
    server().server().setRoute("POST", "/chat/file", [relayUpload, uploads](const SampleRequest& request) {
        ++*uploads;
        return heldReply(answerOf(relayUpload(request)));
    });
    auto movie = client().asyncSendMessage(video(peer.userId, 64 * 1024));
    ASSERT_TRUE(runUntil([&] { return uploads->load() == 1; }));

    auto first = client().asyncSendMessage(ChatMessage::create(peer.userId, {ChatMessageBody::textBody("一")}));
    auto second = client().asyncSendMessage(ChatMessage::create(peer.userId, {ChatMessageBody::textBody("二")}));
    ASSERT_TRUE(runUntil([&] { return listener_->sent.size() == 2; })) << "the texts waited for the video";
    EXPECT_EQ(listener_->sent, (std::vector<std::string>{first->messageId + " ok", second->messageId + " ok"}));
    Json sent{{"messageId", "pic1"},
              {"to", me.userId},
              {"chatType", 0},
              {"bodies", Json::array({Json{{"type", 2}, {"fileId", picture}, {"thumbnailFileId", picture}}})}};
    ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(peerToken, sent), "code")), 0);
    ASSERT_TRUE(runUntil([&] {
        const auto arrived = listener_->arrived();
        return !arrived.empty() && arrived[0]->firstBody()->thumbnailDownloadStatus == platform::ChatDownloadState::Successed;
    })) << "the picture waited for the video";
    EXPECT_EQ(movie->deliveryState, ChatDeliveryState::Delivering);

    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return listener_->sent.size() == 3; }));
    EXPECT_EQ(listener_->sent.back(), movie->messageId + " ok");
    EXPECT_EQ(messageIdsOf(peerPoll(peerToken)),
              (std::vector<std::string>{first->messageId, second->messageId, movie->messageId}));
}

// A line whose proxy takes the whole upload at once and hands it on to the relay at 20 KB a
// second: the app hears the body taken long before the relay has it. The answer is waited for
// as long as the body may take at the least pace a relay reads, and the video arrives.
TEST_F(ChatSlowRelayTest, AVideoThroughAProxyThatBuffersItArrives)
{
    constexpr size_t kMovie = 443 * 1024;
    constexpr size_t kPace = 20 * 1024;
    const Account me = person();
    const Account addressee = coach();
    ASSERT_TRUE(clientLogin(me));
    const auto relayUpload = server().server().route("POST", "/chat/file");
    auto forwarding = gate();
    // The server has read the whole body before the route runs: the route hands it on a piece a
    // step, each step a second of the clock.
    constexpr int pieces = static_cast<int>((kMovie + kPace - 1) / kPace);
    server().server().setRoute("POST", "/chat/file", [relayUpload, forwarding](const SampleRequest& request) {
        for (int piece = 1; piece <= pieces; ++piece) {
            if (!forwarding->pass(piece))
                return SampleReply::text("", 502);
        }
        return relayUpload(request);
    });
    auto message = client().asyncSendMessage(video(addressee.userId, kMovie));
    // The clock moves once the app has heard the body taken whole, and waits for the answer.
    ASSERT_TRUE(runUntil([&] { return client().control().uploadsTaken().size() == 1; }));
    EXPECT_EQ(client().control().uploadsTaken(), std::vector<std::string>{message->messageId + " file"});
    for (int piece = 1; piece <= pieces; ++piece) {
        ASSERT_TRUE(runUntil([&] { return forwarding->waitsFor(piece) || !listener_->sent.empty(); })) << piece;
        ASSERT_TRUE(listener_->sent.empty()) << "gave up after " << piece - 1 << " seconds: " << listener_->sent[0];
        advance(1);
        forwarding->open();
    }
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }));
    EXPECT_EQ(listener_->sent, std::vector<std::string>{message->messageId + " ok"});
    EXPECT_EQ(server().server().requestsTo("/chat/file").size(), 1u) << "one upload";
    EXPECT_EQ(messageIdsOf(peerPoll(peerLogin(addressee))), std::vector<std::string>{message->messageId});
}

// An upload names the message and the part of it it carries: the relay keeps the first it took for
// that sender, message and part, and answers the same id to every repeat, so tries that lost their
// answer leave no copies. Another sender naming the same message has a file of its own, and an
// upload naming no message is kept each time, as before.
TEST_F(ChatSlowRelayTest, TheRelayKeepsOneFileForEachSendersMessageAndPart)
{
    const std::string personToken = peerLogin(person());
    const std::string coachToken = peerLogin(coach());
    const std::string file = idOf(upload(personToken, "movie", "m1", "file"));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(idOf(upload(personToken, "movie", "m1", "file")), file);
    EXPECT_EQ(idOf(upload(personToken, "movie again", "m1", "file")), file) << "the first one taken stays";
    EXPECT_EQ(peerDownload(personToken, file).second, "movie");
    const std::string thumbnail = idOf(upload(personToken, "thumb", "m1", "thumbnail"));
    EXPECT_FALSE(thumbnail.empty());
    EXPECT_NE(thumbnail, file);
    const std::string coachs = idOf(upload(coachToken, "movie", "m1", "file"));
    EXPECT_FALSE(coachs.empty());
    EXPECT_NE(coachs, file);
    const std::string loose = idOf(upload(personToken, "movie", "", ""));
    EXPECT_FALSE(loose.empty());
    EXPECT_NE(loose, file);
    EXPECT_NE(idOf(upload(personToken, "movie", "", "")), loose);
    for (const auto& [messageId, part] :
         std::vector<std::pair<std::string, std::string>>{{"m1", "other"}, {"m1", ""}, {"../m1", "file"}})
        EXPECT_EQ(platform::intValue(platform::valueForKey(upload(personToken, "movie", messageId, part), "code")), 1007)
            << messageId << " " << part;
}

// The relay took a video whose answer was lost on the way: the message fails, and its resend is
// answered the id of the file the relay already has, which the message then names.
TEST_F(ChatSlowRelayTest, AResendNamesTheFileTheRelayTookBeforeInsteadOfASecondCopy)
{
    const Account me = person();
    const Account addressee = coach();
    ASSERT_TRUE(clientLogin(me));
    const auto relayUpload = server().server().route("POST", "/chat/file");
    auto taken = std::make_shared<std::string>();
    // Set once the relay has kept the file and written down its id, read by the test after.
    auto kept = std::make_shared<std::atomic<bool>>(false);
    auto uploads = std::make_shared<std::atomic<int>>(0);
    server().server().setRoute("POST", "/chat/file", [relayUpload, taken, kept, uploads](const SampleRequest& request) {
        const SampleReply reply = relayUpload(request);
        if (++*uploads > 1)
            return reply;
        *taken = idOf(answerOf(reply));
        *kept = true;
        return heldReply(answerOf(reply));
    });
    constexpr size_t kMovie = 64 * 1024;
    auto message = client().asyncSendMessage(video(addressee.userId, kMovie));
    // The relay has the whole body, and has kept it, before the client's wait for the answer runs out.
    ASSERT_TRUE(runUntil([&] { return client().control().uploadsTaken().size() == 1 && kept->load(); }));
    advance(15 + kMovie / platform::ChatRelayLink::kLeastBodyPace + 2);
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }));
    ASSERT_EQ(listener_->sent, std::vector<std::string>{message->messageId + " failed 1004"});
    ASSERT_FALSE(taken->empty());

    client().asyncResendMessage(message);
    ASSERT_TRUE(runUntil([&] { return listener_->sent.size() == 2; }));
    EXPECT_EQ(listener_->sent.back(), message->messageId + " ok");
    EXPECT_EQ(uploads->load(), 2);
    EXPECT_EQ(message->firstBody()->fileId, *taken) << "the file the relay took the first time";
    const Json poll = peerPoll(peerLogin(addressee));
    ASSERT_EQ(messageIdsOf(poll), std::vector<std::string>{message->messageId});
    const Json& body = platform::valueAtIndex(
        platform::valueForKey(platform::valueForKey(platform::valueAtIndex(platform::valueForKey(poll, "entries"), 0), "message"),
                              "bodies"),
        0);
    EXPECT_EQ(platform::stringValue(platform::valueForKey(body, "fileId")), *taken);
}

// A relay that answers every poll at once with nothing: the pauses between polls grow to a second
// on the loop's clock, so it is asked a few times a second at most, and a message sent meanwhile
// still arrives within a second or two. A poll that brings entries starts the pauses over.
TEST_F(ChatSlowRelayTest, ARelayAnsweringEveryPollAtOnceIsAskedAFewTimesASecond)
{
    const Account me = person();
    const std::string peerToken = peerLogin(coach());
    const auto relayPoll = server().server().route("GET", "/chat/poll");
    auto polls = std::make_shared<std::atomic<int>>(0);
    auto relayAnswers = std::make_shared<std::atomic<bool>>(false);
    server().server().setRoute("GET", "/chat/poll", [relayPoll, polls, relayAnswers](const SampleRequest& request) {
        ++*polls;
        return *relayAnswers ? relayPoll(request) : SampleReply::json(Json{{"code", 0}, {"entries", Json::array()}});
    });
    ASSERT_TRUE(clientLogin(me));
    ASSERT_GE(followPauses(10), 10);
    EXPECT_LE(polls->load(), 25) << "over ten seconds";
    for (const double pause : pauses())
        EXPECT_LE(pause, 1) << "a message waits a second at most";
    ASSERT_FALSE(pauses().empty());
    EXPECT_EQ(pauses().back(), 1) << "the pauses grew";

    peerSend(peerToken, textMessage("late", me.userId, "到了"));
    *relayAnswers = true;
    EXPECT_LE(followPauses(2, [&] { return !listener_->arrived().empty(); }), 1);
    ASSERT_EQ(listener_->arrived().size(), 1u);
    EXPECT_EQ(listener_->arrived()[0]->messageId, "late");

    // Answered at once again: the pauses start over from the shortest.
    *relayAnswers = false;
    const size_t before = pauses().size();
    relay().wakePolls();
    ASSERT_TRUE(runUntil([&] { return pauses().size() > before; }));
    EXPECT_LT(pauses()[before], 0.5);
}

// A relay that asks for a pause of ages is asked again within half a minute of the loop's clock.
TEST_F(ChatSlowRelayTest, ARelayAskingForAnEndlessPauseIsAskedAgainWithinHalfAMinute)
{
    const Account me = person();
    const std::string peerToken = peerLogin(coach());
    const auto relayPoll = server().server().route("GET", "/chat/poll");
    auto relayAnswers = std::make_shared<std::atomic<bool>>(false);
    server().server().setRoute("GET", "/chat/poll", [relayPoll, relayAnswers](const SampleRequest& request) {
        if (*relayAnswers || request.value("wait") == "0")
            return relayPoll(request);
        return SampleReply::json(Json{{"code", 0}, {"entries", Json::array()}, {"retryAfter", 1e9}});
    });
    ASSERT_TRUE(clientLogin(me));
    ASSERT_TRUE(runUntil([&] { return !pauses().empty(); }));
    EXPECT_EQ(pauses(), std::vector<double>{30});
    peerSend(peerToken, textMessage("later", me.userId, "在吗"));
    *relayAnswers = true;
    advance(30);
    ASSERT_TRUE(runUntil([&] { return !listener_->arrived().empty(); }));
    EXPECT_EQ(listener_->arrived()[0]->messageId, "later");
}

// A poll the relay held for its whole wait is no sign of a relay answering at once: the pauses
// after it start over from none.
TEST_F(ChatSlowRelayTest, APollHeldItsWaitStartsThePausesOver)
{
    const Account me = person();
    auto held = gate();
    auto polls = std::make_shared<std::atomic<int>>(0);
    server().server().setRoute("GET", "/chat/poll", [held, polls](const SampleRequest&) {
        // The sixth poll is held until the test has moved the clock through its wait.
        if (++*polls == 6)
            held->pass(1);
        return SampleReply::json(Json{{"code", 0}, {"entries", Json::array()}});
    });
    ASSERT_TRUE(clientLogin(me));
    followPauses(100, [&] { return held->waitsFor(1); });
    ASSERT_TRUE(held->waitsFor(1));
    ASSERT_FALSE(pauses().empty());
    EXPECT_GT(pauses().back(), 0.1) << "the pauses grew";
    const size_t before = pauses().size();
    advance(20);
    held->open();
    ASSERT_TRUE(runUntil([&] { return pauses().size() > before; }));
    EXPECT_EQ(pauses()[before], 0.1) << "the second poll after the held one pauses the shortest";
}

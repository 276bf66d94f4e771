#include "tests/chat/ChatRelayFixture.h"

#include "platform/foundation/FileManager.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/services/ChatMessage.h"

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
    // The next start of the app: the client as it comes up again, with the same login.
    bool nextStart(const Account& account)
    {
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
    std::shared_ptr<Gate> gate()
    {
        gates_.push_back(std::make_shared<Gate>());
        return gates_.back();
    }

    int movies_ = 0;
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
    auto message = client().asyncSendMessage(video(addressee.userId, 64 * 1024));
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
    EXPECT_EQ(listener_->sent, std::vector<std::string>{id + " ok"});
    EXPECT_EQ(messageIdsOf(peerPoll(peerLogin(addressee))), std::vector<std::string>{id});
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
    const int pieces = static_cast<int>((kMovie + kPace - 1) / kPace);
    server().server().setRoute("POST", "/chat/file", [relayUpload, forwarding, pieces](const SampleRequest& request) {
        for (int piece = 1; piece <= pieces; ++piece) {
            if (!forwarding->pass(piece))
                return SampleReply::text("", 502);
        }
        return relayUpload(request);
    });
    auto message = client().asyncSendMessage(video(addressee.userId, kMovie));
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

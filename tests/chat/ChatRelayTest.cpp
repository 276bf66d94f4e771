/*
 * Plays the chat client and the sample server's relay against each other over logins, sending,
 * polling, receipts and attachments, including what either side refuses. Typically an account logs
 * in, a message or file goes to the relay from the client or as a peer's request, and the outcome
 * is read from the listener or from a poll under another session. Some tests replace a server
 * route to stage a missing, malformed or made-up answer, and keep the real route where later
 * requests need it. The client works in the background, so checks on it follow a runUntil.
 */
#include "tests/chat/ChatRelayFixture.h"
#include "tests/support/FileFacts.h"
#include "tests/support/RawClient.h"
#include "tests/support/SampleUptime.h"

#include "chat/IMChatImageBubbleView.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/kits/ImageCache.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/services/ChatRelayLink.h"
#include "platform/services/ChatMessage.h"
#include "platform/services/ChatStore.h"
#include "platform/ui/Image.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <filesystem>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>

using platform::ChatDeliveryState;
using platform::ChatMessage;
using platform::ChatMessageBody;
using platform::Json;

namespace {

// Makes a "sender:text" line for each message, in the given order. Only the first body is read, so
// each message must have one.
std::vector<std::string> textsOf(const std::vector<platform::ChatMessagePtr>& messages)
{
    std::vector<std::string> texts;
    for (const auto& message : messages)
        texts.push_back(message->from + ":" + message->firstBody()->text);
    return texts;
}

// Turns a poll's answer into one line for each entry, in the relay's order, such as "message
// 10002:small1" for a text from user 10002. Several checks compare whole lists of these lines, so
// a missing, extra or misplaced entry shows up at once.
std::vector<std::string> entryTexts(const Json& poll)
{
    std::vector<std::string> texts;
    for (const auto& entry : platform::valueForKey(poll, "entries")) {
        const Json& message = platform::valueForKey(entry, "message");
        texts.push_back(platform::stringValue(platform::valueForKey(entry, "kind")) + " " +
                        platform::stringValue(platform::valueForKey(message, "from")) + ":" +
                        platform::stringValue(platform::valueForKey(platform::valueAtIndex(platform::valueForKey(message, "bodies"), 0), "text")));
    }
    return texts;
}

} // namespace

TEST_F(ChatRelayTest, LoginAsksForTheChatPasswordAndTheUsersOwnAppSession)
{
    const Account me = person();
    const Account other = coach();
    struct Case {
        const char* what;
        std::string username;
        std::string password;
        std::string accessToken;
        int code;
    };
    // The first case is the accepted login and the others depart from it. Where another user's id
    // is given, the password does belong to that id, so the app session alone is the reason for
    // the 1005.
    const Case cases[] = {
        {"the id, its password and its own session", me.userId, platform::md5Hex(me.userId), me.accessToken, 0},
        {"a wrong password", me.userId, platform::md5Hex("x"), me.accessToken, 1005},
        {"the password in capitals", me.userId, platform::md5HexUpper(me.userId), me.accessToken, 1005},
        {"another user's id with its password but my session", other.userId, platform::md5Hex(other.userId), me.accessToken, 1005},
        {"no app session", me.userId, platform::md5Hex(me.userId), "", 1005},
        {"no user name", "", platform::md5Hex(""), me.accessToken, 1005},
    };
    for (const Case& c : cases) {
        const Json reply = post("/chat/login", {{"username", c.username}, {"passWord", c.password}, {"accessToken", c.accessToken}});
        EXPECT_EQ(platform::intValue(platform::valueForKey(reply, "code")), c.code) << c.what;
        // Ties the token to the code in both directions: a refusal carries no token, and an
        // accepted login must carry one.
        EXPECT_EQ(platform::stringValue(platform::valueForKey(reply, "token")).empty(), c.code != 0) << c.what;
    }
}

TEST_F(ChatRelayTest, TheClientLogsInWithTheAppSessionAndTheRelayLogShowsNoCredential)
{
    // Capturing and printing are switched on before the login, so that the login's own lines are
    // among those searched.
    platform::Log::startCapture();
    server().server().setPrintLog(true);
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    EXPECT_EQ(platform::stringValue(platform::valueForKey(client().loginInfo(), "username")), me.userId);
    std::string printed;
    for (const auto& line : platform::Log::captured())
        printed += line + "\n";
    // This must hold first: on an empty log the searches for the password and the session below
    // would find nothing and prove nothing.
    EXPECT_NE(printed.find("/chat/login"), std::string::npos);
    EXPECT_EQ(printed.find(platform::md5Hex(me.userId)), std::string::npos) << "the chat password reached the log";
    EXPECT_EQ(printed.find(me.accessToken), std::string::npos);
    EXPECT_EQ(printed.find("/chat/poll"), std::string::npos) << "polls are not printed";

    // The client is logged off before the second attempt, so the refusal below is of a fresh login
    // and not a matter of the session it already had.
    client().asyncLogoffWithUnbindDeviceToken(false, nullptr);
    ASSERT_TRUE(runUntil([&] { return !client().isLoggedIn(); }));
    EXPECT_FALSE(clientLogin({me.userId, coach().accessToken})) << "the app session is the coach's";
}

TEST_F(ChatRelayTest, ASendReturnsDeliveringAndReachesTheAddresseeOnly)
{
    const Account me = person();
    const Account addressee = coach();
    const Account bystander = venue();
    ASSERT_TRUE(clientLogin(me));
    const std::string coachToken = peerLogin(addressee);
    const std::string venueToken = peerLogin(bystander);

    auto message = ChatMessage::create(addressee.userId, {ChatMessageBody::textBody("周六练拳")});
    auto sent = client().asyncSendMessage(message);
    // The client hands back the very message it was given, so its delivery state can be followed
    // on that one object.
    EXPECT_EQ(sent, message);
    // Read before runUntil lets the main loop work, while the answer to the send is still to be
    // handled.
    EXPECT_EQ(sent->deliveryState, ChatDeliveryState::Delivering);
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }));
    EXPECT_EQ(sent->deliveryState, ChatDeliveryState::Delivered);
    EXPECT_EQ(listener_->sent, std::vector<std::string>{sent->messageId + " ok"});

    EXPECT_EQ(entryTexts(peerPoll(coachToken)), std::vector<std::string>{"message " + me.userId + ":周六练拳"});
    // The coach's poll has already shown the message on the relay, so an empty answer here means
    // that it was not meant for the venue, not that it was late.
    EXPECT_TRUE(entryTexts(peerPoll(venueToken)).empty());
    // The conversation is asked as well, because the new state must reach the stored message and
    // not only the object held by the sender.
    const auto stored = client().conversationForChatter(addressee.userId, platform::ChatType::Chat)->latestMessage();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deliveryState, ChatDeliveryState::Delivered);
}

TEST_F(ChatRelayTest, MessagesArriveOnceInOrderAndTheReadReceiptGoesBackToTheSenderOnly)
{
    const Account me = person();
    const Account sender = coach();
    ASSERT_TRUE(clientLogin(me));
    const std::string coachToken = peerLogin(sender);
    // Each id serves as the text too, so the list of texts below also shows the order of the ids.
    for (const char* id : {"m1", "m2", "m3"})
        ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(coachToken, textMessage(id, me.userId, id)), "code")), 0);
    // A send whose answer was lost comes again: accepted once.
    const Json again = peerSend(coachToken, textMessage("m2", me.userId, "m2"));
    EXPECT_TRUE(platform::boolValue(platform::valueForKey(again, "duplicate")));

    ASSERT_TRUE(runUntil([&] { return listener_->arrived().size() >= 3; }));
    const std::vector<platform::ChatMessagePtr> arrived = listener_->arrived();
    const std::string from = sender.userId + ":";
    // Three lines although four sends were made: the repeated m2 was answered as a duplicate and
    // is not delivered a second time.
    EXPECT_EQ(textsOf(arrived), (std::vector<std::string>{from + "m1", from + "m2", from + "m3"}));
    auto conversation = client().conversationForChatter(sender.userId, platform::ChatType::Chat);
    EXPECT_EQ(conversation->loadNumbersOfMessages(20, 0).size(), 3u);
    EXPECT_EQ(conversation->unreadMessagesCount(), 3);

    // The same message is acknowledged twice on purpose; the relay is expected to hold one receipt
    // for both.
    client().sendReadAckForMessage(arrived[1]);
    client().sendReadAckForMessage(arrived[1]);
    Json receipts;
    ASSERT_TRUE(runUntil([&] {
        // Each round keeps its answer in receipts, so the checks below look at the very poll that
        // ended the wait. The poll starts from the beginning each time, so earlier rounds take
        // nothing away from it.
        receipts = peerPoll(coachToken);
        return !platform::valueForKey(receipts, "entries").empty();
    }));
    ASSERT_EQ(platform::valueForKey(receipts, "entries").size(), 1u) << "one receipt for two acks";
    const Json& receipt = platform::valueAtIndex(platform::valueForKey(receipts, "entries"), 0);
    EXPECT_EQ(platform::stringValue(platform::valueForKey(receipt, "kind")), "receipt");
    EXPECT_EQ(platform::stringValue(platform::valueForKey(receipt, "messageId")), "m2");
    EXPECT_EQ(platform::stringValue(platform::valueForKey(receipt, "from")), me.userId);

    // Nobody but the receiver can say a message was read.
    const std::string venueToken = peerLogin(venue());
    // The venue has a valid session but did not receive m1, so the 1005 is about who is asking and
    // not about the session.
    const Json forged = post("/chat/ack", {{"token", venueToken}, {"messageId", "m1"}, {"to", sender.userId}});
    EXPECT_EQ(platform::intValue(platform::valueForKey(forged, "code")), 1005);
}

TEST_F(ChatRelayTest, TheSendersReceiptReachesItsClient)
{
    const Account me = person();
    const Account reader = coach();
    ASSERT_TRUE(clientLogin(me));
    auto message = client().asyncSendMessage(ChatMessage::create(reader.userId, {ChatMessageBody::textBody("到了吗")}));
    // The peer's poll below does not wait, so the message has to be on the relay before it is
    // made.
    ASSERT_TRUE(runUntil([&] { return message->deliveryState == ChatDeliveryState::Delivered; }));
    const std::string readerToken = peerLogin(reader);
    ASSERT_EQ(entryTexts(peerPoll(readerToken)).size(), 1u);
    // Here "to" is the sender of the message, the one whom the receipt is for.
    const Json ack = post("/chat/ack", {{"token", readerToken}, {"messageId", message->messageId}, {"to", me.userId}});
    ASSERT_EQ(platform::intValue(platform::valueForKey(ack, "code")), 0);
    ASSERT_TRUE(runUntil([&] { return !listener_->receipts.empty(); }));
    EXPECT_EQ(listener_->receipts, std::vector<std::string>{message->messageId + " " + reader.userId});
    // The mark is set on the object that asyncSendMessage returned, besides the event the listener
    // heard.
    EXPECT_TRUE(message->isReadAcked);
}

TEST_F(ChatRelayTest, MessagesWaitingAtLoginComeAsOneOfflineBatch)
{
    const Account me = person();
    // Only the coach has a chat session while the messages are sent; the client logs in afterwards
    // and finds both waiting.
    const std::string coachToken = peerLogin(coach());
    for (const char* id : {"a", "b"})
        peerSend(coachToken, textMessage(id, me.userId, id));
    ASSERT_TRUE(clientLogin(me));
    ASSERT_TRUE(runUntil([&] { return !listener_->offlineBatches.empty(); }));
    ASSERT_EQ(listener_->offlineBatches.size(), 1u);
    EXPECT_EQ(listener_->offlineBatches[0].size(), 2u);
    // The waiting messages come through the batch alone and are not announced a second time one by
    // one.
    EXPECT_TRUE(listener_->received.empty());

    // Sent once the batch has come, so it can no longer be part of it and must arrive through the
    // single-message event.
    peerSend(coachToken, textMessage("c", me.userId, "c"));
    ASSERT_TRUE(runUntil([&] { return !listener_->received.empty(); }));
    EXPECT_EQ(listener_->received[0]->messageId, "c");
    EXPECT_EQ(listener_->offlineBatches.size(), 1u);
}

// Together far more than a client takes of one answer: the relay hands them out in parts, each
// within that bound, all of them in order.
TEST_F(ChatRelayTest, ManyOfTheLargestMessagesComeOverSeveralPollsEachWithinWhatAClientTakes)
{
    const Account me = person();
    const std::string coachToken = peerLogin(coach());
    // Eighty texts of 60 KiB make 4800 KiB before any JSON is counted, which has to be spread over
    // several answers.
    const std::string filler(60 * 1024, 'x');
    std::vector<std::string> expected;
    for (int i = 0; i < 80; ++i) {
        const std::string id = "big" + std::to_string(i);
        ASSERT_EQ(
            platform::intValue(platform::valueForKey(peerSend(coachToken, textMessage(id, me.userId, id + filler)), "code")), 0);
        expected.push_back(id);
    }
    const std::string myToken = peerLogin(me);
    std::vector<std::string> ids;
    long long after = 0;
    // An answer must bring at least one entry, so 80 polls are enough for 80 messages. The bound
    // ends the loop even if the relay repeats itself.
    for (int poll = 0; poll < 80 && ids.size() < expected.size(); ++poll) {
        const Json answer = peerPoll(myToken, after);
        EXPECT_LE(platform::toJsonString(answer).size(), static_cast<size_t>(platform::ChatRelayLink::kLargestAnswer));
        const Json& entries = platform::valueForKey(answer, "entries");
        ASSERT_FALSE(entries.empty());
        for (const auto& entry : entries) {
            ids.push_back(platform::stringValue(platform::valueForKey(platform::valueForKey(entry, "message"), "messageId")));
            // The last entry's number becomes the starting point of the next poll. Without this
            // step the relay would hand out the same first part again.
            after = platform::longLongValue(platform::valueForKey(entry, "seq"));
        }
    }
    // Comparing the whole list finds a message lost or repeated at the border between two answers
    // as well as one out of order.
    EXPECT_EQ(ids, expected);
}

// One entry always goes, even one larger than a poll's byte budget: to a poll that finds it, and to
// a held poll it wakes; the next poll hands out what follows it.
TEST_F(ChatRelayTest, AnEntryLargerThanAPollsBudgetStillGoesAlone)
{
    sampleserver::SampleChat::Limits limits;
    // The large texts hold over 10000 characters, more than twice this budget, while a small one
    // fits easily.
    limits.bytesPerPoll = 4096;
    // This relay takes the place of the fixture's one on the same server, with a folder of its
    // own. It is installed before the logins, so the sessions used below are its own.
    relay_ = sampleserver::SampleChat::install(server().server(), home() + "/budget", limits);
    const Account me = person();
    const std::string coachToken = peerLogin(coach());
    const std::string myToken = peerLogin(me);
    const std::string large(10000, 'x');
    for (const auto& [id, text] : {std::pair<std::string, std::string>{"large1", "large1" + large}, {"small1", "small1"}})
        ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(coachToken, textMessage(id, me.userId, text)), "code")), 0);

    const Json first = peerPoll(myToken);
    ASSERT_EQ(entryTexts(first), std::vector<std::string>{"message 10002:large1" + large});
    // The number of the large entry is where the next poll starts, so that poll must bring the
    // small message alone.
    const long long afterLarge =
        platform::longLongValue(platform::valueForKey(platform::valueForKey(first, "entries")[0], "seq"));
    const Json second = peerPoll(myToken, afterLarge);
    ASSERT_EQ(entryTexts(second), std::vector<std::string>{"message 10002:small1"});
    const long long afterSmall =
        platform::longLongValue(platform::valueForKey(platform::valueForKey(second, "entries")[0], "seq"));

    const size_t before = server().server().requests().size();
    // The poll blocks until it is answered, so it runs on another thread while this one sends the
    // message that wakes it. It starts after the small message, which leaves it nothing to answer
    // with at first.
    auto held = std::async(std::launch::async, [&] { return peerPoll(myToken, afterSmall, 20); });
    // The message goes out only once the server has the poll's request, so that it is sent to a
    // poll already under way.
    ASSERT_TRUE(server().server().waitForRequestCount(before + 1, 5));
    ASSERT_EQ(platform::intValue(
                  platform::valueForKey(peerSend(coachToken, textMessage("large2", me.userId, "large2" + large)), "code")),
              0);
    EXPECT_EQ(entryTexts(held.get()), std::vector<std::string>{"message 10002:large2" + large});
}

// A held poll keeps no thread: a thousand of them wait at once for their user, each held for its
// whole wait while the server answers others, and a message for their user reaches every one.
TEST_F(ChatRelayTest, AThousandPollsAreHeldAtOnceEachForItsWholeWait)
{
    constexpr size_t kPolls = 1000;
    // Each poll is two descriptors in this process, its client's and the server's.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // With 1000 polls the bound is 2 * 1000 + 256 = 2256, the last part being room for the
    // process's other descriptors. Below it the test is skipped, as the polls could not all be
    // open together.
    if (files.rlim_max != RLIM_INFINITY && files.rlim_max < 2 * kPolls + 256)
        GTEST_SKIP() << "the process may open only " << files.rlim_max << " files";
    // Counts this process's threads by the entries of its task folder, which Linux keeps one to a
    // thread. The server runs in this process, so its threads are counted too.
    auto threads = [] {
        size_t count = 0;
        for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    };
    // From here the server's time moves only by the advance calls below, so that waits of twenty
    // seconds can be tested without spending them.
    SampleUptime uptime;
    const Account me = person();
    const std::string coachToken = peerLogin(coach());
    const std::string myToken = peerLogin(me);
    // The request is written out by hand for a RawClient, which leaves the reply to be read later.
    // A blocking call for each poll would need threads here, and they would spoil the thread
    // count.
    auto ask = [&](long long after) {
        return "GET /chat/poll?" +
               SampleServerHarness::queryText({{"token", myToken}, {"after", std::to_string(after)}, {"wait", "20"}}) +
               " HTTP/1.1\r\nHost: a\r\n\r\n";
    };
    const size_t threadsBefore = threads();
    // The count is taken before the first poll goes out, so that the wait below covers all
    // thousand of them.
    const size_t before = server().server().handledCount();
    std::vector<std::unique_ptr<RawClient>> polls;
    for (size_t i = 0; i < kPolls; ++i) {
        polls.push_back(std::make_unique<RawClient>(server().server().port()));
        ASSERT_TRUE(polls.back()->connected()) << i;
        ASSERT_TRUE(polls.back()->send(ask(0))) << i;
    }
    ASSERT_TRUE(server().server().waitForHandledCount(before + kPolls, 60)) << "the relay took up the polls";
    // The server answers others meanwhile.
    EXPECT_EQ(platform::intValue(platform::valueForKey(post("/chat/buddies", {{"token", coachToken}}), "code")), 0);
    // Half a second short of the twenty that the polls asked for.
    uptime.advance(19.5);
    // Without this wait the check could run before the server had looked at the new time, and
    // would then find no answers whatever the relay did.
    ASSERT_TRUE(server().server().waitUntilClockSeen(10));
    EXPECT_EQ(std::count_if(polls.begin(), polls.end(), [](const auto& poll) { return poll->answered(0); }), 0)
        << "polls answered before their wait ended";
    // The bound leaves room for the server's ordinary threads but is far below the thousand that
    // one thread to a poll would take.
    EXPECT_LT(threads() - threadsBefore, 50u) << "a thread for each held poll";

    ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(coachToken, textMessage("m1", me.userId, "都在吗")), "code")), 0);
    size_t reached = 0;
    for (auto& poll : polls)
        reached += poll->reply(10000).find("都在吗") != std::string::npos;
    EXPECT_EQ(reached, kPolls);

    // Polls past the message are held until their whole wait has passed, and then answer empty.
    const Json caughtUp = peerPoll(myToken);
    ASSERT_EQ(platform::valueForKey(caughtUp, "entries").size(), 1u);
    const long long afterMessage =
        platform::longLongValue(platform::valueForKey(platform::valueForKey(caughtUp, "entries")[0], "seq"));
    // Drops the answered connections before the ten new polls are opened.
    polls.clear();
    const size_t waitingFrom = server().server().handledCount();
    for (int i = 0; i < 10; ++i) {
        polls.push_back(std::make_unique<RawClient>(server().server().port()));
        ASSERT_TRUE(polls.back()->send(ask(afterMessage)));
    }
    ASSERT_TRUE(server().server().waitForHandledCount(waitingFrom + polls.size(), 10));
    // The two steps lie on either side of the limit: at 19.9 seconds no poll may have answered,
    // and at 19.9 + 0.2 = 20.1 all ten must.
    uptime.advance(19.9);
    ASSERT_TRUE(server().server().waitUntilClockSeen(10));
    EXPECT_EQ(std::count_if(polls.begin(), polls.end(), [](const auto& poll) { return poll->answered(0); }), 0)
        << "polls answered before their wait ended";
    uptime.advance(0.2);
    for (auto& poll : polls) {
        const std::string reply = poll->reply(10000);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 200")) << reply;
        // A poll that runs out is still a proper answer, with status 200 and an empty list of
        // entries, and not an error or a closed connection.
        EXPECT_NE(reply.find("\"entries\":[]"), std::string::npos) << reply;
    }
}

TEST_F(ChatRelayTest, ALoginElsewhereEndsTheOlderSessionAtOnce)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    // A second chat session for the same user, opened as another device would; the relay keeps the
    // newer one and the client's ends.
    ASSERT_FALSE(peerLogin(me).empty());
    ASSERT_TRUE(runUntil([&] { return !listener_->sessionEnds.empty(); }));
    EXPECT_EQ(listener_->sessionEnds, std::vector<std::string>{"other_device"});
    EXPECT_FALSE(client().isLoggedIn());

    // A new login is needed before the removal, since the first part left the client without a
    // session to end.
    ASSERT_TRUE(clientLogin(me));
    relay().removeUser(me.userId);
    ASSERT_TRUE(runUntil([&] { return listener_->sessionEnds.size() == 2; }));
    // The list keeps both endings in order, so the removal is told apart from the login elsewhere.
    EXPECT_EQ(listener_->sessionEnds[1], "removed");
}

TEST_F(ChatRelayTest, ASessionSpeaksOnlyForItsOwnUser)
{
    const Account me = person();
    const std::string token = peerLogin(me);
    // Each refusal starts from a proper message with one thing spoiled. A false sender, a chat
    // type of 1 and an empty list of bodies give 1005, an unknown session gives 1006 and text that
    // is not JSON gives 1007.
    Json forged = textMessage("x1", "10002", "hi");
    forged["from"] = "10003";
    EXPECT_EQ(platform::intValue(platform::valueForKey(peerSend(token, forged), "code")), 1005);
    EXPECT_EQ(platform::intValue(platform::valueForKey(peerSend("no-such-session", textMessage("x2", "10002", "hi")), "code")), 1006);
    Json group = textMessage("x3", "10002", "hi");
    group["chatType"] = 1;
    EXPECT_EQ(platform::intValue(platform::valueForKey(peerSend(token, group), "code")), 1005);
    Json noBody = textMessage("x4", "10002", "hi");
    noBody["bodies"] = Json::array();
    EXPECT_EQ(platform::intValue(platform::valueForKey(peerSend(token, noBody), "code")), 1005);
    EXPECT_EQ(platform::intValue(platform::valueForKey(post("/chat/send", {{"token", token}, {"message", "{not json"}}), "code")), 1007);
    EXPECT_EQ(platform::intValue(platform::valueForKey(peerPoll("no-such-session"), "code")), 1006);
}

// A message's id names its files on the receiver's disk, so the receiving client drops one that
// is not a plain name: the relay refuses it, so that no sender hears "delivered" of a message its
// peer never shows.
TEST_F(ChatRelayTest, TheRelayTakesTheMessageIdsTheClientKeepsAndRefusesTheOthersWithAReason)
{
    const Account receiver = coach();
    ASSERT_TRUE(clientLogin(receiver));
    const std::string token = peerLogin(person());
    // The cases mark out the rule: a name of up to 64 characters is taken and one of 65 is not.
    // Dots may stand inside or at the end but not at the front, and a slash, a space, an empty id
    // and Chinese characters are refused.
    const struct {
        std::string id;
        bool taken;
    } cases[] = {
        {"a", true},
        {"msg-1_2.3", true},
        {"a..b", true},
        {"trailing.", true},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {".hidden", false},
        {".", false},
        {"..", false},
        {"../up", false},
        {"a/b", false},
        {"a b", false},
        {"", false},
        {"消息", false},
    };
    std::vector<std::string> taken;
    for (const auto& c : cases) {
        const Json reply = peerSend(token, textMessage(c.id, receiver.userId, "hi"));
        EXPECT_EQ(platform::intValue(platform::valueForKey(reply, "code")), c.taken ? 0 : 1005) << "'" << c.id << "'";
        // Taken ids are gathered in the order they were sent, to be compared with what arrives at
        // the client.
        if (c.taken)
            taken.push_back(c.id);
        else
            EXPECT_FALSE(platform::stringValue(platform::valueForKey(reply, "message")).empty())
                << "a reason for '" << c.id << "'";
    }
    // Every message the relay took reaches the receiving client, which kept each one.
    ASSERT_TRUE(runUntil([&] { return listener_->arrived().size() >= taken.size(); }));
    std::vector<std::string> arrived;
    for (const auto& message : listener_->arrived())
        arrived.push_back(message->messageId);
    // Equal lists mean that the client dropped none of what the relay accepted, so both sides hold
    // to the same rule for ids.
    EXPECT_EQ(arrived, taken);
}

TEST_F(ChatRelayTest, AttachmentsReachTheAddresseeAndNobodyElse)
{
    const Account me = person();
    const Account addressee = coach();
    ASSERT_TRUE(clientLogin(me));
    const std::string path = home() + "/voice.amr";
    const std::string bytes = std::string("#!AMR\n") + std::string(320, '\x3c');
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the send reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    // The second argument is a display name written like a path; the send must still succeed and
    // give the file an id.
    auto message = client().asyncSendMessage(ChatMessage::create(addressee.userId, {client().voiceBody(path, "../../etc/passwd", 3)}));
    // Waits for the state to leave Delivering either way, so a failed send is reported by the next
    // check and not as a timeout.
    ASSERT_TRUE(runUntil([&] { return message->deliveryState != ChatDeliveryState::Delivering; }));
    ASSERT_EQ(message->deliveryState, ChatDeliveryState::Delivered);
    const std::string fileId = message->firstBody()->fileId;
    ASSERT_FALSE(fileId.empty());

    const std::string coachToken = peerLogin(addressee);
    const std::string venueToken = peerLogin(venue());
    auto fetch = [&](const std::string& token) {
        httplib::Client http("127.0.0.1", server().server().port());
        return http.Get("/chat/file?" + SampleServerHarness::queryText({{"token", token}, {"id", fileId}}));
    };
    // The venue has a valid session of its own but was not sent the message. It gets 404 for the
    // same id that gives the coach the bytes.
    auto forVenue = fetch(venueToken);
    ASSERT_TRUE(forVenue);
    EXPECT_EQ(forVenue->status, 404);
    auto forCoach = fetch(coachToken);
    ASSERT_TRUE(forCoach);
    EXPECT_EQ(forCoach->body, bytes);
}

TEST_F(ChatRelayTest, WhatAPeerSendsArrivesSafelyWhateverItsNamesAndExtension)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    const std::string coachToken = peerLogin(coach());
    // The peer's voice file goes up first; its display name tries to climb out of any folder.
    const std::string bytes = std::string("#!AMR\n") + std::string(64, '\x11');
    // The lambda is called on the spot so that upload can be constant. No reply or an unreadable
    // one becomes a null value, and the check for an empty fileId then stops the test.
    const Json upload = [&] {
        httplib::Client http("127.0.0.1", server().server().port());
        httplib::MultipartFormDataItems items{{"token", coachToken, "", ""}, {"file", bytes, "../../escape.amr", "audio/amr"}};
        auto reply = http.Post("/chat/file", items);
        return reply ? platform::parseJson(reply->body).value_or(Json()) : Json();
    }();
    const std::string fileId = platform::stringValue(platform::valueForKey(upload, "id"));
    ASSERT_FALSE(fileId.empty());
    // Besides the file it names, the message carries what a receiver must not rely on: an
    // extension that is plain text, a display name that climbs out of its folder and a path on the
    // sender's disk.
    Json voice{{"messageId", "v1"}, {"to", me.userId}, {"chatType", 0}, {"ext", "no dictionary"},
               {"bodies", Json::array({Json{{"type", 5}, {"fileId", fileId}, {"displayName", "../../escape.amr"}, {"duration", 2},
                                            {"localPath", "/etc/passwd"}}})}};
    ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(coachToken, voice), "code")), 0);
    // The file is fetched after the message itself has arrived, so the wait covers both. The check
    // for an empty list comes first because the second half reads the first element.
    ASSERT_TRUE(runUntil([&] {
        return !listener_->arrived().empty() &&
               listener_->arrived()[0]->firstBody()->downloadStatus == platform::ChatDownloadState::Successed;
    }, 15)) << (listener_->arrived().empty() ? -1 : static_cast<int>(listener_->arrived()[0]->firstBody()->downloadStatus));
    const auto message = listener_->arrived()[0];
    EXPECT_TRUE(message->ext.is_null()) << "an extension that is no dictionary reads as none";
    const std::string local = message->firstBody()->localPath;
    // The message id v1 gives the file name v1.amr inside the chat's own folder; neither the
    // display name nor the sent localPath has a part in it.
    EXPECT_EQ(local, home() + "/Library/chat/files/v1.amr") << "named by the message, not by the sender";
    std::ifstream file(local, std::ios::binary);
    std::stringstream kept;
    kept << file.rdbuf();
    EXPECT_EQ(kept.str(), bytes);
}

TEST_F(ChatRelayTest, BadRelayAnswersFailTheSendAfterItsRetries)
{
    ASSERT_TRUE(clientLogin(person()));
    // The answer is an error page, not the relay's JSON. The client treats it as no answer and
    // tries again, unlike a refusal that the relay puts into words.
    server().server().setReply("POST", "/chat/send", sampleserver::SampleReply::text("<html>busy</html>", 502, "text/html"));
    auto message = client().asyncSendMessage(ChatMessage::create("10002", {ChatMessageBody::textBody("在吗")}));
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }, 10));
    EXPECT_EQ(message->deliveryState, ChatDeliveryState::Failed);
    EXPECT_EQ(listener_->sent, std::vector<std::string>{message->messageId + " failed 1004"});
    // The first try and two more, after which the listener hears of a single failure with the code
    // 1004.
    EXPECT_EQ(server().server().requestsTo("/chat/send").size(), 3u) << "tried again, a bounded number of times";
}

// The server's clock held still, a held poll's wait never ends by itself: the stop itself must end
// it, and return at once rather than after the poll's twenty seconds.
TEST_F(ChatRelayTest, AStoppingServerEndsAWaitingPollAtOnce)
{
    SampleUptime uptime;
    const std::string token = peerLogin(person());
    // Counted before the poll goes, which may reach the log at once.
    const size_t before = server().server().requests().size();
    // The request blocks until the poll is answered, so it gets its own thread. Its read timeout
    // of 60 seconds is longer than the poll's wait of 20, so the client does not give up first and
    // hide what the stop did.
    auto waiting = std::async(std::launch::async, [&] {
        httplib::Client http("127.0.0.1", server().server().port());
        http.set_read_timeout(60);
        return http.Get("/chat/poll?" + SampleServerHarness::queryText({{"token", token}, {"after", "0"}, {"wait", "20"}}));
    });
    ASSERT_TRUE(server().server().waitForRequestCount(before + 1, 5));
    // The stop runs on a thread of its own, so that this one can measure how long it takes and
    // step in if it hangs.
    auto stopping = std::async(std::launch::async, [&] { server().server().stop(); });
    const bool stopped = stopping.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The bound only keeps the test from hanging: the poll's whole wait lets such a stop end.
    if (!stopped)
        uptime.advance(30);
    // Both threads use locals of this test by reference, so the stop has to be finished before the
    // test can end.
    stopping.wait();
    EXPECT_TRUE(stopped) << "the stop waited for the poll";
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "not the poll's twenty seconds";
}

TEST_F(ChatRelayTest, APollTakenUpAsTheServerStopsAnswersAtOnce)
{
    const std::string token = peerLogin(person());
    // The poll's request is in, but the relay takes it up only once the stop has begun.
    auto stopping = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the route's handler and waited on there, while the
    // promise stays with the stop observer.
    std::shared_future<void> begun = stopping->get_future().share();
    // The handler blocks until the stop has begun and only then calls the relay's poll, which
    // fixes the order that the test is about.
    server().server().setRoute("GET", "/chat/poll", [relay = relay_, begun](const sampleserver::SampleRequest& request) {
        begun.wait();
        return relay->poll(request);
    });
    // A promise can be set once, so this observer must be called for a single stop.
    server().server().addStopObserver([stopping] { stopping->set_value(); });
    const size_t before = server().server().requests().size();
    auto waiting = std::async(std::launch::async, [&] {
        httplib::Client http("127.0.0.1", server().server().port());
        return http.Get("/chat/poll?" + SampleServerHarness::queryText({{"token", token}, {"after", "0"}, {"wait", "20"}}));
    });
    // The request has to be in before the stop begins, or the server might not take it at all and
    // the handler would not run.
    ASSERT_TRUE(server().server().waitForRequestCount(before + 1, 5));
    auto stopped = std::async(std::launch::async, [&] { server().server().stop(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "not the poll's twenty seconds";
    // The stopping thread uses the fixture, so it is waited for before the test ends.
    stopped.wait();
}

TEST_F(ChatRelayTest, ExtensionsAreSavedFromAnotherThreadWhileTheMainLoopWorks)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    auto conversation = client().conversationForChatter("10002", platform::ChatType::Chat);
    // Held by value, so the saving thread reads its own copies and shares no message object with
    // the main thread.
    std::vector<ChatMessage> copies;
    for (int i = 0; i < 20; ++i) {
        auto message = ChatMessage::create("10002", {ChatMessageBody::textBody(std::to_string(i))});
        conversation->addMessage(message);
        ChatMessage copy = *message;
        // The extension is set on the copy alone. The stored message has none yet, so what is read
        // back later can only come from updateMessageExtToDB.
        copy.ext = Json{{"isPlayed", true}};
        copies.push_back(copy);
    }
    auto saving = std::async(std::launch::async, [&] {
        for (const auto& copy : copies)
            client().updateMessageExtToDB(copy);
    });
    // Meanwhile the main loop reads the same store.
    for (int round = 0; round < 20; ++round)
        conversation->loadNumbersOfMessages(20, 0);
    // All twenty updates must be done before the store is read again, or the last messages might
    // still lack their extension.
    saving.wait();
    // Read back from the store: no record of them is held any more.
    const auto stored = conversation->loadNumbersOfMessages(20, 0);
    // The number is checked too, since a loop over an empty or shortened list would pass without
    // showing anything.
    ASSERT_EQ(stored.size(), 20u);
    for (const auto& message : stored)
        EXPECT_EQ(message->ext, (Json{{"isPlayed", true}})) << message->messageId;
}

TEST_F(ChatRelayTest, APictureGoesUpWithItsThumbnailAndTheReceiverFetchesBoth)
{
    const Account me = person();
    const Account addressee = coach();
    ASSERT_TRUE(clientLogin(me));
    // 400 by 300 pixels, so the picture can be told from its thumbnail by width alone: 400 for the
    // one, 200 for the other.
    auto picture = platform::Image::solidColor(platform::Color::rgb(0.1, 0.5, 0.3), platform::Size(400, 300));
    auto message = client().asyncSendMessage(ChatMessage::create(addressee.userId, {client().imageBody(*picture, "image", 0.6)}));
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }, 15));
    ASSERT_EQ(message->deliveryState, ChatDeliveryState::Delivered);
    const auto* body = message->firstBody();
    ASSERT_FALSE(body->fileId.empty());
    // Two ids are expected, as the picture and its thumbnail go up as two files.
    ASSERT_FALSE(body->thumbnailFileId.empty());
    EXPECT_FALSE(body->localPath.empty()) << "kept here";
    const auto sends = server().server().requestsTo("/chat/send");
    ASSERT_EQ(sends.size(), 1u);
    // The body keeps its local path on this side, so the text of the request itself is searched
    // for the home folder.
    EXPECT_EQ(sends[0].value("message").find(home()), std::string::npos) << "no path of this disk goes out: " << sends[0].value("message");

    // The coach's side, as the coach's own client would fetch them.
    const std::string coachToken = peerLogin(addressee);
    const Json poll = peerPoll(coachToken);
    ASSERT_EQ(platform::valueForKey(poll, "entries").size(), 1u);
    const Json& entry = platform::valueAtIndex(platform::valueForKey(poll, "entries"), 0);
    const Json& sentBody = platform::valueAtIndex(platform::valueForKey(platform::valueForKey(entry, "message"), "bodies"), 0);
    EXPECT_EQ(platform::intValue(platform::valueForKey(sentBody, "type")), 2);
    EXPECT_EQ(platform::valueForKey(platform::valueForKey(sentBody, "size"), "width"), Json(400.0));
    httplib::Client http("127.0.0.1", server().server().port());
    for (const char* key : {"fileId", "thumbnailFileId"}) {
        auto fetched = http.Get("/chat/file?" + SampleServerHarness::queryText({{"token", coachToken},
                                                                                {"id", platform::stringValue(platform::valueForKey(sentBody, key))}}));
        ASSERT_TRUE(fetched) << key;
        // Decoding shows that the bytes are a whole image, where a comparison of sizes would not.
        auto decoded = platform::Image::imageWithData(fetched->body);
        ASSERT_TRUE(decoded) << key;
        EXPECT_EQ(decoded->pixelWidth(), std::string(key) == "fileId" ? 400 : 200) << key;
    }
}

TEST_F(ChatRelayTest, AMessageNamingAnothersFileIsRefusedAndTheFileStaysUnreadable)
{
    const std::string personToken = peerLogin(person());
    const std::string coachToken = peerLogin(coach());
    const std::string venueToken = peerLogin(venue());
    // The display names are of no account here; the ids returned are what the messages below refer
    // to.
    const std::string venues = peerUpload(venueToken, "the venue's own picture", "own.jpg");
    const std::string persons = peerUpload(personToken, "the person's picture", "mine.jpg");
    ASSERT_FALSE(venues.empty());
    ASSERT_FALSE(persons.empty());
    // Each case puts the venue's file in another place. In the second the main file does belong to
    // the sender, and in the third the first body is a harmless text, so the relay has to look at
    // both ids and at all bodies.
    struct Case {
        const char* what;
        Json bodies;
    } cases[] = {
        {"the file", Json::array({Json{{"type", 2}, {"fileId", venues}}})},
        {"the thumbnail", Json::array({Json{{"type", 2}, {"fileId", persons}, {"thumbnailFileId", venues}}})},
        {"a later body", Json::array({Json{{"type", 1}, {"text", "看"}}, Json{{"type", 3}, {"fileId", venues}}})},
        {"a voice", Json::array({Json{{"type", 5}, {"fileId", venues}, {"duration", 2}}})},
    };
    int n = 0;
    for (const auto& test : cases) {
        // The ids run from steal1 to steal4, so no case can be answered as a repeat of an earlier
        // one.
        Json message = textMessage("steal" + std::to_string(++n), "10002", "");
        message["bodies"] = test.bodies;
        EXPECT_EQ(platform::intValue(platform::valueForKey(peerSend(personToken, message), "code")), 1005) << test.what;
    }
    EXPECT_TRUE(platform::valueForKey(peerPoll(coachToken), "entries").empty()) << "nothing reached the coach";
    EXPECT_EQ(peerDownload(coachToken, venues).first, 404) << "the refused message let no one read the venue's file";
    EXPECT_EQ(peerDownload(coachToken, persons).first, 404) << "nor the person's, which went out with it";
    // The refusals must not cost the owner its access either.
    EXPECT_EQ(peerDownload(venueToken, venues).second, "the venue's own picture");
}

TEST_F(ChatRelayTest, TheRelayPassesOnNoPathOrAddressTheSenderWrote)
{
    const std::string personToken = peerLogin(person());
    const std::string coachToken = peerLogin(coach());
    const std::string picture = peerUpload(personToken, "picture", "p.jpg");
    ASSERT_FALSE(picture.empty());
    const Json paths{{"localPath", "/home/person/Pictures/p.jpg"},
                     {"thumbnailLocalPath", "/home/person/Pictures/p_thumb.jpg"},
                     {"remotePath", "http://127.0.0.1:8899/track?victim=10001"},
                     {"thumbnailRemotePath", "http://10.0.0.1/admin"}};
    Json withFile{{"type", 2}, {"fileId", picture}, {"size", {{"width", 400}, {"height", 300}}}};
    Json withoutFile{{"type", 2}, {"size", {{"width", 400}, {"height", 300}}}};
    Json voice{{"type", 5}, {"duration", 3}};
    // The four addresses are added to each kind of body: a picture with a file, a picture without
    // one and a voice. The relay must take them out whether or not there is a file to name
    // instead.
    for (Json* body : {&withFile, &withoutFile, &voice})
        body->update(paths);
    Json message = textMessage("paths1", "10002", "");
    message["bodies"] = Json::array({withFile, withoutFile, voice});
    ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(personToken, message), "code")), 0);

    // Kept by value, because the answer of peerPoll is a temporary; bodies below then refers into
    // this copy.
    const Json entries = platform::valueForKey(peerPoll(coachToken), "entries");
    ASSERT_EQ(entries.size(), 1u);
    const Json& bodies = platform::valueForKey(platform::valueForKey(entries[0], "message"), "bodies");
    ASSERT_EQ(bodies.size(), 3u);
    for (const Json& body : bodies) {
        // The keys must be gone altogether, not merely emptied.
        for (const auto& [key, value] : paths.items())
            EXPECT_FALSE(body.contains(key)) << key << " in " << body.dump();
    }
    // What the receiver needs stays as it was sent.
    EXPECT_EQ(platform::stringValue(platform::valueForKey(bodies[0], "fileId")), picture);
    EXPECT_EQ(platform::valueForKey(bodies[0], "size"), (Json{{"width", 400}, {"height", 300}}));
    EXPECT_EQ(platform::intValue(platform::valueForKey(bodies[2], "duration")), 3);
    EXPECT_EQ(peerDownload(coachToken, picture).second, "picture");
}

TEST_F(ChatRelayTest, TheClientFetchesNoAddressAPeerWroteEvenIfARelayPassesItOn)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    // A relay that passes on what the peer wrote: its first poll hands out the peer's pictures.
    const std::string tracker = server().baseUrl() + "/track?victim=" + me.userId;
    // Builds a picture that carries the peer's addresses. With an empty fileId nothing else says
    // where the picture is; with an id the client has a file of the relay to ask for.
    auto body = [&](const std::string& fileId) {
        Json picture{{"type", 2}, {"remotePath", tracker}, {"thumbnailRemotePath", tracker + "&thumb=1"},
                     {"localPath", "/home/coach/Pictures/p.jpg"}, {"size", {{"width", 400}, {"height", 300}}}};
        if (!fileId.empty()) {
            picture["fileId"] = fileId;
            picture["thumbnailFileId"] = fileId + "-thumb";
        }
        return picture;
    };
    auto message = [&](const std::string& id, const Json& picture) {
        return Json{{"kind", "message"}, {"seq", 1},
                    {"message", {{"messageId", id}, {"from", "10002"}, {"to", me.userId}, {"chatType", 0}, {"bodies", Json::array({picture})}}}};
    };
    // The id "a&b=c" holds characters with a meaning of their own in a query, so it shows whether
    // the client escapes it.
    const Json hostile{{"code", 0}, {"entries", Json::array({message("bare", body("")), message("byId", body("a&b=c"))})}};
    // Shared and atomic because the handler runs on the server's side while the test goes on, and
    // the handler keeps its own hold on it.
    auto handedOut = std::make_shared<std::atomic<bool>>(false);
    server().server().setRoute("GET", "/chat/poll", [relay = relay_, hostile, handedOut](const sampleserver::SampleRequest& request) {
        // The exchange returns false once, so the first poll to come here gets the prepared answer
        // and later ones go to the real relay. This holds even if two polls arrive together.
        return handedOut->exchange(true) ? relay->poll(request) : sampleserver::SampleReply::json(hostile);
    });
    // The poll already waiting ends, and the next one comes here.
    relay_->wakePolls();
    // Whether they come as the batch waiting at login or one by one.
    std::vector<platform::ChatMessagePtr> arrived;
    ASSERT_TRUE(runUntil([&] {
        arrived = listener_->arrived();
        return arrived.size() == 2;
    }));

    std::vector<std::shared_ptr<IMChatImageBubbleView>> bubbles;
    for (const auto& received : arrived) {
        const auto& got = *received->firstBody();
        EXPECT_TRUE(got.localPath.empty()) << received->messageId;
        auto model = MessageModelManager::modelWithMessage(received);
        // A real bubble is given the message's model, because the address that counts is the one
        // its image view ends up loading.
        auto bubble = std::make_shared<IMChatImageBubbleView>(platform::Rect(0, 0, 141, 120));
        bubble->setModel(model);
        const std::string fetched = platform::ImageCache::urlForView(*bubble->imageView());
        EXPECT_EQ(fetched.find("/track"), std::string::npos) << received->messageId << ": " << fetched;
        // Keeps the bubble alive past the loop, until the last checks on the requests are done.
        bubbles.push_back(bubble);
        if (received->messageId == "bare") {
            // Without a file id there is nothing to fetch, so the addresses are empty and do not
            // fall back on what the peer wrote.
            EXPECT_TRUE(got.remotePath.empty());
            EXPECT_TRUE(got.thumbnailRemotePath.empty());
            EXPECT_TRUE(model->imageRemoteURL.empty());
        } else {
            // The relay's own address of the file, its id written as data.
            EXPECT_EQ(got.remotePath, server().baseUrl() + "/chat/file?id=a%26b%3Dc");
            // In the query "&" is written as %26 and "=" as %3D, so "a&b=c-thumb" stays one value
            // and cannot add a parameter.
            EXPECT_EQ(got.thumbnailRemotePath, server().baseUrl() + "/chat/file?id=a%26b%3Dc-thumb");
        }
    }
    // The relay has no such thumbnail: its fetch, by id from the relay, fails.
    const auto byId = *std::find_if(arrived.begin(), arrived.end(), [](const auto& message) { return message->messageId == "byId"; });
    ASSERT_TRUE(runUntil([&] { return byId->firstBody()->thumbnailDownloadStatus == platform::ChatDownloadState::Failed; }));
    // Checked last, after the bubbles were given their models and the thumbnail's fetch has come
    // to an end.
    EXPECT_TRUE(server().server().requestsTo("/track").empty());
}

TEST_F(ChatRelayTest, AttachmentFilesKeptOnThisSideAreTheUsersAlone)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    // The user's own picture, kept to be sent.
    auto picture = platform::Image::solidColor(platform::Color::rgb(0.1, 0.5, 0.3), platform::Size(400, 300));
    const ChatMessageBody own = client().imageBody(*picture, "image", 0.6);
    // Mode 0600 lets the owner read and write and gives the group and others nothing. The picture
    // and the thumbnail made from it are two files, so both are looked at.
    EXPECT_EQ(fileMode(own.localPath), 0600);
    EXPECT_EQ(fileMode(own.thumbnailLocalPath), 0600);

    // A voice received, fetched from the relay.
    const std::string coachToken = peerLogin(coach());
    const std::string voice = peerUpload(coachToken, std::string("#!AMR\n") + std::string(64, '\x11'), "v.amr");
    ASSERT_FALSE(voice.empty());
    Json message = textMessage("voice1", me.userId, "");
    message["bodies"] = Json::array({Json{{"type", 5}, {"fileId", voice}, {"duration", 2}}});
    ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(coachToken, message), "code")), 0);
    std::string local;
    // The conversation may not exist yet, and its message may not have its file yet, so each step
    // is tested and an empty path means waiting on.
    ASSERT_TRUE(runUntil([&] {
        auto conversation = client().conversationForChatter("10002", platform::ChatType::Chat);
        auto latest = conversation ? conversation->latestMessage() : nullptr;
        local = latest && latest->firstBody() ? latest->firstBody()->localPath : std::string();
        return !local.empty();
    }, 15));
    EXPECT_EQ(fileMode(local), 0600);
}

// A video whose upload got no answer is not sent without it: the message fails (the row's resend
// mark) and nothing reaches the addressee; the resend uploads it again and the addressee gets it
// whole.
TEST_F(ChatRelayTest, AMessageWhoseAttachmentDidNotGoUpFailsAndItsResendArrivesWhole)
{
    const Account addressee = coach();
    ASSERT_TRUE(clientLogin(person()));
    // The relay takes the first upload and never answers it.
    const auto relayUpload = server().server().route("POST", "/chat/file");
    auto uploads = std::make_shared<std::atomic<int>>(0);
    server().server().setRoute("POST", "/chat/file", [relayUpload, uploads](const sampleserver::SampleRequest& request) {
        // Only the first upload is held without an answer. The count goes up on the server's side
        // and is read by the test, hence the shared atomic.
        return ++*uploads == 1 ? heldReply(Json{{"code", 0}, {"id", "never"}}) : relayUpload(request);
    });
    const std::string bytes(443 * 1024, 'v');
    const std::string movie = home() + "/movie.mp4";
    ASSERT_TRUE(platform::FileManager::writeFile(movie, bytes));
    ChatMessageBody video;
    video.type = platform::ChatBodyType::Video;
    video.localPath = movie;
    video.displayName = "video.mp4";
    auto message = client().asyncSendMessage(ChatMessage::create(addressee.userId, {video}));
    ASSERT_TRUE(runUntil([&] { return uploads->load() == 1; }));
    // Past the bound on the upload's answer, once the app has heard the relay has the whole body:
    // 15 seconds, and one more for each 512 bytes the body might still take on its way.
    ASSERT_TRUE(runUntil([&] { return client().control().uploadsTaken().size() == 1; }));
    // For these 443 KiB, or 453632 bytes, a pace of 512 bytes a second gives 886 seconds, so the
    // clock moves 15 + 886 + 2 = 903 seconds.
    advance(15 + bytes.size() / platform::ChatRelayLink::kLeastBodyPace + 2);
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }));
    ASSERT_EQ(listener_->sent, std::vector<std::string>{message->messageId + " failed 1004"});
    EXPECT_EQ(message->deliveryState, ChatDeliveryState::Failed);
    // The listener's failure alone would not show this: the message must not have gone out without
    // its video.
    EXPECT_TRUE(server().server().requestsTo("/chat/send").empty()) << "nothing went out without its file";
    const std::string coachToken = peerLogin(addressee);
    EXPECT_TRUE(platform::valueForKey(peerPoll(coachToken), "entries").empty());

    // The same message object is sent again under the same id, so the second outcome is compared
    // with that id as well.
    client().asyncResendMessage(message);
    ASSERT_TRUE(runUntil([&] { return listener_->sent.size() == 2; }, 15));
    EXPECT_EQ(listener_->sent.back(), message->messageId + " ok");
    EXPECT_EQ(message->deliveryState, ChatDeliveryState::Delivered);
    const Json poll = peerPoll(coachToken);
    ASSERT_EQ(platform::valueForKey(poll, "entries").size(), 1u);
    const Json& sentBody = platform::valueAtIndex(
        platform::valueForKey(platform::valueForKey(platform::valueAtIndex(platform::valueForKey(poll, "entries"), 0), "message"),
                              "bodies"),
        0);
    const auto [status, fetched] = peerDownload(coachToken, platform::stringValue(platform::valueForKey(sentBody, "fileId")));
    EXPECT_EQ(status, 200);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of 443 KiB each.
    EXPECT_TRUE(fetched == bytes) << "the video arrives whole";
    // Lets go of the first upload's answer, which has been held since the start of the test.
    server().server().releaseHeld();
}

// Whatever a relay hands over is data: a message whose id would make a path, or whose body is of
// no kind there is, is dropped and logged, neither kept nor fetched; the good one beside it
// arrives, its thumbnail fetched into the chat's own folder.
TEST_F(ChatRelayTest, AHostileRelaysMessagesNamingPathsAreDroppedAndWriteNothing)
{
    const Account me = person();
    // Messages made here differ in id, body type and file alone, so a message that is dropped is
    // dropped for its id or its type.
    auto message = [](const std::string& id, int type, const std::string& fileId) {
        Json body{{"type", type}, {"text", "x"}};
        if (!fileId.empty()) {
            body["fileId"] = fileId;
            body["thumbnailFileId"] = fileId;
        }
        return Json{{"messageId", id},
                    {"from", "10002"},
                    {"to", "10001"},
                    {"conversationChatter", "10002"},
                    {"chatType", 0},
                    {"timestamp", 1700000000000LL},
                    {"bodies", Json::array({body})}};
    };
    // The first four have ids that are no plain names, with ordinary picture or video types. The
    // last four have good ids but the types 99, -3, 0 and 6.
    const Json hostile[] = {
        message("../../../pwned", 2, "t1"), message("../../pwned", 3, "t1"), message("a/b", 2, "t1"),
        message(".hidden", 2, "t1"),        message("fine2", 99, "t1"),      message("fine3", -3, "t1"),
        message("fine4", 0, "t1"),          message("fine5", 6, "t1"),
    };
    Json entries = Json::array();
    long long seq = 0;
    for (const Json& entry : hostile)
        entries.push_back({{"seq", ++seq}, {"kind", "message"}, {"message", entry}});
    // The good message stands last, so its arrival shows that the client went on past the eight
    // before it and did not give up the whole answer.
    entries.push_back({{"seq", ++seq}, {"kind", "message"}, {"message", message("good1", 2, "t1")}});
    const auto relayPoll = server().server().route("GET", "/chat/poll");
    auto polls = std::make_shared<std::atomic<int>>(0);
    // Put in place before the login, so that the client's first poll receives the prepared
    // entries; later polls go on to the real relay.
    server().server().setRoute("GET", "/chat/poll", [relayPoll, polls, entries](const sampleserver::SampleRequest& request) {
        return ++*polls == 1 ? sampleserver::SampleReply::json(Json{{"code", 0}, {"entries", entries}}) : relayPoll(request);
    });
    server().server().setReply("GET", "/chat/file", sampleserver::SampleReply::text("thumbnail", 200, "image/jpeg"));
    ASSERT_TRUE(clientLogin(me));
    // A second poll means that the client is done with the first answer and asks again as usual.
    ASSERT_TRUE(runUntil([&] { return polls->load() > 1 && !listener_->arrived().empty(); }, 15));
    settle();
    std::vector<std::string> arrived;
    for (const auto& received : listener_->arrived())
        arrived.push_back(received->messageId);
    EXPECT_EQ(arrived, std::vector<std::string>{"good1"});
    // The conversation is read as well as the listener, as a message might be stored without being
    // announced.
    const auto kept = client().conversationForChatter("10002", platform::ChatType::Chat)->loadNumbersOfMessages(20, 0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->messageId, "good1");
    EXPECT_TRUE(platform::Log::capturedContains("dropped a relayed message"));
    // The thumbnail comes down on the client's own thread: the file's arrival ends the fetching.
    ASSERT_TRUE(runUntil(
        [&] { return platform::FileManager::fileExists(platform::Paths::library() + "/chat/files/good1_thumb.jpg"); }));
    settle();
    // All nine messages name the same file t1, so the number of requests, and not the id, shows
    // that the dropped ones were not fetched.
    ASSERT_EQ(server().server().requestsTo("/chat/file").size(), 1u);
    EXPECT_EQ(server().server().requestsTo("/chat/file")[0].value("id"), "t1");
    for (const auto& path : platform::FileManager::subpaths(home()))
        EXPECT_EQ(path.find("pwned"), std::string::npos) << path;
}

// An upload the relay says it took without naming the file leaves the message with nothing to
// name: it fails as a relay answer that is none, and no send goes out without its file.
TEST_F(ChatRelayTest, AnUploadAnsweredWithoutAFileIdFailsTheMessageUnsent)
{
    ASSERT_TRUE(clientLogin(person()));
    // The code 0 reports success, so the missing id is the one sign that something is wrong with
    // the answer.
    server().server().setReply("POST", "/chat/file", sampleserver::SampleReply::json(Json{{"code", 0}}));
    const std::string movie = home() + "/movie.mp4";
    ASSERT_TRUE(platform::FileManager::writeFile(movie, std::string(4096, 'v')));
    ChatMessageBody video;
    video.type = platform::ChatBodyType::Video;
    video.localPath = movie;
    auto message = client().asyncSendMessage(ChatMessage::create("10002", {video}));
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }, 15));
    EXPECT_EQ(listener_->sent, std::vector<std::string>{message->messageId + " failed 1004"});
    EXPECT_EQ(message->deliveryState, ChatDeliveryState::Failed);
    // The upload is not repeated, and the message fails with the same 1004 as for a relay answer
    // that cannot be read.
    EXPECT_EQ(server().server().requestsTo("/chat/file").size(), 1u);
    EXPECT_TRUE(server().server().requestsTo("/chat/send").empty());
}

// A send the relay refuses is refused: only a lost connection or an answer that is none is tried
// again.
TEST_F(ChatRelayTest, ASendTheRelayRefusesIsNotTriedAgain)
{
    ASSERT_TRUE(clientLogin(person()));
    // A proper answer in JSON with a code other than 0, so the client has been understood and
    // turned down.
    server().server().setReply("POST", "/chat/send", sampleserver::SampleReply::json(Json{{"code", 3}, {"message", "refused"}}));
    auto message = client().asyncSendMessage(ChatMessage::create("10002", {ChatMessageBody::textBody("在吗")}));
    ASSERT_TRUE(runUntil([&] { return !listener_->sent.empty(); }, 10));
    // Gives a further try the chance to go out before the requests are counted.
    settle();
    // The relay's own code 3 reaches the listener, where an unreadable answer would give 1004.
    EXPECT_EQ(listener_->sent, std::vector<std::string>{message->messageId + " failed 3"});
    EXPECT_EQ(message->deliveryState, ChatDeliveryState::Failed);
    EXPECT_EQ(server().server().requestsTo("/chat/send").size(), 1u);
}

// A stored message whose id would make a path names no file here: asking for its attachment asks
// the relay nothing and writes nothing anywhere.
TEST_F(ChatRelayTest, AnAttachmentOfAMessageWhoseIdIsAPathIsNeverFetched)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    // The relay would gladly hand out bytes for any id, so the missing files below are the
    // client's own doing.
    server().server().setReply("GET", "/chat/file", sampleserver::SampleReply::text("bytes", 200, "application/octet-stream"));
    ChatMessage stored;
    stored.messageId = "../../x";
    stored.from = "10002";
    stored.to = me.userId;
    stored.conversationChatter = "10002";
    ChatMessageBody video;
    video.type = platform::ChatBodyType::Video;
    video.fileId = "f1";
    video.thumbnailFileId = "t1";
    stored.bodies = {video};
    // Written straight into the store, since both the relay and the client's receiving side turn
    // such an id away before it could be kept.
    platform::ChatStore::open()->addMessage(me.userId, stored);
    const auto record = client().recordFor(stored);
    std::vector<int> failures;
    // Both fetches report to the same callback. A success would be noted as 0, so it could not be
    // mistaken for the expected error.
    auto done = [&](const platform::ChatMessagePtr&, const std::optional<platform::ChatError>& error) {
        failures.push_back(error ? error->code : 0);
    };
    client().asyncFetchMessage(record, done);
    client().asyncFetchMessageThumbnail(record, done);
    ASSERT_TRUE(runUntil([&] { return failures.size() == 2; }));
    settle();
    EXPECT_EQ(failures, (std::vector<int>{platform::ChatError::FileNotFound, platform::ChatError::FileNotFound}));
    EXPECT_TRUE(server().server().requestsTo("/chat/file").empty());
    // With the id "../../x" a fetched video or thumbnail would end in x.mp4 or x_thumb.jpg, so
    // these names are looked for in all that lies under the home folder.
    for (const auto& path : platform::FileManager::subpaths(home())) {
        EXPECT_EQ(path.find("x.mp4"), std::string::npos) << path;
        EXPECT_EQ(path.find("x_thumb.jpg"), std::string::npos) << path;
    }
}

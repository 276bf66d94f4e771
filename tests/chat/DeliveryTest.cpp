/*
 * Tests message delivery with real processes: a server with its relay and two chat peers, driven
 * by lines written to them and lines read back. The tests kill the receiver or the server with
 * SIGKILL, start it again on the same folders, and check that the messages come through. At the
 * end both peers are finished and their SQLite stores are compared with the full expected
 * sequence, which catches lost, doubled and reordered messages alike.
 */
#include "tests/support/SampleServerProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/PersistentStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using platform::Json;

namespace {

// The limit given to each wait on a process. It is not shared out, so a test with many steps can
// take longer in all.
constexpr double kBound = 20;

// The sample server and two chat users (the person 10001 and the coach 10002) as processes,
// each with a home of its own, the relay's data in a folder that outlives the server.
class DeliveryTest : public ::testing::Test {
protected:
    // Port 0 asks the system for a free port; the one actually used is then read from
    // server_.port.
    void SetUp() override { startServer(0); }

    void startServer(int port)
    {
        // Both folders lie under root_ and stay the same from one start to the next, so a
        // restarted server finds what the relay had stored.
        server_.start(port, {{"QX_HOME", root_ / "server"}, {"QX_CHAT_RELAY_DIR", root_ / "relay"}}, kBound);
    }
    std::unique_ptr<ChildProcess> startPeer(const std::string& who)
    {
        // Any name other than "person" starts the coach. The name is also the peer's home folder,
        // so starting the same one again meets its earlier data.
        const bool person = who == "person";
        auto peer = std::make_unique<ChildProcess>(std::vector<std::string>{QX_CHATPEER_PATH, "--server", server_.url, "--phone",
                                                                            person ? "86-13800000001" : "86-13800000002",
                                                                            "--password", person ? "person123" : "coach123",
                                                                            "--type", person ? "0" : "1"},
                                                   ChildProcess::Environment{{"QX_HOME", root_ / who}});
        // The peer is ready for commands once it prints this line. A failure is only recorded
        // here, and the peer is returned all the same.
        EXPECT_TRUE(peer->waitForLine([](const std::string& line) { return line.rfind("ready ", 0) == 0; }, kBound)) << who;
        return peer;
    }
    // The coach sends, and waits until the relay has accepted it.
    void coachSends(ChildProcess& coach, const std::string& text)
    {
        ASSERT_TRUE(coach.writeLine("send 10001 " + text));
        auto sent = coach.waitForLine([](const std::string& line) { return line.rfind("sent ", 0) == 0; }, kBound);
        // Has to be an ASSERT, since the next line reads the value.
        ASSERT_TRUE(sent) << text;
        // A "sent " line alone is not enough: it must also carry " ok", the sign that the message
        // was accepted.
        EXPECT_NE(sent->find(" ok"), std::string::npos) << *sent;
    }
    static void receives(ChildProcess& person, const std::string& text)
    {
        // The space before the text makes it match as a whole word at the end of the line: "m1"
        // does not match a line ending in "xm1".
        EXPECT_TRUE(person.waitForLine([&](const std::string& line) { return line.rfind("received ", 0) == 0 && line.ends_with(" " + text); },
                                       kBound))
            << text;
    }
    // What a user's chat store keeps of the conversation, in its order: "sender:text state".
    std::vector<std::string> stored(const std::string& who, const std::string& owner, const std::string& chatter)
    {
        platform::PersistentStoreError error;
        // Opens the peer's own database file, so this is called after the peer has finished.
        auto store = platform::PersistentStore::openSQLite(root_ / (who + "/Library/chat/chat.sqlite"), error);
        EXPECT_TRUE(store) << who;
        std::vector<std::string> rows;
        if (!store)
            return rows;
        // Messages with the same timestamp fall back to the order in which they were inserted.
        const auto found = store->query("SELECT json FROM chat_messages WHERE owner = ? AND chatter = ? ORDER BY timestamp, rowid",
                                        Json::array({owner, chatter}));
        // A failed query counts as no rows, which then fails the comparison in the test.
        for (const auto& row : found.value_or(Json::array())) {
            const auto message = platform::parseJson(platform::stringValue(platform::valueForKey(row, "json")));
            const Json& body = platform::valueAtIndex(platform::valueForKey(*message, "bodies"), 0);
            // Gives entries such as "10002:m1 2", from the sender, the first body's text and the
            // delivery state.
            rows.push_back(platform::stringValue(platform::valueForKey(*message, "from")) + ":" +
                           platform::stringValue(platform::valueForKey(body, "text")) + " " +
                           std::to_string(platform::intValue(platform::valueForKey(*message, "deliveryState"))));
        }
        return rows;
    }
    static std::vector<std::string> expected(const std::string& sender, const std::vector<std::string>& texts)
    {
        std::vector<std::string> rows;
        // The 2 is the state of a delivered message, so expected("10002", {"r1"}) gives "10002:r1
        // 2".
        for (const auto& text : texts)
            rows.push_back(sender + ":" + text + " 2");
        return rows;
    }

    // Declared before the server and so destroyed after it: the folders are still there while the
    // server is taken down.
    TemporaryHome root_;
    SampleServerProcess server_;
};

} // namespace

// Three messages arrive normally, three are sent while the receiver is dead, and one follows after
// its return. The receiver must end up with all seven, each once.
TEST_F(DeliveryTest, AReceiverKilledMidPollGetsEveryMessageOnceAndInOrder)
{
    auto coach = startPeer("coach");
    auto person = startPeer("person");
    for (const char* text : {"m1", "m2", "m3"})
        coachSends(*coach, text);
    for (const char* text : {"m1", "m2", "m3"})
        receives(*person, text);

    // Idle, it waits in a poll: killed there, with nothing said to anyone.
    person->kill(SIGKILL);
    for (const char* text : {"m4", "m5", "m6"})
        coachSends(*coach, text);

    // Uses the same account and home as the first start, so the new process meets the store that
    // the killed one left behind.
    person = std::make_unique<ChildProcess>(std::vector<std::string>{QX_CHATPEER_PATH, "--server", server_.url, "--phone",
                                                                     "86-13800000001", "--password", "person123", "--type", "0"},
                                            ChildProcess::Environment{{"QX_HOME", root_ / "person"}});
    ASSERT_TRUE(person->waitForLine([](const std::string& line) { return line.rfind("ready ", 0) == 0; }, kBound))
        << "a second start logs in again by itself";
    // The count must be exactly 3. A higher one would mean that messages already received, m1 to
    // m3, were sent again.
    EXPECT_TRUE(person->waitForLine([](const std::string& line) { return line == "offline 3"; }, kBound)) << "one offline batch";
    for (const char* text : {"m4", "m5", "m6"})
        receives(*person, text);
    coachSends(*coach, "m7");
    receives(*person, "m7");

    // Both peers must end by themselves with code 0 before their stores are opened.
    EXPECT_EQ(person->finish(kBound), 0);
    EXPECT_EQ(coach->finish(kBound), 0);
    const auto texts = std::vector<std::string>{"m1", "m2", "m3", "m4", "m5", "m6", "m7"};
    EXPECT_EQ(stored("person", "10001", "10002"), expected("10002", texts));
    // The sender's store must hold the same seven entries, including those sent while the receiver
    // was down.
    EXPECT_EQ(stored("coach", "10002", "10001"), expected("10002", texts)) << "every one delivered on the sender's side";
}

// The receiver starts for the first time after the server was killed, so r1 and r2 can reach it
// only from what the relay kept in its folder.
TEST_F(DeliveryTest, TheRelayKeepsAcceptedMessagesAcrossItsOwnRestart)
{
    auto coach = startPeer("coach");
    for (const char* text : {"r1", "r2"})
        coachSends(*coach, text);

    // Accepted, not yet received, and the relay dies without a word.
    server_.process->kill(SIGKILL);
    // The old port is asked for again because the coach is still running with the address it was
    // started with.
    startServer(server_.port);

    auto person = startPeer("person");
    EXPECT_TRUE(person->waitForLine([](const std::string& line) { return line == "offline 2"; }, kBound));
    for (const char* text : {"r1", "r2"})
        receives(*person, text);
    // The coach's session and poll carried on across the restart.
    coachSends(*coach, "r3");
    receives(*person, "r3");

    EXPECT_EQ(person->finish(kBound), 0);
    EXPECT_EQ(coach->finish(kBound), 0);
    // Checks the receiver's store for the two messages from before the restart and the one after
    // it, in the order of sending.
    EXPECT_EQ(stored("person", "10001", "10002"), expected("10002", {"r1", "r2", "r3"}));
}

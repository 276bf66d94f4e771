#include "tests/chat/ChatRelayFixture.h"
#include "tests/support/SampleClock.h"

#include "platform/foundation/PersistentStore.h"

#include <httplib.h>

#include <set>

using platform::Json;

namespace {

// The relay's uploads as a disk's worth of them: each account's uploads that no message names yet
// are bounded and expire on the server's clock; what an accepted message names stays for its
// receiver.
class RelayUploadsTest : public ChatRelayTest {
protected:
    void SetUp() override
    {
        ChatRelayTest::SetUp();
        // Nothing of the uploads is kept by the request log, so a file the relay lets go is gone.
        server().server().setKeepLog(false);
    }
    // A peer's upload: the relay's answer.
    Json upload(const std::string& token, const std::string& bytes)
    {
        httplib::Client http("127.0.0.1", server().server().port());
        httplib::MultipartFormDataItems items{{"token", token, "", ""}, {"file", bytes, "p.jpg", "application/octet-stream"}};
        auto reply = http.Post("/chat/file", items);
        return reply ? platform::parseJson(reply->body).value_or(Json()) : Json();
    }
    static int code(const Json& reply) { return platform::intValue(platform::valueForKey(reply, "code")); }
    static std::string idOf(const Json& reply) { return platform::stringValue(platform::valueForKey(reply, "id")); }
    // A picture message naming the file (and its thumbnail) to the receiver: the relay's code.
    int sendPicture(const std::string& token, const std::string& id, const std::string& to, const std::string& file,
                    const std::string& thumbnail = {})
    {
        Json body{{"type", 2}, {"fileId", file}};
        if (!thumbnail.empty())
            body["thumbnailFileId"] = thumbnail;
        Json message = textMessage(id, to, "");
        message["bodies"] = Json::array({body});
        return code(peerSend(token, message));
    }
    // The ids of the files the relay's database in the folder holds, read beside the relay.
    static std::set<std::string> storedFiles(const std::string& folder)
    {
        platform::PersistentStoreError error;
        const auto store = platform::PersistentStore::openSQLite(folder + "/chat-relay.sqlite", error);
        EXPECT_TRUE(store) << error.localizedDescription();
        std::set<std::string> ids;
        if (const auto rows = store ? store->query("SELECT id FROM files") : std::nullopt) {
            for (const auto& row : *rows)
                ids.insert(platform::stringValue(platform::valueForKey(row, "id")));
        }
        return ids;
    }
    static long long lifetime() { return sampleserver::SampleChat::Limits{}.waitingUploadSeconds; }

    SampleClock clock_;
};

} // namespace

TEST_F(RelayUploadsTest, AnAccountsUploadsWaitingForAMessageAreBoundedInCountAndBytes)
{
    sampleserver::SampleChat::Limits limits;
    limits.largestFile = 1000;
    limits.waitingUploads = 3;
    limits.waitingUploadBytes = 2500;
    relay_ = sampleserver::SampleChat::install(server().server(), home() + "/bounded", limits);
    const Account receiver = coach();
    const std::string personToken = peerLogin(person());
    const std::string coachToken = peerLogin(receiver);

    const std::string first = idOf(upload(personToken, std::string(1000, 'a')));
    const std::string second = idOf(upload(personToken, std::string(1000, 'b')));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const Json overBytes = upload(personToken, std::string(501, 'c'));
    EXPECT_EQ(code(overBytes), 1005) << "2501 bytes waiting";
    EXPECT_FALSE(platform::stringValue(platform::valueForKey(overBytes, "message")).empty()) << "with a reason";
    const std::string third = idOf(upload(personToken, std::string(500, 'c')));
    EXPECT_FALSE(third.empty()) << "2500 bytes waiting, the bound itself";
    EXPECT_EQ(code(upload(personToken, "d")), 1005) << "a fourth file";
    EXPECT_EQ(storedFiles(home() + "/bounded").size(), 3u) << "nothing of the refused ones kept";
    EXPECT_FALSE(idOf(upload(coachToken, std::string(1000, 'e'))).empty()) << "another account has a bound of its own";

    // Sent, a picture and its thumbnail wait no more: their places come back.
    ASSERT_EQ(sendPicture(personToken, "p1", receiver.userId, first, second), 0);
    EXPECT_FALSE(idOf(upload(personToken, std::string(1000, 'f'))).empty());
    EXPECT_FALSE(idOf(upload(personToken, "g")).empty());
    EXPECT_EQ(code(upload(personToken, "h")), 1005);
    EXPECT_EQ(peerDownload(coachToken, first), std::pair(200, std::string(1000, 'a')));
    EXPECT_EQ(peerDownload(coachToken, second), std::pair(200, std::string(1000, 'b')));
}

TEST_F(RelayUploadsTest, AnUploadNoMessageNamesExpiresAndOneAMessageNamesStaysAlsoAfterARestart)
{
    const Account receiver = coach();
    const std::string personToken = peerLogin(person());
    const std::string coachToken = peerLogin(receiver);
    const std::string unsent = idOf(upload(personToken, "never sent"));
    const std::string sent = idOf(upload(personToken, "sent"));
    ASSERT_FALSE(unsent.empty());
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(sendPicture(personToken, "s1", receiver.userId, sent), 0);

    clock_.advance(lifetime() - 1);
    EXPECT_EQ(peerDownload(personToken, unsent), std::pair(200, std::string("never sent"))) << "not yet";
    clock_.advance(1);
    EXPECT_EQ(peerDownload(personToken, unsent).first, 404) << "expired";
    EXPECT_EQ(storedFiles(home() + "/relay"), std::set<std::string>{sent}) << "gone from the relay's database";
    EXPECT_EQ(sendPicture(personToken, "s2", receiver.userId, unsent), 1005) << "no message names it any more";

    // The relay starts again on its folder; long after, the receiver still fetches what was sent.
    relay_ = sampleserver::SampleChat::install(server().server(), home() + "/relay");
    clock_.advance(90 * 24 * 3600);
    EXPECT_FALSE(idOf(upload(personToken, "a later upload")).empty());
    EXPECT_EQ(peerDownload(coachToken, sent), std::pair(200, std::string("sent")));
    EXPECT_EQ(peerDownload(personToken, sent), std::pair(200, std::string("sent"))) << "and its sender";
}

// A message the receiver blocked is not accepted, nor is a send repeated after a lost answer with
// new uploads: neither keeps the files it names.
TEST_F(RelayUploadsTest, UploadsNamedOnlyByAMessageTheRelayDidNotAcceptExpire)
{
    const Account receiver = coach();
    const std::string personToken = peerLogin(person());
    const std::string coachToken = peerLogin(receiver);
    const std::string first = idOf(upload(personToken, "first"));
    const std::string again = idOf(upload(personToken, "uploaded again"));
    ASSERT_EQ(sendPicture(personToken, "m1", receiver.userId, first), 0);
    ASSERT_EQ(sendPicture(personToken, "m1", receiver.userId, again), 0) << "a duplicate, heard as taken";
    ASSERT_EQ(code(post("/chat/block", {{"token", coachToken}, {"username", "10001"}})), 0);
    const std::string blocked = idOf(upload(personToken, "to someone who blocked me"));
    ASSERT_EQ(sendPicture(personToken, "m2", receiver.userId, blocked), 0) << "the sender is not told";

    clock_.advance(lifetime());
    EXPECT_EQ(peerDownload(personToken, again).first, 404);
    EXPECT_EQ(peerDownload(personToken, blocked).first, 404);
    EXPECT_EQ(peerDownload(coachToken, first), std::pair(200, std::string("first")));
    EXPECT_EQ(storedFiles(home() + "/relay"), std::set<std::string>{first});
}

// A relay folder from before uploads expired: what no message named there expires from the first
// start on, what one named stays.
TEST_F(RelayUploadsTest, AnOlderRelaysUnsentUploadsExpireAndItsSentOnesStay)
{
    const std::string folder = home() + "/older";
    {
        ASSERT_TRUE(platform::FileManager::createDirectory(folder));
        platform::PersistentStoreError error;
        const auto older = platform::PersistentStore::openSQLite(
            folder + "/chat-relay.sqlite", error,
            "CREATE TABLE files (id TEXT PRIMARY KEY, owner TEXT NOT NULL, name TEXT NOT NULL, data BLOB NOT NULL);"
            "CREATE TABLE readers (file_id TEXT NOT NULL, user TEXT NOT NULL, PRIMARY KEY (file_id, user))");
        ASSERT_TRUE(older) << error.localizedDescription();
        ASSERT_TRUE(older->execute("INSERT INTO files VALUES ('oldsent', '10001', 'a.jpg', 'sent bytes'), "
                                   "('oldunsent', '10001', 'b.jpg', 'unsent bytes')"));
        ASSERT_TRUE(older->execute("INSERT INTO readers VALUES ('oldsent', '10002')"));
    }
    relay_ = sampleserver::SampleChat::install(server().server(), folder);
    const std::string personToken = peerLogin(person());
    const std::string coachToken = peerLogin(coach());
    EXPECT_EQ(peerDownload(personToken, "oldunsent"), std::pair(200, std::string("unsent bytes"))) << "kept a while";

    clock_.advance(lifetime());
    EXPECT_EQ(peerDownload(personToken, "oldunsent").first, 404);
    EXPECT_EQ(peerDownload(coachToken, "oldsent"), std::pair(200, std::string("sent bytes")));
    EXPECT_EQ(storedFiles(folder), std::set<std::string>{"oldsent"});
}

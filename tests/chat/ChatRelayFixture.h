#pragma once

#include "tests/support/AppTest.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatManagerDelegate.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChat.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The app's chat client against the sample server's chat relay, with the sample accounts to log
// in with. The client is the app's own (one per process); the other side of a conversation
// talks to the relay with raw requests, as a peer would.
class ChatRelayTest : public AppTest {
protected:
    struct Account {
        std::string userId;
        std::string accessToken; // the app server's session
    };

    // Hears the client's message events, one line each.
    class Listener : public platform::ChatManagerDelegate {
    public:
        void didReceiveMessage(const platform::ChatMessagePtr& message) override { received.push_back(message); }
        void didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& messages) override
        {
            offlineBatches.push_back(messages);
        }
        void didSendMessage(const platform::ChatMessagePtr& message, const std::optional<platform::ChatError>& error) override
        {
            sent.push_back(message->messageId + (error ? " failed " + std::to_string(error->code) : " ok"));
        }
        void didReceiveHasReadResponse(const std::string& messageId, const std::string& from) override
        {
            receipts.push_back(messageId + " " + from);
        }
        void didLoginFromOtherDevice() override { sessionEnds.push_back("other_device"); }
        // What came, in order, whether in the batch waiting at login or one by one: a message a
        // peer sends just after the login may still be part of that batch.
        std::vector<platform::ChatMessagePtr> arrived() const
        {
            std::vector<platform::ChatMessagePtr> all;
            for (const auto& batch : offlineBatches)
                all.insert(all.end(), batch.begin(), batch.end());
            all.insert(all.end(), received.begin(), received.end());
            return all;
        }
        void didRemovedFromServer() override { sessionEnds.push_back("removed"); }

        std::vector<platform::ChatMessagePtr> received;
        std::vector<std::vector<platform::ChatMessagePtr>> offlineBatches;
        std::vector<std::string> sent;
        std::vector<std::string> receipts;
        std::vector<std::string> sessionEnds;
    };

    void SetUp() override;

    platform::ChatClient& client() { return platform::ChatClient::shared(); }
    sampleserver::SampleChat& relay() { return *relay_; }
    // The person, the coach and the venue, each logged in to the app server as the app does it.
    Account person() { return appLogin("86-13800000001", "person123", 0); }
    Account coach() { return appLogin("86-13800000002", "coach123", 1); }
    Account venue() { return appLogin("86-13800000003", "venue123", 2); }
    Account appLogin(const std::string& phone, const std::string& password, int type);

    // The app's client logs in as the account (its app session stored first, as after an app
    // login); false when the relay refused.
    bool clientLogin(const Account& account);
    // A peer's session on the relay: its token, or empty when refused.
    std::string peerLogin(const Account& account);
    platform::Json peerSend(const std::string& token, const platform::Json& message);
    platform::Json peerPoll(const std::string& token, long long after = 0, double wait = 0);
    // A peer's upload: the relay's id for the bytes, or empty when refused.
    std::string peerUpload(const std::string& token, const std::string& bytes, const std::string& name);
    // The attachment as the session reads it: the status and the bytes.
    std::pair<int, std::string> peerDownload(const std::string& token, const std::string& fileId);
    platform::Json post(const std::string& path, const SampleServerHarness::Query& form);
    // A one-to-one text message as a client puts it on the wire.
    static platform::Json textMessage(const std::string& id, const std::string& to, const std::string& text);

    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    std::shared_ptr<sampleserver::SampleChat> relay_;
};

// qx-chatpeer: a chat user on its own, for the delivery tests, the benchmark and people trying
// the relay without two apps. It logs in to the app server as a sample user, then to the chat
// relay with the same client the app uses (its home keeps the chat store, so a second start
// logs in again by itself and carries on), prints what happens and sends what it is told:
//
//   qx-chatpeer --server URL --phone 86-13800000002 --password coach123 --type 1
//
// Standard input: "send <to> <text>", "quit". Standard output, one line each: "ready <user>",
// "offline <count>", "received <id> <from> <text>", "sent <id> ok" or "sent <id> failed <code>",
// "receipt <id> <from>", "ended <reason>", "login failed <code>".
#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLQuery.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatManagerDelegate.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Commands wait for the chat login: what is sent before it would only fail.
std::mutex readyMutex;
std::condition_variable readyChanged;
bool readyOrFailed = false;

void settled()
{
    {
        std::lock_guard lock(readyMutex);
        readyOrFailed = true;
    }
    readyChanged.notify_all();
}

void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string textOf(const platform::ChatMessage& message)
{
    const auto* body = message.firstBody();
    return body ? body->text : std::string();
}

class Peer : public platform::ChatManagerDelegate {
public:
    void didAutoLoginWithInfoError(const platform::Json& info, const std::optional<platform::ChatError>& error) override
    {
        if (error)
            say("login failed " + std::to_string(error->code));
        else
            say("ready " + platform::stringValue(platform::valueForKey(info, "username")));
        settled();
    }
    void didReceiveMessage(const platform::ChatMessagePtr& message) override
    {
        say("received " + message->messageId + " " + message->from + " " + textOf(*message));
    }
    void didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& messages) override
    {
        say("offline " + std::to_string(messages.size()));
        for (const auto& message : messages)
            didReceiveMessage(message);
    }
    void didSendMessage(const platform::ChatMessagePtr& message, const std::optional<platform::ChatError>& error) override
    {
        say("sent " + message->messageId + (error ? " failed " + std::to_string(error->code) : " ok"));
    }
    void didReceiveHasReadResponse(const std::string& messageId, const std::string& from) override
    {
        say("receipt " + messageId + " " + from);
    }
    void didLoginFromOtherDevice() override { say("ended other_device"); }
    void didRemovedFromServer() override { say("ended removed"); }
};

// The app server's session for the sample user: the user id and the token, or empty.
std::pair<std::string, std::string> appLogin(const std::string& server, const std::string& phone, const std::string& password,
                                             const std::string& type)
{
    platform::URLRequest request;
    request.url = server + "/wapi/login/token?" + platform::buildQuery({{"phoneNum", phone}, {"passWord", password}, {"type", type}});
    request.timeoutInterval = 15;
    const auto reply = platform::URLConnection::sendSynchronousRequest(request);
    const auto body = platform::parseJson(reply.body);
    const platform::Json& data = body ? platform::valueForKey(*body, "data") : platform::Json();
    return {platform::stringValue(platform::valueForKey(platform::valueForKey(data, "userInfo"), "userId")),
            platform::stringValue(platform::valueForKey(data, "accessToken"))};
}

} // namespace

int main(int argc, char** argv)
{
    std::string server, phone, password, type = "0";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--server")
            server = value;
        else if (name == "--phone")
            phone = value;
        else if (name == "--password")
            password = value;
        else if (name == "--type")
            type = value;
    }
    if (server.empty() || phone.empty()) {
        std::fprintf(stderr, "usage: qx-chatpeer --server URL --phone PHONE --password PASSWORD [--type 0|1|2]\n");
        return 2;
    }
    // Its chat store lives in its home: without one of the user's own, nowhere is theirs to keep it.
    if (const std::string problem = platform::Paths::homeProblem(); !problem.empty()) {
        std::fprintf(stderr, "qx-chatpeer: %s; set QX_HOME to a folder of your own\n", problem.c_str());
        return 1;
    }
    platform::Settings::set("chat_server_url", server);
    const auto [userId, token] = appLogin(server, phone, password, type);
    if (userId.empty()) {
        say("login failed app");
        return 1;
    }
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setString("accessToken", token);
    defaults.synchronize();

    auto peer = std::make_shared<Peer>();
    auto& chat = platform::ChatClient::shared();
    const bool remembered = chat.isAutoLoginEnabled();
    chat.registerSDKWithAppKeyApnsCertName("qx#peer", "qvo_2");
    chat.addDelegate(peer);
    if (!remembered) {
        // The peer contract: the chat password is the MD5 of the user id.
        chat.asyncLoginWithUsernamePassword(userId, platform::md5Hex(userId), [&chat](const platform::Json& info, const auto& error) {
            if (error) {
                say("login failed " + std::to_string(error->code));
                settled();
                return;
            }
            chat.setIsAutoLoginEnabled(true);
            say("ready " + platform::stringValue(platform::valueForKey(info, "username")));
            settled();
        });
    }

    auto& loop = platform::RunLoop::main();
    std::thread input([&loop] {
        {
            std::unique_lock lock(readyMutex);
            readyChanged.wait(lock, [] { return readyOrFailed; });
        }
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "quit")
                break;
            if (line.rfind("send ", 0) == 0) {
                const size_t space = line.find(' ', 5);
                const std::string to = line.substr(5, space == std::string::npos ? std::string::npos : space - 5);
                const std::string text = space == std::string::npos ? std::string() : line.substr(space + 1);
                loop.post([to, text] {
                    platform::ChatClient::shared().asyncSendMessage(platform::ChatMessage::create(to, {platform::ChatMessageBody::textBody(text)}));
                });
            }
        }
        loop.post([&loop] { loop.stop(); });
    });
    loop.run();
    input.join();
    return 0;
}

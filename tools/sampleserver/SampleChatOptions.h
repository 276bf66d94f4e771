#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform {
class PersistentStore;
}

namespace sampleserver {

class SampleChat;
class SampleServer;

// The chat service's push options per user (display style, nickname, no-disturb status and
// hours), kept in SQLite beside the relay's data so they outlive a restart. The caller is known
// by the chat session; a user who never saved any gets the service's defaults. A login or a
// resumed session that the relay accepts carries them as "pushOptions".
//
//   POST /chat/pushoptions         token                  -> {"code", "options"}
//   POST /chat/pushoptions/update  token, options (JSON)  -> {"code"}
//
// Codes as the relay's: 0 fine, 1006 no session, 1007 bad request.
class SampleChatOptions {
public:
    static std::shared_ptr<SampleChatOptions> install(SampleServer& server, std::shared_ptr<SampleChat> relay,
                                                      const std::string& folder);

    SampleChatOptions(std::shared_ptr<SampleChat> relay, std::shared_ptr<platform::PersistentStore> store);

    SampleReply options(const SampleRequest& request);
    SampleReply update(const SampleRequest& request);
    // The relay's answer to a login or a resume, with the session user's options added.
    SampleReply withOptions(SampleReply reply, const std::string& token);

private:
    platform::Json optionsOf(const std::string& user);

    std::shared_ptr<SampleChat> relay_;
    std::mutex mutex_;
    std::shared_ptr<platform::PersistentStore> store_;
};

} // namespace sampleserver

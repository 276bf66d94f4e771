#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sampleserver {

class SampleChat;
class SampleServer;

// The backend store's side for the chat profiles: records of the class "chatuser" (a user name,
// a nickname, an avatar file), one per sample user from chat/profiles.json. Everybody reads; a
// write names its caller by the chat session (the backend's current user is the chat user), and
// only a record's owner may change it. Clients send the backend's application id and client key
// as headers, which the sample takes on trust.
//
//   POST /backend/query  className, key, values (JSON array)    -> {"code", "results"}
//   POST /backend/save   token, object (JSON)                   -> {"code", "object"}
//   POST /backend/file   token, file (a JPEG or PNG, multipart) -> {"code", "url"}, the picture served under /uploads/
//
// Codes: 0 fine, 101 no such record, 119 not the owner, 209 no session, 400 bad request.
class SampleChatProfiles {
public:
    static std::shared_ptr<SampleChatProfiles> install(SampleServer& server, std::shared_ptr<SampleChat> relay);

    SampleChatProfiles(SampleServer& server, std::shared_ptr<SampleChat> relay);

    SampleReply query(const SampleRequest& request);
    SampleReply save(const SampleRequest& request);
    SampleReply upload(const SampleRequest& request);

private:
    struct Record {
        std::string owner;
        platform::Json fields;
        platform::Json acl;
    };
    platform::Json recordJson(const std::string& id, const Record& record) const;

    SampleServer& server_;
    std::shared_ptr<SampleChat> relay_;
    std::mutex mutex_;
    std::map<std::string, Record> records_;
    unsigned nextId_ = 1;
};

} // namespace sampleserver

#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
// Whoever views a profile fetches its avatar, so a record may name no address: an avatar is a
// picture the backend holds (uploaded through it), named by the backend's id for it, and served
// only by the backend. A record holds "username", "nickname" (at most kMostNicknameUnits UTF-16
// units) and "avatar" ({"__type": "File", "name", "id"}) and nothing else; every record goes out
// with its avatar's "url" made here from that id.
//
//   POST /backend/query  className, key, values (JSON array)    -> {"code", "results"}
//   POST /backend/save   token, object (JSON)                   -> {"code", "object"}
//   POST /backend/file   token, file (a JPEG or PNG, multipart) -> {"code", "id", "url"}
//   GET  /backend/file   id                                     -> the picture
//
// A picture uploaded is its uploader's, and a record names only its own user's pictures (or the
// sample data's). Nobody fills the disk: an account holds at most kMostFilesPerUser pictures of
// kMostFileBytesPerUser bytes in all, an upload past them refused; an avatar replaced goes at
// once, and a picture no record names goes kUnsavedFileSeconds after its upload by the server's
// clock (found at the next upload, save or fetch), time enough for the save that names it. A user
// makes at most kMostRecordsPerUser records, the sample data's own among them. Records and
// pictures live as long as the server.
//
// Codes: 0 fine, 101 no such record (or file), 119 not the owner, 140 past the account's bound
// (pictures, their bytes or records), 209 no session, 400 bad request (also a field the record
// may not hold, a nickname too long, an avatar the backend does not hold for the record's user).
class SampleChatProfiles {
public:
    static std::shared_ptr<SampleChatProfiles> install(SampleServer& server, std::shared_ptr<SampleChat> relay);

    SampleChatProfiles(SampleServer& server, std::shared_ptr<SampleChat> relay);

    static constexpr size_t kMostNicknameUnits = 32;
    // A profile a user, and one or two a client made before it found the first.
    static constexpr size_t kMostRecordsPerUser = 3;
    // A few avatars' worth: one in use, a few on their way to a save (a picture is at most 2 MiB).
    static constexpr size_t kMostFilesPerUser = 5;
    static constexpr size_t kMostFileBytesPerUser = 4 * 1024 * 1024;
    static constexpr long long kUnsavedFileSeconds = 10 * 60;

    SampleReply query(const SampleRequest& request);
    SampleReply save(const SampleRequest& request);
    SampleReply upload(const SampleRequest& request);
    SampleReply file(const SampleRequest& request);

private:
    struct Record {
        std::string owner;
        platform::Json fields;
        platform::Json acl;
    };
    // A picture the backend holds: an upload's file, or one of the sample data's.
    struct HeldFile {
        std::shared_ptr<const SampleUpload> upload;
        std::string content; // a small upload's bytes, when they came in memory
        std::string path;    // a picture of the sample data
        std::string contentType;
        std::string owner; // the uploader; empty for the sample data's
        size_t size = 0;
        long long uploaded = 0; // by sampleNowSeconds
    };
    platform::Json recordJson(const std::string& id, const Record& record) const;
    // The fields as the user's record keeps them, or why they are refused; the caller holds the lock.
    std::optional<platform::Json> keptFields(const platform::Json& fields, const std::string& user, std::string& refusal) const;
    // The id of the picture a record's fields name; empty for none. Under the lock.
    static std::string avatarOf(const platform::Json& fields);
    // Lets the uploaded picture go unless a record names it. Under the lock.
    void dropUnlessNamed(const std::string& fileId);
    // Lets go of the uploads no record named in time. Under the lock.
    void dropUnsavedFiles();

    SampleServer& server_;
    std::shared_ptr<SampleChat> relay_;
    std::mutex mutex_;
    std::map<std::string, Record> records_;
    std::map<std::string, HeldFile> files_; // by the backend's id
    unsigned nextId_ = 1;
};

} // namespace sampleserver

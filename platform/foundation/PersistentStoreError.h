#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace platform {

// Why the object store could not open or save: a domain, a code and a user-information
// dictionary, as the platform's error objects carry them. The app wraps one of these as the
// underlying error of its own.
struct PersistentStoreError {
    static constexpr const char* CocoaDomain = "NSCocoaErrorDomain";
    static constexpr const char* LocalizedDescriptionKey = "NSLocalizedDescription";
    static constexpr const char* LocalizedFailureReasonKey = "NSLocalizedFailureReason";
    static constexpr const char* UnderlyingErrorKey = "NSUnderlyingError";
    static constexpr const char* FilePathKey = "NSFilePath";

    enum : int {
        FileNoSuchFile = 4,
        FileWriteUnknown = 512,
        FileWriteNoPermission = 513,
        FileReadCorruptFile = 259,
        InvalidStoreType = 134000,
        SaveFailed = 134030,
        NoPersistentStore = 134060,
        SQLiteFailure = 134180,
    };

    std::string domain = CocoaDomain;
    int code = 0;
    Json userInfo = Json::object();

    // The description in the user information, else "The operation couldn't be completed. (domain error code.)".
    std::string localizedDescription() const;
    // The whole error as one line, as "%@" prints an error object.
    std::string description() const;
    // Domain, code and user information, to nest under UnderlyingErrorKey.
    Json toJson() const;
};

} // namespace platform

#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace sampleserver {

class SampleServer;

// The kinds of things the sample server keeps, each in a file of the data folder.
enum class SampleKind {
    OfflineCourses, // courses/offline.json, by "id"
    Activities,     // activities/activities.json, by the "info"'s "id"
    Events,         // events/events.json, by "id"; each "daysAhead" becomes its "endTime"
    Reviews,        // courses/reviews.json, the course reviews, each naming its "courseId"
    Users,          // coaches/users.json's "users", by "userId"
};

// One kind of thing as it stands now, one store per kind and server: publishing adds, edits and
// deletes entries here, and every list, detail and search of the kind reads them, so all routes
// see the same things. The video courses have a store of their own (SampleVideoStore), built the
// same way. Safe from the server's threads: reads hand out copies.
class SampleStore {
public:
    using IdOf = std::function<std::string(const platform::Json& entry)>;

    // The server's store of the kind, read from its data folder when first asked for.
    static std::shared_ptr<SampleStore> of(SampleServer& server, SampleKind kind);

    // An id for a new entry of any kind, given once per server: courses of both kinds are ordered
    // and reviewed by their id alone, so no two things share one.
    static std::string newId(SampleServer& server);

    // entries not an array: an empty store.
    SampleStore(platform::Json entries, IdOf idOf);

    platform::Json all() const;
    // The entry of the id; null when there is none.
    platform::Json find(const std::string& id) const;
    // Runs the reading on the entries (an array) under the store's lock; its result comes back.
    template <class Read>
    auto read(Read&& reading) const
    {
        std::lock_guard lock(mutex_);
        return reading(static_cast<const platform::Json&>(entries_));
    }
    // Runs the change on the entries (an array) under the store's lock; its result comes back.
    template <class Change>
    auto change(Change&& apply)
    {
        std::lock_guard lock(mutex_);
        return apply(entries_);
    }
    // The id of an entry as this store reads it.
    std::string idOf(const platform::Json& entry) const { return idOf_(entry); }

private:
    mutable std::mutex mutex_;
    platform::Json entries_;
    IdOf idOf_;
};

} // namespace sampleserver

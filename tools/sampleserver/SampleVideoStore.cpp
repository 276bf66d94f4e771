/*
 * Finds lessons by scanning the courses in order, because the base store is keyed by course id
 * alone. Both lookups run inside read and return copies.
 */
#include "tools/sampleserver/SampleVideoStore.h"

#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"

#include <utility>

namespace sampleserver {

using platform::Json;

std::shared_ptr<SampleVideoStore> SampleVideoStore::of(SampleServer& server)
{
    // The cast is unchecked, so the key "video courses" must hold nothing but this type.
    return std::static_pointer_cast<SampleVideoStore>(server.sharedState("video courses", [&server] {
        return std::make_shared<SampleVideoStore>(sampleCourses(server, "video"));
    }));
}

SampleVideoStore::SampleVideoStore(Json courses)
    : SampleStore(std::move(courses), [](const Json& course) { return platform::stringValue(platform::valueForKey(course, "id")); })
{
}

Json SampleVideoStore::lesson(const std::string& classId) const
{
    // The stated return type lets a found lesson and nullptr come out of one lambda.
    return read([&classId](const Json& courses) -> Json {
        for (const Json& course : courses) {
            for (const Json& lesson : platform::valueForKey(course, "classS")) {
                if (platform::stringValue(platform::valueForKey(lesson, "classId")) == classId)
                    return lesson;
            }
        }
        return nullptr;
    });
}

Json SampleVideoStore::courseOfLesson(const std::string& classId) const
{
    // Scans in the same order as lesson(), so with a repeated classId both settle on the first
    // match.
    return read([&classId](const Json& courses) -> Json {
        for (const Json& course : courses) {
            for (const Json& lesson : platform::valueForKey(course, "classS")) {
                if (platform::stringValue(platform::valueForKey(lesson, "classId")) == classId)
                    return course;
            }
        }
        return nullptr;
    });
}

} // namespace sampleserver

#include "tools/sampleserver/SampleVideoStore.h"

#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"

#include <utility>

namespace sampleserver {

using platform::Json;

std::shared_ptr<SampleVideoStore> SampleVideoStore::of(SampleServer& server)
{
    return std::static_pointer_cast<SampleVideoStore>(server.sharedState("video courses", [&server] {
        return std::make_shared<SampleVideoStore>(sampleCourses(server, "video"));
    }));
}

SampleVideoStore::SampleVideoStore(Json courses) : courses_(courses.is_array() ? std::move(courses) : Json::array()) {}

Json SampleVideoStore::courses() const
{
    std::lock_guard lock(mutex_);
    return courses_;
}

Json SampleVideoStore::course(const std::string& courseId) const
{
    std::lock_guard lock(mutex_);
    for (const Json& course : courses_) {
        if (platform::stringValue(platform::valueForKey(course, "id")) == courseId)
            return course;
    }
    return nullptr;
}

Json SampleVideoStore::lesson(const std::string& classId) const
{
    std::lock_guard lock(mutex_);
    for (const Json& course : courses_) {
        for (const Json& lesson : platform::valueForKey(course, "classS")) {
            if (platform::stringValue(platform::valueForKey(lesson, "classId")) == classId)
                return lesson;
        }
    }
    return nullptr;
}

Json SampleVideoStore::courseOfLesson(const std::string& classId) const
{
    std::lock_guard lock(mutex_);
    for (const Json& course : courses_) {
        for (const Json& lesson : platform::valueForKey(course, "classS")) {
            if (platform::stringValue(platform::valueForKey(lesson, "classId")) == classId)
                return course;
        }
    }
    return nullptr;
}

} // namespace sampleserver

#pragma once

#include "tools/sampleserver/SampleStore.h"

#include <memory>
#include <string>

namespace sampleserver {

class SampleServer;

// The video courses of the sample data (courses/video.json, kept in its format) as they stand
// now, one store per server: publishing adds, edits and deletes courses and lessons here, and
// the course lists, the details, the lesson sources and the course orders read them, so every
// route sees the same courses. Safe from the server's threads: reads hand out copies.
class SampleVideoStore : public SampleStore {
public:
    // The server's store, read from its data folder when first asked for.
    static std::shared_ptr<SampleVideoStore> of(SampleServer& server);

    explicit SampleVideoStore(platform::Json courses);

    platform::Json courses() const { return all(); }
    // The course of the id; null when there is none.
    platform::Json course(const std::string& courseId) const { return find(courseId); }
    // The lesson ("classS" entry) of the id, in whichever course; null when there is none.
    platform::Json lesson(const std::string& classId) const;
    // The course holding the lesson of the id; null when there is none.
    platform::Json courseOfLesson(const std::string& classId) const;
};

} // namespace sampleserver

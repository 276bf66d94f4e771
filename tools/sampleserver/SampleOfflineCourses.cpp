#include "tools/sampleserver/SampleOfflineCourses.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <memory>

namespace sampleserver {

void installSampleOfflineCourses(SampleServer& server)
{
    auto book = std::make_shared<SampleCourseBook>(server, "courses/offline.json");
    server.setRoute("GET", "/wapi/details/detOfflineCourse", [book](const SampleRequest& request) {
        const platform::Json* found = book->course(request.queryValue("courseId"));
        if (!found)
            return SampleReply::answer(31, "课程不存在");
        const bool member = book->isMember(sampleUserOf(request), *found);
        platform::Json data = book->withServer(*found);
        data.erase("members");
        data["isbaoming"] = member;
        if (!member)
            data["comClassNum"] = 0;
        return SampleReply::answer(0, "成功", std::move(data));
    });
    addSampleCatalogue(SampleCourseBook::kCourseOrder, [book](const std::string& courseId, const std::string& userId) {
        return book->goods(courseId, userId, "coachId");
    });
}

} // namespace sampleserver

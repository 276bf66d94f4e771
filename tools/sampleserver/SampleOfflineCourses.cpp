/*
 * Answers the details of one offline course and offers the same store to the wallet as a
 * catalogue; both look the course up at each call, so a course changed meanwhile is seen as it is
 * now.
 */
#include "tools/sampleserver/SampleOfflineCourses.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleReviews.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleWallet.h"

#include <memory>

namespace sampleserver {

void installSampleOfflineCourses(SampleServer& server)
{
    auto store = SampleStore::of(server, SampleKind::OfflineCourses);
    server.setRoute("GET", "/wapi/details/detOfflineCourse", [store, &server](const SampleRequest& request) {
        const std::string courseId = request.queryValue("courseId");
        const platform::Json found = store->find(courseId);
        if (found.is_null())
            return SampleReply::answer(31, "课程不存在");
        const bool member = SampleCourseBook::isMember(sampleUserOf(request), found);
        platform::Json data = found;
        // Erased from the copy only: the list has served to settle membership, and the answer
        // should not tell who else joined.
        data.erase("members");
        data["isbaoming"] = member;
        if (!member)
            data["comClassNum"] = 0;
        // Comes before withBaseUrl(), so that links in the reviews are filled in as well.
        sampleAddLatestReviews(server, courseId, data);
        return SampleReply::answer(0, "成功", server.withBaseUrl(data));
    });
    addSampleCatalogue(SampleCourseBook::kCourseOrder, [store](const std::string& courseId, const std::string& userId) {
        return SampleCourseBook::goodsOf(store->find(courseId), userId, "coachId");
    });
}

} // namespace sampleserver

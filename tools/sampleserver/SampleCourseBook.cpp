/*
 * Courses are read from one data file when the book is built and then found by id. The static
 * methods judge or reshape whatever course they are handed, so they serve courses kept in other
 * stores as well. goods looks a course up and passes it to goodsOf, which reads its price and asks
 * isMember whether the user already has it. Membership is the data's own list or a recorded
 * purchase, and mayWatch builds on it.
 */
#include "tools/sampleserver/SampleCourseBook.h"

#include "platform/foundation/Text.h"
#include "tools/sampleserver/SampleServer.h"

#include <utility>

namespace sampleserver {

namespace {

using platform::Json;

// Anything but an array, such as the null of a missing file, becomes an empty array, so lookups
// simply find nothing.
Json arrayOrEmpty(Json value) { return value.is_array() ? std::move(value) : Json::array(); }

std::string idOf(const Json& course) { return platform::stringValue(platform::valueForKey(course, "id")); }

} // namespace

SampleCourseBook::SampleCourseBook(SampleServer& server, const std::string& file)
    : server_(server), courses_(arrayOrEmpty(server.dataFile(file)))
{
}

const Json* SampleCourseBook::course(const std::string& courseId) const
{
    // The first of two courses with the same id wins. The pointer leads into courses_, so it must
    // not outlive the book.
    for (const Json& course : courses_) {
        if (idOf(course) == courseId)
            return &course;
    }
    return nullptr;
}

bool SampleCourseBook::isMember(const std::string& userId, const Json& course)
{
    // Without a user id there is no membership, and no purchase is looked up.
    if (userId.empty())
        return false;
    for (const Json& member : platform::valueForKey(course, "members")) {
        if (platform::stringValue(member) == userId)
            return true;
    }
    return sampleHasBought(userId, kCourseOrder, idOf(course));
}

bool SampleCourseBook::mayWatch(const std::string& userId, const Json& course, const char* ownerKey)
{
    if (course.is_null())
        return false;
    // A price that is no amount counts as 1 cent here, so only a readable price of exactly zero
    // opens the course to everyone.
    if (sampleCents(platform::valueForKey(course, "price")).value_or(1) == 0)
        return true;
    return !userId.empty() && (platform::stringValue(platform::valueForKey(course, ownerKey)) == userId || isMember(userId, course));
}

Json SampleCourseBook::offlineRow(const Json& course)
{
    Json row{{"isVideo", false}};
    for (const char* key : {"id", "imgUrl", "name", "level", "price", "isExperience", "address", "greatRate", "longTime"})
        row[key] = platform::valueForKey(course, key);
    // The places left move to "werePlaces" because the row's own "peopreNum" carries the votes;
    // that is why the key is missing from the list copied above.
    row["werePlaces"] = platform::valueForKey(course, "peopreNum");
    row["peopreNum"] = platform::valueForKey(course, "votes");
    row["teaching_day"] = platform::valueForKey(course, "timeDay");
    row["teaching_week"] = platform::valueForKey(course, "week");
    row["teaching_time"] = platform::valueForKey(course, "time");
    row["isCharge"] = sampleCents(platform::valueForKey(course, "price")).value_or(0) > 0;
    return row;
}

Json SampleCourseBook::withServer(const Json& value) const { return server_.withBaseUrl(value); }

std::optional<SampleGoods> SampleCourseBook::goods(const std::string& courseId, const std::string& userId,
                                                   const char* ownerKey) const
{
    const Json* found = course(courseId);
    return found ? goodsOf(*found, userId, ownerKey) : std::nullopt;
}

std::optional<SampleGoods> SampleCourseBook::goodsOf(const Json& course, const std::string& userId, const char* ownerKey)
{
    if (course.is_null())
        return std::nullopt;
    // A price that is no amount sells nothing, rather than giving the course away.
    const auto cents = sampleCents(platform::valueForKey(course, "price"));
    if (!cents)
        return std::nullopt;
    SampleGoods goods;
    goods.name = platform::stringValue(platform::valueForKey(course, "name"));
    goods.ownerId = platform::stringValue(platform::valueForKey(course, ownerKey));
    goods.cents = *cents;
    // Only joining or buying counts here; the publisher is told apart by ownerId.
    goods.had = isMember(userId, course);
    return goods;
}

} // namespace sampleserver

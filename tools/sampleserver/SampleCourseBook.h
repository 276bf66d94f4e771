#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleWallet.h"

#include <optional>
#include <string>

namespace sampleserver {

class SampleServer;

// Courses of the sample data (a JSON array in the data folder, such as courses/video.json), found
// by "id". A course's "members" have joined it from the start; others join by buying it (a
// course order, type 0). Links in the data name the server as "{{server}}".
class SampleCourseBook {
public:
    static constexpr int kCourseOrder = 0;

    // An unreadable file gives no courses.
    SampleCourseBook(SampleServer& server, const std::string& file);

    const platform::Json* course(const std::string& courseId) const;
    const platform::Json& courses() const { return courses_; }
    // The row of an offline course as its lists show it: the data keeps the course as its details
    // page reads it ("peopreNum" the places left), the row names the schedule and the places
    // apart, and counts the votes as "peopreNum".
    static platform::Json offlineRow(const platform::Json& course);
    // Whether the user has joined the course: the data's "members", or bought it.
    static bool isMember(const std::string& userId, const platform::Json& course);
    // Whether the user may play the course's lessons: a free course anyone, a paid one its
    // members and its publisher (the id under ownerKey).
    static bool mayWatch(const std::string& userId, const platform::Json& course, const char* ownerKey);
    // Data as a reply shows it: links naming this server, whatever port it got.
    platform::Json withServer(const platform::Json& value) const;
    // The course as an order sees it: its name, price and publisher (the id under ownerKey).
    std::optional<SampleGoods> goods(const std::string& courseId, const std::string& userId, const char* ownerKey) const;
    // The same of a course at hand; none for a null course, or one whose price is no amount.
    static std::optional<SampleGoods> goodsOf(const platform::Json& course, const std::string& userId, const char* ownerKey);

private:
    SampleServer& server_;
    platform::Json courses_;
};

} // namespace sampleserver

/*
 * Drives Geocoder through its control, which lists the pending requests and answers or fails them
 * in place of a real service. A test starts requests, settles them through the control and then
 * drains the main run loop, where the completions run. Each completion appends one line to
 * outcomes, so the order of the lines is the order in which the completions ran. Requests and loop
 * are shared by the process, which is why both are reset before and after each test.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/services/Geocoder.h"
#include "platform/services/GeocoderControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::Geocoder;
using platform::Location;
using platform::LocationError;
using platform::Placemark;
using platform::RunLoop;

namespace {

// One completion's outcome: the first placemark's name, or "error <code>".
class GeocoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        Geocoder::resetForTesting();
    }
    void TearDown() override
    {
        Geocoder::resetForTesting();
        RunLoop::main().reset();
    }

    // The completion captures the fixture's address, so it must not run once the test has ended.
    // The error is looked at first; an empty list without an error is recorded as "none".
    Geocoder::Completion record(std::string label)
    {
        return [this, label](const std::vector<Placemark>& placemarks, const std::optional<LocationError>& error) {
            if (error)
                outcomes.push_back(label + ": error " + std::to_string(error->code));
            else if (placemarks.empty())
                outcomes.push_back(label + ": none");
            else
                outcomes.push_back(label + ": " + placemarks[0].name + " / " + placemarks[0].locality);
        };
    }

    platform::GeocoderControl control = Geocoder::control();
    std::vector<std::string> outcomes;
};

TEST_F(GeocoderTest, ReverseAnswerArrivesOnALaterTurn)
{
    auto geocoder = std::make_shared<Geocoder>();
    geocoder->reverseGeocodeLocation(Location{{31.2304, 121.4737}}, record("here"));
    const auto pending = control.pendingRequests();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].kind, Geocoder::Request::Kind::Reverse);
    EXPECT_EQ(pending[0].location.coordinate.longitude, 121.4737);
    EXPECT_TRUE(geocoder->isGeocoding());

    // Answering takes the request off the pending list at once but only queues its completion, so
    // the geocoder is already idle while outcomes is still empty.
    ASSERT_TRUE(control.answer(0, {{"人民广场", "上海市", {31.2304, 121.4737}}}));
    EXPECT_FALSE(geocoder->isGeocoding());
    EXPECT_TRUE(outcomes.empty()) << "the completion runs on the main loop";
    RunLoop::main().drain();
    EXPECT_EQ(outcomes, std::vector<std::string>{"here: 人民广场 / 上海市"});
}

TEST_F(GeocoderTest, PendingRequestsAreAnsweredInAnyOrder)
{
    // The app makes a new geocoder for every fix and lets it go at once.
    for (const char* label : {"first", "second", "third"})
        std::make_shared<Geocoder>()->reverseGeocodeLocation(Location{{30, 120}}, record(label));

    ASSERT_TRUE(control.answer(2, {{"三", "杭州市", {}}}));
    // Positions count the requests still pending: "second" is now the last.
    ASSERT_TRUE(control.fail(1, LocationError{LocationError::Network, "offline", {}}));
    // An empty answer is no failure: the completion gets no placemarks and no error.
    ASSERT_TRUE(control.answer(0, {}));
    EXPECT_FALSE(control.answer(0, {})) << "nothing is left to answer";
    RunLoop::main().drain();
    // The lines follow the order of the answers, not that of the requests.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"third: 三 / 杭州市", "second: error 2", "first: none"}));
}

TEST_F(GeocoderTest, ForwardRequestsAreAnsweredByTheirText)
{
    auto geocoder = std::make_shared<Geocoder>();
    geocoder->geocodeAddressString("北京市朝阳区", record("chaoyang"));
    geocoder->reverseGeocodeLocation(Location{{30, 120}}, record("reverse"));
    geocoder->geocodeAddressString("火星", record("mars"));

    // A refused answer leaves the request pending, so the full text can still be answered below.
    EXPECT_FALSE(control.answerAddress("北京", {})) << "the text must match exactly";
    ASSERT_TRUE(control.failAddress("火星", LocationError{LocationError::GeocodeFoundNoResult, "no result", {}}));
    Placemark chaoyang{"朝阳区", "北京市", {39.9219, 116.4436}};
    ASSERT_TRUE(control.answerAddress("北京市朝阳区", {chaoyang}));
    RunLoop::main().drain();

    EXPECT_EQ(outcomes, (std::vector<std::string>{"mars: error 8", "chaoyang: 朝阳区 / 北京市"}));
    // The reverse request was started between the two forward ones, and answering by text passes
    // it over.
    const auto left = control.pendingRequests();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kind, Geocoder::Request::Kind::Reverse);
}

TEST_F(GeocoderTest, CancelEndsOnlyThisGeocodersRequests)
{
    auto mine = std::make_shared<Geocoder>();
    auto other = std::make_shared<Geocoder>();
    mine->geocodeAddressString("a", record("mine a"));
    other->geocodeAddressString("b", record("other b"));
    mine->geocodeAddressString("c", record("mine c"));

    mine->cancelGeocode();
    EXPECT_FALSE(mine->isGeocoding());
    EXPECT_TRUE(other->isGeocoding());
    // Cancelled requests still get their completions, with an error, once the loop runs.
    RunLoop::main().drain();
    EXPECT_EQ(outcomes.size(), 2u);
    // Just the start and end of each line are compared, which leaves the order of the two
    // cancelled requests open.
    for (const auto& outcome : outcomes)
        EXPECT_TRUE(outcome.starts_with("mine") && outcome.ends_with("error 10")) << outcome;
    ASSERT_TRUE(control.answerAddress("b", {{"乙", "", {}}}));
    RunLoop::main().drain();
    EXPECT_EQ(outcomes.back(), "other b: 乙 / ");
}

TEST_F(GeocoderTest, AnswersQueuedBeforeAResetNeverRun)
{
    std::make_shared<Geocoder>()->geocodeAddressString("a", record("a"));
    ASSERT_TRUE(control.answer(0, {{"甲", "", {}}}));
    // The completion is already queued here. If the reset cleared pending requests alone, it could
    // still run later, even in another test whose fixture has replaced this one.
    Geocoder::resetForTesting();
    RunLoop::main().drain();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(control.pendingRequests().empty());
}

} // namespace

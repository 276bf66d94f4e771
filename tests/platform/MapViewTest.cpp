/*
 * Checks how a map view follows the user's location, fits and shows regions, and holds and draws
 * annotations. Fixes enter through the map control, count only for a map that shows the user and
 * is allowed to locate, and reach the delegate when the main run loop is drained. Permission and
 * the services switch come from the location manager, so the fixture resets both sides. Regions
 * are widened to the map's shape before they are shown, and the drawing test works from that
 * fitted region.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerControl.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewControl.h"
#include "platform/services/PointAnnotation.h"
#include "platform/ui/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using platform::CoordinateRegion;
using platform::LocationAuthorizationStatus;
using platform::LocationCoordinate2D;
using platform::LocationError;
using platform::LocationManager;
using platform::MapView;
using platform::RunLoop;

namespace {

// Keeps just the coordinate of a fix but the whole error, because tests look at both its code and
// its recovery suggestion.
class RecordingMapDelegate : public platform::MapViewDelegate {
public:
    void mapViewDidUpdateUserLocation(MapView&, const platform::Location& userLocation) override
    {
        located.push_back(userLocation.coordinate);
    }
    void mapViewDidFailToLocateUserWithError(MapView&, const LocationError& error) override
    {
        failures.push_back(error);
    }

    std::vector<LocationCoordinate2D> located;
    std::vector<LocationError> failures;
};

// An app's own pin model, as the address screen makes one.
class TitledPin : public platform::Annotation {
public:
    LocationCoordinate2D coordinate() const override { return {39.9, 116.4}; }
    std::string title() const override { return "位置"; }
    std::string subtitle() const override { return "北京市朝阳区"; }
};

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        LocationManager::resetForTesting();
        MapView::resetForTesting();
        // Has to follow the reset, which leaves the status undetermined, and with that status a
        // map does not locate.
        LocationManager::control().setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
        map->setDelegate(delegate);
    }
    void TearDown() override
    {
        MapView::resetForTesting();
        LocationManager::resetForTesting();
        RunLoop::main().reset();
    }

    std::shared_ptr<MapView> map = std::make_shared<MapView>(platform::Rect(0, 370, 375, 297));
    // The fixture's pointer keeps the recorder alive; the map's own reference does not.
    std::shared_ptr<RecordingMapDelegate> delegate = std::make_shared<RecordingMapDelegate>();
    platform::MapViewControl control = MapView::control();
};

TEST_F(MapViewTest, UserLocationReachesTheDelegateOnALaterTurn)
{
    // This fix is dropped, not kept for later: once showing is turned on, just the two later fixes
    // arrive.
    control.deliverUserLocation(31.23, 121.47);
    RunLoop::main().drain();
    EXPECT_TRUE(delegate->located.empty()) << "a map not showing the user does not locate";

    map->setShowsUserLocation(true);
    control.deliverUserLocation(31.23, 121.47);
    EXPECT_TRUE(delegate->located.empty()) << "the update comes on the main loop";
    // Both fixes wait for the same drain and arrive separately, in order.
    control.deliverUserLocation(31.24, 121.48);
    RunLoop::main().drain();
    EXPECT_EQ(delegate->located, (std::vector<LocationCoordinate2D>{{31.23, 121.47}, {31.24, 121.48}}));
    EXPECT_EQ(map->userLocation()->coordinate, (LocationCoordinate2D{31.24, 121.48}));

    // Turning this off forgets the last location at once, without a drain.
    map->setShowsUserLocation(false);
    EXPECT_FALSE(map->userLocation());
    control.deliverUserLocation(31.25, 121.49);
    RunLoop::main().drain();
    EXPECT_EQ(delegate->located.size(), 2u);
}

TEST_F(MapViewTest, LocatingNeedsServicesAndPermission)
{
    const struct {
        bool servicesOn;
        LocationAuthorizationStatus status;
        bool located;
        // Whether showing the user leads to one Denied failure. An undetermined status brings
        // neither that nor a fix.
        bool deniedAtOnce;
    } cases[] = {
        {true, LocationAuthorizationStatus::AuthorizedWhenInUse, true, false},
        {true, LocationAuthorizationStatus::AuthorizedAlways, true, false},
        {true, LocationAuthorizationStatus::NotDetermined, false, false},
        {true, LocationAuthorizationStatus::Denied, false, true},
        {false, LocationAuthorizationStatus::AuthorizedWhenInUse, false, true},
    };
    for (const auto& c : cases) {
        // Shows the status number, with 100 added when services are off, so the two cases with the
        // same status can be told apart.
        SCOPED_TRACE(static_cast<int>(c.status) + (c.servicesOn ? 0 : 100));
        LocationManager::resetForTesting();
        MapView::resetForTesting();
        LocationManager::control().setLocationServicesEnabled(c.servicesOn);
        LocationManager::control().setAuthorizationStatus(c.status);
        // A new recorder and map for each case start without fixes or failures from the one
        // before.
        auto recorder = std::make_shared<RecordingMapDelegate>();
        auto fresh = std::make_shared<MapView>(platform::Rect(0, 64, 375, 603));
        fresh->setDelegate(recorder);
        fresh->setShowsUserLocation(true);
        control.deliverUserLocation(30, 120);
        RunLoop::main().drain();
        EXPECT_EQ(!recorder->located.empty(), c.located);
        // Ends the test on a wrong count, so failures[0] below is not read from an empty list.
        ASSERT_EQ(recorder->failures.size(), c.deniedAtOnce ? 1u : 0u);
        if (c.deniedAtOnce) {
            EXPECT_EQ(recorder->failures[0].code, LocationError::Denied);
        }
    }
}

TEST_F(MapViewTest, FailureCarriesCodeAndRecoverySuggestion)
{
    map->setShowsUserLocation(true);
    control.failToLocateUser(LocationError{LocationError::LocationUnknown, "no fix", "请到开阔处再试"});
    EXPECT_TRUE(delegate->failures.empty());
    RunLoop::main().drain();
    ASSERT_EQ(delegate->failures.size(), 1u);
    // Pins the number itself: LocationUnknown has the code 0.
    EXPECT_EQ(delegate->failures[0].code, 0);
    EXPECT_EQ(delegate->failures[0].recoverySuggestion, "请到开阔处再试");
}

TEST_F(MapViewTest, GoneDelegateOrMapHearsNothing)
{
    map->setShowsUserLocation(true);
    std::weak_ptr<RecordingMapDelegate> watcher = delegate;
    control.deliverUserLocation(30, 120);
    // Goes away while a fix is queued for it, so the drain below meets an expired delegate.
    delegate.reset();
    EXPECT_TRUE(watcher.expired()) << "the map must not keep its delegate alive";
    RunLoop::main().drain();

    auto kept = std::make_shared<RecordingMapDelegate>();
    map->setDelegate(kept);
    control.deliverUserLocation(31, 121);
    map.reset();
    RunLoop::main().drain();
    EXPECT_TRUE(kept->located.empty()) << "a destroyed map's queued update is dropped";
}

// The fitted region holds the asked one about the same centre, and has the map's shape on
// its projection: latitude span / longitude span = height * cos(latitude) / width.
TEST_F(MapViewTest, RegionThatFitsWidensToTheMapsShape)
{
    // In the first case the shape asks for 297 x cos(31.23°) / 375 = 0.677. The latitude span
    // stays 0.01 and the longitude span widens to 0.01 / 0.677 = 0.0148. On the taller 603-point
    // map the ratio is 1.375, so there longitude stays and latitude grows to 0.01375.
    const struct {
        platform::Rect frame;
        CoordinateRegion asked;
    } cases[] = {
        {{0, 370, 375, 297}, {{31.23, 121.47}, {0.01, 0.01}}},
        {{0, 64, 375, 603}, {{31.23, 121.47}, {0.01, 0.01}}},
        {{0, 64, 375, 603}, {{60, 10}, {0.2, 0.2}}},
        {{0, 64, 375, 603}, {{-33.9, 151.2}, {0.5, 0.01}}},
    };
    for (const auto& c : cases) {
        MapView sized(c.frame);
        const auto fitted = sized.regionThatFits(c.asked);
        SCOPED_TRACE(c.asked.center.latitude);
        EXPECT_EQ(fitted.center, c.asked.center);
        EXPECT_GE(fitted.span.latitudeDelta, c.asked.span.latitudeDelta - 1e-12);
        EXPECT_GE(fitted.span.longitudeDelta, c.asked.span.longitudeDelta - 1e-12);
        // One of the two spans must stay as asked; if both had grown, a smaller region of the same
        // shape would still hold the request.
        const bool latitudeKept = std::abs(fitted.span.latitudeDelta - c.asked.span.latitudeDelta) < 1e-12;
        const bool longitudeKept = std::abs(fitted.span.longitudeDelta - c.asked.span.longitudeDelta) < 1e-12;
        EXPECT_TRUE(latitudeKept || longitudeKept) << "the smallest such region";
        const double squeeze = std::cos(c.asked.center.latitude * std::numbers::pi / 180);
        EXPECT_NEAR(fitted.span.latitudeDelta / fitted.span.longitudeDelta,
                    c.frame.height() * squeeze / c.frame.width(), 1e-9);
    }
}

TEST_F(MapViewTest, RegionThatFitsEdgeCases)
{
    const CoordinateRegion asked{{30, 120}, {0.01, 0.01}};
    EXPECT_EQ(MapView().regionThatFits(asked), asked) << "a map without a size takes the region as asked";
    // Asking for 500 degrees each way must not give more than the globe has, 180 of latitude and
    // 360 of longitude.
    const auto world = map->regionThatFits({{0, 0}, {500, 500}});
    EXPECT_LE(world.span.latitudeDelta, 180);
    EXPECT_LE(world.span.longitudeDelta, 360);
}

TEST_F(MapViewTest, SetRegionShowsTheFittedRegionAndCentringKeepsTheZoom)
{
    const CoordinateRegion asked{{31.23, 121.47}, {0.01, 0.01}};
    map->setRegion(asked, true);
    EXPECT_EQ(map->region(), map->regionThatFits(asked));
    EXPECT_TRUE(map->lastRegionChangeAnimated());

    const auto span = map->region().span;
    // Called without the animation argument, this counts as not animated and overwrites the flag
    // left by setRegion().
    map->setCenterCoordinate({39.9, 116.4});
    EXPECT_EQ(map->centerCoordinate(), (LocationCoordinate2D{39.9, 116.4}));
    EXPECT_FALSE(map->lastRegionChangeAnimated());
    EXPECT_NEAR(map->region().span.latitudeDelta, span.latitudeDelta, 1e-9);
    // The same zoom means latitude / longitude span = 0.792 x cos(latitude). With latitude at
    // 0.01, longitude grows from about 0.0148 at 31.23° to about 0.0165 at 39.9°.
    EXPECT_GT(map->region().span.longitudeDelta, span.longitudeDelta) << "further north, the same zoom spans more longitude";
}

TEST_F(MapViewTest, AnnotationsAreAddedOnceMovedAndRemoved)
{
    auto pin = std::make_shared<platform::PointAnnotation>();
    pin->setCoordinate({31.23, 121.47});
    map->addAnnotation(pin);
    map->addAnnotation(pin);
    auto titled = std::make_shared<TitledPin>();
    map->addAnnotation(titled);
    ASSERT_EQ(map->annotations().size(), 2u) << "the same pin is on the map once";

    // Moving the one pin, as the location screens do: off the map, new coordinate, back on.
    map->removeAnnotation(pin);
    pin->setCoordinate({31.24, 121.48});
    // A pin added again goes to the end of the list, so titled moves up to index 0.
    map->addAnnotation(pin);
    ASSERT_EQ(map->annotations().size(), 2u);
    EXPECT_EQ(map->annotations()[0], titled);
    EXPECT_EQ(map->annotations()[1]->coordinate(), (LocationCoordinate2D{31.24, 121.48}));

    std::vector<std::string> properties;
    map->describe(properties);
    // Searched for rather than compared whole, as the map may list other properties as well. The
    // entry holds latitude, longitude, title and subtitle.
    EXPECT_NE(std::find(properties.begin(), properties.end(), "pin=39.9,116.4 \"位置\" \"北京市朝阳区\""),
              properties.end());

    map->removeAnnotation(titled);
    // Removing an annotation that was never added leaves the others alone.
    map->removeAnnotation(std::make_shared<platform::PointAnnotation>());
    ASSERT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(map->annotations()[0], pin);
}

} // namespace

// Draws the map into an image and looks for the pin's colour at the pixel where its head should
// be.
TEST_F(MapViewTest, ThePinIsDrawnWhereItsCoordinateFallsInTheRegionShown)
{
    auto shown = std::make_shared<MapView>(platform::Rect(0, 0, 300, 300));
    shown->setRegion({{39.9, 116.4}, {0.01, 0.01}});
    // Offsets are taken from the fitted region, not the asked one, since the fitted spans are what
    // the 300 points of width show.
    const auto region = shown->region();
    const auto headAt = [&](double x) {
        // At scale 1 a pixel is a point, so x can be given in the map's own coordinates.
        auto picture = platform::Renderer::renderViewToImage(*shown, 1);
        // The pin's head stands 24 points over its point.
        const auto colour = picture->pixelAt(int(x), 150 - 24);
        // Mostly red with little green or blue; thresholds instead of an exact colour leave room
        // for shading.
        return colour.red > 0.8 && colour.green < 0.3 && colour.blue < 0.3;
    };
    EXPECT_FALSE(headAt(150)) << "no pin yet";

    auto pin = std::make_shared<platform::PointAnnotation>();
    pin->setCoordinate(region.center);
    shown->addAnnotation(pin);
    EXPECT_TRUE(headAt(150)) << "in the middle";

    // A quarter of the region's width east.
    shown->removeAnnotation(pin);
    // A quarter of the longitude span is 300 / 4 = 75 points, so the head moves from x = 150 to
    // 225, at the same height.
    pin->setCoordinate({region.center.latitude, region.center.longitude + region.span.longitudeDelta / 4});
    shown->addAnnotation(pin);
    EXPECT_TRUE(headAt(225));
    EXPECT_FALSE(headAt(150)) << "moved, not left behind";
}

/*
 * Checks two map screens: one pins a given address, the other finds the user's place and hands it
 * to a delegate. Geocoder, location manager and map answer through control objects, so a test
 * decides when a place is found, named or refused. Control runs from pushing a screen, through a
 * pending request the test answers, to a drain of the main loop that lets the screen react. The
 * controls are shared by the whole process, so the fixture resets them before and after a test.
 */
#include "common/KCAnnotation.h"
#include "common/Location2ViewController.h"
#include "common/QXAddressNameViewController.h"
#include "tests/shell/ScreenStackTest.h"

#include "platform/kits/ProgressHUD.h"
#include "platform/services/Geocoder.h"
#include "platform/services/GeocoderControl.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerControl.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewControl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"

using platform::LocationCoordinate2D;
using platform::LocationError;

namespace {

// The map shows this centre, at the span asked widened to the map's shape.
void expectRegion(const platform::MapView& map, platform::LocationCoordinate2D center, double span)
{
    // The fit is computed by the same map, so its shape is taken into account. The centre must
    // match exactly, while the spans may differ by 1e-9 because they are calculated.
    const platform::CoordinateRegion fitted = map.regionThatFits({center, {span, span}});
    EXPECT_EQ(map.region().center, center);
    EXPECT_NEAR(map.region().span.latitudeDelta, fitted.span.latitudeDelta, 1e-9);
    EXPECT_NEAR(map.region().span.longitudeDelta, fitted.span.longitudeDelta, 1e-9);
}

// A place as the delegate received it. The default comparison is exact on the doubles too, which
// works because the picker must pass the coordinates on unchanged.
struct SentPlace {
    double latitude;
    double longitude;
    std::string address;
    bool operator==(const SentPlace&) const = default;
};

// Stands in for the screen that asked for a place and keeps what it is sent, in order.
class PlaceReceiver : public LocationViewDelegate {
public:
    bool respondsToSendLocationLatitudeLongitudeAndAddress() const override { return answers; }
    void sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address) override
    {
        places.push_back({latitude, longitude, address});
    }
    // Set to false, it makes a delegate that is present but declines the message.
    bool answers = true;
    std::vector<SentPlace> places;
};

// Builds on a navigation stack with a root screen, and adds helpers that open the two screens and
// play the part of the location services.
class MapScreensTest : public ScreenStackTest {
protected:
    void SetUp() override
    {
        ScreenStackTest::SetUp();
        platform::LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        platform::MapView::resetForTesting();
    }
    void TearDown() override
    {
        platform::Geocoder::resetForTesting();
        platform::LocationManager::resetForTesting();
        platform::MapView::resetForTesting();
        AppTest::TearDown();
    }

    std::shared_ptr<QXAddressNameViewController> openAddress(const std::string& address)
    {
        auto screen = std::make_shared<QXAddressNameViewController>();
        // Title and address are set before the push, because the geocode request for that address
        // is already pending when this helper returns.
        screen->setTitStr("上课位置");
        screen->setAddressName(address);
        navigation->pushViewController(screen, false);
        return screen;
    }
    std::shared_ptr<Location2ViewController> openPicker(std::shared_ptr<PlaceReceiver> receiver)
    {
        auto picker = std::make_shared<Location2ViewController>();
        // Without a receiver the delegate is not set at all, which is the case of a picker nobody
        // listens to.
        if (receiver)
            picker->setDelegate(receiver);
        navigation->pushViewController(picker, false);
        platform::RunLoop::main().drain(); // the permission prompt is answered
        return picker;
    }
    // The map finds the user here; the geocoder names it, or fails when the name is empty.
    void locate(double latitude, double longitude, const std::string& name)
    {
        // The position comes first and leads to one geocode request, which is then answered as
        // request 0. The count of one also shows that no earlier request was left open. A failed
        // ASSERT in this helper ends the helper, not the test that called it.
        platform::MapView::control().deliverUserLocation(latitude, longitude);
        platform::RunLoop::main().drain();
        auto control = platform::Geocoder::control();
        ASSERT_EQ(control.pendingRequests().size(), 1u);
        if (name.empty())
            ASSERT_TRUE(control.fail(0, {LocationError::GeocodeFoundNoResult, "no result", {}}));
        else
            ASSERT_TRUE(control.answer(0, {{name, "杭州市", {latitude, longitude}}}));
        platform::RunLoop::main().drain();
    }
    bool overlayShows(Location2ViewController& picker)
    {
        // The overlay is looked up on the map view, not on the window or the whole screen. No
        // overlay there and a hidden one both count as not shown.
        auto hud = platform::ProgressHUD::HUDForView(picker.mapView().get());
        return hud && hud->isShowing();
    }
};

// ---- Address screen ----

TEST_F(MapScreensTest, TheAddressIsPinnedAsPlaceWithTheAddressUnderIt)
{
    const std::string address = "浙江省杭州市西湖区文三路 90 号";
    auto screen = openAddress(address);
    EXPECT_EQ(screen->textLabel()->text(), "上课位置");
    // The map fills the screen below a header 64 high: 64 + 603 = 667.
    EXPECT_EQ(screen->mapView()->frame(), platform::Rect(0, 64, 375, 603));

    // The answer is matched by address, so this assertion also proves that the screen asked for
    // exactly the address it was given.
    ASSERT_TRUE(platform::Geocoder::control().answerAddress(address, {{"文三路 90 号", "杭州市", {30.28, 120.13}}}));
    platform::RunLoop::main().drain();

    const auto& map = *screen->mapView();
    ASSERT_EQ(map.annotations().size(), 1u);
    auto pin = std::dynamic_pointer_cast<KCAnnotation>(map.annotations()[0]);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->title(), "位置");
    // The subtitle is the full address that was passed in, not the shorter name the geocoder
    // returned.
    EXPECT_EQ(pin->subtitle(), address);
    EXPECT_EQ(pin->coordinate(), (LocationCoordinate2D{30.28, 120.13}));
    // The address screen shows a span of 0.2, twenty times the 0.01 the picker uses around a
    // place.
    expectRegion(map, {30.28, 120.13}, 0.2);
    EXPECT_FALSE(map.lastRegionChangeAnimated());
}

// There are two ways to find nothing, an error and a successful answer without placemarks. The
// second would be dangerous to code that takes the first placemark unasked.
TEST_F(MapScreensTest, AnAddressThatCannotBePlacedLeavesTheMapEmpty)
{
    for (bool fails : {true, false}) {
        const std::string address = "无此地址";
        auto screen = openAddress(address);
        // Taken before the answer arrives, so a later change of region can be noticed.
        const platform::CoordinateRegion initial = screen->mapView()->region();
        auto control = platform::Geocoder::control();
        if (fails)
            ASSERT_TRUE(control.failAddress(address, {LocationError::GeocodeFoundNoResult, "no result", {}}));
        else
            ASSERT_TRUE(control.answerAddress(address, {}));
        platform::RunLoop::main().drain();
        EXPECT_TRUE(screen->mapView()->annotations().empty()) << (fails ? "failed" : "no placemark");
        EXPECT_EQ(screen->mapView()->region(), initial);
        // Removes the screen, so the second round starts from the same stack as the first.
        navigation->popViewControllerAnimated(false);
    }
}

// ---- Location picker ----

TEST_F(MapScreensTest, ThePickerLocatesUnderAnOverlayWithConfirmOffAndBackOn)
{
    auto picker = openPicker(std::make_shared<PlaceReceiver>());
    EXPECT_EQ(picker->textLabel()->text(), "位置信息");
    EXPECT_TRUE(picker->mapView()->showsUserLocation());
    EXPECT_TRUE(overlayShows(*picker));
    EXPECT_EQ(platform::ProgressHUD::HUDForView(picker->mapView().get())->labelText(), "位置获取中...");
    // The whole list is compared: the permission is asked for once, and just for use while the app
    // is open.
    EXPECT_EQ(platform::LocationManager::control().authorizationRequests(),
              (std::vector<platform::LocationAuthorizationStatus>{platform::LocationAuthorizationStatus::AuthorizedWhenInUse}));

    auto confirm = picker->confirmButton();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->tag(), 10);
    // The button ends at the right edge of the screen, 315 + 60 = 375.
    EXPECT_EQ(confirm->frame(), platform::Rect(315, 20, 60, 44));
    EXPECT_EQ(confirm->currentTitle(), "确定");
    // Nothing has been located yet, so there is nothing to confirm, but the way back is open from
    // the start.
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_TRUE(picker->fhBut()->isEnabled());
}

// Follows three positions, one unnamed and two named, to show that the delegate gets the last
// named one and gets it once.
TEST_F(MapScreensTest, ConfirmHandsBackTheLastNamedPlaceAndPops)
{
    auto receiver = std::make_shared<PlaceReceiver>();
    auto picker = openPicker(receiver);

    // The position is known but has no name, so the picker keeps waiting under its overlay.
    locate(30.27, 120.15, "");
    EXPECT_FALSE(picker->confirmButton()->isEnabled()) << "an unnamed place enables nothing";
    EXPECT_TRUE(overlayShows(*picker));

    // The same position again, this time with a name, so the name alone makes the difference.
    locate(30.27, 120.15, "西湖文化广场");
    EXPECT_TRUE(picker->confirmButton()->isEnabled());
    EXPECT_FALSE(overlayShows(*picker));
    const auto& map = *picker->mapView();
    ASSERT_EQ(map.annotations().size(), 1u);
    EXPECT_EQ(map.annotations()[0]->coordinate(), (LocationCoordinate2D{30.27, 120.15}));
    expectRegion(map, {30.27, 120.15}, 0.01);

    // The user moves before confirming. The pin, and the place that is sent below, must follow.
    locate(30.29, 120.16, "武林广场");
    ASSERT_EQ(map.annotations().size(), 1u) << "one pin, moved";
    EXPECT_EQ(map.annotations()[0]->coordinate(), (LocationCoordinate2D{30.29, 120.16}));

    platform::finger::tap(*picker->confirmButton());
    EXPECT_EQ(receiver->places, (std::vector<SentPlace>{{30.29, 120.16, "武林广场"}}));
    EXPECT_EQ(navigation->topViewController(), root);
}

// The picker has to cope with no delegate and with one that declines; in both cases the confirm
// button still closes the screen.
TEST_F(MapScreensTest, ConfirmWithoutAListeningDelegateOnlyPops)
{
    for (bool hasDelegate : {false, true}) {
        auto receiver = std::make_shared<PlaceReceiver>();
        receiver->answers = false;
        auto picker = openPicker(hasDelegate ? receiver : nullptr);
        locate(39.9, 116.4, "天安门");
        platform::finger::tap(*picker->confirmButton());
        EXPECT_TRUE(receiver->places.empty());
        EXPECT_EQ(navigation->topViewController(), root);
    }
}

// After a failure the overlay goes away, but the confirm button stays off, so no place without a
// name can reach the delegate.
TEST_F(MapScreensTest, AFailureToLocateNeverHandsBackAnUnnamedPlace)
{
    struct Case {
        int code;
        bool alert;
    };
    // An unknown location gets an alert with a hint, a denied permission gets none.
    const std::vector<Case> cases = {
        {LocationError::LocationUnknown, true},
        {LocationError::Denied, false},
    };
    for (const Case& c : cases) {
        // Alerts are shared state as well; without the reset the count of one could include an
        // earlier round.
        platform::AlertView::resetForTesting();
        auto receiver = std::make_shared<PlaceReceiver>();
        auto picker = openPicker(receiver);
        platform::MapView::control().failToLocateUser({c.code, "failed", "请到开阔处再试"});
        platform::RunLoop::main().drain();

        EXPECT_FALSE(overlayShows(*picker)) << c.code;
        const auto alerts = platform::AlertView::visibleAlerts();
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), "");
            // The alert shows the third part of the error, the suggestion, and not the description
            // before it.
            EXPECT_EQ(alerts[0]->message(), "请到开阔处再试");
            EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "ok");
            // The alert is closed before the taps that follow on the screen below it.
            ASSERT_TRUE(platform::finger::tapAlertButton("ok"));
        } else {
            EXPECT_TRUE(alerts.empty()) << c.code;
        }

        // "确定" stays off: a tap there hands nothing back and the picker stays.
        EXPECT_FALSE(picker->confirmButton()->isEnabled());
        // The tap is made although the button is off, to show that being disabled really stops the
        // handler.
        platform::finger::tap(*picker->confirmButton());
        EXPECT_TRUE(receiver->places.empty());
        EXPECT_EQ(navigation->topViewController(), picker);

        // Back always leads out.
        platform::finger::tap(*picker->fhBut());
        EXPECT_TRUE(receiver->places.empty());
        EXPECT_EQ(navigation->topViewController(), root) << c.code;
    }
}

// A failure does not end the search: a position that arrives later is named, turns the confirm
// button on and is sent as usual.
TEST_F(MapScreensTest, APlaceNamedAfterAFailureCanStillBeSent)
{
    auto receiver = std::make_shared<PlaceReceiver>();
    auto picker = openPicker(receiver);
    platform::MapView::control().failToLocateUser({LocationError::LocationUnknown, "failed", "稍后再试"});
    platform::RunLoop::main().drain();
    // Closes the alert from the failure, which also confirms that it was there.
    ASSERT_TRUE(platform::finger::tapAlertButton("ok"));

    locate(22.54, 114.06, "深圳湾公园");
    ASSERT_TRUE(picker->confirmButton()->isEnabled());
    platform::finger::tap(*picker->confirmButton());
    EXPECT_EQ(receiver->places, (std::vector<SentPlace>{{22.54, 114.06, "深圳湾公园"}}));
}

TEST_F(MapScreensTest, WithLocationServicesOffThereIsNoOverlayAndBackStillWorks)
{
    // Switched off before the picker opens, because the picker decides on the overlay and the
    // permission prompt while it is being shown.
    platform::LocationManager::control().setLocationServicesEnabled(false);
    auto receiver = std::make_shared<PlaceReceiver>();
    auto picker = openPicker(receiver);
    EXPECT_FALSE(overlayShows(*picker));
    // With the service off there is no point in asking for permission, so no prompt appears.
    EXPECT_TRUE(platform::LocationManager::control().authorizationRequests().empty());
    EXPECT_FALSE(picker->confirmButton()->isEnabled());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty()) << "a refusal is not a not-found-yet";

    platform::finger::tap(*picker->fhBut());
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(receiver->places.empty());
}

TEST_F(MapScreensTest, BackWorksWhileTheOverlayWaitsForAnUnansweredPrompt)
{
    // An empty answer leaves the prompt open, so the drain in openPicker() does not settle it and
    // the overlay is still up when the user goes back.
    platform::LocationManager::control().setAuthorizationAnswer(std::nullopt);
    auto receiver = std::make_shared<PlaceReceiver>();
    auto picker = openPicker(receiver);
    ASSERT_TRUE(overlayShows(*picker));

    // A real tap, through hit-testing: the overlay must not cover the header.
    window->layoutIfNeeded();
    platform::finger::tap(*picker->fhBut());
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(receiver->places.empty());
}

// Made with a coordinate, the picker just shows it: no search, no overlay, no permission and no
// confirm button.
TEST_F(MapScreensTest, ShowModePinsTheGivenPlaceWithoutLocating)
{
    auto picker = Location2ViewController::initWithLocation({31.23, 121.47});
    EXPECT_FALSE(picker->isSendMode());
    navigation->pushViewController(picker, false);
    // Gives queued work a chance to run, so that the checks below would see a search that was
    // started by mistake.
    platform::RunLoop::main().drain();

    const auto& map = *picker->mapView();
    EXPECT_FALSE(map.showsUserLocation());
    ASSERT_EQ(map.annotations().size(), 1u);
    EXPECT_EQ(map.annotations()[0]->coordinate(), (LocationCoordinate2D{31.23, 121.47}));
    expectRegion(map, {31.23, 121.47}, 0.01);
    EXPECT_FALSE(picker->confirmButton());
    EXPECT_FALSE(overlayShows(*picker));
    EXPECT_TRUE(platform::LocationManager::control().authorizationRequests().empty());

    // The other factory gives a picker in send mode, the counterpart of the one above.
    EXPECT_TRUE(Location2ViewController::defaultLocation()->isSendMode());
}

} // namespace

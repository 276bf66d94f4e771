/*
 * Drives the address form with taps, typed text and scripted location results, and checks what it
 * shows and which string its delegate receives. An address leaves the form in one of two ways:
 * confirm checks the city and the detail and joins them to the country, while the located address
 * is handed over by itself. Both ways return to the root screen, so the tests look at the
 * receiver's list and at the top view controller. A location passes from the map to the geocoder
 * and back to the form over the main run loop, which has to be drained between the steps.
 */
#include "common/QXChooseAddressViewController.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXCityViewController.h"
#include "tests/shell/TableRows.h"
#include "tests/shell/ScreenStackTest.h"

#include "platform/kits/Toast.h"
#include "platform/services/Geocoder.h"
#include "platform/services/GeocoderControl.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerControl.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewControl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// The map shows this centre, at the span asked widened to the map's shape.
void expectRegion(const platform::MapView& map, platform::LocationCoordinate2D center, double span)
{
    const platform::CoordinateRegion fitted = map.regionThatFits({center, {span, span}});
    EXPECT_EQ(map.region().center, center);
    // The spans are computed, so they get a small tolerance, while the centre has to compare
    // equal.
    EXPECT_NEAR(map.region().span.latitudeDelta, fitted.span.latitudeDelta, 1e-9);
    EXPECT_NEAR(map.region().span.longitudeDelta, fitted.span.longitudeDelta, 1e-9);
}

// Keeps every address instead of the last one, so that a second call to the delegate would show up
// as a second entry.
class AddressReceiver : public QXChooseAddressViewControllerDelegate {
public:
    void getAddressStr(const std::string& address) override { addresses.push_back(address); }
    std::vector<std::string> addresses;
};

class AddressEditorTest : public ScreenStackTest {
protected:
    void SetUp() override
    {
        ScreenStackTest::SetUp();
        // The location services are shared across the process. They are reset before open() builds
        // an editor, so that no request, permission or region of an earlier test reaches it.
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

    // Builds a new editor on each call and pushes it without animation, so that it is on top at
    // once. The layout pass settles the frames before a test reads them or taps. A loop that calls
    // this again pops to the root first.
    void open()
    {
        editor = std::make_shared<QXChooseAddressViewController>();
        editor->setDelegate(receiver);
        navigation->pushViewController(editor, false);
        window->layoutIfNeeded();
    }
    // A missing tag is recorded as a failure, and the editor's whole view is returned so that the
    // reference stays valid. The test then runs on, so later failures may only follow from the
    // first.
    platform::View& viewTagged(int tag)
    {
        auto found = platform::finger::findViewWithTag(*editor->view(), tag);
        EXPECT_TRUE(found) << "tag " << tag;
        return found ? *found : *editor->view();
    }
    // The tests reach the form by tag: 10 shows the country, 11 the city, 4 is the confirm button,
    // and 20 and 21 open the country and city pickers.
    std::string countryShown() { return platform::finger::textOf(viewTagged(10)); }
    std::string cityShown() { return platform::finger::textOf(viewTagged(11)); }
    void confirm() { platform::finger::tap(viewTagged(4)); }
    void useLocatedAddress()
    {
        platform::finger::tap(*platform::finger::findViewWithText(*editor->view(), "使用定位地址"));
    }
    // The map finds the user here, and the geocoder names the place.
    void locateAndName(double latitude, double longitude, const std::string& name)
    {
        platform::RunLoop::main().drain(); // the permission prompt is answered first
        platform::MapView::control().deliverUserLocation(latitude, longitude);
        // Lets the editor receive the location and put its question to the geocoder before the
        // requests are counted.
        platform::RunLoop::main().drain();
        auto control = platform::Geocoder::control();
        // The answer below is addressed by index, so exactly one request must be waiting. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(control.pendingRequests().size(), 1u);
        ASSERT_TRUE(control.answer(0, {{name, "杭州市", {latitude, longitude}}}));
        platform::RunLoop::main().drain();
    }

    std::shared_ptr<AddressReceiver> receiver = std::make_shared<AddressReceiver>();
    std::shared_ptr<QXChooseAddressViewController> editor;
};

TEST_F(AddressEditorTest, TheFormStartsFromChinaWithNoCityAndAMapBelow)
{
    open();
    EXPECT_EQ(editor->textLabel()->text(), "编辑地点");
    EXPECT_EQ(countryShown(), "中国");
    EXPECT_EQ(cityShown(), "");
    // The id is kept as text, and "0" belongs to China, the country the form starts with.
    EXPECT_EQ(editor->countryId(), "0");
    // The text view ends at 10 + 355 = 365, which leaves a margin of 10 on both sides of the 375
    // wide screen. The map starts at 370 and is 297 high, so it reaches the bottom edge at 667.
    EXPECT_EQ(editor->textView()->frame(), platform::Rect(10, 220, 355, 80));
    EXPECT_EQ(editor->mapView()->frame(), platform::Rect(0, 370, 375, 297));
    EXPECT_TRUE(editor->mapView()->showsUserLocation());
    EXPECT_EQ(viewTagged(4).frame(), platform::Rect(315, 20, 60, 44));
    EXPECT_EQ(platform::finger::textOf(viewTagged(4)), "确定");
    // The tagged views lie inside their rows, so the row's frame is the superview's. The rows are
    // 40 high with a gap of 10: 80 + 40 + 10 = 130.
    EXPECT_EQ(viewTagged(20).superview()->frame(), platform::Rect(10, 80, 355, 40));
    EXPECT_EQ(viewTagged(21).superview()->frame(), platform::Rect(10, 130, 355, 40));
}

TEST_F(AddressEditorTest, ATapOutsideTheDetailPutsTheKeyboardAway)
{
    open();
    ASSERT_TRUE(platform::finger::type(*editor->textView(), "文一路"));
    ASSERT_TRUE(editor->textView()->editing());
    // The tap lands on the field's caption. It has to end the editing without dropping what was
    // typed.
    platform::finger::tap(*platform::finger::findViewWithText(*editor->view(), "详细地址"));
    EXPECT_FALSE(editor->textView()->editing());
    EXPECT_EQ(editor->textView()->text(), "文一路");
}

TEST_F(AddressEditorTest, ConfirmChecksTheCityThenTheDetailAndSendsTheDetailAsTyped)
{
    struct Case {
        const char* what;
        const char* city; // empty: none chosen
        const char* detail;
        const char* toast;   // empty: none
        const char* address; // empty: nothing handed back
    };
    // With both fields empty only the city toast appears, which fixes the order of the checks. The
    // detail is not trimmed: three spaces count as filled in, and together with the separator they
    // leave four spaces after the city.
    const std::vector<Case> cases = {
        {"nothing filled in", "", "", "请选择城市信息！", ""},
        {"a detail but no city", "", "文一路 1 号", "请选择城市信息！", ""},
        {"a city but no detail", "杭州", "", "请输入详细地址信息！", ""},
        {"spaces only pass", "杭州", "   ", "", "中国 杭州    "},
        {"all filled in", "杭州", " 文一路 1 号\n2 楼", "", "中国 杭州  文一路 1 号\n2 楼"},
    };
    for (const Case& c : cases) {
        // The toast history and the receiver outlive a case, so both are emptied before the next
        // form opens.
        platform::Toast::resetForTesting();
        receiver->addresses.clear();
        open();
        // An empty string has the terminating zero as its first character, so the test is false
        // and no city is set. Otherwise the picker's callback is called directly, without opening
        // the city screen.
        if (*c.city)
            editor->getCityName(Json{{"cityNum", c.city}, {"cityId", 9}});
        editor->textView()->setText(c.detail);
        confirm();
        if (*c.toast) {
            EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{c.toast})) << c.what;
            EXPECT_TRUE(receiver->addresses.empty()) << c.what;
            EXPECT_EQ(navigation->topViewController(), editor) << c.what << ": the form stays";
        } else {
            EXPECT_TRUE(platform::Toast::history().empty()) << c.what;
            EXPECT_EQ(receiver->addresses, (std::vector<std::string>{c.address})) << c.what;
            EXPECT_EQ(navigation->topViewController(), root) << c.what;
        }
        // A refused confirm leaves the form on the stack. Popping it lets the next case start from
        // the root, as it does after an accepted one.
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddressEditorTest, TheAddressIsComposedThroughBothPickers)
{
    // Answers each city search with the same single city, whatever was asked. The query that was
    // sent is therefore checked on its own further down.
    server().server().setRoute("GET", "/wapi/address/citys", [](const SampleRequest& request) {
        return SampleReply::json(Json{{"errcode", 0},
                                      {"data", Json::array({{{"cityId", 5}, {"cityNum", "安道尔城"}}})}});
    });
    open();

    platform::finger::tap(viewTagged(20));
    auto countries = std::dynamic_pointer_cast<QXChooseCountryViewController>(navigation->topViewController());
    ASSERT_TRUE(countries);
    // The picker opens with row 0 chosen, which matches the form's initial country.
    EXPECT_EQ(countries->chooseNum(), 0);
    // Row 1 is 安道尔 with the id 1. The tap both reports the country to the editor and closes the
    // picker.
    tapTableRow(*window, *countries->tableView(), 1);
    ASSERT_EQ(navigation->topViewController(), editor);
    EXPECT_EQ(countryShown(), "安道尔");
    EXPECT_EQ(editor->countryId(), "1");

    platform::finger::tap(viewTagged(21));
    auto cities = std::dynamic_pointer_cast<QXCityViewController>(navigation->topViewController());
    ASSERT_TRUE(cities);
    // The cities come from the server, so the loop has to run until the row is there; tapping
    // earlier would find no such row.
    ASSERT_TRUE(runUntil([&] { return tableRowTexts(*window, *cities->tableView()) == std::vector<std::string>{"安道尔城"}; }));
    EXPECT_EQ(server().server().requests().back().queryValue("countryId"), "1") << "the city search follows the country";
    tapTableRow(*window, *cities->tableView(), 0);
    ASSERT_EQ(navigation->topViewController(), editor);
    EXPECT_EQ(cityShown(), "安道尔城");

    ASSERT_TRUE(platform::finger::type(*editor->textView(), "老城区 3 号"));
    confirm();
    EXPECT_EQ(receiver->addresses, (std::vector<std::string>{"安道尔 安道尔城 老城区 3 号"}));
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(AddressEditorTest, AnotherCountryClearsTheCityAndSetsTheIdAsText)
{
    struct Case {
        const char* what;
        const char* country;
        const char* countryId;
        const char* cityAfter;
    };
    // The id may arrive as a number or as text and is kept as text either way, so 3 becomes "3".
    // Choosing the country that is already set counts as no change, and the city stays.
    const std::vector<Case> cases = {
        {"a numeric id", R"({"name":"阿富汗","number":"+93","id":3})", "3", ""},
        {"a text id", R"({"name":"奥地利","number":"+43","id":"12"})", "12", ""},
        {"the same country again", R"({"name":"中国","number":"+86","id":0})", "0", "杭州"},
    };
    for (const Case& c : cases) {
        platform::Toast::resetForTesting();
        receiver->addresses.clear();
        open();
        // The city has to be set before the country, because it is the change of country that
        // clears it.
        editor->getCityName(Json{{"cityNum", "杭州"}, {"cityId", 1}});
        editor->getCountry(Json::parse(c.country));
        EXPECT_EQ(editor->countryId(), c.countryId) << c.what;
        EXPECT_EQ(countryShown(), platform::stringValue(Json::parse(c.country)["name"])) << c.what;
        EXPECT_EQ(cityShown(), c.cityAfter) << c.what;

        editor->textView()->setText("文一路");
        confirm();
        // The expected city also decides the outcome of confirm: a kept city gives the full
        // address, a cleared one stops at the city check.
        if (*c.cityAfter)
            EXPECT_EQ(receiver->addresses, (std::vector<std::string>{"中国 杭州 文一路"})) << c.what;
        else
            EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"请选择城市信息！"})) << c.what;
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddressEditorTest, TheLocatedAddressIsHandedBackAloneOnceFound)
{
    open();
    // City and detail are both filled in, so anything taken from the form would show in the
    // address handed back at the end.
    editor->getCityName(Json{{"cityNum", "北京"}});
    editor->textView()->setText("长安街");

    // Before a place has been named there is nothing to hand back, so the tap only shows a toast
    // and the form stays open.
    useLocatedAddress();
    EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"没有获取到定位信息！"}));
    EXPECT_EQ(navigation->topViewController(), editor);

    locateAndName(30.27, 120.15, "西湖文化广场");
    // The geocoder's answer also carries 杭州市, but only the name of the place becomes the address.
    EXPECT_EQ(editor->addressString(), "西湖文化广场");
    useLocatedAddress();
    EXPECT_EQ(receiver->addresses, (std::vector<std::string>{"西湖文化广场"})) << "the form is ignored on this path";
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(AddressEditorTest, EachNamedLocationMovesTheOnePinAndRecentresTheMap)
{
    open();
    locateAndName(30.27, 120.15, "西湖文化广场");
    const auto& map = *editor->mapView();
    ASSERT_EQ(map.annotations().size(), 1u);
    // Held on to so that the second round can compare the object itself; a new pin at the right
    // place would not pass.
    auto pin = map.annotations()[0];
    EXPECT_EQ(pin->coordinate(), (platform::LocationCoordinate2D{30.27, 120.15}));
    // The editor asks for a span of 0.01 degrees around the place, and the map fits that to its
    // own shape.
    expectRegion(map, {30.27, 120.15}, 0.01);
    EXPECT_TRUE(map.lastRegionChangeAnimated());

    locateAndName(30.28, 120.16, "武林广场");
    ASSERT_EQ(map.annotations().size(), 1u);
    EXPECT_EQ(map.annotations()[0], pin) << "the same pin, moved";
    EXPECT_EQ(pin->coordinate(), (platform::LocationCoordinate2D{30.28, 120.16}));
    EXPECT_EQ(editor->addressString(), "武林广场");

    // A failed naming changes nothing.
    platform::MapView::control().deliverUserLocation(31.0, 121.0);
    platform::RunLoop::main().drain();
    // Index 0 is the request for the newest location, since the two before it have been answered.
    // The pin and the address must stay at the last place that got a name.
    ASSERT_TRUE(platform::Geocoder::control().fail(0, {platform::LocationError::GeocodeFoundNoResult, "none", {}}));
    platform::RunLoop::main().drain();
    EXPECT_EQ(editor->addressString(), "武林广场");
    EXPECT_EQ(pin->coordinate(), (platform::LocationCoordinate2D{30.28, 120.16}));
}

TEST_F(AddressEditorTest, OnlyANotFoundYetFailureShowsAnAlert)
{
    struct Case {
        int code;
        bool alert;
    };
    // Only an unknown location, which may still be found later, is worth an alert; a refusal or a
    // network failure passes without one.
    const std::vector<Case> cases = {
        {platform::LocationError::LocationUnknown, true},
        {platform::LocationError::Denied, false},
        {platform::LocationError::Network, false},
    };
    for (const Case& c : cases) {
        // Clears the alerts of the case before, so that the list read below belongs to this
        // failure alone.
        platform::AlertView::resetForTesting();
        open();
        platform::RunLoop::main().drain();
        platform::MapView::control().failToLocateUser({c.code, "failed", "请到开阔处再试"});
        platform::RunLoop::main().drain();
        const auto alerts = platform::AlertView::visibleAlerts();
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), "");
            // The alert shows the third field of the error as its message; the second, "failed",
            // appears nowhere in it.
            EXPECT_EQ(alerts[0]->message(), "请到开阔处再试");
            EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
            EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "ok");
            EXPECT_TRUE(platform::finger::tapAlertButton("ok"));
        } else {
            EXPECT_TRUE(alerts.empty()) << "code " << c.code;
        }
        // The form stays usable.
        platform::Toast::resetForTesting();
        // No case has found a location, so this button must answer with its toast whether or not
        // an alert was shown.
        useLocatedAddress();
        EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"没有获取到定位信息！"}));
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddressEditorTest, TheBackButtonHandsNothingBack)
{
    open();
    // City, detail and a located address are all in place, so either way of sending would have
    // something to hand over. The back button must use neither.
    editor->getCityName(Json{{"cityNum", "北京"}});
    editor->textView()->setText("长安街");
    locateAndName(39.9, 116.4, "天安门");
    platform::finger::tap(*editor->fhBut());
    EXPECT_TRUE(receiver->addresses.empty());
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(AddressEditorTest, PermissionIsAskedWhenServicesAreOnAndAgainWhenItIsReset)
{
    // No answer is scripted for the permission prompt, so the request itself is what the test
    // looks at.
    platform::LocationManager::control().setAuthorizationAnswer(std::nullopt);
    open();
    EXPECT_EQ(platform::LocationManager::control().authorizationRequests(),
              (std::vector<platform::LocationAuthorizationStatus>{platform::LocationAuthorizationStatus::AuthorizedWhenInUse}));

    // Settings turn the permission back to "not determined": the editor asks once more.
    platform::LocationManager::control().setAuthorizationStatus(platform::LocationAuthorizationStatus::Denied);
    // Going through Denied first makes "not determined" arrive as a change of status.
    platform::LocationManager::control().setAuthorizationStatus(platform::LocationAuthorizationStatus::NotDetermined);
    platform::RunLoop::main().drain();
    // Two entries in all: the opening and the reset each asked once, and the step to Denied asked
    // for nothing.
    EXPECT_EQ(platform::LocationManager::control().authorizationRequests(),
              (std::vector<platform::LocationAuthorizationStatus>{platform::LocationAuthorizationStatus::AuthorizedWhenInUse,
                                                                  platform::LocationAuthorizationStatus::AuthorizedWhenInUse}));
}

} // namespace

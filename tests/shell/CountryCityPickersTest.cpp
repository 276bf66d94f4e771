/*
 * Drives two picker screens on a navigation stack: one lists countries from a file in the bundle,
 * the other lists cities fetched from a sample server and can fill its search from the device's
 * place. The tests check the rows shown, the requests sent, the entry handed to the delegate and
 * the screen left on top afterwards. Location, geocoding, map and bundle settings are shared by
 * the whole process, so the common fixture resets them around each test. City replies arrive while
 * the run loop turns, so a test waits for the rows of one search before it starts the next.
 */
#include "app/QXDriver.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXCityViewController.h"
#include "common/QXCountryChooseCell.h"
#include "tests/shell/TableRows.h"
#include "tests/shell/ScreenStackTest.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Geocoder.h"
#include "platform/services/GeocoderControl.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerControl.h"
#include "platform/services/MapView.h"
#include "platform/ui/Finger.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// Records what the country picker hands back. With answers off it stands for a delegate that is
// set but does not take the optional call.
class CountryReceiver : public QXChooseCountryViewControllerDelegate {
public:
    bool respondsToGetCountry() const override { return answers; }
    void getCountry(const Json& country) override { countries.push_back(country); }
    bool answers = true;
    std::vector<Json> countries;
};

// The city picker's counterpart, with the same switch between a delegate that answers and one that
// does not.
class CityReceiver : public QXCityViewControllerDelegate {
public:
    bool respondsToGetCityName() const override { return answers; }
    void getCityName(const Json& city) override { cities.push_back(city); }
    bool answers = true;
    std::vector<Json> cities;
};

// Cities named after the keyword asked, so a reply tells which request it answers.
Json citiesFor(const std::string& keyword)
{
    // The keyword "深" gives the rows "深一" and "深二"; the empty keyword of the opening search gives
    // just "一" and "二".
    return Json::array({{{"cityId", 1}, {"cityNum", keyword + "一"}}, {{"cityId", 2}, {"cityNum", keyword + "二"}}});
}

class PickersTest : public ScreenStackTest {
protected:
    void SetUp() override
    {
        ScreenStackTest::SetUp();
        // Reset here as well as in TearDown, so a fix, a permission or a pending geocoding request
        // from elsewhere cannot reach this test's picker.
        platform::LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        platform::MapView::resetForTesting();
    }
    void TearDown() override
    {
        // Drops the bundle useCountryFile put in place. The test of the shipped list sets none, so
        // a leftover would give it the wrong countries.
        platform::Paths::setBundle("");
        platform::Geocoder::resetForTesting();
        platform::LocationManager::resetForTesting();
        platform::MapView::resetForTesting();
        AppTest::TearDown();
    }

    std::vector<std::string> rowTexts(platform::TableView& table) { return tableRowTexts(*window, table); }
    void tapRow(platform::TableView& table, int row) { tapTableRow(*window, table, row); }
};

// ---- Country picker ----

class CountryPickerTest : public PickersTest {
protected:
    // A bundle of our own whose country file holds the text given (none: no file at all).
    void useCountryFile(const std::optional<std::string>& content)
    {
        // Lies under the test's own home and is the same folder at each call, so a second call
        // within a test overwrites the first file.
        const std::string bundle = platform::FileManager::stringByAppendingPathComponent(home(), "bundle");
        platform::FileManager::createDirectory(bundle);
        // Without content nothing is written, but a file from an earlier call stays; a caller that
        // needs it gone has to remove it.
        if (content)
            platform::FileManager::writeFile(platform::FileManager::stringByAppendingPathComponent(bundle, "Country.txt"),
                                             *content);
        platform::Paths::setBundle(bundle);
    }
    std::shared_ptr<QXChooseCountryViewController> open(int chooseNum, std::shared_ptr<CountryReceiver> receiver = nullptr)
    {
        auto picker = std::make_shared<QXChooseCountryViewController>();
        // The row to mark and the delegate are set before the push, so the screen comes up with
        // both. The layout after it gives the table its size before a test looks up cells.
        picker->setChooseNum(chooseNum);
        if (receiver)
            picker->setDelegate(receiver);
        navigation->pushViewController(picker, false);
        window->layoutIfNeeded();
        return picker;
    }
    std::shared_ptr<QXCountryChooseCell> cell(QXChooseCountryViewController& picker, int row)
    {
        // Null when the table has no such cell or it is of another class, so callers assert the
        // result before using it.
        return std::dynamic_pointer_cast<QXCountryChooseCell>(picker.tableView()->cellForRowAtIndexPath({0, row}));
    }
};

// Row 2 is uneven on purpose: its id is text and it carries an extra key. The hand-back test taps
// that row to see that the entry travels unchanged.
const char* kFourCountries = R"([
    {"name": "中国", "number": "+86", "id": 0},
    {"name": "安道尔", "number": "+376", "id": 1},
    {"name": "阿联酋", "number": "+971", "id": "2", "flag": "ae"},
    {"name": "阿富汗", "number": "+93", "id": 3}
])";

TEST_F(CountryPickerTest, RowsShowNameAndCodeAndOnlyTheChosenRowIsMarked)
{
    struct Case {
        int chooseNum;
        int marked; // -1: none
    };
    // With four rows the valid choices are 0 to 3. -1, 4 and 40 lie outside and must mark nothing,
    // neither failing nor falling back to the nearest row.
    const std::vector<Case> cases = {{0, 0}, {2, 2}, {3, 3}, {-1, -1}, {4, -1}, {40, -1}};
    useCountryFile(kFourCountries);
    for (const Case& c : cases) {
        auto picker = open(c.chooseNum);
        EXPECT_EQ(picker->textLabel()->text(), "选择您的国家");
        EXPECT_EQ(picker->tableView()->frame(), platform::Rect(0, 64, 375, 603));
        ASSERT_EQ(picker->tableView()->numberOfRowsInSection(0), 4);
        std::vector<std::string> shown;
        int marked = -1;
        for (int row = 0; row < 4; ++row) {
            auto shownCell = cell(*picker, row);
            ASSERT_TRUE(shownCell) << row;
            EXPECT_EQ(shownCell->reuseIdentifier(), "NQX");
            EXPECT_EQ(picker->tableView()->rectForRowAtIndexPath({0, row}).height(), 50);
            shown.push_back(shownCell->countryName()->text() + " " + shownCell->countryNumber()->text());
            // A row is marked when its image is visible. The check inside catches a second mark,
            // which would otherwise just overwrite the first in marked.
            if (!shownCell->img()->isHidden()) {
                EXPECT_EQ(marked, -1) << "chooseNum " << c.chooseNum << ": a second row is marked";
                marked = row;
            }
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"中国 +86", "安道尔 +376", "阿联酋 +971", "阿富汗 +93"}));
        EXPECT_EQ(marked, c.marked) << "chooseNum " << c.chooseNum;
        // Takes this case's picker off, so the next one is again pushed onto the root.
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(CountryPickerTest, TheCheckMarkSitsAtTheRightEnd)
{
    useCountryFile(kFourCountries);
    auto picker = open(1);
    auto marked = cell(*picker, 1);
    ASSERT_TRUE(marked);
    // The mark ends at 339.2 + 20.8 = 360, which leaves 15 points on the right as the name has on
    // the left. In the 50-point row it is centred: (50 - 16) / 2 = 17.
    EXPECT_EQ(marked->img()->frame(), platform::Rect(375 - 35.8, 17, 20.8, 16));
    EXPECT_EQ(marked->countryName()->frame(), platform::Rect(15, 15, 130, 20));
    EXPECT_EQ(marked->countryNumber()->frame(), platform::Rect(150, 15, 100, 20));
}

TEST_F(CountryPickerTest, TheTappedEntryGoesBackWholeAndThePickerAlwaysPops)
{
    struct Case {
        const char* what;
        bool hasDelegate;
        bool answers;
        bool heard;
    };
    // The delegate's answer and the pop are separate: heard differs between the cases, while the
    // check of the top screen is the same for all three.
    const std::vector<Case> cases = {
        {"a delegate that answers", true, true, true},
        {"a delegate that does not answer", true, false, false},
        {"no delegate", false, false, false},
    };
    useCountryFile(kFourCountries);
    const Json expected = Json::parse(kFourCountries)[2];
    for (const Case& c : cases) {
        // A screen between the root and the picker tells a single pop from a pop to the root;
        // without it both would end at the same place.
        auto middle = std::make_shared<QXLogViewController>();
        navigation->pushViewController(middle, false);
        auto receiver = std::make_shared<CountryReceiver>();
        receiver->answers = c.answers;
        auto picker = open(0, c.hasDelegate ? receiver : nullptr);

        tapRow(*picker->tableView(), 2);
        if (c.heard) {
            ASSERT_EQ(receiver->countries.size(), 1u) << c.what;
            EXPECT_EQ(receiver->countries[0], expected) << c.what << ": extra keys and the text id travel too";
        } else {
            EXPECT_TRUE(receiver->countries.empty()) << c.what;
        }
        EXPECT_EQ(navigation->topViewController(), middle) << c.what << ": one pop, back to the opener";
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(CountryPickerTest, TheBackButtonHandsNothingBack)
{
    useCountryFile(kFourCountries);
    auto receiver = std::make_shared<CountryReceiver>();
    auto picker = open(0, receiver);
    platform::finger::tap(*picker->fhBut());
    EXPECT_TRUE(receiver->countries.empty());
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(CountryPickerTest, AMissingOrUnreadableFileShowsNoRows)
{
    // No file, text that is not JSON, an object where a list is expected, and a list cut off
    // midway. Each must end in zero rows, not in an exception out of the picker.
    const std::vector<std::optional<std::string>> files = {std::nullopt, "", "中国 +86", R"({"name":"中国"})", "[{\"name\":"};
    for (const auto& file : files) {
        useCountryFile(file);
        // useCountryFile does not delete an earlier file, so this keeps the case true wherever it
        // stands in the list.
        if (!file)
            platform::FileManager::removeItem(platform::FileManager::stringByAppendingPathComponent(platform::Paths::bundle(),
                                                                                                  "Country.txt"));
        auto picker = open(0);
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 0) << file.value_or("<no file>");
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(CountryPickerTest, TheShippedListStartsWithChinaAndEachIdIsItsPosition)
{
    // Callers pass the id chosen before as the row to mark, so the two must agree.
    auto picker = open(0);
    const Json& countries = picker->dataArr();
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GT(countries.size(), 100u);
    EXPECT_EQ(platform::stringValue(countries[0]["name"]), "中国");
    EXPECT_EQ(platform::stringValue(countries[0]["number"]), "+86");
    for (size_t i = 0; i < countries.size(); ++i) {
        EXPECT_EQ(platform::intValue(platform::valueForKey(countries[i], "id")), static_cast<int>(i)) << i;
        // Searching backwards from position 0 can match there alone, so this asks whether the
        // number starts with a plus.
        EXPECT_EQ(platform::stringValue(platform::valueForKey(countries[i], "number")).rfind('+', 0), 0u) << i;
    }
    // The picker was opened with 0, which is China's id as well as its row, so its mark must show.
    auto first = cell(*picker, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->countryName()->text(), "中国");
    EXPECT_FALSE(first->img()->isHidden());
}

// ---- City picker ----

class CityPickerTest : public PickersTest {
protected:
    void SetUp() override
    {
        PickersTest::SetUp();
        // The route has to stand before a picker is opened, because opening one already sends a
        // search.
        serveCities([](const std::string& keyword) { return SampleReply::json(successBody(citiesFor(keyword))); });
    }
    void serveCities(std::function<SampleReply(const std::string& keyword)> answer)
    {
        // Setting the route again replaces the answer, which tests use to change the server's
        // behaviour under an open picker. The function is captured by value because requests come
        // after this call has returned.
        server().server().setRoute("GET", "/wapi/address/citys",
                                   [answer](const SampleRequest& request) { return answer(request.queryValue("keyword")); });
    }
    std::shared_ptr<QXCityViewController> open(const std::string& countryId, std::shared_ptr<CityReceiver> receiver = nullptr)
    {
        auto picker = std::make_shared<QXCityViewController>();
        picker->setIdStr(countryId);
        if (receiver)
            picker->setDelegate(receiver);
        navigation->pushViewController(picker, false);
        return picker;
    }
    // Runs the loop until the table shows these rows.
    bool waitForRows(QXCityViewController& picker, const std::vector<std::string>& rows)
    {
        // Compares the whole list, so old rows do not count as the new answer. Waiting for no rows
        // proves something only if the table had some before.
        return runUntil([&] { return rowTexts(*picker.tableView()) == rows; });
    }
    std::vector<std::string> keywordsAsked()
    {
        std::vector<std::string> keywords;
        // Follows the order of the server's log and keeps repeats, so the result shows both how
        // many searches were sent and in what order.
        for (const auto& request : server().server().requests())
            if (request.path == "/wapi/address/citys")
                keywords.push_back(request.queryValue("keyword"));
        return keywords;
    }
    // A reply that shows nothing can only be waited for indirectly: once the server has the
    // screen's request, until no request is on its way.
    void settleAfterRequests(size_t count)
    {
        // The count covers the log since it was last cleared, the opening search included, so
        // callers pass a running total. A failed assertion here leaves this helper but not the
        // calling test.
        ASSERT_TRUE(server().server().waitForRequestCount(count, 5));
        settle();
    }
    void locateAt(double latitude, double longitude)
    {
        platform::RunLoop::main().drain(); // the permission prompt is answered first
        // The second drain lets the picker handle the fix before the caller looks for the
        // geocoding request it causes.
        platform::LocationManager::control().deliverLocation(latitude, longitude);
        platform::RunLoop::main().drain();
    }
};

TEST_F(CityPickerTest, TheFirstSearchAsksTheCountrysCitiesWithAnEmptyKeyword)
{
    auto picker = open("7");
    EXPECT_EQ(picker->textLabel()->text(), "选择城市");
    EXPECT_EQ(picker->dqLabel()->text(), "定位中...");
    EXPECT_EQ(picker->textField()->placeholder(), "请输入搜索关键词");
    EXPECT_EQ(picker->textField()->returnKeyType(), platform::ReturnKeyType::Search);
    // The table starts below the search and current-city area and ends at 152 + 515 = 667, the
    // same bottom edge as the country picker's 64 + 603.
    EXPECT_EQ(picker->tableView()->frame(), platform::Rect(0, 152, 375, 515));
    ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));

    const auto requests = server().server().requests();
    // Opening the screen sends exactly one search, without a key being pressed.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].query, "countryId=7&keyword=") << "no token, the empty keyword kept";
    EXPECT_EQ(picker->tableView()->rectForRowAtIndexPath({0, 1}).height(), 44);
    auto row = picker->tableView()->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(row->reuseIdentifier(), "NQX");
    EXPECT_EQ(row->selectionStyle(), platform::TableViewCellSelectionStyle::None);
}

TEST_F(CityPickerTest, TypingDoesNotSearchButTheReturnKeyDoes)
{
    auto picker = open("0");
    // Lets the opening search finish first; its late reply could otherwise replace the rows of the
    // typed one.
    ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));

    ASSERT_TRUE(platform::finger::type(*picker->textField(), "杭州"));
    EXPECT_EQ(picker->textField()->text(), "杭州");
    ASSERT_TRUE(platform::finger::pressReturn(*picker->textField()));
    ASSERT_TRUE(waitForRows(*picker, {"杭州一", "杭州二"}));
    // Two keywords in all: the opening one and the finished word. A search per character would
    // have added "杭".
    EXPECT_EQ(keywordsAsked(), (std::vector<std::string>{"", "杭州"}));
    EXPECT_FALSE(picker->textField()->editing()) << "the search ends the editing";
    EXPECT_EQ(picker->textField()->text(), "杭州") << "the return key is not typed in";
}

TEST_F(CityPickerTest, KeywordsAreEscapedValueByValue)
{
    struct Case {
        const char* keyword;
        const char* query;
    };
    // The second keyword would bring in another countryId if its & and = went out raw. In the
    // third the space becomes %20 and the plus %2B, as a bare plus in a query is often read as a
    // space.
    const std::vector<Case> cases = {
        {"北京", "countryId=12&keyword=%E5%8C%97%E4%BA%AC"},
        {"a&countryId=3", "countryId=12&keyword=a%26countryId%3D3"},
        {"St Louis+1", "countryId=12&keyword=St%20Louis%2B1"},
    };
    for (const Case& c : cases) {
        auto picker = open("12");
        ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));
        // Drops the opening search from the log, so that requests[0] below is the typed one.
        server().server().clearLog();
        // The line break at the end acts as the return key, so one call both types and searches.
        ASSERT_TRUE(platform::finger::type(*picker->textField(), std::string(c.keyword) + "\n"));
        ASSERT_TRUE(waitForRows(*picker, {std::string(c.keyword) + "一", std::string(c.keyword) + "二"})) << c.keyword;
        const auto requests = server().server().requests();
        ASSERT_EQ(requests.size(), 1u) << c.keyword;
        EXPECT_EQ(requests[0].query, c.query);
        // Decoding the query gives back two pairs with the keyword exactly as typed, so escaping
        // loses nothing.
        EXPECT_EQ(requests[0].queryPairs,
                  (platform::QueryPairs{{"countryId", "12"}, {"keyword", c.keyword}}))
            << "the keyword cannot add or change a parameter";
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(CityPickerTest, TheClearButtonEmptiesTheFieldAndSearchesAgain)
{
    auto picker = open("0");
    ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));
    ASSERT_TRUE(platform::finger::type(*picker->textField(), "深\n"));
    ASSERT_TRUE(waitForRows(*picker, {"深一", "深二"}));

    // The clear button is found by position, as the last subview next to the field. The cast and
    // the assertion catch a change in that order.
    auto clear = std::dynamic_pointer_cast<platform::Button>(
        picker->textField()->superview()->subviews().back());
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->frame(), platform::Rect(375 - 50, 0, 30, 30));
    platform::finger::tap(*clear);
    EXPECT_EQ(picker->textField()->text(), "");
    ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));
    // Clearing does more than empty the text: it sends a third search, again with the empty
    // keyword.
    EXPECT_EQ(keywordsAsked(), (std::vector<std::string>{"", "深", ""}));
}

TEST_F(CityPickerTest, TheCurrentCityRowSearchesForWhatItShows)
{
    auto picker = open("0");
    ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));
    // The tap has to land on the row, so the lookup goes from its fixed caption up to the view
    // around it. That view stays the same while the label beside it changes.
    auto row = platform::finger::findViewWithText(*picker->view(), "当前位置")->superview();

    // Not located yet: the row searches for its own placeholder text.
    platform::finger::tap(*row);
    ASSERT_TRUE(waitForRows(*picker, {"定位中...一", "定位中...二"}));
    EXPECT_EQ(picker->textField()->text(), "定位中...");

    locateAt(30.27, 120.15);
    auto control = platform::Geocoder::control();
    const auto asked = control.pendingRequests();
    // One fix leads to one reverse lookup, which stays pending until the test answers it.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, platform::Geocoder::Request::Kind::Reverse);
    EXPECT_EQ(asked[0].location.coordinate, (platform::LocationCoordinate2D{30.27, 120.15}));
    // The placemark carries both a place name and a city; the label takes the city, "杭州市", not
    // "西湖文化广场".
    ASSERT_TRUE(control.answer(0, {{"西湖文化广场", "杭州市", {30.27, 120.15}}}));
    platform::RunLoop::main().drain();
    EXPECT_EQ(picker->dqLabel()->text(), "杭州市");

    platform::finger::tap(*row);
    EXPECT_EQ(picker->textField()->text(), "杭州市");
    ASSERT_TRUE(waitForRows(*picker, {"杭州市一", "杭州市二"}));
    EXPECT_EQ(keywordsAsked(), (std::vector<std::string>{"", "定位中...", "杭州市"}));
}

// The driver's locate places the device as its location service would: the picker's own
// manager hears the fix, and the geocoder names the city the place lies in, or none out at sea.
TEST_F(CityPickerTest, TheDriversLocateShowsTheCityOfThePlaceGiven)
{
    struct Case {
        const char* line;
        const char* city;
    };
    // The last place has no city. Its lookup still counts as answered, so the label turns empty
    // and does not stay at the placeholder.
    const Case cases[] = {
        {"locate 39.9042,116.4074 天安门广场", "北京市"},
        {"locate 30.25,120.13 西湖", "杭州市"},
        {"locate 31.05,121.25 松江大学城", "上海市"},
        {"locate 22.54,114.06 深圳湾公园", "深圳市"},
        {"locate 10,-150 太平洋", ""},
    };
    auto driver = std::make_shared<QXDriver>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The location services outlive a picker, so without a reset the next one could hear the
        // last case's fix and never show the placeholder checked below.
        platform::LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        auto picker = open("0");
        ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));
        EXPECT_EQ(picker->dqLabel()->text(), "定位中...");
        // A driver that asks back has not taken the place; checking this first keeps a misread
        // line apart from a wrong city.
        EXPECT_EQ(driver->run(c.line).find("locate where?"), std::string::npos);
        // Read without draining the loop, so run must have carried the fix and the geocoder's
        // answer through before it returned.
        EXPECT_EQ(picker->dqLabel()->text(), c.city);
        EXPECT_TRUE(platform::Geocoder::control().pendingRequests().empty()) << "every place asked for is answered";
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(CityPickerTest, LocatingStopsAfterTheFirstFixAndFailuresKeepThePlaceholder)
{
    struct Case {
        const char* what;
        bool servicesOn;
        bool geocodeFails;
    };
    // geocodeFails matters only while services are on. "No placemark" is a lookup that succeeds
    // with an empty list, a separate path from one that fails.
    const std::vector<Case> cases = {
        {"services off", false, false},
        {"geocoding fails", true, true},
        {"no placemark", true, false},
    };
    for (const Case& c : cases) {
        platform::LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        // Set before the picker opens, since it starts locating then.
        platform::LocationManager::control().setLocationServicesEnabled(c.servicesOn);
        auto picker = open("0");
        locateAt(39.9, 116.4);
        auto control = platform::Geocoder::control();
        if (!c.servicesOn) {
            // A fix was delivered, yet with services off the picker must not pass it on to the
            // geocoder.
            EXPECT_TRUE(control.pendingRequests().empty()) << c.what;
        } else {
            ASSERT_EQ(control.pendingRequests().size(), 1u) << c.what;
            if (c.geocodeFails)
                control.fail(0, {platform::LocationError::Network, "offline", {}});
            else
                control.answer(0, {});
            // A second fix after the first asks nothing more.
            locateAt(31.2, 121.5);
            // The first lookup is already answered or failed, so anything pending now would come
            // from the second fix.
            EXPECT_TRUE(control.pendingRequests().empty()) << c.what;
        }
        platform::RunLoop::main().drain();
        EXPECT_EQ(picker->dqLabel()->text(), "定位中...") << c.what;
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(CityPickerTest, FailedRepliesKeepTheRowsAndAnAcceptedOneWithoutDataEmptiesThem)
{
    auto picker = open("0");
    ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));

    struct Case {
        const char* keyword;
        SampleReply reply;
    };
    // The first and last replies carry city data, so accepting either by mistake would show "x一"
    // and "x二". The middle one cannot be parsed at all.
    const std::vector<Case> failures = {
        {"refused", SampleReply::json(Json{{"errcode", 4}, {"message", "参数错误"}, {"data", citiesFor("x")}})},
        {"not JSON", SampleReply::text("<html>502</html>", 502, "text/html")},
        {"no errcode", SampleReply::json(Json{{"data", citiesFor("x")}})},
    };
    // Starts at 1 for the opening search; each case adds one before it waits.
    size_t asked = 1;
    for (const Case& c : failures) {
        const SampleReply reply = c.reply;
        serveCities([reply](const std::string&) { return reply; });
        ASSERT_TRUE(platform::finger::type(*picker->textField(), "\n"));
        // The rows are meant to stay as they are, so waiting for them would succeed before the
        // reply came. The request count and settle() make sure it has been handled.
        settleAfterRequests(++asked);
        EXPECT_EQ(rowTexts(*picker->tableView()), (std::vector<std::string>{"一", "二"})) << c.keyword;
    }

    // An errcode of 0 makes the reply a success, so the missing data means no cities and the two
    // rows go.
    serveCities([](const std::string&) { return SampleReply::json(Json{{"errcode", 0}, {"message", "成功"}}); });
    ASSERT_TRUE(platform::finger::type(*picker->textField(), "\n"));
    ASSERT_TRUE(waitForRows(*picker, {}));
}

TEST_F(CityPickerTest, TheTappedCityGoesBackWholeAndThePickerAlwaysPops)
{
    // The first city has an extra key, to show that it is handed back whole; the second has no
    // cityNum and must still get a row.
    const Json rows = Json::parse(R"([{"cityId":21,"cityNum":"杭州","province":"浙江"},{"cityId":22}])");
    serveCities([rows](const std::string&) { return SampleReply::json(successBody(rows)); });
    for (bool answers : {true, false}) {
        // As in the country test, this screen between root and picker shows that a single pop
        // happens.
        auto middle = std::make_shared<QXLogViewController>();
        navigation->pushViewController(middle, false);
        auto receiver = std::make_shared<CityReceiver>();
        receiver->answers = answers;
        auto picker = open("0", receiver);
        ASSERT_TRUE(waitForRows(*picker, {"杭州", ""})) << "a row without a name shows empty";

        tapRow(*picker->tableView(), 0);
        if (answers) {
            ASSERT_EQ(receiver->cities.size(), 1u);
            EXPECT_EQ(receiver->cities[0], rows[0]);
        } else {
            EXPECT_TRUE(receiver->cities.empty());
        }
        EXPECT_EQ(navigation->topViewController(), middle);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(CityPickerTest, ATapOnTheHeaderPutsTheKeyboardAway)
{
    auto picker = open("0");
    // Without a line break the return key is not pressed, so the field is still being edited when
    // the header is tapped.
    ASSERT_TRUE(platform::finger::type(*picker->textField(), "广"));
    ASSERT_TRUE(picker->textField()->editing());
    platform::finger::tap(*picker->textLabel());
    EXPECT_FALSE(picker->textField()->editing());
    // The tap ends the editing and leaves the text alone, unlike the clear button.
    EXPECT_EQ(picker->textField()->text(), "广");
}

TEST_F(CityPickerTest, TheBackButtonHandsNothingBack)
{
    auto receiver = std::make_shared<CityReceiver>();
    auto picker = open("0", receiver);
    // With rows loaded there was something to hand back, so the empty receiver below means the
    // back button chose nothing.
    ASSERT_TRUE(waitForRows(*picker, {"一", "二"}));
    platform::finger::tap(*picker->fhBut());
    EXPECT_TRUE(receiver->cities.empty());
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(CityPickerTest, TheSampleServerAnswersWithItsCityFile)
{
    // Removes the route made in SetUp, so the server falls back to its own data file. This has to
    // come before the picker opens and sends its search.
    server().server().clearRoutes();
    const auto file = platform::FileManager::readFile(server().server().dataDir() + "/wapi/address/citys.json");
    ASSERT_TRUE(file);
    std::vector<std::string> names;
    const Json reply = Json::parse(*file);
    for (const Json& city : reply["data"])
        names.push_back(platform::stringValue(city["cityNum"]));
    // With no names, waitForRows would match the still empty table at once and the test would pass
    // before any reply.
    ASSERT_FALSE(names.empty());

    auto picker = open("0");
    ASSERT_TRUE(waitForRows(*picker, names));
}

} // namespace

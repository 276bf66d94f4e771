/*
 * Opens the home page of a person (type 0), a coach (1) or a venue (2) in the launched app and
 * checks its header, follow, message and booking buttons, tabs, cards, gallery and sharing. A test
 * logs in or out with as(), may replace the details reply with serve() or a held reply, and then
 * calls open(), which pushes the page and waits for it. open() also stores the page in the
 * fixture, where the lookup and tap helpers read it, so those helpers need an open() before them.
 * Ids such as 10002 belong to the sample data, while 20001 goes with replies written in the test.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/BundleArt.h"

#include "account/QXLoginViewController.h"
#include "activity/QXActivityDetailsViewController.h"
#include "chat/ChatViewController.h"
#include "common/QXData.h"
#include "common/QXShare.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "media/SeeImageObj.h"
#include "media/SeeImagesView.h"
#include "social/QXPersonalHomePageViewController.h"
#include "social/QXUserActivityViewController.h"
#include "social/QXUserOnlineViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleUserDetails.h"
#include "tools/sampleserver/SampleUserLists.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::Json;
using platform::Rect;
using sampleserver::SampleReply;
using Page = QXPersonalHomePageViewController;

namespace {

constexpr const char* kDetailsPath = "/wapi/details/userDetails";
constexpr const char* kFollowPath = "/wapi/focus/attentionToSb";
const double W = kScreenWidth;

// The extra fields are laid over the defaults and win on the same key. A null in extra stays in
// the result as a null field and does not remove the key, which lets a test send userId as null.
Json userinfo(int type, Json extra = Json::object())
{
    Json info{{"userId", "20001"}, {"userType", type}, {"nickname", "阿强"}, {"name", "强馆"}, {"sign", "练拳"}};
    for (auto& [key, value] : extra.items())
        info[key] = value;
    return info;
}

// The defaults work together: 2017-03-04 is a Saturday, and up to 2017-04-30 there are nine
// Saturdays and nine Sundays, hence the 18 lessons a card is expected to show. A change to the
// dates or weekdays changes that number. Extra fields override as in userinfo().
Json offlineRow(Json extra = Json::object())
{
    Json row{{"id", "2101"}, {"name", "散打班"}, {"isCharge", true}, {"price", 680}, {"greatRate", 92.6}, {"peopreNum", 12},
             {"teaching_day", "2017-03-04到2017-04-30"}, {"teaching_week", "六、天"}, {"teaching_time", "09:30至11:00"},
             {"level", 2}, {"werePlaces", 6}, {"longTime", "90分钟"}, {"address", "深圳"}};
    for (auto& [key, value] : extra.items())
        row[key] = value;
    return row;
}

class PersonalHomePageTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // Written before launch(), so the flag is already in place when the app starts. The key
        // includes the version string, so it holds for this version only.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        const auto terms = sampleserver::installSampleAppointments(server().server());
        // The user details are built from what the other two installers return: the terms from the
        // line above, and the coaches' result, produced here as an argument. Neither can be
        // installed later than this.
        sampleserver::installSampleUserDetails(server().server(), sampleserver::installSampleCoaches(server().server()), terms);
        sampleserver::installSampleUserLists(server().server());
        launch();
    }
    // Logged in as the sample user, or logged out for none.
    void as(std::optional<SampleUser> user)
    {
        if (user) {
            logInAs(*user);
            return;
        }
        // Logging out empties both values and does not remove them. A page opened in this state
        // sends an empty accessToken in its query.
        defaults().setString("accessToken", "");
        defaults().setString("userId", "");
    }
    // Wraps the data in a successful answer. It affects pages opened afterwards and stays until
    // another reply is set, so a page already built keeps what it has.
    void serve(const Json& data) { server().server().setReply("GET", kDetailsPath, SampleReply::answer(0, "成功", data)); }
    // Type and user id are set before the push, because the page takes its first title and its
    // request from them. settle() lets the details arrive, and the layout pass then fixes the
    // frames that tests measure. The pointer is returned and stored even if the page closed itself
    // after a failed load. Nothing is popped here, so pages pile up on the stack unless the test
    // removes them.
    std::shared_ptr<Page> open(int type, const std::string& userId)
    {
        auto opened = std::make_shared<Page>();
        opened->setType(type);
        opened->setUserId(userId);
        stack(0)->pushViewController(opened, false);
        settle();
        delegate->window()->layoutIfNeeded();
        page = opened;
        return opened;
    }
    // The first visible view showing the text on the page.
    std::shared_ptr<platform::View> shown(const std::string& text)
    {
        return platform::finger::findViewWithText(*page->view(), text, platform::finger::Search::VisibleOnly);
    }
    // Null when the page has no view with the tag, which tests use to prove that something was not
    // built.
    std::shared_ptr<platform::View> tagged(int tag) { return page->view()->viewWithTag(tag); }
    // Scrolls the page until the view is inside it, then taps it, as a finger would.
    void tapOnPage(platform::View& view)
    {
        auto& scroll = *page->scrollView();
        // A nested view's frame is in its parent's coordinates, so it is converted to those of the
        // scroll view before an offset is worked out from it.
        const Rect frame = view.superview()->convertRectToView(view.frame(), &scroll);
        // Aims to put the view 100 points below the top edge, kept within the offsets the page can
        // reach. A view at 60 would give -40 and so scrolls to 0; one at 700 would give 600, but
        // if the page ends at 450 it stops at 450.
        const double y = std::min(std::max(frame.y() - 100, 0.0), scroll.maximumContentOffset().y);
        platform::finger::scroll(scroll, {0, y});
        platform::finger::tap(view);
    }
    // Empty when nothing has been toasted, so a comparison with an expected text fails cleanly and
    // does not read an empty list.
    std::string lastToast() const
    {
        const auto& history = platform::Toast::history();
        return history.empty() ? std::string() : history.back();
    }
    // Dereferences the title label, so the tab must exist.
    std::string tabTitle(int index) { return platform::finger::textOf(*tagged(Page::kFirstTabTitleTag + index)); }

    // The page opened last. It is a strong reference and keeps a page alive after it has left the
    // stack, which matters in tests about lifetime.
    std::shared_ptr<Page> page;
};

// ---- title and load

TEST_F(PersonalHomePageTest, TheTitleNamesTheUserAndCutsLongNames)
{
    struct Case {
        int type;
        std::string nickname;
        std::string name;
        std::string before;
        std::string title;
    };
    // Lengths count UTF-16 units of the whole title, with the three of 的主页 included. Ten
    // characters make 13 and stay whole. Eleven make 14, so the first 12 are kept and 的 is the
    // last before the dots. The emoji takes units 12 and 13, so a cut at 12 would split it, and
    // the title stops at 11. Type 5 has no waiting title and falls back to the nickname.
    const std::vector<Case> cases = {
        {0, "一二三四五六七八九十", "x", "个人资料", "一二三四五六七八九十的主页"},         // 13 units: whole
        {1, "一二三四五六七八九十壹", "x", "教练资料", "一二三四五六七八九十壹的..."},      // 14: 12 and dots
        {2, "x", "一二三四五六七八九十壹贰", "场馆资料", "一二三四五六七八九十壹贰..."}, // a venue by its name
        {0, "一二三四五六七八九十壹😀", "x", "个人资料", "一二三四五六七八九十壹..."},     // no half emoji
        {5, "阿强", "强馆", "", "阿强的主页"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        serve(Json{{"userinfo", userinfo(test.type, {{"nickname", test.nickname}, {"name", test.name}})}});
        // Pushed by hand and not through open(), which would settle before the waiting title could
        // be read.
        auto opened = std::make_shared<Page>();
        opened->setType(test.type);
        opened->setUserId("20001");
        stack(0)->pushViewController(opened, false);
        // Before the reply there is only the type to go by, so the title is the general one for
        // that type.
        EXPECT_EQ(opened->textLabel()->text(), test.before);
        settle();
        EXPECT_EQ(opened->textLabel()->text(), test.title);
        EXPECT_EQ(static_cast<bool>(opened->scrollView()->viewWithTag(Page::kFirstTabIconTag)), test.type != 5)
            << "an unknown type builds the header only";
        // A venue's page has no share button; the other types have one, the unknown type included.
        EXPECT_EQ(static_cast<bool>(opened->navView()->viewWithTag(Page::kShareTag)), test.type != 2);
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(PersonalHomePageTest, AFailedLoadToastsAndCloses)
{
    struct Case {
        SampleReply reply;
        std::string toast;
    };
    // Four ways to fail. A refusal shows the server's own message, and an error page in place of
    // JSON gives the network text. A success whose data is empty, or which has no data at all,
    // gives the page's own error, since there is no user to show.
    const std::vector<Case> cases = {
        {SampleReply::answer(3, "该用户不存在"), "该用户不存在"},
        {SampleReply::text("<html>502</html>", 502, "text/html"), "访问出错，或者没有网络!"},
        {SampleReply::answer(0, "成功", Json::object()), "访问出错！"},
        {SampleReply::answer(0, "成功"), "访问出错！"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.toast);
        server().server().setReply("GET", kDetailsPath, test.reply);
        open(1, "20001");
        EXPECT_EQ(lastToast(), test.toast);
        // The page has taken itself off the stack, while the fixture still holds it. That is why
        // its missing scroll view can be checked next.
        EXPECT_NE(top(0), page);
        EXPECT_FALSE(page->scrollView());
    }
    // The log runs over all the cases, so the first entry belongs to the first page opened.
    const auto sent = server().server().requestsTo(kDetailsPath);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].query, "accessToken=&userId=20001") << "logged out, the page loads with an empty token";
}

// The page left before its details came (and kept alive by share()) takes no notice of them.
TEST_F(PersonalHomePageTest, AReplyAfterLeavingIsIgnored)
{
    // One reply would build the page and the other would raise a toast. Neither may have any
    // effect on a page that has been left.
    const Json replies[] = {Json{{"errcode", 0}, {"data", {{"userinfo", userinfo(1)}}}}, Json{{"errcode", 3}, {"message", "该用户不存在"}}};
    for (const Json& reply : replies) {
        SCOPED_TRACE(reply.dump());
        // Toasts and the request log are cleared in each round, so the count of one request and
        // the empty toast history speak of this reply alone.
        platform::Toast::resetForTesting();
        server().server().clearLog();
        server().server().setReply("GET", kDetailsPath, heldReply(reply));
        auto left = std::make_shared<Page>();
        left->setType(1);
        left->setUserId("20001");
        stack(0)->pushViewController(left, false);
        // Waits until the request has reached the server. Leaving earlier might mean there is no
        // held reply to release, and the test would prove nothing.
        ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kDetailsPath).size() == 1; }));
        stack(0)->popToRootViewControllerAnimated(false);
        ASSERT_EQ(Page::share(), left);
        server().server().releaseHeld();
        settle();
        EXPECT_FALSE(left->scrollView());
        // Still the waiting title of type 1: the late reply did not even change the text.
        EXPECT_EQ(left->textLabel()->text(), "教练资料");
        EXPECT_TRUE(platform::Toast::history().empty());
        EXPECT_FALSE(platform::ProgressHUD::HUDForView(left->view().get()));
    }
}

// Covered is not left: the page loads once, so the reply it waited for must still build it.
TEST_F(PersonalHomePageTest, AReplyWhileCoveredStillBuildsThePage)
{
    server().server().setReply("GET", kDetailsPath, heldReply(Json{{"errcode", 0}, {"data", {{"userinfo", userinfo(1)}}}}));
    auto covered = std::make_shared<Page>();
    covered->setType(1);
    covered->setUserId("20001");
    stack(0)->pushViewController(covered, false);
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kDetailsPath).size() == 1; }));
    stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
    // Released only once the login screen is on top, so the reply reaches a page that is covered
    // but still on the stack.
    server().server().releaseHeld();
    settle();
    EXPECT_TRUE(covered->scrollView());
    stack(0)->popViewControllerAnimated(false);
    EXPECT_NE(covered->textLabel()->text(), "教练资料");
}

TEST_F(PersonalHomePageTest, MissingFieldsShowEmptyNeverNull)
{
    // Only the user id is sent: no name, sex, age, rating, votes or even a user type. Each text
    // must then keep its fixed parts around an empty value.
    serve(Json{{"userinfo", {{"userId", "20001"}}}});
    open(1, "20001");
    EXPECT_EQ(page->textLabel()->text(), "的主页");
    // A missing sex reads as 男, and the other missing values leave just the spaces and the line
    // break.
    EXPECT_EQ(page->contLab()->text(), "   男 \n");
    EXPECT_EQ(page->baifLab()->text(), "0%");
    EXPECT_EQ(page->numPeoLab()->text(), "人投票");
    EXPECT_FALSE(shown("(null)"));
    // No appointment data came either, so the record is the first tab.
    EXPECT_EQ(tabTitle(0), "教练履历");
    EXPECT_TRUE(shown("学员人数："));
}

// ---- the header

TEST_F(PersonalHomePageTest, TheHeaderFollowsTheUserType)
{
    struct Case {
        int type;
        double praise;
        std::string caption;
        std::string colour;
        bool iconHighlighted;
        bool address;
        Rect content;
        bool rating;
        double thumbX;
    };
    // The text area begins at x 88 and leaves 15 points on the right, hence W - 103. A venue's is
    // 15 points lower and 15 less high, so it ends at 80 like the others and leaves room for the
    // address line. The thumb's x is W less the rating's width, 31.9 here, less 30 more. For a
    // person it is hidden, yet it has the same place.
    const std::vector<Case> cases = {
        {0, 92.6, "展示", "555555", false, false, Rect(88, 50, W - 103, 30), false, W - 31.9 - 30},
        {1, 92.6, "视频", "555555", false, false, Rect(88, 50, W - 103, 30), true, W - 31.9 - 30},
        {2, 92.6, "视频", "24C3BE", true, true, Rect(88, 65, W - 103, 15), true, W - 31.9 - 30},
        // A rating wider than 100 points places the thumb as if it were 100 wide.
        {1, 123456789, "视频", "555555", false, false, Rect(88, 50, W - 103, 30), true, W - 100 - 30},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        // showNum and videoNum differ, so the number found tells which field fed the first count:
        // 3 for a person, 7 for a coach or a venue.
        serve(Json{{"userinfo", userinfo(test.type, {{"praiseNum", test.praise}, {"videoNum", 7}, {"showNum", 3}, {"address", "上海"}})},
                   {"imgs", Json::array()}});
        open(test.type, "20001");
        // The count cells share one parent. Searching that band alone keeps equal texts elsewhere
        // on the page out of the result.
        const auto band = tagged(Page::kFirstCountTag)->superview();
        EXPECT_TRUE(platform::finger::findViewWithText(*band, test.caption));
        const auto number = std::dynamic_pointer_cast<platform::Label>(platform::finger::findViewWithText(*band, test.type == 0 ? "3" : "7"));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->textColor(), QXData::readStr(test.colour));
        EXPECT_EQ(page->addressLab()->isHidden(), !test.address);
        EXPECT_EQ(page->addressImg()->isHidden(), !test.address);
        EXPECT_EQ(page->contLab()->frame(), test.content);
        EXPECT_EQ(page->baifLab()->isHidden(), !test.rating);
        EXPECT_EQ(page->zanImgV()->isHidden(), !test.rating);
        EXPECT_NEAR(page->zanImgV()->frame().x(), test.thumbX, 0.01);
        const auto icons = platform::finger::findViewsOfType<platform::ImageView>(*band);
        bool highlighted = false;
        for (const auto& icon : icons)
            highlighted = highlighted || icon->isHighlighted();
        EXPECT_EQ(highlighted, test.iconHighlighted);
        shot("home-page-header-" + std::to_string(test.type));
    }
}

// The pictures of a state read as the page means them: the venue's first count, the chosen
// section tab and a followed user's button in the teal look, the rest in the grey one.
TEST_F(PersonalHomePageTest, HighlightedIconsAndAFollowedButtonShowTheOnLookAndTheRestTheOff)
{
    // tabs is the number of section tabs the page has: one when there is only a single section,
    // two otherwise.
    struct Case {
        const char* name;
        int type;
        std::string userId;
        bool firstCountOn;
        bool followed;
        int tabs;
    };
    const Case cases[] = {
        {"a person", 0, "10004", false, false, 1},
        {"a coach the viewer follows", 1, "10005", false, true, 1},
        {"a coach with appointments", 1, "10002", false, false, 2},
        {"a venue", 2, "10003", true, false, 2},
    };
    as(SampleUser::Person);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.type, c.userId);
        std::vector<std::shared_ptr<platform::ImageView>> counts;
        // The band is searched for every image view, and only those at y 126 are taken as the
        // count icons. Moving the icons in the header means changing this number too.
        for (const auto& icon : platform::finger::findViewsOfType<platform::ImageView>(*tagged(Page::kFirstCountTag)->superview()))
            if (icon->frame().y() == 126)
                counts.push_back(icon);
        ASSERT_EQ(counts.size(), 3u);
        // Sorted from left to right, so index 0 is the first count whatever order the views were
        // added in.
        std::sort(counts.begin(), counts.end(), [](auto& a, auto& b) { return a->frame().x() < b->frame().x(); });
        for (size_t j = 0; j < counts.size(); ++j)
            EXPECT_EQ(stateLookOf(counts[j]->currentImage()), j == 0 && c.firstCountOn ? ArtLook::On : ArtLook::Off) << j;
        auto follow = std::dynamic_pointer_cast<platform::Button>(tagged(Page::kFollowTag));
        ASSERT_TRUE(follow);
        EXPECT_EQ(stateLookOf(pictureOf(*follow)), c.followed ? ArtLook::On : ArtLook::Off);

        auto tabIcon = [&](int tab) {
            auto icon = std::dynamic_pointer_cast<platform::ImageView>(tagged(Page::kFirstTabIconTag + tab));
            // A tab without an icon gives Unclear, which matches neither expected look, so the
            // check fails and nothing is dereferenced.
            return icon ? stateLookOf(icon->currentImage()) : ArtLook::Unclear;
        };
        EXPECT_EQ(tabIcon(0), ArtLook::On) << "the tab shown as the page opens";
        // A page with a single section has no tab buttons, so there is nothing to switch.
        if (c.tabs == 2) {
            EXPECT_EQ(tabIcon(1), ArtLook::Off);
            tapOnPage(*tagged(Page::kFirstTabTag + 1));
            advance(0.2);
            EXPECT_EQ(tabIcon(0), ArtLook::Off);
            EXPECT_EQ(tabIcon(1), ArtLook::On);
        }
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(PersonalHomePageTest, ACountCellDoesNothing)
{
    open(1, "10002");
    // The three cells have consecutive tags from kFirstCountTag on.
    for (int j = 0; j < 3; ++j)
        platform::finger::tap(*tagged(Page::kFirstCountTag + j));
    EXPECT_EQ(top(0), page);
    EXPECT_TRUE(platform::Toast::history().empty());
}

// ---- following

TEST_F(PersonalHomePageTest, TheFollowButtonKnowsWhomTheUserFollows)
{
    struct Case {
        SampleUser viewer;
        std::string pageUser;
        bool selected;
        bool tappable;
    };
    // The coach's own id is 10002, so the first case is one's own page: not marked as followed,
    // and not tappable either. A followed user's button is marked and no longer takes taps, so the
    // page offers no way to unfollow.
    const std::vector<Case> cases = {
        {SampleUser::Coach, "10002", false, false}, // one's own page
        {SampleUser::Person, "10005", true, false}, // followed in the sample data
        {SampleUser::Person, "10002", false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pageUser);
        as(test.viewer);
        open(1, test.pageUser);
        auto button = std::dynamic_pointer_cast<platform::Button>(tagged(Page::kFollowTag));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isSelected(), test.selected);
        EXPECT_EQ(button->isUserInteractionEnabled(), test.tappable);
    }
}

TEST_F(PersonalHomePageTest, FollowingMarksTheButtonOnceTheServerAgrees)
{
    struct Case {
        SampleReply reply;
        bool followed;
        std::string toast;
    };
    // Both replies are held, so the two taps below surely fall before an answer. The refusal shows
    // that the button is marked by the server's agreement and not by the tap.
    const std::vector<Case> cases = {
        {heldReply(Json{{"errcode", 0}, {"message", "关注成功"}}), true, "关注成功"},
        {heldReply(Json{{"errcode", 7}, {"message", "关注失败"}}), false, "关注失败"},
    };
    as(SampleUser::Person);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.toast);
        // Each round counts its own requests, so the log is emptied first.
        server().server().clearLog();
        server().server().setReply("GET", kFollowPath, test.reply);
        open(1, "10002");
        auto button = std::dynamic_pointer_cast<platform::Button>(tagged(Page::kFollowTag));
        platform::finger::tap(*button);
        platform::finger::tap(*button);
        server().server().releaseHeld();
        settle();
        const auto sent = server().server().requestsTo(kFollowPath);
        ASSERT_EQ(sent.size(), 1u) << "a second tap while the first is out sends nothing";
        EXPECT_EQ(sent[0].query, "accessToken=" + personToken + "&userId=10002");
        EXPECT_EQ(button->isSelected(), test.followed);
        // After a refusal the button takes taps again, so the user can retry. After a success it
        // stays off.
        EXPECT_EQ(button->isUserInteractionEnabled(), !test.followed);
        EXPECT_EQ(lastToast(), test.toast);
    }
}

TEST_F(PersonalHomePageTest, FollowingLoggedOutAsksForTheLogin)
{
    open(1, "10002");
    platform::finger::tap(*tagged(Page::kFollowTag));
    auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
    ASSERT_TRUE(login);
    // The login screen is handed the page it was opened from.
    EXPECT_EQ(login->fhController(), page);
    // Settles before looking at the log, so a follow request sent late would still be seen.
    settle();
    EXPECT_TRUE(server().server().requestsTo(kFollowPath).empty());
}

TEST_F(PersonalHomePageTest, AFollowShowsOnTheNextVisit)
{
    as(SampleUser::Person);
    open(2, "10003");
    platform::finger::tap(*tagged(Page::kFollowTag));
    settle();
    EXPECT_EQ(lastToast(), "关注成功");
    // A second page for the same user, with its own load. The follow has to come back from the
    // server's details, since no canned reply is set and the new page does not share the old one's
    // button.
    open(2, "10003");
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Button>(tagged(Page::kFollowTag))->isSelected());
}

// ---- messages and booking

TEST_F(PersonalHomePageTest, TheMessageButtonOpensTheChatWithThePartner)
{
    struct Case {
        std::optional<SampleUser> viewer;
        int partnerType;
        std::string title;
    };
    // The chat's title is the nickname for a coach and the name for a venue. The third reply names
    // no user at all, so the title is empty and the id has to come from the page.
    const std::vector<Case> cases = {
        {SampleUser::Person, 1, "阿强"},
        {std::nullopt, 2, "强馆"}, // logged out too; a venue by its name
        {std::nullopt, 1, ""},     // the page's user, though the reply does not name them
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        as(test.viewer);
        // The id is sent as a number here, and the chat must still receive it as the text "20001".
        Json info = userinfo(test.partnerType, {{"userId", 20001}, {"headUrl", "http://127.0.0.1:9/1.png"}});
        if (test.title.empty())
            info = Json{{"userType", test.partnerType}, {"headUrl", "http://127.0.0.1:9/1.png"}};
        serve(Json{{"userinfo", info}});
        // The page is opened as type 1 in every case, also for the venue. The type and title
        // expected of the chat therefore follow the userType in the reply and not the page's own.
        open(1, "20001");
        platform::finger::tap(*tagged(Page::kMessageTag));
        auto chat = std::dynamic_pointer_cast<ChatViewController>(top(0));
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->chatter(), "20001");
        EXPECT_EQ(chat->conversationType(), 0);
        EXPECT_EQ(chat->titStr(), test.title);
        EXPECT_EQ(chat->headUrl(), "http://127.0.0.1:9/1.png");
        EXPECT_EQ(chat->type(), test.partnerType);
        EXPECT_EQ(chat->userId(), "20001");
        // An ordinary message leaves this empty. Booking opens the same screen with "appointment"
        // here.
        EXPECT_EQ(chat->appointment(), "");
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PersonalHomePageTest, NoMessageToOneselfNorBeforeTheDetails)
{
    as(SampleUser::Coach);
    open(1, "10002");
    // Booking goes to the same chat as a message, so it must refuse one's own page in the same
    // way.
    for (int tag : {Page::kMessageTag, Page::kAppointmentTag}) {
        tapOnPage(*tagged(tag));
        EXPECT_EQ(top(0), page);
        EXPECT_EQ(lastToast(), "不能发消息给自己！");
    }
    // One's own page is the page's user, whatever the reply names.
    serve(Json{{"userinfo", userinfo(1, {{"userId", nullptr}})}});
    // The toast expected next has the same text as the one before, so the history is cleared to
    // make sure a new one is seen.
    platform::Toast::resetForTesting();
    open(1, "10002");
    tapOnPage(*tagged(Page::kMessageTag));
    EXPECT_EQ(top(0), page);
    EXPECT_EQ(lastToast(), "不能发消息给自己！");
    // Holds the reply so the page can be tapped while it waits. Its message and share buttons are
    // already there, but without details neither a chat nor a share sheet may open.
    server().server().setReply("GET", kDetailsPath, heldReply(Json{{"errcode", 0}, {"data", {{"userinfo", userinfo(1)}}}}));
    auto early = std::make_shared<Page>();
    early->setType(1);
    early->setUserId("20001");
    stack(0)->pushViewController(early, false);
    platform::finger::tap(*early->view()->viewWithTag(Page::kMessageTag));
    platform::finger::tap(*early->navView()->viewWithTag(Page::kShareTag));
    EXPECT_EQ(top(0), early);
    // Searches the whole window, since a sheet need not be inside the page's view.
    EXPECT_TRUE(platform::finger::findViewsOfType<QXShare>(*delegate->window()).empty());
    server().server().releaseHeld();
    settle();
}

TEST_F(PersonalHomePageTest, BookingOpensTheChatReadyToBook)
{
    as(SampleUser::Person);
    open(1, "10002");
    // The booking button is inside the scrolling part and may start below the screen, so it is
    // scrolled to before the tap.
    tapOnPage(*page->scrollView()->viewWithTag(Page::kAppointmentTag));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(top(0));
    ASSERT_TRUE(chat);
    // This value is what sets booking apart from a plain message, which passes an empty string.
    EXPECT_EQ(chat->appointment(), "appointment");
    EXPECT_EQ(chat->titStr(), "李师傅");
    EXPECT_EQ(chat->userId(), "10002");
    stack(0)->popViewControllerAnimated(false);
    // The coach's appointment settings are what the page offers.
    EXPECT_TRUE(platform::finger::findViewWithText(*page->b1View(), "一对一收费   200.00元/次\n一对二收费   300.00元/次\n"));
    EXPECT_TRUE(platform::finger::findViewWithText(*page->b1View(), "1,星期六、天     09:00至11:00\n"));
}

TEST_F(PersonalHomePageTest, ACoachsBookingAndMessageButtonsAreWholeAtTheFirstFrame)
{
    // 王教练 as the coach's bookings open him: fees, two free times and a note above 立即预约.
    as(SampleUser::Coach);
    open(1, "10005");
    auto book = page->scrollView()->viewWithTag(Page::kAppointmentTag);
    auto message = page->view()->viewWithTag(Page::kMessageTag);
    ASSERT_TRUE(book && message);
    shot("coach-home-page-first-frame");
    EXPECT_EQ(page->scrollView()->contentOffset().y, 0);
    auto& window = *delegate->window();
    // Each button is probed at nine points, its corners, edges and centre, all one point inside
    // the frame, since a point on the far edge would already count as outside. The touch must
    // reach the button or something within it.
    for (const auto& [name, button] : {std::pair{"立即预约", book}, std::pair{"发消息", message}}) {
        // A null target converts to window coordinates, which is what hitTest on the window
        // expects. It also makes the two buttons comparable, although their parents differ.
        const Rect frame = button->superview()->convertRectToView(button->frame(), nullptr);
        for (double y : {frame.minY() + 1, frame.midY(), frame.maxY() - 1}) {
            for (double x : {frame.minX() + 1, frame.midX(), frame.maxX() - 1}) {
                auto hit = window.hitTest({x, y});
                EXPECT_TRUE(hit && (hit == button || hit->isDescendantOfView(*button)))
                    << name << " at " << x << "," << y << " is covered or cut off";
            }
        }
    }

    // A finger at the foot of 立即预约 books, where the page's edge or 发消息 would take it.
    const Rect frame = book->superview()->convertRectToView(book->frame(), nullptr);
    platform::finger::tapAt(window, {frame.midX(), frame.maxY() - 2});
    auto chat = std::dynamic_pointer_cast<ChatViewController>(top(0));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->appointment(), "appointment");
}

// ---- the coach's tabs

TEST_F(PersonalHomePageTest, TheAppointmentTabNeedsFreeTimesAndAPrice)
{
    struct Case {
        Json times;
        Json oneToOne;
        Json twoToTwo;
        std::string fees; // empty: no appointment tab
    };
    // The tab needs at least one free time and one price above zero. Each such price gets a line
    // of its own, with two decimals, whether it came as a number or as text. The text "0.001" is
    // above zero, so it earns the tab and a line although it prints as 0.00. Null, zero and
    // negative prices count as none, and prices without free times are not enough.
    const std::vector<Case> cases = {
        {{"周六上午"}, 200, 150.5, "一对一收费   200.00元/次\n一对二收费   150.50元/次\n"},
        {{"周六上午"}, 0, "88.005", "一对二收费   88.01元/次\n"},
        {{"周六上午"}, "0.001", 0, "一对一收费   0.00元/次\n"},
        {{"周六上午"}, 0, 0, ""},
        {Json::array(), 100, 100, ""},
        {{"周六上午"}, nullptr, -5, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fees);
        serve(Json{{"userinfo", userinfo(1)},
                   {"private_appointment", {{"times", test.times}, {"oneToOne", test.oneToOne}, {"twoToTwo", test.twoToTwo}, {"content", "约"}}}});
        open(1, "20001");
        if (test.fees.empty()) {
            EXPECT_EQ(tabTitle(0), "教练履历");
            EXPECT_FALSE(tagged(Page::kFirstTabTag)) << "the one tab has no button";
            // With one tab the marker spans the full width. With two it covers a half and moves to
            // W / 2 for the second.
            EXPECT_EQ(page->bbview1()->frame().width(), W);
            // With the record alone the page ends 20 points below it.
            EXPECT_EQ(page->scrollView()->contentSize().height, page->b2View()->frame().y() + page->b2View()->frame().height() + 20);
            EXPECT_FALSE(page->scrollView()->viewWithTag(Page::kAppointmentTag));
            continue;
        }
        // The appointments take the first place and push the record to the second tab.
        EXPECT_EQ(tabTitle(0), "私人预约");
        EXPECT_EQ(tabTitle(1), "教练履历");
        EXPECT_TRUE(platform::finger::findViewWithText(*page->b1View(), test.fees));
        EXPECT_TRUE(platform::finger::findViewWithText(*page->b1View(), "1,周六上午\n")) << "free times end with a line break";
        EXPECT_FALSE(page->b1View()->isHidden());
    }
}

TEST_F(PersonalHomePageTest, TheRecordNumbersItsEntriesOrSaysNone)
{
    // The list with entries is numbered from 1, with a line break between entries and none at the
    // end. The empty list reads 无, so its block keeps a line of text and does not collapse.
    serve(Json{{"userinfo", userinfo(1)},
               {"participating", {{{"content", "省赛冠军"}}, {{"content", "全国第三"}}}},
               {"teaching_experience", Json::array()}});
    open(1, "20001");
    EXPECT_TRUE(platform::finger::findViewWithText(*page->b2View(), "1,省赛冠军\n2,全国第三"));
    EXPECT_TRUE(platform::finger::findViewWithText(*page->b2View(), "无"));
    EXPECT_EQ(page->b2View()->frame().y(), 250);
    // Three blocks and nothing after them: 练拳 is one line, 无 too.
    const double line = QXPersonalHomePageViewController::labelH("无");
    // Each of the three blocks adds 45 points to the height of its text. Two of the texts are one
    // line high, and the third is the two numbered entries.
    EXPECT_NEAR(page->b2View()->frame().height(), 3 * 45 + 2 * line + QXPersonalHomePageViewController::labelH("1,省赛冠军\n2,全国第三"), 0.01);
}

// ---- tabs and heights

TEST_F(PersonalHomePageTest, TheContentHeightFollowsTheShownTab)
{
    struct Case {
        int type;
        Json details;
        std::vector<std::pair<int, double>> heights; // the tab tapped (-1: as opened) and the height
    };
    // A venue's tab content begins at 450, and 20 points close the page. The introduction puts its
    // text plus 45 points between the two.
    const double venueIntro = 450 + QXPersonalHomePageViewController::labelH("练拳") + 45 + 20;
    // A venue without activities has nothing between 450 and the closing 20, hence 470. One
    // activity card adds 125, hence 595. The second case goes to tab 1 and back to 0, since the
    // tab shown first takes no taps, and so proves that the height also returns to its first
    // value.
    const std::vector<Case> cases = {
        {0, Json{{"userinfo", userinfo(0, {{"sign", ""}})}}, {{-1, 265}}},
        {2, Json{{"userinfo", userinfo(2)}}, {{-1, venueIntro}, {1, 470}, {0, venueIntro}}},
        {2, Json{{"userinfo", userinfo(2)}, {"activitys", {{{"id", "3001"}, {"name", "晨练"}}}}}, {{1, 450 + 125 + 20}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        serve(test.details);
        open(test.type, "20001");
        for (auto [tab, height] : test.heights) {
            // A tab of -1 means no tap: the height is measured as the page opened.
            if (tab >= 0) {
                tapOnPage(*tagged(Page::kFirstTabTag + tab));
                advance(0.2);
                EXPECT_EQ(page->b1View()->isHidden(), tab != 0);
                EXPECT_EQ(page->b2View()->isHidden(), tab == 0);
                // The marker behind the tabs moves to the chosen half.
                EXPECT_EQ(page->bbview1()->frame().x(), tab == 0 ? 0 : W / 2);
                auto button = std::dynamic_pointer_cast<platform::Button>(tagged(Page::kFirstTabTag + tab));
                EXPECT_TRUE(button->isSelected());
                // The chosen tab is switched off, so a second tap on it does nothing.
                EXPECT_FALSE(button->isUserInteractionEnabled());
                EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(tagged(Page::kFirstTabTitleTag + tab))->textColor(),
                          platform::Color::whiteColor());
            }
            EXPECT_NEAR(page->scrollView()->contentSize().height, height, 0.01) << tab;
        }
    }
}

// ---- cards

TEST_F(PersonalHomePageTest, CardsFollowTheirRows)
{
    struct Case {
        int type;
        Json row;
        std::vector<std::string> texts;
        std::vector<std::string> absent;
        bool badge;
    };
    // Lessons are the chosen weekdays within the dates: 18 by default, and 0 for a Monday between
    // Saturday 4 and Sunday 5 March. A full date range is cut to its start with 起, while one with
    // an incomplete end is shown as it came. The trial badge needs a course that is both charged
    // and marked isExperience; a free one shows 免费 and no badge. A coach's card rounds 92.6 to
    // 93%, a venue's keeps the decimal. Level 2 reads 中级, 3 reads 高级, and 0 or null 初级.
    const std::vector<Case> cases = {
        {1, offlineRow(), {"93%", "2017-03-04起", "中级", "还剩6个名额", "￥680", "18个课时"}, {"免费"}, false},
        {1, offlineRow({{"isExperience", true}, {"teaching_day", "2017-03-04到2"}}), {"2017-03-04到2", "￥680"}, {}, true},
        {1, offlineRow({{"isCharge", false}, {"isExperience", true}, {"teaching_week", "一"}, {"teaching_day", "2017-03-04到2017-03-05"}}),
         {"免费", "0个课时"}, {"￥680"}, false},
        {1, offlineRow({{"level", 3}}), {"高级"}, {"中级"}, false},
        {1, offlineRow({{"level", 0}}), {"初级"}, {}, false},
        {2, offlineRow(), {"92.6%"}, {"93%"}, false},
        {2, offlineRow({{"level", nullptr}}), {"初级"}, {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.texts.front());
        serve(Json{{"userinfo", userinfo(test.type)}, {"offlines", {test.row}}});
        open(test.type, "20001");
        // The tag is on a view inside the card, so its parent is the card. Searching there keeps
        // the header's rating out of the result.
        auto card = tagged(Page::kFirstOfflineTag)->superview();
        for (const std::string& text : test.texts)
            EXPECT_TRUE(platform::finger::findViewWithText(*card, text)) << text;
        for (const std::string& text : test.absent)
            EXPECT_FALSE(platform::finger::findViewWithText(*card, text)) << text;
        // The badge is a picture without text, so it is recognised by its image name.
        bool badge = false;
        for (const auto& image : platform::finger::findViewsOfType<platform::ImageView>(*card))
            badge = badge || (image->image() && image->image()->name() == "free_trail_label");
        EXPECT_EQ(badge, test.badge);
    }
}

TEST_F(PersonalHomePageTest, SeparatorsFollowTheSectionStyle)
{
    struct Case {
        int type;
        const char* list;
        int firstTag;
        std::vector<int> lines; // separator lines per card
    };
    const Json two = {{{"id", "1"}, {"name", "甲"}}, {{"id", "2"}, {"name", "乙"}}};
    const Json one = {{{"id", "1"}, {"name", "甲"}}};
    // Most sections draw a line between cards only, so the last card has none. A coach's video
    // courses differ: each card has two lines, the last one included.
    const std::vector<Case> cases = {
        {1, "offlines", Page::kFirstOfflineTag, {1, 0}},
        {1, "courses", Page::kFirstCourseTag, {2, 2}},
        {2, "courses", Page::kFirstCourseTag, {1, 0}},
        {2, "activitys", Page::kFirstActivityTag, {1, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.list) + std::to_string(test.type));
        serve(Json{{"userinfo", userinfo(test.type)}, {test.list, two}});
        open(test.type, "20001");
        for (size_t i = 0; i < test.lines.size(); ++i) {
            auto card = tagged(test.firstTag + static_cast<int>(i))->superview();
            int lines = 0;
            // Only lines that are half a point high and as wide as the page count as separators.
            // Shorter lines within a card are left out.
            for (const auto& child : card->subviews())
                lines += child->frame().height() == 0.5 && child->frame().width() == W;
            EXPECT_EQ(lines, test.lines[i]) << i;
        }
    }
    serve(Json{{"userinfo", userinfo(2)}, {"offlines", one}});
    open(2, "20001");
    int lines = 0;
    // Here the width is not asked for, so a thin line of whatever length would be counted.
    for (const auto& child : tagged(Page::kFirstOfflineTag)->superview()->subviews())
        lines += child->frame().height() == 0.5;
    EXPECT_EQ(lines, 0) << "a section of one card has no separator";
}

// ---- what the page opens

TEST_F(PersonalHomePageTest, TheListsAndItemsOpenTheirScreens)
{
    open(2, "10003");
    // A reference into the page's own data. It stays valid because the test opens no other page
    // through open(), and the checks below read the expected ids from it.
    const auto& details = page->dataDic();
    // The check is a function because the screen it looks at exists only after the tap. It runs
    // while that screen is on top.
    struct Case {
        int tag;
        std::function<bool()> opened;
    };
    const std::string base = server().baseUrl();
    const std::vector<Case> cases = {
        {Page::kOfflineMoreTag, [&] {
             auto list = std::dynamic_pointer_cast<QXUserOnlineViewController>(top(0));
             return list && list->titStr() == "Ta的线下课程" && list->urlStr() == base + "/wapi/details/userOffline" && list->userId() == "10003";
         }},
        {Page::kOnlineMoreTag, [&] {
             auto list = std::dynamic_pointer_cast<QXUserOnlineViewController>(top(0));
             return list && list->titStr() == "Ta的线上课程" && list->urlStr() == base + "/wapi/details/userOnline" && list->userId() == "10003";
         }},
        {Page::kActivityMoreTag, [&] {
             auto list = std::dynamic_pointer_cast<QXUserActivityViewController>(top(0));
             return list && list->userId() == "10003";
         }},
        {Page::kFirstOfflineTag + 1, [&] {
             auto opened = std::dynamic_pointer_cast<QXOfflineDetailsViewController>(top(0));
             return opened && opened->courseId() == platform::stringValue(details["offlines"][1]["id"]);
         }},
        {Page::kFirstCourseTag, [&] {
             auto opened = std::dynamic_pointer_cast<QXCourseDetailsViewController>(top(0));
             return opened && opened->courseId() == platform::stringValue(details["courses"][0]["id"]);
         }},
        {Page::kFirstActivityTag, [&] {
             auto opened = std::dynamic_pointer_cast<QXActivityDetailsViewController>(top(0));
             return opened && opened->activityId() == platform::stringValue(details["activitys"][0]["id"]);
         }},
    };
    // A venue's activities are on its second tab, which is hidden as the page opens.
    tapOnPage(*tagged(Page::kFirstTabTag + 1));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.tag);
        ASSERT_TRUE(tagged(test.tag));
        tapOnPage(*tagged(test.tag));
        EXPECT_TRUE(test.opened());
        // Returns to the page itself, so the next case starts from the same place with the second
        // tab still chosen.
        stack(0)->popToViewControllerAnimated(page, false);
        settle();
    }
}

TEST_F(PersonalHomePageTest, TheGalleryDotMovesWhenItStopsAndAPictureOpensThePager)
{
    open(2, "10003");
    auto gallery = std::dynamic_pointer_cast<platform::ScrollView>(tagged(Page::kFirstPictureTag)->superview());
    ASSERT_TRUE(gallery);
    EXPECT_EQ(page->page()->numberOfPages(), 3);
    // The drag is made in steps to look at the dot in the middle of it. At 0.7 of the width the
    // finger is past the half, but the dot moves only when the gallery has come to rest on a
    // picture.
    ASSERT_TRUE(gallery->dragBegan());
    gallery->dragMoved({W * 0.7, 0});
    EXPECT_EQ(page->page()->currentPage(), 0) << "not while the finger drags";
    gallery->dragEnded({1, 0});
    EXPECT_EQ(gallery->contentOffset().x, W);
    EXPECT_EQ(page->page()->currentPage(), 1);
    platform::finger::drag(*gallery, {W * 0.7, 0});
    EXPECT_EQ(page->page()->currentPage(), 2);
    // The page and its gallery are both scroll views, and a scroll of the page must not be taken
    // for a change of picture.
    platform::finger::scroll(*page->scrollView(), {0, 100});
    EXPECT_EQ(page->page()->currentPage(), 2) << "the page scrolling leaves the dot";
    // Back to the top, so the gallery is in view again for the tap.
    platform::finger::scroll(*page->scrollView(), {0, 0});

    // The third picture is tapped, and the pager has to start on it while still holding all three.
    platform::finger::tap(*tagged(Page::kFirstPictureTag + 2));
    auto viewer = std::dynamic_pointer_cast<SeeImagesView>(page->view()->viewWithTag(SeeImagesView::kTag));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->frame(), Rect(0, 10, 320, 400));
    ASSERT_EQ(viewer->arr_Imgs().size(), 3u);
    // The same object as in the list, not an equal one.
    EXPECT_EQ(viewer->imgOb(), viewer->arr_Imgs()[2]);
    EXPECT_EQ(viewer->imgOb()->url(), server().baseUrl() + "/media/show-2.jpg");
    EXPECT_EQ(viewer->imgOb()->whidth(), "375.000000");
    // The viewer is on the page at once, but its window view comes only after a short delay.
    EXPECT_FALSE(viewer->windowView());
    advance(0.1);
    EXPECT_TRUE(viewer->windowView());
    // Closes the viewer so that it does not stay open beyond the test.
    viewer->click_back();
}

TEST_F(PersonalHomePageTest, ShareHandsOverTheHeader)
{
    open(1, "10002");
    platform::finger::tap(*page->navView()->viewWithTag(Page::kShareTag));
    auto sheet = QXShare::current();
    ASSERT_TRUE(sheet);
    // The sheet gets the plain name, not the page title with 的主页 after it.
    EXPECT_EQ(sheet->titleStr(), "李师傅");
    EXPECT_EQ(sheet->contentStr(), page->contLab()->text());
    // The very image the header shows is passed on.
    EXPECT_EQ(sheet->shareImg(), page->headImg()->image());
    EXPECT_EQ(sheet->urlStr(), server().baseUrl() + "/share/user/10002");
    shot("home-page-share");
}

TEST_F(PersonalHomePageTest, ShareKeepsTheUpperPageAlive)
{
    open(1, "10002");
    // Held weakly to see when the page dies. The next open() points the fixture at the new page,
    // and popping to the root ends the stack's hold, so a lower page still alive at the end would
    // mean that share() had kept it.
    std::weak_ptr<Page> lower = page;
    open(2, "10003");
    EXPECT_EQ(Page::share(), page);
    stack(0)->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_EQ(Page::share(), page) << "held after it is left";
    // Lets go of the fixture's own reference, so it cannot hide who else holds a page.
    page.reset();
    EXPECT_TRUE(lower.expired());
}

// The sample pages tell of a user what the coach and venue lists tell, and add what only a page shows.
TEST_F(PersonalHomePageTest, TheSamplePagesAgreeWithTheUsersRows)
{
    // The rows are read from the data file with the server's address filled in, so that picture
    // links compare equal to those in the replies.
    const Json rows = server().server().withBaseUrl(server().server().dataFile("coaches/users.json")["users"]);
    for (const char* userId : {"10001", "10002", "10003", "10005"}) {
        SCOPED_TRACE(userId);
        const Json reply = server().get(kDetailsPath, {{"userId", userId}});
        const Json& info = reply["data"]["userinfo"];
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Json& user) { return user["userId"] == userId; });
        ASSERT_NE(row, rows.end());
        for (const char* key : {"userType", "nickname", "name", "headUrl", "address", "sign", "sex", "age", "peopleNum"})
            EXPECT_EQ(info[key], (*row)[key]) << key;
        // The same rating under two names: praiseNum in the details, greatRate in the lists.
        EXPECT_EQ(info["praiseNum"], (*row)["greatRate"]);
    }
    const Json coach = server().get(kDetailsPath, {{"userId", "10002"}})["data"];
    EXPECT_EQ(coach["userinfo"]["peopreNum"], 57) << "the votes the coach list shows";
    EXPECT_EQ(coach["participating"][0]["content"], "2012年全国武术套路锦标赛 咏春拳第二名");
    open(1, "10002");
    EXPECT_EQ(page->baifLab()->text(), "83%") << "as the coach list rates him";
}

TEST_F(PersonalHomePageTest, TheCountsAreWhatTheServerHolds)
{
    as(SampleUser::Person);
    // Opens the page afresh on each call, so the numbers are loaded again. It returns every label
    // in the band, captions as well as counts, which is why the checks look for an exact text and
    // not a position.
    const auto counts = [&](const std::string& userId) {
        open(1, userId);
        std::vector<std::string> shown;
        const auto band = tagged(Page::kFirstCountTag)->superview();
        for (const auto& label : platform::finger::findViewsOfType<platform::Label>(*band))
            shown.push_back(label->text());
        return shown;
    };
    const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // 王教练 has no video course, and the person follows him from the start.
    const auto before = counts("10005");
    // The 0 stands for the video courses and the 1 for the fans. On failure the whole list of
    // texts is printed.
    EXPECT_TRUE(has(before, "0")) << ::testing::PrintToString(before);
    EXPECT_TRUE(has(before, "1")) << "one fan";
    EXPECT_FALSE(has(before, "")) << "every count shows a number";

    // Signs the coach in at the server directly and uses the returned token for the follow. The
    // page is still viewed as the person.
    const std::string coach = server().logIn(SampleUser::Coach);
    ASSERT_EQ(server().get("/wapi/focus/attentionToSb", {{"accessToken", coach}, {"userId", "10005"}})["errcode"], 0);
    // One fan before and the coach now make two, seen on a newly opened page.
    EXPECT_TRUE(has(counts("10005"), "2")) << "the coach is a fan too";
    const Json courses = server().get(kDetailsPath, {{"userId", "10002"}})["data"];
    // The count must equal the number of courses listed in the same reply.
    EXPECT_EQ(courses["userinfo"]["videoNum"], courses["courses"].size()) << "the coach's video courses";
}

TEST_F(PersonalHomePageTest, EveryLayoutAsAPersonSeesIt)
{
    as(SampleUser::Person);
    for (auto [type, userId] : {std::pair{0, "10001"}, std::pair{1, "10002"}, std::pair{2, "10003"}}) {
        open(type, userId);
        shot(std::string("home-page-") + userId + "-tab0");
        // Only a page with two sections has this button, so the second picture is taken just for
        // those.
        if (auto second = tagged(Page::kFirstTabTag + 1)) {
            tapOnPage(*second);
            advance(0.2);
            shot(std::string("home-page-") + userId + "-tab1");
        }
        // Looks at visible texts only, so it covers the header and whichever tab was shown last.
        EXPECT_FALSE(shown("(null)"));
    }
}

} // namespace

/*
 * Runs the launched app with a logged-in user, opens the me tab and works the page through taps
 * and scrolling. The expected menus stand in tables per user type, which the row checks compare
 * with the cells on screen. Table section 0 holds the header, so menu entry n is table section n +
 * 1. The page reads the stored type and user dictionary when it comes to the front: showMe stores
 * them before launch, and switchTo stores a type and leaves the tab and returns. Tests that push a
 * screen go back to the root before the next tap.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXAuthenticationSettingsViewController.h"
#include "account/QXGeRenInfoViewController.h"
#include "account/QXMe1Cell.h"
#include "account/QXMe2Cell.h"
#include "account/QXMeViewController.h"
#include "account/QXSetViewController.h"
#include "activity/QXOutdoorViewController.h"
#include "coach/QXApplyCoachViewController.h"
#include "coach/QXJiaoLianInfoViewController.h"
#include "coach/QXQiYeInfoViewController.h"
#include "coach/QXStudentsViewController.h"
#include "common/QXShare.h"
#include "course/offline/QXOfflineCourseViewController.h"
#include "course/offline/QXPrivateViewController.h"
#include "course/offline/QXSetPrivateViewController.h"
#include "course/video/QXMyTopicViewController.h"
#include "course/video/QXMyVideoViewController.h"
#include "course/video/QXVideoCourseViewController.h"
#include "payment/QXMyWalletViewController.h"
#include "payment/QXOrderViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "social/QXCollectionViewController.h"
#include "social/QXFansViewController.h"
#include "social/QXFocusViewController.h"
#include "social/QXMyShowViewController.h"
#include "social/QXPersonalHomePageViewController.h"

#include <functional>
#include <string>
#include <vector>

using platform::Json;

namespace {

// What a menu row shows on its right: the arrow alone (""), the arrow and the "充值" badge, or a text.
struct RowLook {
    const char* title;
    const char* icon;
    // A std::string rather than a pointer, so that comparing it with the badge text compares
    // characters and not addresses.
    std::string side;
};

// An empty name means a header bar with an empty label, which is still present and 25 points high.
struct SectionLook {
    const char* name;
    std::vector<RowLook> rows;
};

// Follows from the version 3.2 that SetUp stores; change both together.
const char* const kVersionText = "3.2 版";

// The wallet row has its recharge badge here and in neither of the other menus. With fewer
// sections than those, sharing is table section 3 and settings section 4.
const std::vector<SectionLook> kPersonMenu = {
    {"我的资料",
     {{"训练课程", "04_mytraining_80x80", ""},
      {"个人资料", "05_editmyprofile_80x80", ""},
      {"我的钱包", "06_mymoney_80x80", "充值"},
      {"我的展示", "07_mysharing_80x80", ""},
      {"我的收藏", "08_mycollect_80x80", ""},
      {"我的信用", "10_mytrust_80x80", "85%"},
      {"认证设置", "11_verify_80x80", ""}}},
    {"", {{"申请成为教练", "12_apply_coach_80x80", ""}}},
    {"", {{"推荐App给好友", "14_share_80x80", ""}}},
    {"", {{"设置", "15_setting_80x80", ""}, {"关于", "16_about_80x80", kVersionText}}},
};

// The two management sections push sharing to table section 4 and settings to section 5.
const std::vector<SectionLook> kCoachMenu = {
    {"我的资料",
     {{"训练课程", "04_mytraining_80x80", ""},
      {"个人资料", "05_editmyprofile_80x80", ""},
      {"我的钱包", "06_mymoney_80x80", ""},
      {"我的展示", "07_mysharing_80x80", ""},
      {"我的收藏", "08_mycollect_80x80", ""},
      {"我的信用", "10_mytrust_80x80", "85%"},
      {"认证设置", "11_verify_80x80", ""}}},
    {"业务管理",
     {{"我的订单", "06_mymoney_80x80", ""},
      {"学员管理", "21_student_manage_80x80", ""},
      {"私人预约", "42_oneforone_80x80", ""}}},
    {"课程管理",
     {{"视频课程设置", "22_online_course_80x80", ""},
      {"线下课程设置", "23_offline_course_80x80", ""},
      {"私人预约设置", "42_oneforone_setting_80x80", ""}}},
    {"", {{"推荐App给好友", "14_share_80x80", ""}}},
    {"", {{"设置", "15_setting_80x80", ""}, {"关于", "16_about_80x80", kVersionText}}},
};

// Has as many sections as the coach's menu, so the last ones keep the same numbers. It differs in
// its titles, has no private appointments under business, and has outdoor activities as the third
// course row.
const std::vector<SectionLook> kVenueMenu = {
    {"场馆资料",
     {{"训练课程", "04_mytraining_80x80", ""},
      {"场馆资料", "05_editmyprofile_80x80", ""},
      {"场馆钱包", "06_mymoney_80x80", ""},
      {"场馆展示", "07_mysharing_80x80", ""},
      {"场馆收藏", "08_mycollect_80x80", ""},
      {"场馆信用", "10_mytrust_80x80", "85%"},
      {"认证设置", "11_verify_80x80", ""}}},
    {"业务管理", {{"场馆订单", "06_mymoney_80x80", ""}, {"学员管理", "21_student_manage_80x80", ""}}},
    {"课程管理",
     {{"视频课程设置", "22_online_course_80x80", ""},
      {"线下课程设置", "23_offline_course_80x80", ""},
      {"户外活动设置", "55_outdoor_activity_80x80", ""}}},
    {"", {{"推荐App给好友", "14_share_80x80", ""}}},
    {"", {{"设置", "15_setting_80x80", ""}, {"关于", "16_about_80x80", kVersionText}}},
};

using Check = std::function<bool(const std::shared_ptr<platform::ViewController>&)>;

// Passes for T and for classes derived from it; a null screen fails instead of crashing the test.
template <class T>
Check is()
{
    return [](const std::shared_ptr<platform::ViewController>& screen) { return std::dynamic_pointer_cast<T>(screen) != nullptr; };
}

// The extra condition runs after the cast has succeeded, so it can use the screen without a null
// check. T has to be named by the caller, which lets the conditions be written as generic lambdas.
template <class T>
Check isWith(std::function<bool(T&)> setters)
{
    return [setters](const std::shared_ptr<platform::ViewController>& screen) {
        auto typed = std::dynamic_pointer_cast<T>(screen);
        return typed && setters(*typed);
    };
}

class MePageTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The version is set before the next line because the firstStart key ends in the version
        // string.
        platform::Settings::set("bundle_short_version", "3.2");
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
    }

    // Logs in as a user of the type (no typeNum stored for null) and brings the me tab to the front.
    void showMe(const char* typeNum)
    {
        logIn();
        if (typeNum)
            defaults().setString("typeNum", typeNum);
        defaults().setString("userId", "u42");
        defaults().setObject("QX_userinfo", info);
        launch();
        tapSlot(3);
        me = QXMeViewController::share();
        ASSERT_TRUE(me);
        table = me->tableView();
        ASSERT_TRUE(table);
    }
    // Another user type shows the next time the tab comes to the front.
    void switchTo(const char* typeNum)
    {
        defaults().setString("typeNum", typeNum);
        tapSlot(1);
        tapSlot(3);
    }
    void tapSlot(int slot)
    {
        // The tab bar's buttons are tagged from 10, so slot 3 is the button with tag 13.
        platform::finger::tap(*std::dynamic_pointer_cast<platform::Button>(tabs->tabBar()->viewWithTag(10 + slot)));
    }
    // A table hands out cells for rows on screen, so the row is scrolled in without animation and
    // laid out before it is asked for. The cell may be passed on to another row by the next
    // scroll, so use it before calling this again.
    std::shared_ptr<platform::TableViewCell> cellAt(int section, int row)
    {
        table->scrollToRowAtIndexPath({section, row}, platform::TableViewScrollPosition::Middle, false);
        delegate->window()->layoutIfNeeded();
        return table->cellForRowAtIndexPath({section, row});
    }
    // Null for the header row, whose cell is of another class.
    std::shared_ptr<QXMe2Cell> menuCell(int section, int row) { return std::dynamic_pointer_cast<QXMe2Cell>(cellAt(section, row)); }
    std::string sectionTitle(int section)
    {
        // Brings the section's header to the top edge, since header views, like cells, exist while
        // they are on screen.
        table->setContentOffset({0, table->rectForHeaderInSection(section).y()});
        delegate->window()->layoutIfNeeded();
        auto bar = table->headerViewForSection(section);
        // The markers keep a missing bar or label apart from an empty title, which is a valid
        // result for some sections.
        if (!bar || bar->subviews().empty())
            return "<no header>";
        auto label = std::dynamic_pointer_cast<platform::Label>(bar->subviews().front());
        return label ? label->text() : "<no label>";
    }
    void tapRow(int section, int row)
    {
        // Scrolls first, so a row far down can be tapped whatever the earlier scroll position.
        auto cell = cellAt(section, row);
        ASSERT_TRUE(cell) << section << "," << row;
        platform::finger::tap(*cell);
    }
    void tapHeaderButton(int tag)
    {
        auto header = cellAt(0, 0);
        ASSERT_TRUE(header);
        auto button = header->viewWithTag(tag);
        ASSERT_TRUE(button) << tag;
        platform::finger::tap(*button);
    }
    // The row shows its own title, icon and right side.
    void expectRow(QXMe2Cell& cell, const RowLook& look, const std::string& where)
    {
        EXPECT_EQ(cell.nameLab()->text(), look.title) << where;
        ASSERT_TRUE(cell.img()->image()) << where;
        EXPECT_EQ(cell.img()->image()->name(), look.icon) << where;
        // Splits the three looks: "85%" hides arrow and badge and shows the text; the badge text
        // keeps the arrow and shows the badge; an empty side shows the arrow alone.
        const bool text = !look.side.empty() && look.side != "充值";
        EXPECT_EQ(cell.rightImg()->isHidden(), text) << where;
        EXPECT_EQ(cell.czLab()->isHidden(), look.side != "充值") << where;
        EXPECT_EQ(cell.bbLab()->isHidden(), !text) << where;
        // A hidden text may hold anything, for example the version it got when the cell was built,
        // so it is compared just where it shows.
        if (text) {
            EXPECT_EQ(cell.bbLab()->text(), look.side) << where;
        }
    }
    // Without animation the stack is back at its root when this returns. The me page comes to the
    // front again by it and reads the stored data afresh.
    void backToMe() { stack(3)->popToRootViewControllerAnimated(false); }

    // creditNum gives the 85% in the menus, and the two names differ so that a title shows which
    // of them it came from.
    Json info = {{"name", "青龙武馆"}, {"nickname", "小龙"}, {"creditNum", 85}, {"fans", 15}, {"focus", 4}, {"coin", 12}};
    // Both are filled by showMe and null before it.
    std::shared_ptr<QXMeViewController> me;
    std::shared_ptr<platform::TableView> table;
};

// The menu is held by pointer, so listing the cases copies no table.
struct MenuCase {
    const char* typeNum; // null: never stored
    const char* title;
    const std::vector<SectionLook>* menu;
};

// Adds the parameter to the page fixture, so the tests that take no user type do not run once per
// case.
class MePageMenuTest : public MePageTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MePageMenuTest, TitleSectionsAndRowsFollowTheUserType)
{
    const MenuCase& c = GetParam();
    showMe(c.typeNum);
    EXPECT_EQ(me->textLabel()->text(), c.title);
    // One more than the menu's sections, for the header: 5 for a person, 6 for a coach or a venue.
    ASSERT_EQ(table->numberOfSections(), int(c.menu->size()) + 1);
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXMe1Cell>(cellAt(0, 0)));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 200);
    // The header section has no bar, so its cell starts at the top of the table.
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    for (size_t s = 0; s < c.menu->size(); ++s) {
        const int section = int(s) + 1;
        const SectionLook& look = (*c.menu)[s];
        EXPECT_EQ(sectionTitle(section), look.name) << section;
        EXPECT_EQ(table->rectForHeaderInSection(section).height(), 25);
        // An assertion, because with a wrong row count the loop below would ask for rows that do
        // not exist or skip some.
        ASSERT_EQ(table->numberOfRowsInSection(section), int(look.rows.size())) << section;
        for (size_t r = 0; r < look.rows.size(); ++r) {
            // Scrolls to the row as well, so the walk covers rows that do not fit on the screen at
            // once.
            auto cell = menuCell(section, int(r));
            ASSERT_TRUE(cell) << section << "," << r;
            EXPECT_EQ(table->rectForRowAtIndexPath({section, int(r)}).height(), 44);
            expectRow(*cell, look.rows[r], std::to_string(section) + "," + std::to_string(r));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UserTypes, MePageMenuTest,
                         ::testing::Values(MenuCase{nullptr, "我", &kPersonMenu}, MenuCase{"0", "我", &kPersonMenu},
                                           MenuCase{"1", "小龙", &kCoachMenu}, MenuCase{"2", "青龙武馆", &kVenueMenu}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) {
                             // Test names may hold letters and digits but no null pointer, so the
                             // case without a stored type gets a name of its own.
                             return info.param.typeNum ? std::string("typeNum") + info.param.typeNum : std::string("noTypeNum");
                         });

TEST_F(MePageTest, ReusedCellsShowTheirNewRowOnly)
{
    // A short screen: the table between header and tab bar is one menu row high, so every scroll
    // hands the rows' cells on to other rows.
    platform::Screen::main().setSize({375, 113 + 44});
    showMe("1");

    // The credit row's cell, scrolled off and reused for the about row, shows the version.
    table->setContentOffset({0, table->rectForRowAtIndexPath({1, 5}).y()});
    delegate->window()->layoutIfNeeded();
    auto credit = std::dynamic_pointer_cast<QXMe2Cell>(table->cellForRowAtIndexPath({1, 5}));
    ASSERT_TRUE(credit);
    expectRow(*credit, kCoachMenu[0].rows[5], "credit");
    table->setContentOffset({0, table->rectForRowAtIndexPath({5, 1}).y()});
    delegate->window()->layoutIfNeeded();
    // The credit pointer is still held here, so its cell cannot have been freed and its address
    // taken by a new one. Equal pointers therefore mean real reuse, without which the look checked
    // next would prove nothing about leftovers.
    auto about = std::dynamic_pointer_cast<QXMe2Cell>(table->cellForRowAtIndexPath({5, 1}));
    ASSERT_EQ(about, credit) << "the about row reuses the credit row's cell";
    expectRow(*about, kCoachMenu[4].rows[1], "about");

    // Up to the top and down again in small steps: every row on screen shows its own look,
    // whichever row its cell showed before.
    const double end = table->maximumContentOffset().y;
    std::vector<double> offsets;
    // Upwards in steps of 23 and down in steps of 31. Both are shorter than the 44-point row and
    // do not divide it, so rows are met at changing offsets, often with two of them partly on
    // screen and cells passing between them.
    for (double y = end; y > 0; y -= 23)
        offsets.push_back(y);
    for (double y = 0; y < end; y += 31)
        offsets.push_back(y);
    for (double y : offsets) {
        table->setContentOffset({0, y});
        delegate->window()->layoutIfNeeded();
        for (const auto& path : table->indexPathsForVisibleRows()) {
            // The header cell is not a menu row and has no entry in the menu.
            if (path.section == 0)
                continue;
            auto cell = std::dynamic_pointer_cast<QXMe2Cell>(table->cellForRowAtIndexPath(path));
            ASSERT_TRUE(cell);
            expectRow(*cell, kCoachMenu[path.section - 1].rows[path.row],
                      "offset " + std::to_string(y) + " row " + std::to_string(path.section) + "," + std::to_string(path.row));
        }
    }
}

TEST_F(MePageTest, RowsPushTheirScreensWithWhatTheyNeed)
{
    struct Case {
        int section;
        int row;
        Check opened;
        const char* what;
    };
    // Row 5 of section 1 and the about row are left out because they push no screen.
    const std::vector<Case> person = {
        {1, 0, is<QXMyTopicViewController>(), "my courses"},
        {1, 1, isWith<QXGeRenInfoViewController>([](auto& s) { return !s.isLog(); }), "profile form"},
        {1, 2, is<QXMyWalletViewController>(), "wallet"},
        {1, 3, is<QXMyShowViewController>(), "shows"},
        {1, 4, is<QXCollectionViewController>(), "collection"},
        {1, 6, isWith<QXAuthenticationSettingsViewController>([](auto& s) { return s.index() == 0; }), "certifications"},
        {2, 0, is<QXApplyCoachViewController>(), "apply as coach"},
        {4, 0, is<QXSetViewController>(), "settings"},
    };
    // The profile row leads to a different form for each type, and isLog must be false on all
    // three.
    const std::vector<Case> coach = {
        {1, 0, is<QXMyTopicViewController>(), "my courses"},
        {1, 1, isWith<QXJiaoLianInfoViewController>([](auto& s) { return !s.isLog(); }), "coach form"},
        {1, 2, is<QXMyWalletViewController>(), "wallet"},
        {1, 6, isWith<QXAuthenticationSettingsViewController>([](auto& s) { return s.index() == 1; }), "certifications"},
        {2, 0, isWith<QXOrderViewController>([](auto& s) { return s.titStr() == "我的订单"; }), "orders"},
        {2, 1, is<QXStudentsViewController>(), "students"},
        {2, 2, is<QXPrivateViewController>(), "private appointments"},
        {3, 0, isWith<QXVideoCourseViewController>([](auto& s) { return s.type() == 1; }), "video courses"},
        {3, 1, is<QXOfflineCourseViewController>(), "offline courses"},
        {3, 2, is<QXSetPrivateViewController>(), "appointment settings"},
        {5, 0, is<QXSetViewController>(), "settings"},
    };
    // Lists the rows that differ from the coach's and some of the shared ones.
    const std::vector<Case> venue = {
        {1, 1, isWith<QXQiYeInfoViewController>([](auto& s) { return !s.isLog(); }), "venue form"},
        {1, 3, is<QXMyShowViewController>(), "shows"},
        {1, 4, is<QXCollectionViewController>(), "collection"},
        {1, 6, isWith<QXAuthenticationSettingsViewController>([](auto& s) { return s.index() == 2; }), "certifications"},
        {2, 0, isWith<QXOrderViewController>([](auto& s) { return s.titStr() == "场馆订单"; }), "orders"},
        {2, 1, is<QXStudentsViewController>(), "students"},
        {3, 0, isWith<QXVideoCourseViewController>([](auto& s) { return s.type() == 2; }), "video courses"},
        {3, 2, is<QXOutdoorViewController>(), "outdoor activities"},
        {5, 0, is<QXSetViewController>(), "settings"},
    };
    struct Group {
        const char* typeNum;
        const std::vector<Case>* cases;
    };
    showMe("0");
    for (const Group& group : {Group{"0", &person}, Group{"1", &coach}, Group{"2", &venue}}) {
        // One launch serves all groups; the type changes between them while the tab is at its
        // root.
        switchTo(group.typeNum);
        for (const Case& c : *group.cases) {
            SCOPED_TRACE(std::string(group.typeNum) + " " + c.what);
            tapRow(c.section, c.row);
            // The me page and one pushed screen. This holds for every case because the stack goes
            // back to its root at the end of each round.
            ASSERT_EQ(stack(3)->viewControllers().size(), 2u);
            EXPECT_TRUE(c.opened(top(3)));
            backToMe();
        }
    }
}

TEST_F(MePageTest, CreditAndAboutRowsOpenNothing)
{
    showMe("0");
    for (const char* typeNum : {"0", "1", "2"}) {
        switchTo(typeNum);
        // The about row is the second row of the last section, which is 4 for a person and 5 for
        // the others.
        const int last = table->numberOfSections() - 1;
        for (auto [section, row] : {std::pair{1, 5}, std::pair{last, 1}}) {
            tapRow(section, row);
            EXPECT_EQ(stack(3)->viewControllers().size(), 1u) << typeNum << " " << section << "," << row;
            // The share sheet is not part of the stack, so its absence needs a check of its own.
            EXPECT_FALSE(QXShare::current());
        }
    }
}

TEST_F(MePageTest, ShareRowOffersTheAppDownloadPage)
{
    struct Case {
        const char* typeNum;
        int section;
    };
    showMe("0");
    // Sharing comes right before the last section, so its number moves with the menu's length.
    for (const Case& c : {Case{"0", 3}, Case{"1", 4}, Case{"2", 4}}) {
        switchTo(c.typeNum);
        tapRow(c.section, 0);
        auto sheet = QXShare::current();
        ASSERT_TRUE(sheet) << c.typeNum;
        EXPECT_EQ(sheet->titleStr(), "Vellin者");
        EXPECT_EQ(sheet->contentStr(), "精选课程，满足你的学习兴趣。");
        ASSERT_TRUE(sheet->shareImg());
        EXPECT_EQ(sheet->shareImg()->name(), "shareImg");
        EXPECT_EQ(sheet->urlStr(), server().url("/wapi/shareData/downApplication"));
        // The sheet lies on the window above the page, which is why the stack below still holds
        // one screen.
        EXPECT_EQ(sheet->superview().get(), delegate->window().get());
        EXPECT_EQ(stack(3)->viewControllers().size(), 1u);
        // Takes the sheet off the window, so that it neither covers the page for the next taps nor
        // passes for the next round's sheet.
        sheet->removeFromSuperview();
    }
}

TEST_F(MePageTest, HeaderButtonsOpenTheUsersPages)
{
    struct Case {
        const char* typeNum;
        int tag;
        Check opened; // null: nothing opens
    };
    // The second button follows the header's first column: shows for a person, videos for a coach
    // or venue. The homepage gets the user type and the user id that showMe stored.
    const Case cases[] = {
        {"0", 33111, isWith<QXPersonalHomePageViewController>([](auto& s) { return s.type() == 0 && s.userId() == "u42"; })},
        {"0", 33112, is<QXMyShowViewController>()},
        {"0", 33113, is<QXFansViewController>()},
        {"0", 33114, is<QXFocusViewController>()},
        {"0", 33115, nullptr},
        {"0", 33116, nullptr},
        {"0", 33117, nullptr},
        {"1", 33111, isWith<QXPersonalHomePageViewController>([](auto& s) { return s.type() == 1 && s.userId() == "u42"; })},
        {"1", 33112, is<QXMyVideoViewController>()},
        {"1", 33116, nullptr},
        {"1", 33117, nullptr},
        {"2", 33111, isWith<QXPersonalHomePageViewController>([](auto& s) { return s.type() == 2; })},
        {"2", 33112, is<QXMyVideoViewController>()},
        {"2", 33114, is<QXFocusViewController>()},
    };
    showMe("0");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typeNum) + " " + std::to_string(c.tag));
        switchTo(c.typeNum);
        tapHeaderButton(c.tag);
        // The page logs the button's number, 33115 giving 5, even where no screen opens. The
        // number of screens alone could not tell such a tap from one that never arrived.
        EXPECT_TRUE(platform::Log::capturedContains("=======" + std::to_string(c.tag - 33110)));
        if (c.opened) {
            ASSERT_EQ(stack(3)->viewControllers().size(), 2u);
            EXPECT_TRUE(c.opened(top(3)));
        } else {
            EXPECT_EQ(stack(3)->viewControllers().size(), 1u);
        }
        // Does no harm after a button that opened nothing, as the stack is then at its root
        // already.
        backToMe();
    }
}

TEST_F(MePageTest, HeaderShowsTheStoredUserAsOfTheLastShow)
{
    showMe("1");
    auto header = std::dynamic_pointer_cast<QXMe1Cell>(cellAt(0, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->nameLab()->text(), "小龙");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(header->viewWithTag(QXMe1Cell::kCountTag + 1))->text(), "15");

    // A refreshed dictionary shows only when the page is shown again.
    info["nickname"] = "小虎";
    info["fans"] = 16;
    // Storing the dictionary does not touch the page in front; the header keeps its old texts
    // until the next showing.
    defaults().setObject("QX_userinfo", info);
    EXPECT_EQ(header->nameLab()->text(), "小龙");
    // Opening the settings and going back is the shortest way to have the page shown again without
    // changing tabs.
    tapRow(5, 0);
    backToMe();
    // Fetched again because scrolling down to the settings may have recycled the first cell and
    // left the old pointer behind.
    header = std::dynamic_pointer_cast<QXMe1Cell>(cellAt(0, 0));
    EXPECT_EQ(header->nameLab()->text(), "小虎");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(header->viewWithTag(QXMe1Cell::kCountTag + 1))->text(), "16");
    // A coach's title is the nickname, so it has to change along with the header.
    EXPECT_EQ(me->textLabel()->text(), "小虎");
}

TEST_F(MePageTest, AnUnknownTypeEmptiesThePageAndKeepsTheTitle)
{
    showMe("0");
    EXPECT_EQ(me->textLabel()->text(), "我");
    switchTo("3");
    // The header's section goes too, so the page is empty and not a header without a menu.
    EXPECT_EQ(table->numberOfSections(), 0);
    // The layout pass lets the table drop the cells of the previous type before they are counted.
    delegate->window()->layoutIfNeeded();
    EXPECT_TRUE(table->visibleCells().empty());
    EXPECT_EQ(me->textLabel()->text(), "我");
    // A known type brings title and menu back, so the empty state does not stick.
    switchTo("2");
    EXPECT_EQ(me->textLabel()->text(), "青龙武馆");
    EXPECT_EQ(table->numberOfSections(), 6);
}

TEST_F(MePageTest, CoachAndVenueTitlesAreEmptyWithoutUserInfo)
{
    // showMe stores the member as it stands, here a null in place of a dictionary.
    info = Json();
    showMe("1");
    EXPECT_EQ(me->textLabel()->text(), "");
    EXPECT_EQ(table->numberOfSections(), 6);
    // The credit text is the number followed by a percent sign, so a missing number leaves the
    // sign.
    EXPECT_EQ(menuCell(1, 5)->bbLab()->text(), "%");
}

TEST_F(MePageTest, LoggingOutFromSettingsReturnsToTheHomeTab)
{
    showMe("0");
    tapRow(4, 0);
    ASSERT_TRUE(std::dynamic_pointer_cast<QXSetViewController>(top(3)));
    // As the settings screen logs out: the token is emptied and it pops back to the me page.
    defaults().setString("accessToken", "");
    stack(3)->popViewControllerAnimated(true);
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(MePageTest, TheSwipeBackNeverStartsOnScreensPushedFromTheMePage)
{
    showMe("0");
    tapRow(1, 0);
    auto pushed = top(3);
    ASSERT_TRUE(std::dynamic_pointer_cast<QXMyTopicViewController>(pushed));
    // The gesture is asked to begin and must refuse; the check after it confirms that the pushed
    // screen stayed on top.
    EXPECT_FALSE(stack(3)->interactivePopGestureRecognizer()->recognize());
    EXPECT_EQ(top(3), pushed);
}

TEST_F(MePageTest, MenuButtonTogglesTheDrawer)
{
    showMe("0");
    // The button toggles, so the drawer has to be known to be closed before an open one means
    // anything.
    ASSERT_FALSE(tabs->isDrawerOpen());
    platform::finger::tap(*me->fhBut());
    EXPECT_TRUE(tabs->isDrawerOpen());
}

} // namespace

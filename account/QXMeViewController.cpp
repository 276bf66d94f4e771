/*
 * Shows the me page as a table: the header cell in section 0, then the menu of the current user
 * type. Static menus pair each row's title and image name with a function that makes the screen to
 * open; refresh copies titles and images into dataArr_, from which the table callbacks draw. Taps
 * go back to the static menu, so menu section i always has to sit at table section i + 1. Type and
 * user info come from UserDefaults and are read again whenever the page appears. Header buttons
 * arrive separately through onClickTag.
 */
#include "account/QXMeViewController.h"

#include "account/QXAuthenticationSettingsViewController.h"
#include "account/QXGeRenInfoViewController.h"
#include "account/QXMe1Cell.h"
#include "account/QXMe2Cell.h"
#include "account/QXSetViewController.h"
#include "activity/QXOutdoorViewController.h"
#include "app/QXTabBar.h"
#include "app/QXTabBarController.h"
#include "coach/QXApplyCoachViewController.h"
#include "coach/QXJiaoLianInfoViewController.h"
#include "coach/QXQiYeInfoViewController.h"
#include "coach/QXStudentsViewController.h"
#include "common/QXData.h"
#include "common/QXShare.h"
#include "course/offline/QXOfflineCourseViewController.h"
#include "course/offline/QXPrivateViewController.h"
#include "course/offline/QXSetPrivateViewController.h"
#include "course/video/QXMyTopicViewController.h"
#include "course/video/QXVideoCourseViewController.h"
#include "payment/QXMyWalletViewController.h"
#include "payment/QXOrderViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "social/QXCollectionViewController.h"
#include "social/QXFansViewController.h"
#include "social/QXFocusViewController.h"
#include "social/QXMyShowViewController.h"
#include "social/QXMyVideoViewController.h"
#include "social/QXPersonalHomePageViewController.h"

#include <functional>

using platform::Rect;

namespace {

// Weak, so it does not keep the page alive: share() gives null before the first viewDidLoad and
// again once the page is gone. A page loaded later takes the place of the earlier one.
std::weak_ptr<QXMeViewController> sharedMe;

// What a menu row opens, given the user type: a new screen to push, or none.
using Opener = std::function<std::shared_ptr<platform::ViewController>(int type)>;

// The strings are bare pointers, which is fine for literals with static lifetime. An empty open
// marks a row that is displayed but does nothing when tapped.
struct MenuRow {
    const char* tit;
    const char* img;
    Opener open;
};

// An empty name still produces a grey header bar, just without text.
struct MenuSection {
    const char* name;
    std::vector<MenuRow> rows;
};

// Yields a factory, not a screen: each tap makes a new instance, and building the menu creates
// none. The user type is ignored.
template <class Screen>
Opener screen()
{
    return [](int) { return std::make_shared<Screen>(); };
}

// For profile screens, which need setIsLog(false) before they are pushed. Form can be any screen
// class with that setter.
template <class Form>
Opener profileForm()
{
    return [](int) {
        auto form = std::make_shared<Form>();
        form->setIsLog(false);
        return form;
    };
}

// Captures the pointer and not a copy of the text, so the title must outlive the static menu, as a
// string literal does.
Opener orders(const char* title)
{
    return [title](int) {
        auto list = std::make_shared<QXOrderViewController>();
        list->setTitStr(title);
        return list;
    };
}

// A plain function instead of screen<>(), because the list needs the user type, which is passed in
// at the moment of the tap.
std::shared_ptr<platform::ViewController> certifications(int type)
{
    auto list = std::make_shared<QXAuthenticationSettingsViewController>();
    list->setIndex(type);
    return list;
}

std::shared_ptr<platform::ViewController> videoCourses(int type)
{
    auto list = std::make_shared<QXVideoCourseViewController>();
    list->setType(type);
    return list;
}

// The same invitation the drawer sends: the app's download page.
std::shared_ptr<platform::ViewController> shareApp(int)
{
    // Sharing happens right here as a side effect; the null result tells push that there is no
    // screen to show.
    QXShare::shareApplication();
    return nullptr;
}

MenuSection shareSection() { return {"", {{"推荐App给好友", "14_share_80x80", shareApp}}}; }

// Has to stay the last section of each menu with 关于 as its second row, since menuCell recognises
// the about row by that position. Its opener is empty, so a tap on it has no effect.
MenuSection settingsSection()
{
    return {"", {{"设置", "15_setting_80x80", screen<QXSetViewController>()}, {"关于", "16_about_80x80", {}}}};
}

// Built on the first call and kept for the life of the program. Row order in the first section
// matters: menuCell puts the recharge badge on row 2, the wallet, and the credit percentage on row
// 5.
const std::vector<MenuSection>& personMenu()
{
    static const std::vector<MenuSection> menu = {
        {"我的资料",
         {{"训练课程", "04_mytraining_80x80", screen<QXMyTopicViewController>()},
          {"个人资料", "05_editmyprofile_80x80", profileForm<QXGeRenInfoViewController>()},
          {"我的钱包", "06_mymoney_80x80", screen<QXMyWalletViewController>()},
          {"我的展示", "07_mysharing_80x80", screen<QXMyShowViewController>()},
          {"我的收藏", "08_mycollect_80x80", screen<QXCollectionViewController>()},
          {"我的信用", "10_mytrust_80x80", {}},
          {"认证设置", "11_verify_80x80", certifications}}},
        {"", {{"申请成为教练", "12_apply_coach_80x80", screen<QXApplyCoachViewController>()}}},
        shareSection(),
        settingsSection(),
    };
    return menu;
}

// The first section keeps the person's order, so the credit row is again row 5. Business and
// course sections follow it, which puts settings at table section 5 instead of 4.
const std::vector<MenuSection>& coachMenu()
{
    static const std::vector<MenuSection> menu = {
        {"我的资料",
         {{"训练课程", "04_mytraining_80x80", screen<QXMyTopicViewController>()},
          {"个人资料", "05_editmyprofile_80x80", profileForm<QXJiaoLianInfoViewController>()},
          {"我的钱包", "06_mymoney_80x80", screen<QXMyWalletViewController>()},
          {"我的展示", "07_mysharing_80x80", screen<QXMyShowViewController>()},
          {"我的收藏", "08_mycollect_80x80", screen<QXCollectionViewController>()},
          {"我的信用", "10_mytrust_80x80", {}},
          {"认证设置", "11_verify_80x80", certifications}}},
        {"业务管理",
         {{"我的订单", "06_mymoney_80x80", orders("我的订单")},
          {"学员管理", "21_student_manage_80x80", screen<QXStudentsViewController>()},
          {"私人预约", "42_oneforone_80x80", screen<QXPrivateViewController>()}}},
        {"课程管理",
         {{"视频课程设置", "22_online_course_80x80", videoCourses},
          {"线下课程设置", "23_offline_course_80x80", screen<QXOfflineCourseViewController>()},
          {"私人预约设置", "42_oneforone_setting_80x80", screen<QXSetPrivateViewController>()}}},
        shareSection(),
        settingsSection(),
    };
    return menu;
}

// Uses the venue's own titles, yet the credit entry must remain row 5 of the first section here
// too.
const std::vector<MenuSection>& venueMenu()
{
    static const std::vector<MenuSection> menu = {
        {"场馆资料",
         {{"训练课程", "04_mytraining_80x80", screen<QXMyTopicViewController>()},
          {"场馆资料", "05_editmyprofile_80x80", profileForm<QXQiYeInfoViewController>()},
          {"场馆钱包", "06_mymoney_80x80", screen<QXMyWalletViewController>()},
          {"场馆展示", "07_mysharing_80x80", screen<QXMyShowViewController>()},
          {"场馆收藏", "08_mycollect_80x80", screen<QXCollectionViewController>()},
          {"场馆信用", "10_mytrust_80x80", {}},
          {"认证设置", "11_verify_80x80", certifications}}},
        {"业务管理",
         {{"场馆订单", "06_mymoney_80x80", orders("场馆订单")},
          {"学员管理", "21_student_manage_80x80", screen<QXStudentsViewController>()}}},
        {"课程管理",
         {{"视频课程设置", "22_online_course_80x80", videoCourses},
          {"线下课程设置", "23_offline_course_80x80", screen<QXOfflineCourseViewController>()},
          {"户外活动设置", "55_outdoor_activity_80x80", screen<QXOutdoorViewController>()}}},
        shareSection(),
        settingsSection(),
    };
    return menu;
}

// The menu of a user type; none for a type the app does not know.
const std::vector<MenuSection>* menuFor(int type)
{
    // The pointers lead to function-local statics and stay valid after the call.
    switch (type) {
    case 0: return &personMenu();
    case 1: return &coachMenu();
    case 2: return &venueMenu();
    default: return nullptr;
    }
}

int readType() { return static_cast<int>(platform::UserDefaults::standardUserDefaults().integerForKey("typeNum")); }

// Returns a fresh value, so a reference into it is good only until the end of the expression that
// made the call.
platform::Json userInfo() { return platform::UserDefaults::standardUserDefaults().dictionaryForKey("QX_userinfo"); }

} // namespace

std::shared_ptr<QXMeViewController> QXMeViewController::share() { return sharedMe.lock(); }

// Prepares the table but loads no rows; until viewDidAppear calls refresh, dataArr_ is empty and
// the table has no sections.
void QXMeViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    type_ = readType();
    // shared_from_this requires the page to be owned by a shared_ptr already. The table and the
    // gesture get weak pointers made from it, so they do not keep the page alive.
    auto self = std::dynamic_pointer_cast<QXMeViewController>(shared_from_this());
    sharedMe = self;
    dataArr_.clear();

    const Rect screen = platform::Screen::main().bounds();
    // Between the 64-point header and the 49-point tab bar.
    tableView_ = std::make_shared<platform::TableView>(Rect(0, 64, screen.width(), screen.height() - 113),
                                                       platform::TableViewStyle::Plain);
    tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setSeparatorColor(platform::Color::clear());
    tableView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(tableView_);

    if (auto navigation = navigationController()) {
        // Makes this page the delegate of the swipe-back gesture, so its GestureRecognizerDelegate
        // methods are the ones asked about it.
        std::weak_ptr<platform::GestureRecognizerDelegate> refuser = self;
        navigation->interactivePopGestureRecognizer()->setDelegate(refuser);
    }
}

// Refreshing on each appearance picks up a user type, name or balance that changed while another
// screen was on top. The login check comes after it and needs a tab bar controller to act.
void QXMeViewController::viewDidAppear(bool animated)
{
    QXViewController::viewDidAppear(animated);
    refresh();
    // Logged out (the settings screen logs out and pops back here): leave for the home tab.
    if (platform::UserDefaults::standardUserDefaults().stringForKey("accessToken").empty()) {
        if (auto tabs = QXTabBarController::share())
            tabs->tabBar()->setBeatingToIndex(0);
    }
}

// Rebuilds everything from the stored type. For an unknown type the rows stay empty and the title
// keeps its former text.
void QXMeViewController::refresh()
{
    type_ = readType();
    dataArr_.clear();
    if (const auto* menu = menuFor(type_)) {
        if (type_ == 0)
            setTitle("我");
        else
            setTitle(platform::stringValue(platform::valueForKey(userInfo(), type_ == 1 ? "nickname" : "name")));
        // Stands for the header cell and shifts the menu by one, so menu section 0 lands at index
        // 1. The name "1" is not displayed, because section 0 has no header view.
        dataArr_.push_back({"1", {}});
        for (const auto& section : *menu) {
            Section built{section.name, {}};
            // Images are looked up here, once per refresh, so drawing a row while scrolling merely
            // hands over the finished image.
            for (const auto& row : section.rows)
                built.info.push_back({row.tit, platform::Image::named(row.img)});
            dataArr_.push_back(std::move(built));
        }
    }
    // The check lets refresh run before viewDidLoad has made the table.
    if (tableView_)
        tableView_->reloadData();
}

void QXMeViewController::onClick(platform::Button& sender)
{
    if (auto tabBar = QXTabBarController::share(); tabBar && sender.tag() == 1)
        tabBar->setToTheRightdian();
}

int QXMeViewController::numberOfSectionsInTableView(platform::TableView&) { return static_cast<int>(dataArr_.size()); }

int QXMeViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section)
{
    // Needed because the header's entry in dataArr_ has an empty row list and would otherwise
    // count as zero rows.
    if (section == 0)
        return 1;
    return static_cast<int>(dataArr_.at(section).info.size());
}

double QXMeViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // Both heights match fixed frames in the cells: the header's 200-point panel and the menu
    // row's separator, which ends at 44.
    return indexPath.section == 0 ? 200 : 44;
}

std::shared_ptr<platform::View> QXMeViewController::tableViewViewForHeaderInSection(platform::TableView&, int section)
{
    if (section == 0)
        return nullptr;
    const double W = platform::Screen::main().bounds().width();
    auto bar = std::make_shared<platform::View>(Rect(0, 0, W, 25));
    bar->setBackgroundColor(QXData::readStr("878787"));
    auto label = std::make_shared<platform::Label>(Rect(15, 0, 100, 25));
    label->setTextColor(platform::Color::whiteColor());
    label->setFont(platform::Font::systemFont(11));
    label->setText(dataArr_.at(section).name);
    bar->addSubview(label);
    return bar;
}

double QXMeViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section)
{
    // The same 25 points as the bar built above; section 0 has neither view nor height.
    return section == 0 ? 0 : 25;
}

std::shared_ptr<platform::View> QXMeViewController::tableViewViewForFooterInSection(platform::TableView&, int section)
{
    // The size is cast to int before 1 is subtracted, so an empty list gives -1 and matches no
    // section instead of wrapping round to a huge number.
    if (section != static_cast<int>(dataArr_.size()) - 1)
        return nullptr;
    auto footer = std::make_shared<platform::View>(Rect(0, 0, platform::Screen::main().bounds().width(), 11));
    footer->setBackgroundColor(platform::Color::clear());
    return footer;
}

double QXMeViewController::tableViewHeightForFooterInSection(platform::TableView&, int section)
{
    return section == static_cast<int>(dataArr_.size()) - 1 ? 11 : 0;
}

// Delegate and user data are set on new and reused cells alike, so reloading the table is enough
// to show changed user info.
std::shared_ptr<platform::TableViewCell> QXMeViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    if (indexPath.section != 0)
        return menuCell(tableView, indexPath);
    auto cell = std::dynamic_pointer_cast<QXMe1Cell>(tableView.dequeueReusableCellWithIdentifier("NQX1"));
    if (!cell) {
        // The factory is required here: a cell made with the constructor alone would show its
        // buttons but not report taps.
        cell = QXMe1Cell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX1");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    cell->setDelegate(std::dynamic_pointer_cast<QXMeViewController>(shared_from_this()));
    cell->setTypeNum(type_);
    return cell;
}

// Draws from dataArr_ and picks the right-hand side by position, not by title, so moving a row in
// a menu means adjusting the indexes here.
std::shared_ptr<platform::TableViewCell> QXMeViewController::menuCell(platform::TableView& tableView,
                                                                      const platform::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<QXMe2Cell>(tableView.dequeueReusableCellWithIdentifier("NQX2"));
    if (!cell) {
        cell = std::make_shared<QXMe2Cell>(platform::TableViewCellStyle::Default, "NQX2");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    const Row& row = dataArr_.at(indexPath.section).info.at(indexPath.row);
    cell->img()->setImage(row.img);
    cell->nameLab()->setText(row.tit);

    // A person's dataArr_ has five entries, which puts the about row at section 4, row 1. Coaches
    // and venues have six, so there it is section 5.
    const bool aboutRow = indexPath.section == static_cast<int>(dataArr_.size()) - 1 && indexPath.row == 1;
    const bool creditRow = indexPath.section == 1 && indexPath.row == 5;
    // Only a person's wallet row carries the badge; the same row of a coach or venue falls through
    // to the plain arrow.
    if (type_ == 0 && indexPath.section == 1 && indexPath.row == 2) {
        cell->setType(1);
    } else if (aboutRow) {
        // Set every time: a cell reused from the credit row must not keep the percentage.
        cell->setType(2);
        cell->bbLab()->setText(QXMe2Cell::versionText());
    } else if (creditRow) {
        cell->setType(2);
        // The stored number is shown as it is with a percent sign, so 95 reads "95%".
        cell->bbLab()->setText(platform::format("%@%%", platform::valueForKey(userInfo(), "creditNum")));
    } else {
        cell->setType(0);
    }
    return cell;
}

// Looks the row up in the static menu, which still holds the opener that dataArr_ lacks. type_ is
// the value from the last refresh, so the menu is the one on display.
void QXMeViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const auto* menu = menuFor(type_);
    // Section 0 is the header cell and would give index -1 below; the last valid section equals
    // the menu's size because of that shift.
    if (!menu || indexPath.section < 1 || indexPath.section > static_cast<int>(menu->size()))
        return;
    const auto& rows = (*menu)[indexPath.section - 1].rows;
    // Calling an empty std::function throws, so rows without an opener have to be turned away
    // here.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size()) || !rows[indexPath.row].open)
        return;
    push(rows[indexPath.row].open(type_));
}

// Receives the header cell's numbers 1 to 7; those from 5 on are logged and then ignored.
void QXMeViewController::onClickTag(long tag)
{
    platform::log(platform::format("=======%ld", tag));
    switch (tag) {
    case 1: {
        auto page = std::make_shared<QXPersonalHomePageViewController>();
        page->setType(type_);
        page->setUserId(platform::UserDefaults::standardUserDefaults().stringForKey("userId"));
        push(page);
        break;
    }
    // Same split as the header's first column, which counts shows for a person and videos for
    // coaches and venues.
    case 2:
        if (type_ == 0)
            push(std::make_shared<QXMyShowViewController>());
        else if (type_ == 1 || type_ == 2)
            push(std::make_shared<QXMyVideoViewController>());
        break;
    case 3: push(std::make_shared<QXFansViewController>()); break;
    case 4: push(std::make_shared<QXFocusViewController>()); break;
    default: break; // daily sign-in, coupons, credits or students open nothing yet
    }
}

// Accepts null, which is how the share row's opener says there is nothing to push. Without a
// navigation controller the new screen is simply released.
void QXMeViewController::push(const std::shared_ptr<platform::ViewController>& screen)
{
    if (auto navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

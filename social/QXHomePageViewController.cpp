/*
 * Runs one table that shows either of two lists, chosen by typeNum_: 0 for the discover rows made
 * from dataArr_ and dataAds_, 1 for the show feed held by list_. The screen answers the table for
 * both and passes scrolling on to list_, which is paused while the discover rows show. getAdd
 * refreshes the discover data at each appearance. Cells report taps by position, which is looked
 * up again in the JSON to decide what opens. xzShowId_ carries the tapped show's id over to the
 * later chooser or comments callback.
 */
#include "social/QXHomePageViewController.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXEventDetailsViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "app/QXGuidePageViewController.h"
#include "app/QXLastLoaded.h"
#include "app/QXTabBarController.h"
#include "coach/QXPopularCoachViewController.h"
#include "coach/QXPopularVenuesViewController.h"
#include "common/QXChoose.h"
#include "common/QXData.h"
#include "common/QXDetailsPage.h"
#include "common/QXMakeView.h"
#include "common/QXSearchViewController.h"
#include "common/QXSegmentBox.h"
#include "common/QXWebViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXLookVideoViewController.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "media/SeeImageObj.h"
#include "media/SeeImagesView.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "social/QXCommentsViewController.h"
#include "social/QXFoundCell.h"
#include "social/QXFoundHotCell.h"
#include "social/QXPersonalHomePageViewController.h"
#include "social/QXShowCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <functional>

namespace {

using platform::Json;
using platform::Rect;

// The one table hands out three classes of cell, so each needs its own reuse id; a shared one
// could bring back a cell of the wrong class.
constexpr const char* kBannerId = "NQX______1";
constexpr const char* kHotId = "NQX2";
constexpr const char* kShowId = "NQX3";
constexpr double kBannerHeight = 200;

std::string accessToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

// What a hot category opens: its list from the more button, an item's screen from a picture.
struct HotCategory {
    int hostId;
    std::function<std::shared_ptr<platform::ViewController>()> list;
    std::function<std::shared_ptr<platform::ViewController>(const std::string& id)> item;
};

// Coaches and venues share this screen and differ only in the type: hotCategories passes 1 for
// coaches and 2 for venues.
std::shared_ptr<platform::ViewController> homePage(int type, const std::string& id)
{
    auto page = std::make_shared<QXPersonalHomePageViewController>();
    page->setType(type);
    page->setUserId(id);
    return page;
}

// Built at the first call and kept for the life of the process, so the pointers hotCategory
// returns into it stay valid. It holds functions rather than screens, so each tap gets a new
// screen.
const std::vector<HotCategory>& hotCategories()
{
    static const std::vector<HotCategory> all = {
        {1, [] { return std::make_shared<QXMostPopCoursesViewController>(); },
         [](const std::string& id) {
             auto details = std::make_shared<QXCourseDetailsViewController>();
             details->setCourseId(id);
             return details;
         }},
        {2, [] { return std::make_shared<QXPopularCoachViewController>(); }, [](const std::string& id) { return homePage(1, id); }},
        {3, [] { return std::make_shared<QXPopularVenuesViewController>(); }, [](const std::string& id) { return homePage(2, id); }},
        {4, [] { return std::make_shared<QXPopularActivitiesViewController>(); },
         [](const std::string& id) {
             auto details = std::make_shared<QXActivityDetailsViewController>();
             details->setActivityId(id);
             return details;
         }},
        {5, [] { return std::make_shared<QXPopularEventsViewController>(); },
         [](const std::string& id) {
             auto details = std::make_shared<QXEventDetailsViewController>();
             details->setEventId(id);
             return details;
         }},
    };
    return all;
}

// Categories outside 1 to 5 open nothing.
const HotCategory* hotCategory(const Json& row)
{
    const int hostId = platform::intValue(platform::valueForKey(row, "hostId"));
    // The match is by hostId and not by position, so the server may send the categories in a
    // different order or leave some out.
    for (const HotCategory& category : hotCategories()) {
        if (category.hostId == hostId)
            return &category;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<QXHomePageViewController> QXHomePageViewController::share() { return QXLastLoaded<QXHomePageViewController>::get(); }

void QXHomePageViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    auto self = std::static_pointer_cast<QXHomePageViewController>(shared_from_this());
    QXLastLoaded<QXHomePageViewController>::set(self);
    // The three tie calls make list_, segments_ and rightButton_, which chooseNum uses without
    // checking. They must all have run before a list can be chosen or the table reloaded.
    tieUI();
    tieChoose();
    tieNav();
    list_->reload();
    QXData::getUserInfo();
    if (auto navigation = navigationController())
        navigation->interactivePopGestureRecognizer()->setDelegate(std::weak_ptr<platform::GestureRecognizerDelegate>(self));
    guidePage();
}

void QXHomePageViewController::viewDidAppear(bool animated)
{
    QXViewController::viewDidAppear(animated);
    getAdd();
}

void QXHomePageViewController::tieUI()
{
    // The first entry only holds the banner's place, so the table has its banner row before any
    // answer comes and the categories start at row 1.
    dataArr_ = Json::array({"1"});
    dataAds_ = Json::array();
    const Rect screen = platform::Screen::main().bounds();
    // Between the 64-point header and the 49-point tab bar.
    list_ = QXPagedList::create(*this, Rect(0, 64, screen.width(), screen.height() - 113), QXServer::url("/wapi/homepage/show"),
                                [](const QXPage::Request& request) { return QXPage::pageQuery(request); });
    // The table shows the discover rows too, so the screen answers it and hands the feed's
    // scrolling on to the list.
    auto self = std::static_pointer_cast<QXHomePageViewController>(shared_from_this());
    list_->tableView()->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    list_->tableView()->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    // Stays paused until chooseNum(1) lifts it.
    list_->setPaused(true);
}

void QXHomePageViewController::tieChoose() { segments_ = QXSegmentBox::addToHeader(*this, "发现", "展示", kDiscoverTag); }

void QXHomePageViewController::tieNav()
{
    setTitle("");
    rightButton_ = std::make_shared<platform::Button>(Rect(QXMakeView::screenWidth() - 44, 20, 44, 44));
    rightButton_->setTag(kRightButtonTag);
    rightButton_->setImage(platform::Image::named("topnavi_search"));
    // chooseNum selects the button while the feed shows, so its picture changes along with what
    // onClick does for it: search on one list, publishing on the other.
    rightButton_->setImage(platform::Image::named("show_off"), platform::ControlStateSelected);
    rightButton_->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(rightButton_);
}

void QXHomePageViewController::guidePage()
{
    // The key holds the app's version, so each version has its own flag. This method only reads
    // the flag: the guide is pushed at every load until the flag is set.
    const std::string key = platform::format("firstStart%@", platform::Bundle::shortVersionString());
    if (!platform::UserDefaults::standardUserDefaults().boolForKey(key)) {
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<QXGuidePageViewController>(), false);
    }
}

// The banner and the categories, both applied whenever they come: they show again on return.
void QXHomePageViewController::getAdd()
{
    // The requests may outlive the screen. A weak pointer lets it go meanwhile, and a late answer
    // is then dropped.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Both requests share these steps and may answer in either order, since each replaces only its
    // own data.
    auto ask = [weakSelf](const char* path, std::function<void(QXHomePageViewController&, const Json&)> apply) {
        HttpRequestClass::initWithURlStringAndParam(QXServer::url(path), std::nullopt)
            ->setBlock([weakSelf, apply](const std::string& data, float) {
                auto self = std::static_pointer_cast<QXHomePageViewController>(weakSelf.lock());
                if (!self)
                    return;
                const QXReply reply = QXReply::decode(data);
                // A failed answer leaves the earlier banner or categories in place.
                if (!reply.ok())
                    return;
                // A good answer without an array becomes an empty one, so apply can always walk
                // through it.
                apply(*self, reply.data.is_array() ? reply.data : Json::array());
                // While the feed shows, the new data is only stored; chooseNum reloads the table
                // when the user comes back to the discover rows.
                if (self->typeNum_ == 0)
                    self->tableView()->reloadData();
            });
    };
    ask("/wapi/homepage/ad", [](QXHomePageViewController& self, const Json& ads) { self.dataAds_ = ads; });
    ask("/wapi/homepage/found", [](QXHomePageViewController& self, const Json& categories) {
        // Starts again from the placeholder instead of adding to the old rows, otherwise each
        // return to the screen would repeat the categories. Five categories give six rows.
        self.dataArr_ = Json::array({"1"});
        self.dataArr_.insert(self.dataArr_.end(), categories.begin(), categories.end());
    });
}

void QXHomePageViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto tabBar = QXTabBarController::share())
            tabBar->setToTheRightdian();
        break;
    case kRightButtonTag:
        if (typeNum_ == 0) {
            push(std::make_shared<QXSearchViewController>());
        } else if (accessToken().empty()) {
            login();
        } else {
            auto self = std::static_pointer_cast<QXHomePageViewController>(shared_from_this());
            // The order of the titles fixes the tags 1 to 3 that onClickTagOnChoose tests, and the
            // last argument tells it which chooser is answering.
            QXChoose::share()->addTitleAndToIndex({"秒拍", "拍摄", "从手机相册选取"},
                                                  std::weak_ptr<QXChooseDelegate>(self), kPublishChooser);
        }
        break;
    case kDiscoverTag:
    // Turns a segment's tag into a list number by its distance from kDiscoverTag, so kShowsTag has
    // to be the very next number to give the 1 that chooseNum looks for.
    case kShowsTag: chooseNum(sender.tag() - kDiscoverTag); break;
    default: break;
    }
}

void QXHomePageViewController::moveTotheShow() { chooseNum(1); }

void QXHomePageViewController::chooseNum(int value)
{
    segments_->choose(value);
    // Has to be set before the reload below, because the table's row, cell and height answers all
    // branch on it.
    typeNum_ = value;
    // The feed asks only while it shows; every choice of 展示 starts it again from page 1.
    list_->setPaused(value != 1);
    if (value == 1)
        list_->reload();
    // Both lists share the table, so without this the new one would open at the other's scroll
    // position.
    tableView()->setContentOffset(platform::Point{0, 0});
    tableView()->reloadData();
    rightButton_->setSelected(value == 1);
}

void QXHomePageViewController::login() { QXDetailsPage::login(*this); }

void QXHomePageViewController::push(std::shared_ptr<platform::ViewController> screen) { QXDetailsPage::push(*this, screen); }

// ---- the table

int QXHomePageViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(typeNum_ == 0 ? dataArr_.size() : list_->rows().size());
}

std::shared_ptr<platform::TableViewCell> QXHomePageViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                const platform::IndexPath& indexPath)
{
    auto self = std::static_pointer_cast<QXHomePageViewController>(shared_from_this());
    // A negative row cast straight to size_t would wrap to a huge index, so it is raised to 0
    // first.
    const size_t row = static_cast<size_t>(std::max(indexPath.row, 0));
    if (typeNum_ == 1) {
        auto cell = dequeueCell<QXShowCell>(tableView, kShowId);
        cell->setDelegate(std::weak_ptr<QXShowCellDelegate>(self));
        cell->setIndexPath(indexPath);
        cell->setData(platform::valueAtIndex(list_->rows(), row));
        return cell;
    }
    if (row == 0) {
        // Not left to dequeueCell like the other two kinds, because a new banner must come from
        // its own factory, which starts the timer and sets the scroll delegate.
        auto cell = std::dynamic_pointer_cast<QXFoundCell>(tableView.dequeueReusableCellWithIdentifier(kBannerId));
        if (!cell) {
            cell = QXFoundCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, kBannerId);
            cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        }
        cell->setDelegate(std::weak_ptr<QXFoundCellDelegate>(self));
        // Until ads come, a new banner keeps the blank pages it was built with. setAds also
        // returns the strip to its first page, so a reload of this row does as well.
        if (!dataAds_.empty())
            cell->setAds(dataAds_);
        return cell;
    }
    const Json& category = platform::valueAtIndex(dataArr_, row);
    const int hostId = platform::intValue(platform::valueForKey(category, "hostId"));
    auto cell = dequeueCell<QXFoundHotCell>(tableView, kHotId);
    cell->setDelegate(std::weak_ptr<QXFoundHotCellDelegate>(self));
    // The cell sends this back with its taps, so it has to be set again each time a reused cell
    // takes a new row.
    cell->setIndexPath(indexPath);
    // Row 1 is white and row 2 grey. Coaches (2) and venues (3) get circles.
    cell->setParityToPeople(row % 2 == 1, hostId == 2 || hostId == 3);
    cell->setIndexToArr(hostId, platform::valueForKey(category, "contents"));
    return cell;
}

double QXHomePageViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const double W = QXMakeView::screenWidth();
    if (typeNum_ == 1)
        return QXShowCell::rowHeight(platform::valueAtIndex(list_->rows(), static_cast<size_t>(std::max(indexPath.row, 0))), W - 20);
    // Must equal the height of the hot cell's background, which uses the same formula: 112.5 at a
    // width of 320.
    return indexPath.row == 0 ? kBannerHeight : (W - 70) * 0.25 + 50;
}

double QXHomePageViewController::tableViewHeightForFooterInSection(platform::TableView&, int) { return 11; }

std::shared_ptr<platform::View> QXHomePageViewController::tableViewViewForFooterInSection(platform::TableView&, int)
{
    auto footer = std::make_shared<platform::View>(Rect(0, 0, QXMakeView::screenWidth(), 11));
    footer->setBackgroundColor(platform::Color::clear());
    return footer;
}

void QXHomePageViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // On 发现 only the cells' own buttons act.
    const platform::Json* row = list_->rowAt(indexPath);
    // The test of typeNum_ is needed besides the one for a row, as the feed may still hold rows
    // while the discover list shows.
    if (typeNum_ == 1 && row)
        openShow(*row);
}

void QXHomePageViewController::scrollViewDidScroll(platform::ScrollView& scrollView) { list_->scrollViewDidScroll(scrollView); }

void QXHomePageViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate)
{
    list_->scrollViewDidEndDraggingWillDecelerate(scrollView, decelerate);
}

// ---- what the rows open

void QXHomePageViewController::openShow(const Json& show)
{
    // Videos open in a player presented over the screen, anything else as a picture, and a show
    // without a picture address opens nothing.
    if (platform::boolValue(platform::valueForKey(show, "isVideo"))) {
        auto video = std::make_shared<QXLookVideoViewController>();
        video->setType(2);
        video->setOneUrl(platform::stringValue(platform::valueForKey(show, "videoUrl")));
        presentViewController(video, false);
        return;
    }
    const std::string url = platform::stringValue(platform::valueForKey(show, "imgUrl"));
    if (url.empty())
        return;
    auto picture = SeeImagesView::screenPicture(url);
    SeeImagesView::openOver(*view(), picture, {picture});
}

void QXHomePageViewController::onTag(std::int64_t index)
{
    // setAds fills its slots in the order of this array, so the button's index is also the ad's.
    const Json& ad = platform::valueAtIndex(dataAds_, static_cast<size_t>(std::max<std::int64_t>(index, 0)));
    auto page = std::make_shared<QXWebViewController>();
    page->setTitStr(platform::stringValue(platform::valueForKey(ad, "title")));
    page->setUrl(platform::stringValue(platform::valueForKey(ad, "contentUrl")));
    push(page);
}

void QXHomePageViewController::onMoreBut(const platform::IndexPath& indexPath)
{
    // The banner row and unknown categories find no entry, so nothing is pushed.
    if (const HotCategory* category = hotCategory(platform::valueAtIndex(dataArr_, static_cast<size_t>(std::max(indexPath.row, 0)))))
        push(category->list());
}

void QXHomePageViewController::onContentAndTag(const platform::IndexPath& indexPath, std::int64_t tag)
{
    const Json& row = platform::valueAtIndex(dataArr_, static_cast<size_t>(std::max(indexPath.row, 0)));
    const HotCategory* category = hotCategory(row);
    if (!category)
        return;
    // The item is looked up in the same "contents" array that filled the cell, so slot 2 is its
    // third entry.
    const Json& item = platform::valueAtIndex(platform::valueForKey(row, "contents"), static_cast<size_t>(std::max<std::int64_t>(tag, 0)));
    push(category->item(platform::format("%@", platform::valueForKey(item, "id"))));
}

void QXHomePageViewController::onClickIndexPathToTag(const platform::IndexPath& indexPath, int tag)
{
    // Taken as a copy, so what follows does not depend on the feed's rows staying unchanged.
    const Json show = platform::valueAtIndex(list_->rows(), static_cast<size_t>(std::max(indexPath.row, 0)));
    if (tag == 1) {
        if (accessToken().empty()) {
            login();
            return;
        }
        // Stored before the chooser opens, because its answer brings only the number of the choice
        // and not the show.
        xzShowId_ = platform::valueForKey(show, "id");
        auto self = std::static_pointer_cast<QXHomePageViewController>(shared_from_this());
        QXChoose::share()->addTitleAndToIndex({"收藏", "举报"}, std::weak_ptr<QXChooseDelegate>(self), kShowChooser);
    } else if (tag == 2) {
        auto details = std::make_shared<QXCommentsViewController>();
        details->setDataDic(show);
        details->setDelegate(std::static_pointer_cast<QXHomePageViewController>(shared_from_this()));
        push(details);
        // getComments uses this id to find the feed row to replace.
        xzShowId_ = platform::valueForKey(show, "id");
    }
}

void QXHomePageViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // Both choosers answer here, so their own tag is tested first; the choice then counts from 1
    // in the order of the titles, here 1 for 收藏 and 2 for 举报.
    if (choose.tag() == kShowChooser) {
        if (tag == 1)
            sendShowAction("/wapi/show/showCollection");
        else if (tag == 2)
            sendShowAction("/wapi/show/ToReport");
    } else if (choose.tag() == kPublishChooser && tag >= 1 && tag <= 3) {
        // 秒拍 records a video, 拍摄 takes a photo, the album picks one; the tab bar opens them.
        platform::NotificationCenter::defaultCenter().post("fabiaozhanshi", {}, Json{{"tag", std::to_string(tag - 1)}});
    }
}

// Collect and report answer with the server's message alone, whatever it says.
void QXHomePageViewController::sendShowAction(const std::string& path)
{
    // The token is read when the request is made, not when the chooser was opened.
    const std::string query = QXQuery().add("accessToken", accessToken()).add("showId", platform::stringValue(xzShowId_)).str();
    // Captures nothing of the screen, so the message shows even if the screen has gone by then.
    HttpRequestClass::initWithURlStringAndParam(QXServer::url(path), query)->setBlock([](const std::string& data, float) {
        platform::Toast::show(QXReply::decode(data).message);
    });
}

void QXHomePageViewController::getComments(const Json& show)
{
    // Searches by id and not by a remembered row number, because the feed may have been reloaded
    // since the comments opened. Without a match, no row is redrawn.
    const std::optional<size_t> row = list_->replaceRowWithId(xzShowId_, show);
    // The feed's data is replaced in either case, but the row is redrawn only while the feed
    // shows; on the discover list the same number would name another row or none.
    if (row && typeNum_ == 1)
        tableView()->reloadRowsAtIndexPaths({{0, static_cast<int>(*row)}}, platform::TableViewRowAnimation::None);
}

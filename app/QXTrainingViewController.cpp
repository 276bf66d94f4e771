/*
 * Fetches the user's training list, builds one card per entry and sends card taps on to other
 * screens. Each appearance starts a request; a successful reply replaces dataArr_ and rebuilds the
 * scroll view, where every card is filled from its entry and then shown. Taps come back through
 * the delegate calls with the card's kind, which picks the screen to push. dataArr_ is shared by
 * the rebuild and by the tap on a my-course card, so both work from the latest successful reply.
 */
#include "app/QXTrainingViewController.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXEventDetailsViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "app/QXTabBarController.h"
#include "app/QXTraining.h"
#include "common/QXData.h"
#include "common/QXSearchViewController.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/plan/QXPrivateCustomViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "course/video/QXMyTopicViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"


using platform::Json;
using platform::Rect;

namespace {

const Json& field(const Json& info, const char* key) { return platform::valueForKey(info, key); }
std::string text(const Json& info, const char* key) { return platform::stringValue(field(info, key)); }
int number(const Json& info, const char* key) { return platform::intValue(field(info, key)); }

// A lesson range such as "2016-11-11到2016-12-11" shows as its first day and "起".
std::string startDay(const std::string& timeDay)
{
    // Lengths count UTF-16 units, in which 到 is one: the range above has 21 and is cut to its
    // first 10, giving "2016-11-11起". A single day of 10 units, like any text under 12, comes back
    // unchanged.
    if (platform::utf16Length(timeDay) < 12)
        return timeDay;
    return platform::utf16Prefix(timeDay, 10) + "起";
}

// Copies one entry's "info" into the card's properties. It must run before the card's show(),
// which builds the content from them. Each kind reads its own set of keys; properties it does not
// set keep the card's defaults.
void fill(QXTraining& card, int kind, const Json& info)
{
    card.setBjImgUrl(text(info, "imgUrl"));
    card.setIdStr(text(info, "id"));
    switch (kind) {
    case QXTrainingKindMyCourse:
    case QXTrainingKindOnlineCourse:
        card.setKNameStr(text(info, "name"));
        card.setJibie(number(info, "level"));
        card.setTimeStr(platform::format("%@", field(info, "longTime")));
        card.setNumVideo(platform::format("%@个视频", field(info, "videoNum")));
        // The two kinds share their texts but not their numbers. A my-course card gets videos
        // watched out of videos in all, such as 3 of 12; an online course gets only its head
        // count, and minNum stays 0.
        if (kind == QXTrainingKindMyCourse) {
            card.setMinNum(number(info, "lookNum"));
            card.setMaxNum(number(info, "videoNum"));
        } else {
            card.setMaxNum(number(info, "peopreNum"));
        }
        break;
    case QXTrainingKindPrivateCustom:
        // The plan has no item of its own to hand over.
        card.setIdStr("");
        break;
    case QXTrainingKindOfflineCourse: {
        const std::string timeDay = text(info, "timeDay");
        card.setAddresStr(text(info, "address"));
        card.setKNameStr(text(info, "name"));
        card.setJibie(number(info, "level"));
        card.setDayStr(startDay(timeDay));
        // The places left are worked out here from capacity and head count: 20 and 15 give
        // "剩余5名额". An activity instead gets its remaining places ready-made from the server.
        card.setNumVideo(platform::format("剩余%d名额", number(info, "maxNumber") - number(info, "peopreNum")));
        card.setMaxNum(number(info, "peopreNum"));
        // Only the length of the returned list is used: 8 lessons read "8个课时".
        const auto lessons = QXData::calculationOfClassDayWeekTime(timeDay, text(info, "week"), text(info, "time"));
        card.setKeshiStr(platform::format("%lu个课时", lessons.size()));
        card.setTimeStr(text(info, "time"));
        card.setTimesStr(platform::format("周 %@", field(info, "week")));
        break;
    }
    case QXTrainingKindActivity:
        card.setKNameStr(text(info, "name"));
        card.setAddresStr(text(info, "address"));
        card.setTimesStr(text(info, "time"));
        card.setDayStr(text(info, "day"));
        card.setNumVideo(platform::format("还剩%@个名额", field(info, "remainingPlaces")));
        card.setMaxNum(number(info, "peopledNum"));
        break;
    case QXTrainingKindOnlineEvent:
        card.setKNameStr(text(info, "name"));
        card.setTimeStr(text(info, "time"));
        card.setTimesStr(platform::format("奖项公布：%@", field(info, "day")));
        card.setMaxNum(number(info, "peopledNum"));
        break;
    // An unknown kind keeps just the picture and id set above. Its card has no height, so it takes
    // no room in the stack.
    default: break;
    }
}

} // namespace

void QXTrainingViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    setTitle("训练");
    dataArr_ = Json::array();
    tieNav();
    // The recognizer belongs to the navigation controller, not to this screen, so the refusal in
    // gestureRecognizerShouldBegin also holds for screens pushed on top of the hub.
    if (auto navigation = navigationController()) {
        auto self = std::static_pointer_cast<QXTrainingViewController>(shared_from_this());
        navigation->interactivePopGestureRecognizer()->setDelegate(std::shared_ptr<platform::GestureRecognizerDelegate>(self));
    }
}

void QXTrainingViewController::viewDidAppear(bool animated)
{
    QXViewController::viewDidAppear(animated);
    downData();
}

// Tag 1 is the menu button from the base class and 10 the search button that tieNav adds; other
// tags do nothing. A new header button needs a tag of its own.
void QXTrainingViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto tabBar = QXTabBarController::share())
            tabBar->setToTheRightdian();
        break;
    case 10: push(std::make_shared<QXSearchViewController>()); break;
    default: break;
    }
}

void QXTrainingViewController::tieNav()
{
    const double width = platform::Screen::main().bounds().width();
    // A 44-point square flush with the right edge: on a 375-point screen it starts at 331.
    auto search = std::make_shared<platform::Button>(Rect(width - 44, 20, 44, 44));
    search->setBackgroundImage(platform::Image::named("topnavi_search"), platform::ControlStateNormal);
    search->setTag(10);
    search->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(search);
}

void QXTrainingViewController::downData()
{
    // Read anew for each request, so a token stored since the last appearance is used at once.
    const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/training/trainingList"),
                                                               QXQuery().add("accessToken", token).str());
    // Replies rebuild the cards whenever they come, also while a pushed screen covers the hub.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // The block holds the screen weakly, so a pending request does not keep it alive, and a reply
    // that arrives after the screen is gone is dropped.
    request->setBlock([weakSelf](const std::string& data, float) {
        auto self = std::static_pointer_cast<QXTrainingViewController>(weakSelf.lock());
        if (!self)
            return;
        QXReply reply = QXReply::decode(data);
        // A body that is not a JSON object reads, and logs, as the failure reply.
        platform::logDetail("======" + reply.logText);
        // Anything but success keeps the cards the user already has.
        if (!reply.ok())
            return;
        // A success whose data is not an array counts as an empty list and clears the cards,
        // unlike a failure. dataArr_ must be replaced before tieUI, which reads it.
        self->dataArr_ = reply.data.is_array() ? std::move(reply.data) : Json::array();
        self->tieUI();
    });
}

// Builds a new scroll view with new cards on every call instead of updating the old ones; the old
// cards leave the screen with their scroll view.
void QXTrainingViewController::tieUI()
{
    platform::Point offset;
    if (scrollView_) {
        // Taken from the old scroll view before it goes, so a refresh does not throw the user back
        // to the top. The first build has none to read and starts at zero.
        offset = scrollView_->contentOffset();
        scrollView_->removeFromSuperview();
    }
    // The 113 taken off the height below is 64 plus 49: a 667-point screen leaves 554 for the
    // cards.
    const Rect screen = platform::Screen::main().bounds();
    // Between the 64-point header and the 49-point tab bar.
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, screen.width(), screen.height() - 113));
    auto self = std::static_pointer_cast<QXTrainingViewController>(shared_from_this());
    scrollView_->setDelegate(std::shared_ptr<platform::ScrollViewDelegate>(self));
    scrollView_->setBackgroundColor(platform::Color::clear());
    scrollView_->setContentOffset(offset);
    view()->addSubview(scrollView_);

    // The top of the next card. Cards of 200 and 180 points sit at 0 and 200, and the content ends
    // at 380 plus a 20-point margin, so 400.
    double y = 0;
    for (const auto& entry : dataArr_) {
        const int kind = platform::intValue(platform::valueForKey(entry, "trainingId"));
        // The height of 100 is only a placeholder: the card takes its kind's height, which viewH()
        // gives for the stacking below.
        auto card = QXTraining::initWithFrameAndIndex(Rect(0, y, screen.width(), 100), kind);
        card->setDelegate(std::shared_ptr<QXTrainingDelegate>(self));
        fill(*card, kind, platform::valueForKey(entry, "info"));
        card->show();
        scrollView_->addSubview(card);
        y += card->viewH();
    }
    scrollView_->setContentSize(platform::Size{0, y + 20});
}

// The tag is the card's kind and idStr the id that fill gave it. Each detail screen receives its
// id before it is pushed, so the id is there when the screen loads.
void QXTrainingViewController::onClickTagAnd(int tag, const std::string& idStr)
{
    switch (tag) {
    case QXTrainingKindMyCourse:
        // Video and offline courses both report the my-course kind, so the entry itself has to
        // tell which detail screen fits.
        if (isVideoCourse(idStr)) {
            auto details = std::make_shared<QXCourseDetailsViewController>();
            details->setCourseId(idStr);
            push(details);
        } else {
            auto details = std::make_shared<QXOfflineDetailsViewController>();
            details->setCourseId(idStr);
            push(details);
        }
        break;
    case QXTrainingKindPrivateCustom: push(std::make_shared<QXPrivateCustomViewController>()); break;
    case QXTrainingKindOnlineCourse: {
        auto details = std::make_shared<QXCourseDetailsViewController>();
        details->setCourseId(idStr);
        push(details);
        break;
    }
    case QXTrainingKindOfflineCourse: {
        auto details = std::make_shared<QXOfflineDetailsViewController>();
        details->setCourseId(idStr);
        push(details);
        break;
    }
    case QXTrainingKindActivity: {
        auto details = std::make_shared<QXActivityDetailsViewController>();
        details->setActivityId(idStr);
        push(details);
        break;
    }
    case QXTrainingKindOnlineEvent: {
        auto details = std::make_shared<QXEventDetailsViewController>();
        details->setEventId(idStr);
        push(details);
        break;
    }
    default: break;
    }
}

void QXTrainingViewController::onMoreTag(int tag)
{
    switch (tag) {
    case QXTrainingKindMyCourse: push(std::make_shared<QXMyTopicViewController>()); break;
    case QXTrainingKindPrivateCustom: push(std::make_shared<QXPrivateCustomViewController>()); break;
    case QXTrainingKindOnlineCourse:
    case QXTrainingKindOfflineCourse: {
        auto list = std::make_shared<QXMostPopCoursesViewController>();
        // One list screen serves both course kinds: 1 selects online courses, 2 offline ones.
        list->setLeibie(tag == QXTrainingKindOnlineCourse ? 1 : 2);
        push(list);
        break;
    }
    case QXTrainingKindActivity: push(std::make_shared<QXPopularActivitiesViewController>()); break;
    case QXTrainingKindOnlineEvent: push(std::make_shared<QXPopularEventsViewController>()); break;
    default: break;
    }
}

// Without a navigation controller the new screen is simply dropped.
void QXTrainingViewController::push(std::shared_ptr<platform::ViewController> screen)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

// Compares ids through the same text conversion that fill uses, so a card's id finds its own
// entry. The kind must match too, as an entry of another kind may carry the same id. The first
// match decides: one video or more means a video course. An id no longer in the list gives false,
// which opens the offline details.
bool QXTrainingViewController::isVideoCourse(const std::string& idStr) const
{
    for (const auto& entry : dataArr_) {
        const Json& info = platform::valueForKey(entry, "info");
        if (platform::intValue(platform::valueForKey(entry, "trainingId")) == QXTrainingKindMyCourse
            && text(info, "id") == idStr)
            return number(info, "videoNum") >= 1;
    }
    return false;
}

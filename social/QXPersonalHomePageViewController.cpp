/*
 * Loads one user's details over HTTP and turns taps on the page into pushed screens, a follow or a
 * share. The type and the user id have to be set before the view loads, because viewDidLoad picks
 * the title and buttons by type and sends its request with the id. The reply goes from downData to
 * detailsDidArrive, which fills dataDic_ before tieUI builds from it. The tap handlers later read
 * the same dataDic_, so a button's tag has to match its row's place there. The callbacks made here
 * hold the page weakly and do nothing once it is gone.
 */
#include "social/QXPersonalHomePageViewController.h"

#include "account/QXLoginViewController.h"
#include "activity/QXActivityDetailsViewController.h"
#include "chat/ChatViewController.h"
#include "coach/QXBinDingCell.h"
#include "coach/QXFollowing.h"
#include "common/QXDetailsPage.h"
#include "common/QXPagedList.h"
#include "common/QXShare.h"
#include "common/QXSheetParts.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "media/SeeImageObj.h"
#include "media/SeeImagesView.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "social/QXCommentsToViewController.h"
#include "social/QXUserActivityViewController.h"
#include "social/QXUserOnlineViewController.h"
#include "platform/ui/Application.h"

namespace {

using platform::Json;
using platform::Rect;

std::string storedDefault(const char* key) { return platform::UserDefaults::standardUserDefaults().stringForKey(key); }

// The page the booking form returns to: held, so that it outlives its pop while the chat and the
// form are on top of it.
std::shared_ptr<QXPersonalHomePageViewController>& lastHomePage()
{
    return platform::Application::keptUntilTearDown<QXPersonalHomePageViewController>();
}

} // namespace

static_assert(QXPersonalHomePageViewController::kShareTag == QXDetailsPage::kShareTag, "the share button lands in onClick by its tag");

std::shared_ptr<QXPersonalHomePageViewController> QXPersonalHomePageViewController::share() { return lastHomePage(); }

void QXPersonalHomePageViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    // Replaces the page held until now, which is freed here unless something else still holds it.
    lastHomePage() = std::static_pointer_cast<QXPersonalHomePageViewController>(shared_from_this());
    // follow() uses this without a null check, so it is made before any button can be tapped.
    following_ = std::make_shared<QXFollowing>(*this);
    addNavigationButtons();
    // A provisional title: detailsDidArrive puts the user's own name in its place. A type other
    // than 0, 1 or 2 gets an empty one.
    setTitle(type_ == 2 ? "场馆资料" : type_ == 1 ? "教练资料" : type_ == 0 ? "个人资料" : "");
    dataDic_ = Json::object();
    downData();
}

// The message button ends 10 points above the bottom of the screen: at 320 x 568 it runs from y
// 513 to 558 and is 280 wide. Its tap goes through onClick, which knows it by its tag. A venue
// leaves before the share button is added.
void QXPersonalHomePageViewController::addNavigationButtons()
{
    const Rect screen = platform::Screen::main().bounds();
    auto message = QXSheetParts::wideButton(Rect(20, screen.height() - 55, screen.width() - 40, 45), "发消息", {});
    message->setTag(kMessageTag);
    message->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(message);
    if (type_ == 2)
        return;
    QXDetailsPage::addShareButton(*this);
}

// ---- loading

void QXPersonalHomePageViewController::downData()
{
    // detailsDidArrive takes this HUD down again.
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/details/userDetails"),
        QXQuery().add("accessToken", storedDefault("accessToken")).add("userId", userId_).str());
    // A weak pointer, so that a pending request does not keep the page alive; a reply for a page
    // that is gone is dropped.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::static_pointer_cast<QXPersonalHomePageViewController>(weakSelf.lock()))
            self->detailsDidArrive(data);
    });
}

void QXPersonalHomePageViewController::detailsDidArrive(const std::string& body)
{
    // Comes before the early returns, so that no reply leaves the HUD standing.
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    // share() may keep a page alive after it was popped: it builds nothing and says nothing then.
    // A page only covered (another tab, a pushed screen) still takes its one load.
    if (!navigationController())
        return;
    // Without usable details the method stops here: dataDic_ stays as it was and nothing is built.
    auto details = QXDetailsPage::detailsOf(*this, body);
    if (!details)
        return;
    // Has to precede the next two calls, since info() and the layout read dataDic_. A venue's name
    // stands under "name", a person's or coach's under "nickname".
    dataDic_ = std::move(*details);
    setTitle(titleFor(info(type_ == 2 ? "name" : "nickname")));
    tieUI();
}

// The suffix counts towards the limit, because the finished title is measured and not the name. A
// name of 10 characters makes 13 with the suffix and stays whole; one of 11 makes 14 and is cut to
// the first 12 and "...".
std::string QXPersonalHomePageViewController::titleFor(const std::string& name)
{
    return QXDetailsPage::titleFor(platform::format("%@的主页", name), 13, 12);
}

// The reference can point into dataDic_, so do not keep it past a new assignment of that member.
const Json& QXPersonalHomePageViewController::userinfo() const { return platform::valueForKey(dataDic_, "userinfo"); }

std::string QXPersonalHomePageViewController::info(const char* key) const { return QXDetailsPage::text(userinfo(), key); }

// ---- actions

platform::Control::Action QXPersonalHomePageViewController::action(void (QXPersonalHomePageViewController::*member)(platform::Button&))
{
    // Turns a member function into a control action. The action does nothing if the page is gone
    // or the sender is not a Button, so handlers may rely on both.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    return [weakSelf, member](platform::Control& sender) {
        auto self = std::static_pointer_cast<QXPersonalHomePageViewController>(weakSelf.lock());
        if (auto* button = dynamic_cast<platform::Button*>(&sender); self && button)
            ((*self).*member)(*button);
    };
}

void QXPersonalHomePageViewController::onClick(platform::Button& sender)
{
    // Dispatch is by tag alone, so a new button sent here needs a tag no other one uses.
    // kFirstCountTag directly follows kFollowTag.
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kMessageTag: chat(false); break;
    case kAppointmentTag: chat(true); break;
    case kFollowTag: follow(); break;
    case kShareTag: onShare(); break;
    default: break;
    }
}

// Nothing to write to until the details are in.
void QXPersonalHomePageViewController::chat(bool appointment)
{
    if (userinfo().empty())
        return;
    // The page's own user, whatever the reply says of them.
    if (userId_ == storedDefault("userId")) {
        platform::Toast::show("不能发消息给自己！", view().get());
        return;
    }
    // The server's user type, not type_, picks the name key here, so the chat's partner name
    // follows the reply even where the page's layout follows the opener.
    const int partnerType = platform::intValue(platform::valueForKey(userinfo(), "userType"));
    auto chat = ChatViewController::withPartner(userId_, info(partnerType == 2 ? "name" : "nickname"), info("headUrl"), partnerType);
    // Set before the push, so that the chat has it however early its view loads.
    if (appointment)
        chat->setAppointment("appointment");
    QXDetailsPage::push(*this, chat);
}

void QXPersonalHomePageViewController::follow()
{
    // Without a token the tap only leads to the login; it is not remembered, so the user has to
    // tap follow again afterwards.
    if (storedDefault("accessToken").empty()) {
        login();
        return;
    }
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    following_->follow(userId_, [weakSelf] {
        auto self = std::static_pointer_cast<QXPersonalHomePageViewController>(weakSelf.lock());
        // The page may have gone while the request ran, and view() is touched only when a view is
        // already loaded.
        if (!self || !self->isViewLoaded())
            return;
        // No member holds the button, so it is looked up by tag; if there is none, nothing
        // happens. Disabling it keeps a second tap from sending the follow again.
        if (auto button = std::dynamic_pointer_cast<platform::Button>(self->view()->viewWithTag(kFollowTag))) {
            button->setSelected(true);
            button->setUserInteractionEnabled(false);
        }
    });
}

void QXPersonalHomePageViewController::login() { QXDetailsPage::login(*this); }

void QXPersonalHomePageViewController::onShare()
{
    if (userinfo().empty())
        return;
    // Name, text and picture are taken from the views as they stand, the link from the details. A
    // view that was not built gives an empty string or a null image.
    QXShare::share()->addVTitleContentImgUrl(nameLab_ ? nameLab_->text() : std::string(), contLab_ ? contLab_->text() : std::string(),
                                             headImg_ ? headImg_->image() : nullptr, info("shareUrl"));
}

void QXPersonalHomePageViewController::moreBut(platform::Button& sender)
{
    // The lists get the id from the reply, whereas chat and follow use the opener's userId_.
    const std::string id = info("userId");
    switch (sender.tag()) {
    case kOfflineMoreTag:
    case kOnlineMoreTag: {
        const bool offline = sender.tag() == kOfflineMoreTag;
        auto list = std::make_shared<QXUserOnlineViewController>();
        list->setUrlStr(QXServer::url(offline ? "/wapi/details/userOffline" : "/wapi/details/userOnline"));
        list->setTitStr(offline ? "Ta的线下课程" : "Ta的线上课程");
        list->setUserId(id);
        QXDetailsPage::push(*this, list);
        break;
    }
    case kActivityMoreTag: {
        auto list = std::make_shared<QXUserActivityViewController>();
        list->setUserId(id);
        QXDetailsPage::push(*this, list);
        break;
    }
    case kReviewsMoreTag: {
        auto list = std::make_shared<QXCommentsToViewController>();
        list->setIsCourse(false);
        list->setTitStr("Ta的所有评论");
        list->setUserId(id);
        QXDetailsPage::push(*this, list);
        break;
    }
    default: break;
    }
}

void QXPersonalHomePageViewController::offlines(platform::Button& sender)
{
    auto details = std::make_shared<QXOfflineDetailsViewController>();
    // The tag's distance from the first tag is the row's index: 102 - 100 = 2 opens the third
    // entry of "offlines".
    const Json& row = platform::valueAtIndex(QXDetailsPage::listOf(dataDic_, "offlines"), sender.tag() - kFirstOfflineTag);
    details->setCourseId(QXDetailsPage::text(row, "id"));
    QXDetailsPage::push(*this, details);
}

void QXPersonalHomePageViewController::courses(platform::Button& sender)
{
    auto details = std::make_shared<QXCourseDetailsViewController>();
    // Same scheme from 200: tag 201 is the second entry of "courses".
    const Json& row = platform::valueAtIndex(QXDetailsPage::listOf(dataDic_, "courses"), sender.tag() - kFirstCourseTag);
    details->setCourseId(QXDetailsPage::text(row, "id"));
    QXDetailsPage::push(*this, details);
}

void QXPersonalHomePageViewController::activitys(platform::Button& sender)
{
    auto details = std::make_shared<QXActivityDetailsViewController>();
    // Activities count from 300, so tag 300 is the first entry of "activitys".
    const Json& row = platform::valueAtIndex(QXDetailsPage::listOf(dataDic_, "activitys"), sender.tag() - kFirstActivityTag);
    details->setActivityId(QXDetailsPage::text(row, "id"));
    QXDetailsPage::push(*this, details);
}

void QXPersonalHomePageViewController::lookImg(platform::Button& sender)
{
    // The viewer gets the whole list as well as the tapped picture, and that picture is the same
    // object as its entry in the list.
    std::vector<std::shared_ptr<SeeImageObj>> pictures;
    for (const Json& url : QXDetailsPage::listOf(dataDic_, "imgs"))
        pictures.push_back(SeeImagesView::screenPicture(platform::stringValue(url)));
    // Tag 1002 gives index 2. A tag below 1000 wraps to a huge unsigned number, so the single
    // check below turns away both ends.
    const size_t index = static_cast<size_t>(sender.tag() - kFirstPictureTag);
    if (index >= pictures.size())
        return;
    SeeImagesView::openOver(*view(), pictures[index], pictures);
}

std::string QXPersonalHomePageViewController::time(const std::string& seconds) { return QXDetailsPage::time(seconds); }

// ---- the user rows no table shows

int QXPersonalHomePageViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(dataArr_.size());
}

std::shared_ptr<platform::TableViewCell> QXPersonalHomePageViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                        const platform::IndexPath&)
{
    // The cell is set up without the index path or dataArr_, so every row looks the same.
    auto cell = dequeueCell<QXBinDingCell>(tableView, "NQX2");
    cell->setXs();
    cell->setremBut();
    cell->setNum(1);
    return cell;
}

double QXPersonalHomePageViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return 110; }

/*
 * Lists the chat service's robots in a pull-to-refresh table and opens a chat with the one tapped.
 * reloadDataSource fetches them, or sets awaitingLogin_ and waits if a login is still under way.
 * Both login callbacks lead to loginDidEnd, which clears that flag and then either loads again or
 * reports the failure. A fetch's answer replaces dataSource_, which the rows and taps read, and a
 * successful one is also passed to the robot manager.
 */
#include "chat/contacts/RobotListViewController.h"

#include "chat/RobotChatViewController.h"
#include "chat/RobotManager.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

// Stores the style for loadView. The shared_ptr made here is what lets the later methods call
// shared_from_this.
std::shared_ptr<RobotListViewController> RobotListViewController::initWithStyle(platform::TableViewStyle style)
{
    auto list = std::make_shared<RobotListViewController>();
    list->style_ = style;
    return list;
}

// Undoes the registration made in viewDidLoad.
RobotListViewController::~RobotListViewController() { platform::ChatClient::shared().removeDelegate(this); }

void RobotListViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), style_);
    setView(tableView_);
}

void RobotListViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(platform::Bundle::localizedStringForKey("title.robotlist"));
    auto self = std::static_pointer_cast<RobotListViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    tableView_->setTableFooterView(std::make_shared<platform::View>());

    const double width = tableView_->bounds().width();
    // Placed directly above the first row: it starts at -65 and is 65 high, so its lower edge is
    // at 0 and it stays out of sight until the table is pulled down.
    slimeView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -65, width, 65));
    slimeView_->setBackgroundColor(platform::Color::whiteColor());
    slimeView_->setTextColor(platform::Color::rgb255(128, 128, 128));
    slimeView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self));
    tableView_->addSubview(slimeView_);

    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    // Weak, because the screen holds this button through its navigation item and a strong pointer
    // would close a cycle.
    std::weak_ptr<RobotListViewController> weak = self;
    back->addTarget(this, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);

    // Registered before the first load, so that the end of a login that load decides to wait for
    // is not missed.
    platform::ChatClient::shared().addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self));
    reloadDataSource();
}

// Runs on first display, on a pull and after an awaited login. The current rows stay in place
// until an answer replaces them.
void RobotListViewController::reloadDataSource()
{
    // An overlay may still be up from an earlier call, as when loginDidEnd loads again after the
    // wait; it is removed first so that two do not pile up.
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHudInViewHint(*this, *view(), platform::Bundle::localizedStringForKey("loadData"));
    auto& chat = platform::ChatClient::shared();
    // The automatic login of this start is still under way: the service would refuse the fetch,
    // so it waits for the login's end, the overlay showing meanwhile.
    if (!chat.isLoggedIn() && !chat.loginInfo().is_null()) {
        awaitingLogin_ = true;
        return;
    }
    // The answer may come after the screen is gone, so the callback must not keep it alive or
    // assume it exists.
    std::weak_ptr<RobotListViewController> weak = std::static_pointer_cast<RobotListViewController>(shared_from_this());
    chat.asyncFetchRobotsFromServer(
        [weak](const std::vector<platform::ChatRobot>& robots, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (self)
                UIViewControllerHUD::hideHud(*self);
            if (error) {
                // Fetched again when chat logs in.
                if (self && error->code == platform::ChatError::NotLoggedIn)
                    self->awaitingLogin_ = true;
                // After a failure the robots the client already holds are shown instead. If it
                // holds none, the rows are left as they were rather than cleared.
                const auto held = platform::ChatClient::shared().robotList();
                if (self && !held.empty()) {
                    self->dataSource_ = held;
                    self->tableView_->reloadData();
                }
                // Leaves before the robot manager is reached, so it learns only from successful
                // fetches.
                return;
            }
            if (self) {
                self->dataSource_ = robots;
                self->tableView_->reloadData();
            }
            // The robot manager learns them even when the list is gone.
            RobotManager::sharedInstance().addRobotsToMemory(robots);
        });
}

void RobotListViewController::didAutoLoginWithInfoError(const platform::Json&, const std::optional<platform::ChatError>& error)
{
    loginDidEnd(error);
}

void RobotListViewController::didLoginWithInfoError(const platform::Json&, const std::optional<platform::ChatError>& error)
{
    loginDidEnd(error);
}

// Common end of both kinds of login. Logins are announced whether or not this list needs one, so
// without the flag each would cause a fetch or an error hint here.
void RobotListViewController::loginDidEnd(const std::optional<platform::ChatError>& error)
{
    if (!awaitingLogin_)
        return;
    // Cleared before loading again, because reloadDataSource may have to set it anew.
    awaitingLogin_ = false;
    if (!error) {
        reloadDataSource();
        return;
    }
    // The overlay has been left showing for the login; with no fetch to follow, nothing else would
    // take it down.
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey("robot.loginFail"));
}

// The nickname, or the username when the nickname is empty: a robot "helper" without a nickname is
// listed as "helper". Rows and the chat title both use it, so they agree.
std::string RobotListViewController::shownName(const platform::ChatRobot& robot)
{
    return robot.nickname.empty() ? robot.username : robot.nickname;
}

int RobotListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<platform::TableViewCell> RobotListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                              const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "GroupCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    cell->imageView()->setImage(platform::Image::named("chatListCellHead"));
    // A row past the end of the list is not looked up.
    if (indexPath.row < static_cast<int>(dataSource_.size()))
        cell->textLabel()->setText(shownName(dataSource_[size_t(indexPath.row)]));
    return cell;
}

void RobotListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Guards the index below in case the list is shorter than the tapped row suggests.
    if (indexPath.row >= static_cast<int>(dataSource_.size()))
        return;
    const platform::ChatRobot& robot = dataSource_[size_t(indexPath.row)];
    // The chat is addressed by username, even when the row shows a nickname; the shown name serves
    // only as the title. The false marks it as not a group.
    auto chat = RobotChatViewController::initWithChatterIsGroup(robot.username, false);
    chat->setTitStr(shownName(robot));
    if (auto navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void RobotListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // The header is made in viewDidLoad, so it is null for a scroll before that.
    if (slimeView_)
        slimeView_->scrollViewDidScroll(scrollView);
}

void RobotListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    // The header needs the end of the drag as well as the scrolling itself, so both events are
    // forwarded to it.
    if (slimeView_)
        slimeView_->scrollViewDidEndDragging(scrollView);
}

void RobotListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view)
{
    // The loading overlay, not the header, shows that the fetch is in progress, which is why the
    // header can close right away.
    reloadDataSource();
    // The pull ends at once; the rows come when the service answers.
    view.dataSourceDidFinishedLoading(*tableView_);
}

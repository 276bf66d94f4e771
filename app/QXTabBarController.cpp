/*
 * Holds the four tab stacks, the tab bar and the drawer in one container and decides which screen
 * a tap, a drawer row or a publish choice leads to. init() builds everything, loadView() stacks
 * the views and viewDidLoad() shows the first tab. Taps come from the tab bar to
 * tabBarDidSelectIndex, which checks the login and then has displayViewAtIndex swap the stacks.
 * New screens are pushed on the stack of the app delegate's dqViewController, so that has to be
 * kept up to date on a tab change. The drawer opens by moving the content and the bar aside, and
 * the bar's position is the only record of its state.
 */
#include "app/QXTabBarController.h"

#include "account/QXFeedbackViewController.h"
#include "account/QXLoginViewController.h"
#include "account/QXMeViewController.h"
#include "activity/QXParInActivitiesViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "app/AppDelegate.h"
#include "app/QXNavigationController.h"
#include "app/QXTabBar.h"
#include "app/QXTrainingViewController.h"
#include "app/QXVLMallViewController.h"
#include "app/liftView.h"
#include "coach/QXApplyCoachViewController.h"
#include "coach/QXPopularCoachViewController.h"
#include "coach/QXPopularVenuesViewController.h"
#include "common/QXData.h"
#include "common/QXPickerOpening.h"
#include "common/QXShare.h"
#include "course/plan/QXPrivateCustomViewController.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "course/video/QXMyTopicViewController.h"
#include "media/CaptureViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "social/QXAddShowViewController.h"
#include "social/QXHomePageViewController.h"
#include "social/QXMessageViewController.h"
#include "social/QXPublishedViewController.h"

#include <algorithm>

namespace {

// Weak, so share() does not keep the controller alive and gives null once it is gone.
std::weak_ptr<QXTabBarController> sharedInstance;

constexpr double kDrawerAnimation = 0.2;

// The tab bar tests the same key before it highlights slots 2 and 3. The two tests must agree, or
// a slot would light up while the login screen is pushed instead of its tab.
bool userLoggedIn() { return !platform::UserDefaults::standardUserDefaults().stringForKey("accessToken").empty(); }

std::shared_ptr<platform::NavigationController> navigationOf(const std::shared_ptr<platform::ViewController>& screen)
{
    return screen ? screen->navigationController() : nullptr;
}

} // namespace

// Creation takes two steps because build() calls shared_from_this(), which works only once a
// shared_ptr owns the object. The instance is set before build(), so share() already answers for
// anything created there.
std::shared_ptr<QXTabBarController> QXTabBarController::init()
{
    auto controller = std::make_shared<QXTabBarController>();
    sharedInstance = controller;
    controller->build();
    return controller;
}

std::shared_ptr<QXTabBarController> QXTabBarController::share() { return sharedInstance.lock(); }

QXTabBarController::~QXTabBarController()
{
    unregisterNotifications();
    // The observer was registered under this raw pointer, so it has to go before the address
    // becomes invalid.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QXTabBarController::build()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    const double H = screen.height();

    // The order here is the tab index used everywhere else: it must match the slot tags in
    // QXTabBar, the login check for 2 and 3, and the refreshes in displayViewAtIndex.
    const std::vector<std::shared_ptr<platform::ViewController>> roots{
        std::make_shared<QXHomePageViewController>(), std::make_shared<QXTrainingViewController>(),
        std::make_shared<QXMessageViewController>(), std::make_shared<QXMeViewController>()};
    for (const auto& root : roots) {
        auto stack = platform::NavigationController::initWithRootViewController<QXNavigationController>(root);
        addChildViewController(stack);
        arrayView_.push_back(stack);
    }

    containerView_ = std::make_shared<platform::View>(screen);

    transitionView_ = std::make_shared<platform::View>(screen);
    transitionView_->setBackgroundColor(platform::Color::groupTableViewBackgroundColor());

    tabBar_ = std::make_shared<QXTabBar>(platform::Rect(0, H - 49, W, 49));
    tabBar_->build();
    // shared_from_this() gives the base type, so the pointer goes down to this class first and
    // from there to the delegate interface. The bar holds it weakly, which avoids a cycle with
    // tabBar_.
    tabBar_->setDelegate(std::static_pointer_cast<TabBarDelegate>(std::static_pointer_cast<QXTabBarController>(shared_from_this())));

    // A strip over the 60 points of content that stay visible beside the open drawer, where it
    // catches the swipes. It starts below the 64-point header, so the header's left button can
    // still be tapped.
    dangView_ = std::make_shared<platform::View>(platform::Rect(W - 60, 64, 60, H - 64));
    dangView_->setBackgroundColor(platform::Color::blackColor().withAlpha(0.05));
    dangView_->setHidden(true);

    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (const auto& host : {transitionView_, dangView_}) {
        // setToTheRight tells swipes apart by the recognizer's own direction, so each direction
        // needs a recognizer of its own, on the content and on the strip: four in all.
        for (unsigned direction : {platform::SwipeDirectionLeft, platform::SwipeDirectionRight}) {
            auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
            swipe->setDirection(direction);
            swipe->addTarget(this, [weakSelf](platform::GestureRecognizer& recognizer) {
                if (auto self = std::static_pointer_cast<QXTabBarController>(weakSelf.lock()))
                    self->setToTheRight(recognizer);
            });
            host->addGestureRecognizer(swipe);
        }
    }

    // The notification center keeps this closure, so it holds the controller weakly and does not
    // prolong its life.
    platform::NotificationCenter::defaultCenter().addObserver(this, "fabiaozhanshi", [weakSelf](const platform::Notification& note) {
        if (auto self = std::static_pointer_cast<QXTabBarController>(weakSelf.lock()))
            self->addShow(note);
    });
    chatInformation();
}

// The order is back to front: content, tab bar, then the strip above both. The drawer is added
// later at index 0, beneath them all. The views must exist already, so build() comes first.
void QXTabBarController::loadView()
{
    containerView_->addSubview(transitionView_);
    containerView_->addSubview(tabBar_);
    containerView_->addSubview(dangView_);
    setView(containerView_);
}

void QXTabBarController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setSelectedIndex(0);
}

std::vector<std::shared_ptr<platform::ViewController>> QXTabBarController::visibleChildViewControllers() const
{
    // Only the stack in front is on screen; the others wait in the content view behind it.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(arrayView_.size()) || transitionView_->subviews().empty())
        return {};
    return {arrayView_[selectedIndex_]};
}

// A transparent bar lets the content run to the bottom beneath it; otherwise the content ends 49
// points higher, at 519 on a screen 568 high.
void QXTabBarController::setTabBarTransparent(bool transparent)
{
    const platform::Rect screen = platform::Screen::main().bounds();
    transitionView_->setFrame(transparent ? containerView_->bounds() : platform::Rect(0, 0, screen.width(), screen.height() - 49));
}

// Shows and highlights a tab directly. The login check and the update of the app delegate's
// current screen are in tabBarDidSelectIndex and do not happen here.
void QXTabBarController::setSelectedIndex(int index)
{
    displayViewAtIndex(index);
    tabBar_->selectTabAtIndex(index);
}

// Swaps the stack in front. An index out of range, a refusal by the delegate or the tab already
// shown ends it before any state changes, so tapping the current tab again refreshes nothing.
void QXTabBarController::displayViewAtIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(arrayView_.size()))
        return;
    auto target = delegate();
    auto stack = arrayView_[index];
    if (target && target->respondsToShouldSelect() && !target->tabBarControllerShouldSelectViewController(*this, *stack))
        return;
    // selectedIndex_ starts at 0 before anything is shown, so the index alone would make the first
    // call for tab 0 look like a repeat; the empty content view tells the two apart.
    if (index == selectedIndex_ && !transitionView_->subviews().empty())
        return;

    // Read before the new view is added and selectedIndex_ changes, since both would hide which
    // stack is leaving. On the first display none is.
    const bool wasShowing = !transitionView_->subviews().empty();
    std::shared_ptr<platform::ViewController> leaving = wasShowing ? arrayView_[selectedIndex_] : nullptr;
    selectedIndex_ = index;
    auto stackView = stack->view();
    // The content view's frame serves as the child's frame, which fits only while it starts at
    // 0,0, that is with the drawer closed.
    stackView->setFrame(transitionView_->frame());
    // The stacks keep their views and navigation state; the chosen one comes to the front.
    if (stackView->superview() == transitionView_)
        transitionView_->bringSubviewToFront(*stackView);
    else
        transitionView_->addSubview(stackView);
    transitionAppearance(leaving, stack, false);

    if (target && target->respondsToDidSelect())
        target->tabBarControllerDidSelectViewController(*this, *stack);
    // The stacks live on between visits, so these two screens would show old data on return
    // without a refresh. share() may give null, hence the tests.
    if (index == 2) {
        if (auto messages = QXMessageViewController::share())
            messages->refreshDataSource();
    } else if (index == 3) {
        if (auto me = QXMeViewController::share())
            me->refresh();
    }
}

// The way in for taps and for setBeatingToIndex. The login check comes first, then the publish
// menu, and only then a real change of tab.
void QXTabBarController::tabBarDidSelectIndex(QXTabBar&, int index)
{
    auto delegate = AppDelegate::sharedAppDelegate();
    // Logged out, the login screen goes onto the current stack and the tab does not change, which
    // is why the tab bar leaves its highlight alone in the same case. The login is given the
    // current screen as well.
    if ((index == 2 || index == 3 || index == 4) && !userLoggedIn()) {
        auto login = std::make_shared<QXLoginViewController>();
        login->setFhController(delegate ? delegate->dqViewController() : nullptr);
        pushOnLastScreen(login, true);
        return;
    }
    if (index == 4) {
        // The publish menu covers the whole app, presented from the window's root.
        auto window = view()->window();
        // Without a window, or with one that has no root, this controller presents the menu
        // itself.
        std::shared_ptr<platform::ViewController> presenter = window ? window->rootViewController() : nullptr;
        if (!presenter)
            presenter = shared_from_this();
        presenter->presentViewController(std::make_shared<QXPublishedViewController>(), true);
        return;
    }
    displayViewAtIndex(index);
    // pushOnLastScreen and liftOnClick find their stack through this screen; left as it was, the
    // next push would land on the tab just left, out of sight.
    if (delegate && index >= 0 && index < static_cast<int>(arrayView_.size()))
        delegate->setDqViewController(arrayView_[index]->visibleViewController());
}

// There is no separate flag: the bar stands at x = 0 when the drawer is closed and at the screen
// width minus 60 when it is open, 260 on a width of 320. Code that moves the bar sideways
// therefore changes the answer.
bool QXTabBarController::isDrawerOpen() const { return tabBar_->frame().x() != 0; }

const std::shared_ptr<liftView>& QXTabBarController::drawer()
{
    // The content covers the drawer until it first opens, so it is built then, not at launch.
    if (!liftView_) {
        const platform::Rect screen = platform::Screen::main().bounds();
        liftView_ = std::make_shared<liftView>(platform::Rect(0, 0, screen.width() - 60, screen.height()));
        liftView_->build();
        // Index 0 puts it behind the content and the bar, so it appears only where they slide
        // away.
        containerView_->insertSubviewAtIndex(liftView_, 0);
    }
    return liftView_;
}

// Slides the content and the bar right without resizing their width, leaving 60 points of them in
// view. The drawer is created first so there is something beneath, and the bar is switched off so
// that a tap on its visible end does not change tabs; closeDrawer undoes each of these.
void QXTabBarController::openDrawer()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    drawer();
    dangView_->setHidden(false);
    tabBar_->setFrame(platform::Rect(screen.width() - 60, screen.height() - 49, screen.width(), 49));
    transitionView_->setFrame(platform::Rect(screen.width() - 60, 0, screen.width(), screen.height()));
    tabBar_->setUserInteractionEnabled(false);
}

void QXTabBarController::closeDrawer()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    dangView_->setHidden(true);
    tabBar_->setFrame(platform::Rect(0, screen.height() - 49, screen.width(), 49));
    transitionView_->setFrame(platform::Rect(0, 0, screen.width(), screen.height()));
    tabBar_->setUserInteractionEnabled(true);
}

// Toggles from whichever state the bar's position shows. It does not look at isYd_, so the button
// and the drawer rows work where swipes are off.
void QXTabBarController::setToTheRightdian()
{
    if (auto target = delegate(); target && target->respondsToYidong())
        target->yidong();
    platform::View::animate(kDrawerAnimation, [this] {
        if (isDrawerOpen())
            closeDrawer();
        else
            openDrawer();
    });
}

// With isYd_ off, as it is at first, a swipe does nothing. Otherwise the delegate hears of it even
// when the drawer then stays as it is.
void QXTabBarController::setToTheRight(platform::GestureRecognizer& recognizer)
{
    if (!isYd_)
        return;
    if (auto target = delegate(); target && target->respondsToYidong())
        target->yidong();
    auto* swipe = dynamic_cast<platform::SwipeGestureRecognizer*>(&recognizer);
    if (!swipe)
        return;
    // Only a swipe that changes something counts: right opens a closed drawer, left closes an open
    // one.
    if ((swipe->direction() & platform::SwipeDirectionRight) && !isDrawerOpen()) {
        platform::View::animate(kDrawerAnimation, [this] {
            openDrawer();
            tabBar_->setHidden(false);
        });
    } else if ((swipe->direction() & platform::SwipeDirectionLeft) && isDrawerOpen()) {
        platform::View::animate(kDrawerAnimation, [this] { closeDrawer(); });
    }
}

// If there is no app delegate, no current screen, or that screen is in no navigation stack,
// nothing is pushed and the caller is not told.
void QXTabBarController::pushOnLastScreen(const std::shared_ptr<platform::ViewController>& screen, bool animated)
{
    auto delegate = AppDelegate::sharedAppDelegate();
    if (auto navigation = navigationOf(delegate ? delegate->dqViewController() : nullptr))
        navigation->pushViewController(screen, animated);
}

// For a logged-out user the login screen takes the place of the requested one, which is not passed
// on to it and is released when the caller lets go.
void QXTabBarController::pushBehindLogin(const std::shared_ptr<platform::ViewController>& screen)
{
    if (userLoggedIn()) {
        pushOnLastScreen(screen, true);
        return;
    }
    auto login = std::make_shared<QXLoginViewController>();
    auto delegate = AppDelegate::sharedAppDelegate();
    login->setFhController(delegate ? delegate->dqViewController() : nullptr);
    pushOnLastScreen(login, true);
}

// Rows are tapped in the open drawer, so the toggle at the start closes it, and this comes before
// any change of tab because displayViewAtIndex takes over the content's frame. Rows 1, 3, 10 and
// 11 need a login; rows 4 to 8 and 12 open without one.
void QXTabBarController::liftOnClick(int row)
{
    setToTheRightdian();
    auto delegate = AppDelegate::sharedAppDelegate();
    // Taken before any jump, so rows 0 and 2 bring the stack being left back to its root, not the
    // one being entered.
    auto navigation = navigationOf(delegate ? delegate->dqViewController() : nullptr);
    switch (row) {
    case 0:
        if (navigation)
            navigation->popToRootViewControllerAnimated(true);
        // Goes through the tab bar and not straight to displayViewAtIndex, so the highlight and
        // the login check apply as they do for a tap.
        tabBar_->setBeatingToIndex(3);
        break;
    case 1: pushBehindLogin(std::make_shared<QXMyTopicViewController>()); break;
    case 2:
        if (navigation)
            navigation->popToRootViewControllerAnimated(true);
        tabBar_->setBeatingToIndex(0);
        // Runs after the jump, when the home tab has already been asked for.
        if (auto home = QXHomePageViewController::share())
            home->moveTotheShow();
        break;
    case 3: pushBehindLogin(std::make_shared<QXParInActivitiesViewController>()); break;
    case 4: pushOnLastScreen(std::make_shared<QXMostPopCoursesViewController>(), true); break;
    case 5: pushOnLastScreen(std::make_shared<QXPopularCoachViewController>(), true); break;
    case 6: pushOnLastScreen(std::make_shared<QXPopularVenuesViewController>(), true); break;
    case 7: pushOnLastScreen(std::make_shared<QXPopularActivitiesViewController>(), true); break;
    case 8: pushOnLastScreen(std::make_shared<QXPopularEventsViewController>(), true); break;
    case 9: QXShare::shareApp(); break;
    case 10: pushBehindLogin(std::make_shared<QXFeedbackViewController>()); break;
    case 11: pushBehindLogin(std::make_shared<QXPrivateCustomViewController>()); break;
    case 12: pushOnLastScreen(std::make_shared<QXVLMallViewController>(), true); break;
    default: break;
    }
}

// Takes the choice from the notification's "tag": 0 records a video, 1 opens the camera, 2 the
// photo library and 3 pushes the coach application. Other numbers do nothing.
void QXTabBarController::addShow(const platform::Notification& notification)
{
    const platform::Json& tag = platform::valueForKey(notification.userInfo, "tag");
    // Only a tag the publish menu sends starts anything; text that is no number is no tag.
    if (!platform::isNumeric(tag))
        return;
    switch (platform::intValue(tag)) {
    case 0: {
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setString("Time_long", "20");
        defaults.synchronize();
        auto recorder = CaptureViewController::initWithNibNameBundle("CaptureViewController", "");
        // The delegate interface is a sibling base of ViewController, which only a dynamic cast
        // can reach from the shared_from_this() type. The finished video comes back through
        // sendVideoPathAndzTime.
        recorder->setDelegate(std::dynamic_pointer_cast<CaptureViewControllerDelegate>(shared_from_this()));
        presentViewController(recorder, true);
        break;
    }
    case 1: camera(); break;
    case 2: photo(); break;
    case 3: pushOnLastScreen(std::make_shared<QXApplyCoachViewController>(), true); break;
    default: break;
    }
}

void QXTabBarController::camera()
{
    QXPickerOpening::camera(*this);
}

void QXTabBarController::photo()
{
    QXPickerOpening::photoLibrary(*this);
}

void QXTabBarController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                           const platform::ImagePickerMediaInfo& info)
{
    auto compose = std::make_shared<QXAddShowViewController>();
    compose->setShowImg(QXData::fixOrientation(info.originalImage));
    // The compose screen is pushed before the picker goes, both without animation, so it is
    // already in place when the picker uncovers the stack.
    pushOnLastScreen(compose, false);
    picker.dismissViewControllerAnimated(false);
}

// The recorder's counterpart to the picker callback: it fills the same compose screen with a file
// path and a length in place of an image.
void QXTabBarController::sendVideoPathAndzTime(const std::string& path, int seconds)
{
    auto compose = std::make_shared<QXAddShowViewController>();
    compose->setVideoUrl(path);
    compose->setTimeNum(seconds);
    pushOnLastScreen(compose, true);
}


/*
 * Fetches the names banned from a group, draws them as tiles and lifts a ban when a tile asks for
 * it. group_ is the state the screen works on: a fetch replaces its bans, an unblocking replaces
 * it whole, and both then redraw the grid through refreshScrollView. isEditing_ is turned on by a
 * long press and off by a tap, and is applied to the tiles on show as well as to newly drawn ones.
 * isUpdate_ records that a removal was asked for, which back() reads to decide whether to post its
 * notification.
 */
#include "chat/contacts/GroupBansViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ContactView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

std::string bansText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

std::string loggedInUser() { return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username")); }

} // namespace

// group_ must be set before view() is touched, because loading the view runs viewDidLoad, whose
// fetch already needs group_.groupId.
std::shared_ptr<GroupBansViewController> GroupBansViewController::initWithGroup(const platform::ChatGroup& group)
{
    auto bans = std::make_shared<GroupBansViewController>();
    bans->group_ = group;
    bans->view()->setBackgroundColor(platform::Color::whiteColor());
    return bans;
}

std::shared_ptr<GroupBansViewController> GroupBansViewController::self()
{
    return std::static_pointer_cast<GroupBansViewController>(shared_from_this());
}

void GroupBansViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(bansText("title.groupBlackList"));
    std::weak_ptr<GroupBansViewController> weak = self();
    auto backButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    backButton->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    backButton->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->back();
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(backButton);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // Lets a touch still reach the tiles under the recognizer, so this tap does not swallow
    // presses meant for them.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [weak](platform::GestureRecognizer& recognizer) {
        if (auto alive = weak.lock())
            alive->tapView(recognizer);
    });
    view()->addGestureRecognizer(tap);
    view()->addSubview(scrollView());
    fetchGroupBans();
}

const std::shared_ptr<platform::ScrollView>& GroupBansViewController::scrollView()
{
    // Made on first use and then reused, so the long press recognizer is attached once, however
    // often the grid is redrawn.
    if (!scrollView_) {
        scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(10, 10, view()->frame().width() - 20, 60));
        scrollView_->setTag(0);
        scrollView_->setBackgroundColor(platform::Color::clear());
        longPress_ = std::make_shared<platform::LongPressGestureRecognizer>();
        longPress_->setMinimumPressDuration(0.5);
        std::weak_ptr<GroupBansViewController> weak = self();
        longPress_->addTarget(this, [weak](platform::GestureRecognizer& recognizer) {
            if (auto alive = weak.lock())
                alive->longPressAction(recognizer);
        });
        scrollView_->addGestureRecognizer(longPress_);
    }
    return scrollView_;
}

void GroupBansViewController::fetchGroupBans()
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), bansText("group.ban.fetching"));
    std::weak_ptr<GroupBansViewController> weak = self();
    platform::ChatClient::shared().asyncFetchGroupBansList(
        group_.groupId, [weak](const std::vector<std::string>& bans, const std::optional<platform::ChatError>& error) {
            // An answer that comes after the screen is gone is dropped; the request does not keep
            // the screen alive.
            auto self = weak.lock();
            if (!self)
                return;
            // Hidden before the error is looked at, so success and failure both clear the progress
            // display. A failure leaves group_ and the grid as they were.
            UIViewControllerHUD::hideHud(*self);
            if (error) {
                UIViewControllerHUD::showHint(platform::format(bansText("group.ban.fetchFail"), error->description));
                return;
            }
            // The client keeps its own record of the group current; this screen's copy takes the list.
            self->group_.bans = bans;
            self->refreshScrollView();
        });
}

void GroupBansViewController::refreshScrollView()
{
    const auto tiles = ContactView::refreshScrollView(*scrollView(), group_.bans, view()->frame().width());
    const std::string me = loggedInUser();
    std::weak_ptr<GroupBansViewController> weak = self();
    // New tiles take over the current mode, so after one ban is lifted in delete mode the redrawn
    // grid is still in it. The logged-in user's own tile is left out here and in
    // setScrollViewEditing.
    for (const auto& tile : tiles) {
        if (tile->remark() != me)
            tile->setEditing(isEditing_);
        // The name is copied into the handler and the number passed in is ignored, so the removal
        // does not depend on the tile's place in the grid.
        tile->deleteContact = [weak, name = tile->remark()](long long) {
            if (auto alive = weak.lock())
                alive->removeBan(name);
        };
    }
}

void GroupBansViewController::setScrollViewEditing(bool editing)
{
    const std::string me = loggedInUser();
    for (const auto& subview : scrollView()->subviews()) {
        // The cast gives null for a subview that is not a tile, and such views are skipped.
        if (auto tile = std::dynamic_pointer_cast<ContactView>(subview); tile && tile->remark() != me)
            tile->setEditing(editing);
    }
}

void GroupBansViewController::longPressAction(platform::GestureRecognizer& recognizer)
{
    // A held press reports several states; acting on Began alone switches the mode once, while the
    // finger is still down.
    if (recognizer.state() != platform::GestureRecognizer::State::Began || isEditing_)
        return;
    setScrollViewEditing(true);
    isEditing_ = true;
}

void GroupBansViewController::tapView(platform::GestureRecognizer& recognizer)
{
    // Outside delete mode a tap does nothing here.
    if (recognizer.state() != platform::GestureRecognizer::State::Ended || !isEditing_)
        return;
    setScrollViewEditing(false);
    isEditing_ = false;
}

void GroupBansViewController::removeBan(const std::string& username)
{
    // Set before the request and not cleared when it fails, so back() posts its notification in
    // that case too.
    isUpdate_ = true;
    UIViewControllerHUD::showHudInViewHint(*this, *view(), bansText("group.ban.removing"));
    std::weak_ptr<GroupBansViewController> weak = self();
    platform::ChatClient::shared().asyncUnblockOccupants(
        {username}, group_.groupId, [weak](const std::optional<platform::ChatGroup>& group, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            UIViewControllerHUD::hideHud(*self);
            // An answer without a group ends here even when it carries no error, so the
            // dereference below has a value to read.
            if (error || !group) {
                UIViewControllerHUD::showHint(error ? error->description : std::string());
                return;
            }
            // Takes the returned group whole, and the grid is then drawn from the bans that came
            // with it.
            self->group_ = *group;
            self->refreshScrollView();
        });
}

void GroupBansViewController::back()
{
    if (isUpdate_)
        platform::NotificationCenter::defaultCenter().post("GroupBansChanged");
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

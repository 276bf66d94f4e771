/*
 * Draws the tab bar from plain views and buttons and turns each tap into a slot number for the
 * delegate. build() must run once before the rest is of use: it fills arrayButton_ so that a
 * position equals a slot, 0 to 3 for the tabs and 4 for the publish button, and tags the icons 10
 * to 13 to match. Taps on a slot or its icon meet in chooseSlot, which moves the highlight first
 * and then tells the delegate. The unread badge is found again by its tag.
 */
#include "app/QXTabBar.h"

#include "common/QXData.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// The token is read afresh on each call, so a login or logout counts from the next tap on.
bool loggedIn()
{
    return !platform::UserDefaults::standardUserDefaults().stringForKey("accessToken").empty();
}

// Slots 2 and 3 (messages, me) are highlighted only for a logged-in user.
bool mayHighlight(int slot) { return slot != 2 && slot != 3 ? true : loggedIn(); }

} // namespace

QXTabBar::QXTabBar(platform::Rect frame) : platform::View(frame)
{
    setBackgroundColor(platform::Color::clear());
    setUserInteractionEnabled(true);
}

// Needs the bar to be owned by a shared_ptr already, because the button handlers are made from
// weak_from_this(); in the constructor that pointer would still be empty.
void QXTabBar::build()
{
    const double W = platform::Screen::main().bounds().width();
    const double s = (W - 60) / 4;
    // The four slots share the width left beside a 60-point gap for the publish button. At W =
    // 320, s is 65 and the slots start at 0, 65, 190 and 255, leaving 130 to 190 free.
    auto slotX = [&](int n) { return n < 2 ? n * s : n * s + 60; };

    // Added before the body, which covers it from y = 2 down, so only the arc rising above the bar
    // is seen.
    auto disc = std::make_shared<platform::View>(platform::Rect((W - 60) / 2, -11, 60, 60));
    disc->layer().cornerRadius = 30;
    disc->layer().borderWidth = 2;
    disc->layer().borderColor = QXData::readStr("198985");
    disc->setClipsToBounds(true);
    disc->setBackgroundColor(QXData::readStr("24C3BE"));
    addSubview(disc);

    // The two lines leave 45 points open in the middle, a little less than the disc's width of
    // about 46 at y = 0, so they meet its border without a gap.
    auto leftLine = std::make_shared<platform::View>(platform::Rect(0, 0, (W - 45) / 2, 2));
    leftLine->setBackgroundColor(QXData::readStr("198985"));
    addSubview(leftLine);
    auto rightLine = std::make_shared<platform::View>(platform::Rect((W - 45) / 2 + 45, 0, (W - 45) / 2, 2));
    rightLine->setBackgroundColor(QXData::readStr("198985"));
    addSubview(rightLine);

    body_ = std::make_shared<platform::View>(platform::Rect(0, 2, W, 47));
    body_->setBackgroundColor(QXData::readStr("24C3BE"));
    addSubview(body_);

    // The buttons keep these handlers and the bar keeps the buttons, so a strong pointer here
    // would be a cycle and the bar would never be freed.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    auto handler = [weakSelf](void (QXTabBar::*method)(platform::Button&)) {
        return [weakSelf, method](platform::Control& sender) {
            if (auto self = std::static_pointer_cast<QXTabBar>(weakSelf.lock()))
                ((*self).*method)(static_cast<platform::Button&>(sender));
        };
    };

    for (int n = 0; n < 4; ++n) {
        auto slot = std::make_shared<platform::Button>(platform::Rect(slotX(n), -2, s, 49));
        slot->setTag(n);
        slot->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
        slot->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateSelected);
        slot->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)), platform::ControlStateHighlighted);
        slot->addTarget(this, handler(&QXTabBar::tabBarButtonClicked), platform::TouchUpInside);
        body_->addSubview(slot);
        arrayButton_.push_back(slot);

        // The icon lies over the middle of its slot and takes the taps there, hence its own
        // handler. The tag's offset of 10 keeps it apart from the slot's and is taken off again in
        // onTabBer.
        auto icon = std::make_shared<platform::Button>(platform::Rect(slotX(n) + (s - 49) / 2, -2, 49, 49));
        icon->setTag(10 + n);
        icon->setBackgroundImage(platform::Image::named(platform::format("tabbar_%d", n + 1)), platform::ControlStateNormal);
        icon->setBackgroundImage(platform::Image::named(platform::format("tabbar_%d_en", n + 1)), platform::ControlStateSelected);
        icon->addTarget(this, handler(&QXTabBar::onTabBer), platform::TouchUpInside);
        body_->addSubview(icon);
    }

    auto badge = std::make_shared<platform::Label>(platform::Rect(slotX(2) + (s - 49) / 2 + 35, 3, 17, 17));
    badge->setTag(kBadgeTag);
    badge->layer().cornerRadius = 8.5;
    badge->setClipsToBounds(true);
    badge->setTextAlignment(platform::TextAlignment::Center);
    badge->setTextColor(platform::Color::whiteColor());
    badge->setBackgroundColor(platform::Color::redColor());
    badge->setFont(platform::Font::systemFont(14));
    badge->setHidden(true);
    body_->addSubview(badge);

    // Added last so that it lies above the body, and pushed last so that its position in
    // arrayButton_ is 4, like its tag.
    auto centre = std::make_shared<platform::Button>(platform::Rect((W - 60) / 2, -11, 60, 60));
    centre->setTag(4);
    centre->setBackgroundImage(platform::Image::named("tabbar_5"), platform::ControlStateNormal);
    centre->setBackgroundImage(platform::Image::named("tabbar_5_en"), platform::ControlStateSelected);
    centre->addTarget(this, handler(&QXTabBar::tabBarButtonClicked), platform::TouchUpInside);
    addSubview(centre);
    arrayButton_.push_back(centre);
}

// Clears all slots and icons before marking one, so at most one slot is highlighted. An index with
// no button, such as -1, leaves everything cleared; the publish button has no icon, so the cast
// gives null there and is skipped.
void QXTabBar::selectTabAtIndex(int index)
{
    for (size_t position = 0; position < arrayButton_.size(); ++position) {
        arrayButton_[position]->setSelected(false);
        if (auto icon = std::dynamic_pointer_cast<platform::Control>(viewWithTag(static_cast<int>(position) + 10)))
            icon->setSelected(false);
    }
    if (index >= 0 && index < static_cast<int>(arrayButton_.size()))
        arrayButton_[index]->setSelected(true);
    if (auto icon = std::dynamic_pointer_cast<platform::Control>(viewWithTag(index + 10)))
        icon->setSelected(true);
}

// The delegate is told even when the highlight stays put: a logged-out tap on slot 2 keeps the old
// tab lit while the delegate brings up the login. Slot 4 opens a menu over the current tab, so it
// never takes the highlight.
void QXTabBar::chooseSlot(int slot)
{
    if (slot != 4 && mayHighlight(slot))
        selectTabAtIndex(slot);
    auto target = delegate();
    if (target && target->respondsToTabBarDidSelectIndex())
        target->tabBarDidSelectIndex(*this, slot);
}

void QXTabBar::tabBarButtonClicked(platform::Button& sender) { chooseSlot(sender.tag()); }

void QXTabBar::onTabBer(platform::Button& sender) { chooseSlot(sender.tag() - 10); }

void QXTabBar::setBeatingToIndex(int index)
{
    if (index != 4 && mayHighlight(index))
        selectTabAtIndex(index);
    if (auto target = delegate())
        target->tabBarDidSelectIndex(*this, index);
}

// Does nothing before build(). The badge widens with its text and keeps its left edge: 7 gives 17
// points, 42 gives 25, and 120 gives 30 with "99+"; zero hides it.
void QXTabBar::setMsgNum(int count)
{
    auto badge = std::dynamic_pointer_cast<platform::Label>(viewWithTag(kBadgeTag));
    if (!badge)
        return;
    badge->setText(platform::format("%d", count));
    platform::Rect frame = badge->frame();
    if (count < 10) {
        frame.size = {17, 17};
        badge->setHidden(count == 0);
    } else if (count <= 99) {
        frame.size.width = 25;
        badge->setHidden(false);
    } else {
        frame.size.width = 30;
        badge->setText("99+");
        badge->setHidden(false);
    }
    badge->setFrame(frame);
}

void QXTabBar::setHighly(double height)
{
    const platform::Rect current = frame();
    setFrame(platform::Rect(0, current.y() + 60 - height, platform::Screen::main().bounds().width(), height));
}

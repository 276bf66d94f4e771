/*
 * Lays out a row's views once, then restyles and refills them for whichever category the row
 * shows. Each item slot is a ring, a picture and a button stacked in that order, each kind with
 * its own tag base, and later calls find them by tag. setParityToPeople sets colours and shapes
 * while setIndexToArr sets title, icon and pictures; neither undoes the other's work, so a reused
 * cell needs both. Taps go to the delegate with the stored indexPath_, which therefore has to be
 * kept in step with the row.
 */
#include "social/QXFoundHotCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"

namespace {

using platform::Rect;

// The item pictures are squares of this side.
double itemSize(double W) { return (W - 50) / 4; }

// Ties a category number to its title and to the number in its icon's file name: icon 4 loads
// "menu_img_4".
struct Category {
    int hostId;
    const char* title;
    int icon;
};

constexpr Category kCategories[] = {
    {1, "热门课程", 4}, {2, "热门教练", 5}, {3, "热门场馆", 6}, {4, "热门活动", 7}, {5, "热门赛事", 8},
};

} // namespace

QXFoundHotCell::QXFoundHotCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    setBackgroundColor(platform::Color::clear());

    // The home screen computes its row height by the same formula, so a change here has to be made
    // there too. At a width of 320 it is 112.5, which holds the rings that end at 108.5.
    bView_ = std::make_shared<platform::View>(Rect(0, 0, W, (W - 70) / 4 + 50));
    bView_->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(bView_);

    img_ = std::make_shared<platform::ImageView>(Rect(7.5, 7.5, 25, 25));
    img_->setImage(QXData::colorImage(platform::Color::redColor()));
    contentView()->addSubview(img_);
    nameLab_ = QXMakeView::label(Rect(33, 10, 200, 20), 15, platform::Color::white(0.48, 1));
    nameLab_->setText("热门XX");
    contentView()->addSubview(nameLab_);

    auto more = std::make_shared<platform::Button>(Rect(W - 70, 5, 60, 30));
    more->titleLabel()->setFont(platform::Font::systemFont(12));
    more->setBackgroundImage(platform::Image::named("11_more_160x80_off"));
    more->addTarget(this, [this](platform::Control&) { onBu(); }, platform::TouchUpInside);
    contentView()->addSubview(more);

    for (int i = 0; i < kItems; ++i)
        tieItem(i, W);
}

void QXFoundHotCell::tieItem(int index, double W)
{
    const double s = itemSize(W);
    // Four squares and five gaps of 10 fill the width. At 320 the side is 67.5, the slots start at
    // 10, 87.5, 165 and 242.5, and the last ends at 310.
    const double x = index * (s + 10) + 10;

    auto ring = std::make_shared<platform::View>(Rect(x - 1, 39, s + 2, s + 2));
    ring->setTag(kFirstRingTag + index);
    ring->setBackgroundColor(platform::Color::clear());
    // Half the ring's side, which makes it a circle: at 320 the side is 69.5 and the radius 34.75.
    ring->layer().cornerRadius = (W - 50) / 8 + 1;
    ring->layer().borderWidth = 1;
    ring->layer().borderColor = QXData::readStr("24c3be");
    contentView()->addSubview(ring);

    // Added after the ring and before the button, so the picture covers the ring's middle and the
    // button stays on top to take the taps.
    auto picture = std::make_shared<platform::ImageView>(Rect(x, 40, s, s));
    picture->setTag(kFirstPictureTag + index);
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    contentView()->addSubview(picture);

    auto button = QXMakeView::shadeButton(Rect(x, 40, s, s));
    button->setTag(kFirstButtonTag + index);
    button->addTarget(this, [this](platform::Control& sender) { onClick(static_cast<platform::Button&>(sender)); },
                      platform::TouchUpInside);
    contentView()->addSubview(button);
}

std::shared_ptr<platform::View> QXFoundHotCell::ring(int index)
{
    return contentView()->viewWithTag(kFirstRingTag + index);
}

std::shared_ptr<platform::ImageView> QXFoundHotCell::picture(int index)
{
    return std::dynamic_pointer_cast<platform::ImageView>(contentView()->viewWithTag(kFirstPictureTag + index));
}

std::shared_ptr<platform::Button> QXFoundHotCell::button(int index)
{
    return std::dynamic_pointer_cast<platform::Button>(contentView()->viewWithTag(kFirstButtonTag + index));
}

void QXFoundHotCell::setIndexToArr(int hostId, const platform::Json& items)
{
    for (const Category& category : kCategories) {
        if (category.hostId == hostId) {
            nameLab_->setText(category.title);
            img_->setImage(platform::Image::named(platform::format("menu_img_%d", category.icon)));
        }
    }
    // Anything but an array counts as no items.
    const size_t count = items.is_array() ? items.size() : 0;
    for (int i = 0; i < kItems; ++i) {
        const bool shown = static_cast<size_t>(i) < count;
        picture(i)->setHidden(!shown);
        // Hidden together with its picture, so an empty slot cannot report an index past the end
        // of the items.
        button(i)->setHidden(!shown);
        if (shown) {
            const std::string url = platform::stringValue(platform::valueForKey(items[static_cast<size_t>(i)], "img"));
            platform::ImageCache::setImageWithURL(*picture(i), url, platform::Image::named("qx_bj"));
        }
    }
}

void QXFoundHotCell::setParityToPeople(bool odd, bool people)
{
    const double W = QXMakeView::screenWidth();
    bView_->setBackgroundColor(odd ? platform::Color::whiteColor() : platform::Color::white(0.937, 1));
    for (int i = 0; i < kItems; ++i) {
        ring(i)->setHidden(!people);
        for (std::shared_ptr<platform::View> item : {std::static_pointer_cast<platform::View>(picture(i)),
                                                      std::static_pointer_cast<platform::View>(button(i))}) {
            // Half the item's side, 33.75 at a width of 320, gives a circle. The 0 in the other
            // case matters as much, since a reused cell may have shown people before.
            item->layer().cornerRadius = people ? (W - 50) / 8 : 0;
            item->layer().borderWidth = people ? 2 : 0;
            item->layer().borderColor = platform::Color::whiteColor();
            // Without clipping, the picture would be drawn past its rounded corners.
            item->setClipsToBounds(true);
        }
    }
}

void QXFoundHotCell::onClick(platform::Button& sender)
{
    if (auto listener = delegate())
        listener->onContentAndTag(indexPath_, sender.tag() - kFirstButtonTag);
}

void QXFoundHotCell::onBu()
{
    if (auto listener = delegate())
        listener->onMoreBut(indexPath_);
}

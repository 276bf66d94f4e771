/*
 * Builds a banner of nine fixed slots once, each a picture under a tappable button, and afterwards
 * only shows, hides and refills those slots. setAds stores the number of live pages in zNum_, and
 * the timer's time() reads it to choose the page to turn to. Slots are found by tag, so the tag
 * bases bind the constructor, setAds and onClick together. A cell made by the constructor alone
 * has no timer and no scroll delegate; initWithStyleReuseIdentifier adds both.
 */
#include "social/QXFoundCell.h"

#include "common/QXMakeView.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::Rect;

constexpr double kHeight = 200;
// Pages to swipe through before any ad has come.
constexpr int kEmptyPages = 4;

// Turns of every banner of the process.
std::int64_t turns = 0;

// Ad addresses come with "/.." in them, which the pictures' server does not take.
std::string withoutParentSteps(std::string url)
{
    // The search resumes where the text was cut, so steps in a row all go: "/../../a" becomes
    // "/../a", then "/a". The folder before a step stays, so "/x/../y" becomes "/x/y", not "/y".
    for (size_t at = url.find("/.."); at != std::string::npos; at = url.find("/..", at))
        url.erase(at, 3);
    return url;
}

} // namespace

QXFoundCell::QXFoundCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    setBackgroundColor(platform::Color::clear());

    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 0, W, kHeight));
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setUserInteractionEnabled(true);
    scrollView_->setContentSize(platform::Size{kEmptyPages * W, kHeight});
    contentView()->addSubview(scrollView_);

    // Placed by the width the content has while the cell is built, before any table sizes it.
    pageControl_ = std::make_shared<platform::PageControl>(Rect((contentView()->frame().width() - 200) / 2, 180, 200, 10));
    pageControl_->setBackgroundColor(platform::Color::clear());
    pageControl_->setNumberOfPages(kEmptyPages);
    pageControl_->setCurrentPage(0);
    contentView()->addSubview(pageControl_);

    for (int i = 0; i < kPages; ++i) {
        auto picture = std::make_shared<platform::ImageView>(Rect(i * W, 0, W, kHeight));
        picture->setTag(kFirstPictureTag + i);
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        scrollView_->addSubview(picture);

        auto button = QXMakeView::shadeButton(Rect(i * W, 0, W, kHeight));
        button->setTag(kFirstButtonTag + i);
        button->setHidden(true);
        // Captures a plain this because the button sits in the cell's own view tree; an owning
        // pointer here would make the cell hold itself.
        button->addTarget(this, [this](platform::Control& sender) { onClick(static_cast<platform::Button&>(sender)); },
                          platform::TouchUpInside);
        scrollView_->addSubview(button);
    }
}

std::shared_ptr<QXFoundCell> QXFoundCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<QXFoundCell>(style, reuseIdentifier);
    // Both steps need a shared_ptr that already owns the cell, which does not exist while the
    // constructor runs.
    cell->scrollView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(cell));
    cell->startTimer();
    return cell;
}

void QXFoundCell::startTimer()
{
    auto self = std::static_pointer_cast<QXFoundCell>(shared_from_this());
    timer_ = platform::RunLoop::main().scheduleTimer(kTurnInterval, true, [self](platform::Timer&) { self->time(); });
}

void QXFoundCell::setAds(const platform::Json& ads)
{
    // Anything but an array counts as no ads: all nine slots are hidden and zNum_ becomes 0, which
    // stops the turning.
    const int count = ads.is_array() ? static_cast<int>(ads.size()) : 0;
    for (int i = 0; i < kPages; ++i) {
        auto picture = std::static_pointer_cast<platform::ImageView>(scrollView_->viewWithTag(kFirstPictureTag + i));
        auto button = scrollView_->viewWithTag(kFirstButtonTag + i);
        const bool shown = i < count;
        picture->setHidden(!shown);
        button->setHidden(!shown);
        if (shown) {
            const std::string url = platform::stringValue(platform::valueForKey(ads[static_cast<size_t>(i)], "img"));
            platform::ImageCache::setImageWithURL(*picture, withoutParentSteps(url), platform::Image::named("qx_bj"));
        }
    }
    // Twelve ads give 9 pages, three give 3. The content width and the dots follow this number, so
    // hidden slots cannot be reached by swiping.
    zNum_ = std::min(count, kPages);
    scrollView_->setContentOffset(platform::Point{0, 0});
    scrollView_->setContentSize(platform::Size{QXMakeView::screenWidth() * zNum_, kHeight});
    pageControl_->setNumberOfPages(zNum_);
    pageControl_->setCurrentPage(0);
}

void QXFoundCell::time()
{
    // Also guards the remainder below against a division by zero.
    if (zNum_ == 0)
        return;
    ++turns;
    // With 3 ads, turn 7 shows page 1. The page comes from the counter and not from the page in
    // view, so after a swipe the next turn may jump.
    const int page = static_cast<int>(turns % zNum_);
    platform::View::animate(kTurnDuration, [this, page] {
        scrollView_->setContentOffset(platform::Point{QXMakeView::screenWidth() * page, 0});
        pageControl_->setCurrentPage(page);
    });
}

void QXFoundCell::onClick(platform::Button& sender)
{
    if (auto listener = delegate())
        listener->onTag(sender.tag() - kFirstButtonTag);
}

void QXFoundCell::scrollViewDidEndDecelerating(platform::ScrollView& scrollView)
{
    const double width = scrollView.frame().width();
    // Rounds to the nearest page: at a width of 320, an offset of 640 gives page 2.
    if (width > 0)
        pageControl_->setCurrentPage(static_cast<int>(std::lround(scrollView.contentOffset().x / width)));
}

/*
 * Copies the data source's photos into a list, builds a zooming page for each inside a paging
 * scroll view, and keeps the bars in step with the page in view. currentIndex_ ties it together:
 * the arrows and setCurrentPhotoIndex change it through showPage, which moves the pager, while a
 * swipe changes it through scrollViewDidScroll, which reads the pager. Both paths refresh the
 * controls and restart the countdown that hides the bars. The pager and bars must exist before
 * pages are laid out, so viewDidLoad builds them before it calls reloadData.
 */
#include "platform/kits/PhotoBrowser.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/PhotoBrowserPhoto.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kTopBarHeight = 64;
constexpr double kToolbarHeight = 44;
constexpr double kMaximumZoom = 3;
constexpr const char* kCopyTitle = "拷贝";

std::shared_ptr<Button> barButton(Rect frame, const std::string& title)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->setTitleColor(Color::white(1, 0.35), ControlStateDisabled);
    return button;
}

} // namespace

// The data source is held weakly, so the caller must keep it alive; reloadData treats one that has
// gone as having no photos.
std::shared_ptr<PhotoBrowser> PhotoBrowser::initWithDelegate(std::weak_ptr<PhotoBrowserDataSource> dataSource)
{
    auto browser = std::make_shared<PhotoBrowser>();
    browser->dataSource_ = std::move(dataSource);
    return browser;
}

void PhotoBrowser::viewDidLoad()
{
    view()->setBackgroundColor(Color::blackColor());
    pager_ = std::make_shared<ScrollView>();
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setDelegate(std::dynamic_pointer_cast<ScrollViewDelegate>(shared_from_this()));
    auto tap = std::make_shared<TapGestureRecognizer>();
    // The recognizer belongs to a view the browser owns, so a strong pointer in its handler would
    // form a cycle and keep the browser alive.
    tap->addTarget(this, [weak = weak_from_this()](GestureRecognizer&) {
        if (auto browser = std::static_pointer_cast<PhotoBrowser>(weak.lock()))
            browser->toggleControls();
    });
    pager_->addGestureRecognizer(tap);
    view()->addSubview(pager_);
    buildBars();
    reloadData();
}

void PhotoBrowser::buildBars()
{
    const double width = Screen::main().bounds().width();
    const double height = Screen::main().bounds().height();
    topBar_ = std::make_shared<View>(Rect(0, 0, width, kTopBarHeight));
    topBar_->setBackgroundColor(Color::white(0, 0.5));
    titleLabel_ = std::make_shared<Label>(Rect(70, 20, width - 140, 44));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setTextColor(Color::whiteColor());
    titleLabel_->setFont(Font::boldSystemFont(17));
    topBar_->addSubview(titleLabel_);
    doneButton_ = barButton(Rect(width - 64, 20, 56, 44), "完成");
    doneButton_->addTarget(this, [this](Control&) { dismissViewControllerAnimated(true); }, TouchUpInside);
    topBar_->addSubview(doneButton_);
    view()->addSubview(topBar_);

    toolbar_ = std::make_shared<View>(Rect(0, height - kToolbarHeight, width, kToolbarHeight));
    toolbar_->setBackgroundColor(Color::white(0, 0.5));
    previousButton_ = barButton(Rect(width / 2 - 80, 0, 44, kToolbarHeight), "‹");
    // On the first photo currentIndex_ - 1 wraps round to the largest size_t, which showPage turns
    // away as out of range.
    previousButton_->addTarget(this, [this](Control&) { showPage(currentIndex_ - 1); }, TouchUpInside);
    nextButton_ = barButton(Rect(width / 2 + 36, 0, 44, kToolbarHeight), "›");
    nextButton_->addTarget(this, [this](Control&) { showPage(currentIndex_ + 1); }, TouchUpInside);
    for (const auto& arrow : {previousButton_, nextButton_})
        arrow->titleLabel()->setFont(Font::systemFont(32));
    actionButton_ = barButton(Rect(width - 52, 0, 44, kToolbarHeight), "···");
    actionButton_->addTarget(this, [this](Control&) { showActions(); }, TouchUpInside);
    actionButton_->titleLabel()->setFont(Font::boldSystemFont(20));
    for (const auto& button : {previousButton_, nextButton_, actionButton_})
        toolbar_->addSubview(button);
    view()->addSubview(toolbar_);
}

void PhotoBrowser::viewWillAppear(bool animated)
{
    // The browser's own bars stand in for the navigation bar, which would cover them.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    setControlsHidden(false);
    showPage(currentIndex_);
}

void PhotoBrowser::viewWillDisappear(bool animated)
{
    if (hideTimer_)
        hideTimer_->invalidate();
    hideTimer_.reset();
}

// With no photos yet the index is kept as given and reloadData brings it into range: 7 set before
// a load of 5 photos ends up as 4.
void PhotoBrowser::setCurrentPhotoIndex(size_t index)
{
    currentIndex_ = photos_.empty() ? index : std::min(index, photos_.size() - 1);
    if (isViewLoaded())
        showPage(currentIndex_);
}

void PhotoBrowser::reloadData()
{
    photos_.clear();
    auto source = dataSource_.lock();
    const size_t count = source ? source->numberOfPhotosInPhotoBrowser(*this) : 0;
    // A null photo still takes its place in the list, so indexes keep matching the source;
    // layOutPages gives it an empty page.
    for (size_t index = 0; index < count; ++index)
        photos_.push_back(source->photoBrowserPhotoAtIndex(*this, index));
    currentIndex_ = photos_.empty() ? 0 : std::min(currentIndex_, photos_.size() - 1);
    if (!isViewLoaded())
        return;
    layOutPages();
    showPage(currentIndex_);
}

// One zooming page per photo, side by side on the pager.
void PhotoBrowser::layOutPages()
{
    // Old pages must leave the pager first, or they would stay there among the new ones.
    // zoomViews_ and imageViews_ are refilled together, so one index means the same page in both.
    for (const auto& page : zoomViews_)
        page->removeFromSuperview();
    zoomViews_.clear();
    imageViews_.clear();
    const Rect screen = Screen::main().bounds();
    // On a 320 by 480 screen the photos get the full 480, or 480 - 64 - 44 = 372 starting at y 64.
    const Rect frame = wantsFullScreenLayout_
        ? screen
        : Rect(0, kTopBarHeight, screen.width(), screen.height() - kTopBarHeight - kToolbarHeight);
    pager_->setFrame(frame);
    pager_->setContentSize(Size(frame.width() * double(photos_.size()), frame.height()));
    for (size_t index = 0; index < photos_.size(); ++index) {
        auto page = std::make_shared<ScrollView>(Rect(frame.width() * double(index), 0, frame.width(), frame.height()));
        page->setMinimumZoomScale(1);
        page->setMaximumZoomScale(kMaximumZoom);
        page->setShowsHorizontalScrollIndicator(false);
        page->setShowsVerticalScrollIndicator(false);
        // The pages and the pager share this delegate, so its callbacks have to check which view
        // is calling.
        page->setDelegate(std::dynamic_pointer_cast<ScrollViewDelegate>(shared_from_this()));
        auto picture = std::make_shared<ImageView>(page->bounds());
        picture->setContentMode(zoomPhotosToFill_ ? ContentMode::ScaleAspectFill : ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        if (const auto& photo = photos_[index]) {
            if (photo->image())
                picture->setImage(photo->image());
            else if (!photo->url().empty())
                ImageCache::setImageWithURL(*picture, photo->url(), nullptr);
        }
        page->addSubview(picture);
        pager_->addSubview(page);
        zoomViews_.push_back(page);
        imageViews_.push_back(picture);
    }
    // The bars stay over the photos.
    view()->bringSubviewToFront(*topBar_);
    view()->bringSubviewToFront(*toolbar_);
}

// An index out of range leaves the page alone and just refreshes the controls, which also covers a
// browser with no photos.
void PhotoBrowser::showPage(size_t index)
{
    if (photos_.empty() || index >= photos_.size()) {
        updateControls();
        return;
    }
    // Set before the offset moves, so a scroll callback caused by the move finds the index already
    // right and does nothing more.
    currentIndex_ = index;
    pager_->setContentOffset(Point(pager_->bounds().width() * double(index), 0));
    updateControls();
    hideControlsLater();
}

// The page changes once its neighbour covers half the pager: at width 320, an offset of 500 gives
// 1.56, which rounds to page 2. The guards keep size() - 1 from wrapping on an empty list and
// avoid dividing by a zero width.
void PhotoBrowser::scrollViewDidScroll(ScrollView& scrollView)
{
    if (&scrollView != pager_.get() || photos_.empty() || pager_->bounds().width() <= 0)
        return;
    const double page = std::round(scrollView.contentOffset().x / pager_->bounds().width());
    // Dragging past an end can round to -1 or to the count. The clamp comes before the cast
    // because converting a negative double to size_t is undefined.
    const size_t index = size_t(std::clamp(page, 0.0, double(photos_.size() - 1)));
    if (index != currentIndex_) {
        currentIndex_ = index;
        updateControls();
        hideControlsLater();
    }
}

std::shared_ptr<View> PhotoBrowser::viewForZoomingInScrollView(ScrollView& scrollView)
{
    for (size_t index = 0; index < zoomViews_.size(); ++index) {
        if (zoomViews_[index].get() == &scrollView)
            return imageViews_[index];
    }
    return nullptr;
}

// The index counts from 0 and the title from 1, so index 2 of 5 reads "3 / 5". The bars must
// already be built.
void PhotoBrowser::updateControls()
{
    const size_t count = photos_.size();
    titleLabel_->setText(count > 0 ? format("%d / %d", int(currentIndex_ + 1), int(count)) : std::string());
    previousButton_->setHidden(!displayNavArrows_);
    nextButton_->setHidden(!displayNavArrows_);
    previousButton_->setEnabled(currentIndex_ > 0);
    nextButton_->setEnabled(currentIndex_ + 1 < count);
    actionButton_->setHidden(!displayActionButton_);
    actionButton_->setEnabled(count > 0);
}

bool PhotoBrowser::areControlsHidden() const { return topBar_ && topBar_->isHidden(); }

void PhotoBrowser::setControlsHidden(bool hidden)
{
    if (!topBar_)
        return;
    // With alwaysShowControls_ set, a request to hide becomes a request to show, so a tap changes
    // nothing.
    hidden = hidden && !alwaysShowControls_;
    topBar_->setHidden(hidden);
    toolbar_->setHidden(hidden);
    if (!hidden)
        hideControlsLater();
}

void PhotoBrowser::toggleControls() { setControlsHidden(!areControlsHidden()); }

// Keeps at most one timer, so a new call starts the wait afresh: bars shown at second 0 and a page
// turned at second 3 hide at second 8. Bars that are hidden or always shown get no timer.
void PhotoBrowser::hideControlsLater()
{
    if (hideTimer_)
        hideTimer_->invalidate();
    hideTimer_.reset();
    if (alwaysShowControls_ || areControlsHidden())
        return;
    // Going through setControlsHidden checks alwaysShowControls_ again when the time is up, in
    // case it was turned on during the wait.
    hideTimer_ = RunLoop::main().performAfterDelay(kControlsDelay, [weak = weak_from_this()] {
        if (auto browser = std::static_pointer_cast<PhotoBrowser>(weak.lock()))
            browser->setControlsHidden(true);
    });
}

void PhotoBrowser::showActions()
{
    if (photos_.empty())
        return;
    auto sheet = ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "", std::dynamic_pointer_cast<ActionSheetDelegate>(shared_from_this()), "取消", "", {kCopyTitle});
    sheet->showInView(*view());
    hideControlsLater();
}

void PhotoBrowser::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex)
{
    // Copy is the one other button, so an index that is not cancel's means copy. The bound matters
    // because a reload while the sheet is open can leave fewer pages.
    if (buttonIndex == sheet.cancelButtonIndex() || currentIndex_ >= imageViews_.size())
        return;
    // A URL photo copies once it has loaded.
    if (auto image = imageViews_[currentIndex_]->image())
        Pasteboard::general().setImage(image);
}

} // namespace platform

/*
 * Shows a list of pictures as a full-screen, sideways-paging viewer with an information strip at
 * the bottom. openOver places a small view on the host and shortly afterwards calls singleTap,
 * which builds the outer pager, one zoomable page for each picture, and the strip. This object is
 * the delegate of the outer pager and of the pages alike, and tells them apart by tag: 0 for the
 * pager, index + 1 for a page. currentPage_, counted from 1, decides which page may zoom and what
 * the strip shows, so it has to be right before either is used. A single tap ends in click_back,
 * which takes everything down and tells the delegate.
 */
#include "media/SeeImagesView.h"

#include "common/QXData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLContents.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStripHeight = 80;
constexpr double kZoomAnimation = 0.2;
constexpr double kOpenDelay = 0.1;
constexpr int kFirstImageTag = 1000;

platform::Size screenSize()
{
    return platform::Screen::main().bounds().size;
}

platform::Point screenCentre()
{
    const platform::Size size = screenSize();
    return {size.width / 2, size.height / 2};
}

std::shared_ptr<platform::Label> stripLabel(platform::Rect frame, platform::Font font, platform::TextAlignment alignment)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clear());
    label->setFont(font);
    label->setTextAlignment(alignment);
    return label;
}

void setContentText(platform::Label& label, const std::string& text)
{
    platform::AttributedText styled;
    styled.runs.push_back(platform::TextRun{.text = text});
    styled.lineSpacing = 1.6;
    label.setAttributedText(styled);
}

} // namespace

// The size travels as text: a width of 320 becomes "320.000000", and addPage turns it back into a
// number for the image view's frame.
std::shared_ptr<SeeImageObj> SeeImagesView::screenPicture(const std::string& url)
{
    const platform::Rect screen = platform::Screen::main().bounds();
    auto picture = std::make_shared<SeeImageObj>();
    picture->setWhidth(platform::format("%f", screen.width()));
    picture->setHeight(platform::format("%f", screen.height()));
    picture->setImgTitle("");
    picture->setImgContent("");
    picture->setUrl(url);
    return picture;
}

std::shared_ptr<SeeImagesView> SeeImagesView::initWithFrame(platform::Rect frame)
{
    return std::make_shared<SeeImagesView>(frame);
}

std::shared_ptr<SeeImagesView> SeeImagesView::openOver(platform::View& host, std::shared_ptr<SeeImageObj> first,
                                                       std::vector<std::shared_ptr<SeeImageObj>> pictures)
{
    auto viewer = initWithFrame(platform::Rect(0, 10, 320, 400));
    viewer->setTag(kTag);
    viewer->setObjImageArray(std::move(first), std::move(pictures));
    viewer->setIsOpen(true);
    host.addSubview(viewer);
    // The viewer is held weakly during the delay, so one that has been closed and released in the
    // meantime is not opened.
    platform::RunLoop::main().performAfterDelay(kOpenDelay, [weakViewer = std::weak_ptr<SeeImagesView>(viewer)] {
        if (auto viewer = weakViewer.lock())
            viewer->singleTap();
    });
    return viewer;
}

// The flag is stored as well as applied, because setObjImageArray makes a new image view and sets
// it from isOpen_. The two setters can therefore be called in either order.
void SeeImagesView::setIsOpen(bool open)
{
    isOpen_ = open;
    setUserInteractionEnabled(open);
    if (MyImageView_)
        MyImageView_->setUserInteractionEnabled(open);
}

void SeeImagesView::setObjImageArray(std::shared_ptr<SeeImageObj> first, std::vector<std::shared_ptr<SeeImageObj>> pictures)
{
    imgOb_ = std::move(first);
    setUserInteractionEnabled(isOpen_);
    // The old image view is taken off first; otherwise a second call would stack a new one on top
    // of it.
    if (MyImageView_)
        MyImageView_->removeFromSuperview();
    MyImageView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, frame().width(), frame().height()));
    MyImageView_->setImage(imgOb_ ? platform::Image::named(imgOb_->name()) : nullptr);
    MyImageView_->setUserInteractionEnabled(isOpen_);
    addSubview(MyImageView_);
    arr_Imgs_ = std::move(pictures);
    // With no list, the opened picture becomes a list of one, so singleTap still has a page to
    // show.
    if (arr_Imgs_.empty() && imgOb_)
        arr_Imgs_.push_back(imgOb_);
}

size_t SeeImagesView::PanDuanPage()
{
    // Compares pointers, not contents: a separate object with the same URL is not found. When
    // nothing is found, the page number and the texts stay untouched and the caller has to set
    // them.
    const auto found = std::find(arr_Imgs_.begin(), arr_Imgs_.end(), imgOb_);
    if (!imgOb_ || found == arr_Imgs_.end())
        return kNotFound;
    const size_t index = size_t(found - arr_Imgs_.begin());
    currentPage_ = int(index) + 1;
    imgNameSt_ = imgOb_->imgTitle();
    imgString_ = imgOb_->imgContent();
    return index;
}

// The last subview of the last window, which is the frontmost view there. singleTap calls this
// after adding windowView_, so when that went into the last window, the strip lands on the pager's
// own layer.
std::shared_ptr<platform::View> SeeImagesView::GetWindowView() const
{
    const auto windows = platform::Application::shared().windows();
    if (windows.empty() || windows.back()->subviews().empty())
        return nullptr;
    return windows.back()->subviews().back();
}

void SeeImagesView::singleTap()
{
    // An existing img_Scroll_ means the pager is already open; a second call would build another
    // set of pages. click_back resets it, which allows a new opening.
    if (arr_Imgs_.empty() || img_Scroll_)
        return;
    ShouShitype_ = 999;
    makeImgScroll();
    img_Scroll_->setBackgroundColor(platform::Color::blackColor());

    size_t first = PanDuanPage();
    if (first == kNotFound) {
        // The opener's picture is not in the list: start at the first one.
        first = 0;
        currentPage_ = 1;
        imgNameSt_ = arr_Imgs_[0]->imgTitle();
        imgString_ = arr_Imgs_[0]->imgContent();
    }
    // The page opened first is read directly, while the others load through the image cache.
    for (size_t i = 0; i < arr_Imgs_.size(); ++i)
        addPage(i, i == first);

    windowView_ = std::make_shared<platform::View>(img_Scroll_->frame());
    windowView_->addSubview(img_Scroll_);
    std::shared_ptr<platform::View> host = window() ? window()->shared_from_this() : platform::Application::shared().keyWindow();
    if (host)
        host->addSubview(windowView_);
    // Moves straight to the opened picture: index 2 on a screen 320 wide gives an offset of 640.
    // Setting the offset does not lead to scrollViewDidEndDecelerating, so currentPage_ had to be
    // set beforehand.
    img_Scroll_->setContentOffset({double(first) * screenSize().width, 0});

    outView_ = GetWindowView();
    if (ShouShitype_ == 999 && outView_) {
        makeBottomView();
        outView_->addSubview(bottomView_);
        ShouShitype_ = 1;
    }
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent, true);
}

void SeeImagesView::makeImgScroll()
{
    const platform::Size screen = screenSize();
    img_Scroll_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 0, screen.width, screen.height));
    img_Scroll_->setPagingEnabled(true);
    img_Scroll_->setExclusiveTouch(true);
    // One screen width for each picture: three pictures on a screen 320 wide make the content 960
    // wide.
    img_Scroll_->setContentSize({double(arr_Imgs_.size()) * screen.width, screen.height});
    img_Scroll_->setDelegate(std::static_pointer_cast<SeeImagesView>(shared_from_this()));

    // The recognizers belong to a scroll view that this object owns, so a strong capture in their
    // actions would be a cycle that keeps the viewer alive.
    std::weak_ptr<View> weakSelf = weak_from_this();
    auto doubleTap = std::make_shared<platform::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<SeeImagesView>(weakSelf.lock()))
            self->SCsingleTap1();
    });
    img_Scroll_->addGestureRecognizer(doubleTap);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<SeeImagesView>(weakSelf.lock()))
            self->SCsingleTap();
    });
    // Without this the first tap of a double tap would already count as a single tap and close the
    // pager. The price is that a single tap waits until no second one can follow.
    tap->requireGestureRecognizerToFail(doubleTap);
    img_Scroll_->addGestureRecognizer(tap);
}

// Must be called with rising indexes from 0: the three arrays are filled by push_back, and the
// other methods expect entry i of each to belong to page i. The picture at that index must not be
// null.
void SeeImagesView::addPage(size_t index, bool readNow)
{
    const platform::Size screen = screenSize();
    const SeeImageObj& picture = *arr_Imgs_[index];
    auto page = std::make_shared<platform::ScrollView>(platform::Rect(double(index) * screen.width, 0, screen.width, screen.height));
    page->setExclusiveTouch(true);
    page->setShowsHorizontalScrollIndicator(false);
    page->setShowsVerticalScrollIndicator(false);
    page->setBackgroundColor(platform::Color::blackColor());
    page->setDelegate(std::static_pointer_cast<SeeImagesView>(shared_from_this()));
    page->setMinimumZoomScale(0.9f);
    page->setMaximumZoomScale(3);
    // Starts at 1 so that no page shares tag 0 with the outer pager; viewForZoomingInScrollView
    // compares this tag with the current page number.
    page->setTag(int(index) + 1);
    page->setContentSize(screen);

    auto imageView = std::make_shared<platform::ImageView>(
        platform::Rect(0, 0, platform::doubleValue(std::string_view(picture.whidth())),
                       platform::doubleValue(std::string_view(picture.height()))));
    imageView->setTag(int(index) + kFirstImageTag);
    imageView->setCenter(screenCentre());
    imageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    imageView->setClipsToBounds(true);
    imageView->setUserInteractionEnabled(true);
    auto placeholder = QXData::colorImage(platform::Color::clear());
    imageView->setImage(placeholder);
    if (readNow)
        readFirstPicture(imageView, picture.url());
    else
        platform::ImageCache::setImageWithURL(*imageView, picture.url(), placeholder);
    page->addSubview(imageView);

    arr_viewImg_.push_back(imageView);
    arr_scro_.push_back(page);
    // An image view that is not put on screen and serves to remember the resting frame, to which
    // scrollViewDidEndZoomingWithViewAtScale returns the picture.
    arr_imgF_.push_back(std::make_shared<platform::ImageView>(imageView->frame()));
    img_Scroll_->addSubview(page);
}

// The picture opened first is read at once, off the main thread, under the progress overlay; a
// read that fails or times out leaves the page empty.
void SeeImagesView::readFirstPicture(const std::shared_ptr<platform::ImageView>& imageView, const std::string& url)
{
    std::shared_ptr<platform::View> host = platform::Application::shared().keyWindow();
    // Remembered so that click_back can take the overlay away when the pager is closed before the
    // read has ended.
    overlayHost_ = host;
    std::weak_ptr<platform::View> weakHost = host;
    // Posted before the background job is queued, so the overlay goes up ahead of the hide that
    // the job posts at its end.
    platform::RunLoop::main().post([weakHost] {
        if (auto window = weakHost.lock())
            platform::ProgressHUD::showHUDAddedTo(window.get(), true);
    });
    std::weak_ptr<platform::ImageView> weakImage = imageView;
    // As any picture from outside: bounded in bytes, time and pixels, and no sharper than the screen.
    const long long limit = static_cast<long long>(platform::ImageCache::downloadSizeLimit());
    const double deadline = platform::ImageCache::downloadDeadline();
    const platform::Size screen = screenSize();
    const double scale = platform::Screen::main().scale();
    // The limit is in device pixels, rounded up: a screen 375 points wide at scale 2 allows 750.
    const int boxWidth = int(std::ceil(screen.width * scale)), boxHeight = int(std::ceil(screen.height * scale));
    platform::DispatchQueue::global().async([url, weakImage, weakHost, limit, deadline, boxWidth, boxHeight] {
        const auto bytes = platform::URLContents::dataWithContentsOfURL(url, limit, deadline);
        auto image = bytes ? platform::Image::imageWithData(*bytes, 1, boxWidth, boxHeight) : nullptr;
        platform::RunLoop::main().post([image, weakImage, weakHost] {
            if (auto window = weakHost.lock())
                platform::ProgressHUD::hideHUDForView(window.get(), true);
            // If the pager was closed during the read, the image view is gone and the picture is
            // simply dropped.
            if (auto view = weakImage.lock())
                view->setImage(image);
        });
    });
}

void SeeImagesView::makeBottomView()
{
    const platform::Size screen = screenSize();
    bottomView_ = std::make_shared<platform::View>(platform::Rect(0, screen.height - kStripHeight, screen.width, kStripHeight));
    bottomView_->setBackgroundColor(platform::Color::clear());

    const platform::Rect total(screen.width - 10 - 30, 14, 30, 20);
    auto totalLabel = stripLabel(total, platform::Font::systemFont(17), platform::TextAlignment::Natural);
    totalLabel->setText("/" + std::to_string(arr_Imgs_.size()));
    bottomView_->addSubview(totalLabel);

    // Its right edge touches the left edge of the total, and its text is right-aligned, so the two
    // labels read as one, such as "2/5". On a screen 320 wide it runs from 230 to 280, clear of
    // the title, which ends at 220.
    currentLabel_ = stripLabel(platform::Rect(total.minX() - 50, total.maxY() - 1.5 - 20, 50, 20),
                               platform::Font::systemFont(22), platform::TextAlignment::Right);
    bottomView_->addSubview(currentLabel_);

    imgNameLabel_ = stripLabel(platform::Rect(15, 11, screen.width - 15 - 100, 20), platform::Font::boldSystemFont(20),
                               platform::TextAlignment::Left);
    bottomView_->addSubview(imgNameLabel_);

    // The text begins 5 below the page number: 34 - 1.5 - 20 = 12.5 is that label's top and 32.5
    // its bottom, so contentTop is 37.5 and 42.5 of the strip's 80 remain.
    const double contentTop = currentLabel_->frame().maxY() + 5;
    imgContentLabel_ = stripLabel(platform::Rect(0, contentTop, screen.width, kStripHeight - contentTop),
                                  platform::Font::systemFont(16), platform::TextAlignment::Left);
    imgContentLabel_->setNumberOfLines(0);
    bottomView_->addSubview(imgContentLabel_);

    showPicture(size_t(currentPage() - 1));
}

// The number shown comes from currentPage() and the texts from index, so the caller has to move
// currentPage_ first. Without a strip there are no labels, and the call does nothing.
void SeeImagesView::showPicture(size_t index)
{
    if (index >= arr_Imgs_.size() || !currentLabel_)
        return;
    currentLabel_->setText(std::to_string(currentPage()));
    imgNameLabel_->setText(arr_Imgs_[index]->imgTitle());
    setContentText(*imgContentLabel_, arr_Imgs_[index]->imgContent());
}

// Built on the first call and then reused until click_back drops it; its button closes the pager
// in the same way as a single tap.
std::shared_ptr<platform::View> SeeImagesView::topView()
{
    if (!topView_) {
        const platform::Size screen = screenSize();
        topView_ = std::make_shared<platform::View>(platform::Rect(0, 0, screen.width, 64));
        topView_->setBackgroundColor(platform::Color::white(0, 0.5));
        auto back = std::make_shared<platform::Button>(platform::Rect(0, 20, 44, 44));
        back->setImage(platform::Image::named("lift@2x.png"));
        std::weak_ptr<View> weakSelf = weak_from_this();
        back->addTarget(this, [weakSelf](platform::Control&) {
            if (auto self = std::static_pointer_cast<SeeImagesView>(weakSelf.lock()))
                self->click_back();
        }, platform::TouchUpInside);
        topView_->addSubview(back);
    }
    return topView_;
}

void SeeImagesView::SCsingleTap()
{
    click_back();
}

void SeeImagesView::click_back()
{
    // Holds the viewer until the end of the method, since the delegate or the final
    // removeFromSuperview may let go of its last other owner.
    auto keep = shared_from_this();
    if (auto host = overlayHost_.lock())
        platform::ProgressHUD::hideHUDForView(host.get(), true);
    // Only the pager's own layer and strip: a toast or an upload strip on the window stays.
    if (windowView_)
        windowView_->removeFromSuperview();
    arr_viewImg_.clear();
    arr_scro_.clear();
    arr_imgF_.clear();
    if (topView_)
        topView_->removeFromSuperview();
    // Removed separately because the strip hangs on outView_, which need not be windowView_.
    if (bottomView_)
        bottomView_->removeFromSuperview();
    if (img_Scroll_)
        img_Scroll_->removeFromSuperview();
    windowView_.reset();
    topView_.reset();
    bottomView_.reset();
    img_Scroll_.reset();
    outView_.reset();
    currentLabel_.reset();
    imgNameLabel_.reset();
    imgContentLabel_.reset();
    ShouShitype_ = 999;
    // Told after the pager's views and arrays are gone but while this view is still in its
    // superview.
    if (auto d = delegate())
        d->remSeeImage();
    removeFromSuperview();
}

std::shared_ptr<platform::ImageView> SeeImagesView::currentImageView() const
{
    // Before a page is set, page 0 gives -1, which as a size_t is larger than any array, so the
    // bounds test also covers that case.
    const size_t index = size_t(currentPage() - 1);
    return index < arr_viewImg_.size() ? arr_viewImg_[index] : nullptr;
}

std::shared_ptr<platform::View> SeeImagesView::viewForZoomingInScrollView(platform::ScrollView& scrollView)
{
    // The outer pager and the pages off screen get null and therefore do not zoom.
    return scrollView.tag() == currentPage() ? currentImageView() : nullptr;
}

void SeeImagesView::scrollViewDidZoom(platform::ScrollView& scrollView)
{
    auto imageView = viewForZoomingInScrollView(scrollView);
    if (!imageView)
        return;
    const platform::Size screen = screenSize();
    const platform::Size size = imageView->frame().size;
    // The content is at least as large as the screen, so that a picture smaller in one direction
    // stays centred in it. On a 320 by 568 screen, a picture zoomed to 640 by 400 gives 640 by 568
    // and the centre (320, 284).
    const platform::Size content{std::max(size.width, screen.width), std::max(size.height, screen.height)};
    scrollView.setContentSize(content);
    imageView->setCenter({content.width / 2, content.height / 2});
}

void SeeImagesView::scrollViewDidEndZoomingWithViewAtScale(platform::ScrollView& scrollView, platform::View* view, double scale)
{
    auto imageView = viewForZoomingInScrollView(scrollView);
    const size_t index = size_t(currentPage() - 1);
    if (!imageView || index >= arr_imgF_.size())
        return;
    const platform::Size screen = screenSize();
    const platform::Size size = imageView->frame().size;
    // A picture that ends up inside the screen in both directions springs back to its resting
    // frame: one of 320 by 200 pinched to 288 by 180 returns to 320 by 200. If either side is
    // larger than the screen, the zoom stays.
    if (size.width <= screen.width && size.height <= screen.height) {
        scrollView.setContentSize(screen);
        imageView->setFrame(arr_imgF_[index]->frame());
    }
}

void SeeImagesView::scrollViewDidEndDecelerating(platform::ScrollView& scrollView)
{
    // The pages are tagged from 1; only the outer pager (tag 0) turns pages.
    if (scrollView.tag() != 0 || scrollView.bounds().width() <= 0)
        return;
    // An offset of 640 on a pager 320 wide gives index 2, the third picture; a fraction is cut
    // off.
    const size_t index = size_t(std::fabs(scrollView.contentOffset().x / scrollView.bounds().width()));
    if (index >= arr_Imgs_.size())
        return;
    const size_t previous = size_t(currentPage() - 1);
    // Coming to rest on the same page leaves its zoom alone.
    if (index != previous && previous < arr_scro_.size()) {
        // The page left behind goes back to its plain size for the next visit.
        arr_scro_[previous]->setContentSize(screenSize());
        arr_scro_[previous]->setZoomScale(1);
    }
    // Moved only after the zoom reset above, because viewForZoomingInScrollView answers for the
    // current page alone and the page left behind still has to find its image.
    currentPage_ = int(index) + 1;
    showPicture(index);
}

void SeeImagesView::SCsingleTap1()
{
    platform::log("双击！");
    auto imageView = currentImageView();
    const size_t index = size_t(currentPage() - 1);
    if (!imageView || index >= arr_imgF_.size())
        return;
    auto reference = arr_imgF_[index];
    View::animate(kZoomAnimation, [imageView, reference] {
        const platform::Rect frame = imageView->frame();
        // The two factors undo each other: on a screen 320 wide, a picture of 320 grows to 480 and
        // the next double tap brings it back to 320. A picture 100 wide grows to 150, 225 and
        // 337.5 before it shrinks.
        const double factor = frame.width() > screenSize().width ? 2.0 / 3.0 : 1.5;
        imageView->setFrame(platform::Rect(0, 0, frame.width() * factor, frame.height() * factor));
        imageView->setCenter(screenCentre());
        // The remembered size is scaled along, so that a later pinch returns to the size chosen by
        // the double tap and not to the one before it.
        const platform::Rect kept = reference->frame();
        reference->setFrame(platform::Rect(0, 0, kept.width() * factor, kept.height() * factor));
    });
}

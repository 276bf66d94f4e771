/*
 * Manages a venue's pictures in a horizontal strip, working on dataImgArr_, a list that mixes
 * pictures already on the server with ones just picked. Each change to the list rebuilds the strip
 * through reloadScrollView. Removing a stored picture is sent to the server at once and undone if
 * it is refused, while new pictures wait for the save button. Tapping a picture opens a
 * full-screen pager on the app window, which lives in lookView_, pager_ and counter_ until
 * closeLook.
 */
#include "coach/QXEnterpriseImgViewController.h"

#include "app/AppDelegate.h"
#include "common/QXData.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXProfileForm.h"
#include "media/QXImageViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

using platform::Rect;

// Read anew for each request, so a token that changed while the screen is open is picked up.
std::string galleryToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

} // namespace

void QXEnterpriseImgViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("管理场馆图片");
    addNavRightButton("保存", kSaveTag);
    // Works on a copy: removals and additions change dataImgArr_ and leave imgsArr_ alone. A
    // stored picture gets an id, a URL and a null image, and the null image is what makes the
    // strip and the pager load it by URL. If imgsArr_ is no array, the list starts empty.
    dataImgArr_.clear();
    if (imgsArr_.is_array()) {
        for (const platform::Json& stored : imgsArr_)
            dataImgArr_.push_back({platform::stringValue(platform::valueForKey(stored, "id")),
                                   platform::stringValue(platform::valueForKey(stored, "img")), nullptr});
    }
    // Must come before reloadScrollView, which uses the strip and the add tile made here.
    tieUI();
    reloadScrollView();
}

void QXEnterpriseImgViewController::tieUI()
{
    const double W = platform::Screen::main().bounds().width();
    strip_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, 85));
    strip_->setBackgroundColor(platform::Color::clear());
    strip_->setShowsHorizontalScrollIndicator(false);
    strip_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(strip_);

    addImageView_ = std::make_shared<platform::View>(Rect(10, 12.5, 60, 60));
    addImageView_->setBackgroundColor(platform::Color::rgb255(236, 236, 236));
    addImageView_->layer().borderWidth = 0.5;
    addImageView_->layer().borderColor = platform::Color::rgb255(230, 230, 230);
    // A flat and an upright bar form the plus sign. Each is 24 by 4 points, and both are centred
    // on (30, 30), the middle of the 60-point tile.
    for (const Rect bar : {Rect(18, 28, 24, 4), Rect(28, 18, 4, 24)}) {
        auto line = std::make_shared<platform::View>(bar);
        line->setBackgroundColor(platform::Color::rgb255(218, 219, 220));
        line->layer().cornerRadius = 2;
        addImageView_->addSubview(line);
    }
    auto add = QXMakeView::shadeButton(addImageView_->bounds());
    // The screen owns the strip and, through it, this button. A strong pointer in the handler
    // would close a cycle and keep the screen alive for good.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    add->addTarget(nullptr, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXEnterpriseImgViewController>(weakSelf.lock()))
            self->addIMage();
    }, platform::TouchUpInside);
    addImageView_->addSubview(add);
    strip_->addSubview(addImageView_);
}

void QXEnterpriseImgViewController::reloadScrollView()
{
    const double W = platform::Screen::main().bounds().width();
    // All tiles are rebuilt instead of removing one, because the handlers below capture their
    // index. After a removal, the tiles behind it would otherwise open or remove the wrong
    // picture.
    for (const auto& tile : tiles_)
        tile->removeFromSuperview();
    tiles_.clear();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (size_t i = 0; i < dataImgArr_.size(); ++i) {
        const Item& item = dataImgArr_[i];
        auto tile = std::make_shared<platform::View>(Rect(kTileWidth * double(i), 0, kTileWidth, 85));
        auto picture = std::make_shared<platform::Button>(Rect(10, 12.5, 60, 60));
        // A picked picture is already in memory; a stored one is loaded from its URL, with "qx_bj"
        // as the placeholder.
        if (item.image)
            picture->setBackgroundImage(item.image);
        else
            platform::ImageCache::setBackgroundImageWithURL(*picture, item.url, platform::ControlStateNormal,
                                                            platform::Image::named("qx_bj"));
        picture->addTarget(nullptr, [weakSelf, i](platform::Control&) {
            if (auto self = std::static_pointer_cast<QXEnterpriseImgViewController>(weakSelf.lock()))
                self->look(i);
        }, platform::TouchUpInside);
        tile->addSubview(picture);
        auto badge = std::make_shared<platform::Button>(Rect(5, 7.5, 20, 20));
        badge->setBackgroundImage(platform::Image::named("XX.png"));
        badge->addTarget(nullptr, [weakSelf, i](platform::Control&) {
            if (auto self = std::static_pointer_cast<QXEnterpriseImgViewController>(weakSelf.lock()))
                self->onButton(i);
        }, platform::TouchUpInside);
        // Added after the picture, whose top left corner it overlaps, so that it lies on top and
        // gets the taps there.
        tile->addSubview(badge);
        strip_->addSubview(tile);
        tiles_.push_back(tile);
    }
    const size_t n = dataImgArr_.size();
    // A server list past nine is shown whole; only adding stops there.
    addImageView_->setHidden(n >= kMostImages);
    if (n == 0) {
        addImageView_->setFrame(Rect(10, 12.5, 60, 60));
        strip_->setContentSize({65, 85});
        strip_->setContentOffset({0, 0});
        return;
    }
    // Below the limit the content ends 10 points after the add tile. With three pictures the tile
    // runs from 3 * kTileWidth + 5 to 3 * kTileWidth + 65, and the width is 3 * kTileWidth + 75.
    // At the limit the tile is hidden and only a 10-point margin follows the pictures.
    const double width = n >= kMostImages ? kTileWidth * double(n) + 10 : kTileWidth * double(n) + 75;
    if (n < kMostImages)
        addImageView_->setFrame(Rect(kTileWidth * double(n) + 5, 12.5, 60, 60));
    strip_->setContentSize({width, 85});
    // Scrolls to the end, where the newest picture and the add tile are. Content narrower than the
    // screen would give a negative offset, so it stays at 0: a width of 300 on 375 points gives
    // max(0, -75).
    strip_->setContentOffset({std::max(0.0, width - W), 0});
}

void QXEnterpriseImgViewController::addIMage()
{
    dotap();
    if (!navigationController())
        return;
    auto picker = std::make_shared<QXImageViewController>();
    picker->setDelegate(std::dynamic_pointer_cast<QXImageViewControllerDelegate>(shared_from_this()));
    // Counts stored and newly picked pictures alike.
    picker->setYxNum(static_cast<long>(dataImgArr_.size()));
    picker->setFhController(shared_from_this());
    navigationController()->pushViewController(picker, true);
}

// Appends the picked pictures with no id and no URL, since the server does not know them yet. Null
// images are skipped, which matters because baocun dereferences the image of each new item.
void QXEnterpriseImgViewController::getImageArray(const std::vector<std::shared_ptr<platform::Image>>& images)
{
    for (const auto& image : images) {
        if (image)
            dataImgArr_.push_back({"", "", image});
    }
    if (strip_)
        reloadScrollView();
}

void QXEnterpriseImgViewController::onButton(size_t index)
{
    if (index >= dataImgArr_.size())
        return;
    // A copy, because the erase below would leave a reference pointing at another item, and the
    // reply handler needs the whole item to put it back.
    const Item removed = dataImgArr_[index];
    dataImgArr_.erase(dataImgArr_.begin() + static_cast<long>(index));
    reloadScrollView();
    // A picture not yet uploaded exists only in this list, so the server has nothing to remove.
    if (removed.isNew())
        return;
    // Sent straight away and not held for the save button, so leaving the screen without saving
    // does not bring the picture back.
    auto request = HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/user/remImg"), QXQuery().add("imgId", removed.id).add("accessToken", galleryToken()).str());
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf, removed, index](const std::string& data, float) {
        auto self = std::static_pointer_cast<QXEnterpriseImgViewController>(weakSelf.lock());
        if (!self)
            return;
        const QXReply reply = QXReply::decode(data);
        if (reply.ok())
            return;
        // The server still has it, so the strip shows it again where it was.
        platform::Toast::show(reply.message, self->view().get());
        // The list may have shrunk while the request was running. If item 4 of five was removed
        // and two more went before the refusal came, index 4 is cut to 2 and the picture goes to
        // the end.
        const size_t at = std::min(index, self->dataImgArr_.size());
        self->dataImgArr_.insert(self->dataImgArr_.begin() + static_cast<long>(at), removed);
        self->reloadScrollView();
    });
}

void QXEnterpriseImgViewController::look(size_t index)
{
    dotap();
    // Closes a viewer that is still open first; otherwise lookView_ would be overwritten and the
    // old view would stay on the window.
    closeLook();
    auto delegate = AppDelegate::sharedAppDelegate();
    if (!delegate || !delegate->window() || index >= dataImgArr_.size())
        return;
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    lookView_ = std::make_shared<platform::View>(screen);
    lookView_->setBackgroundColor(platform::Color::blackColor());
    pager_ = std::make_shared<platform::ScrollView>(screen);
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    // Makes scrollViewDidEndDecelerating report page changes, which keeps the counter right.
    pager_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    for (size_t i = 0; i < dataImgArr_.size(); ++i) {
        auto page = std::make_shared<platform::ImageView>(Rect(W * double(i), 0, W, screen.height()));
        page->setContentMode(platform::ContentMode::ScaleAspectFit);
        if (dataImgArr_[i].image)
            page->setImage(dataImgArr_[i].image);
        else
            platform::ImageCache::setImageWithURL(*page, dataImgArr_[i].url, platform::Image::named("qx_bj"));
        pager_->addSubview(page);
    }
    pager_->setContentSize({W * double(dataImgArr_.size()), screen.height()});
    // Each page is one screen wide, so index 2 on a 375-point screen starts at x 750. The counter
    // below counts from one and shows "3/5" for it in a list of five.
    pager_->setContentOffset({W * double(index), 0});
    lookView_->addSubview(pager_);
    counter_ = QXMakeView::label(Rect(20, screen.height() - 50, W - 40, 20), 14, platform::Color::whiteColor(),
                                 platform::TextAlignment::Center);
    counter_->setText(std::to_string(index + 1) + "/" + std::to_string(dataImgArr_.size()));
    lookView_->addSubview(counter_);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<QXEnterpriseImgViewController>(weakSelf.lock()))
            self->closeLook();
    });
    lookView_->addGestureRecognizer(tap);
    // Added to the window and not to this screen's view, so that it covers the navigation bar too.
    // It therefore does not go away with the screen and needs closeLook.
    delegate->window()->addSubview(lookView_);
}

// May be called with no viewer open. Clearing all three pointers also tells
// scrollViewDidEndDecelerating that there is no counter to update.
void QXEnterpriseImgViewController::closeLook()
{
    if (lookView_)
        lookView_->removeFromSuperview();
    lookView_.reset();
    pager_.reset();
    counter_.reset();
}

void QXEnterpriseImgViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView)
{
    // Only the open viewer's pager counts; a late call from one already closed is ignored.
    if (&scrollView != pager_.get() || !counter_)
        return;
    const double W = platform::Screen::main().bounds().width();
    // Turns the offset into a page number from one: 750 / 375 + 1 = 3.
    const int page = static_cast<int>(scrollView.contentOffset().x / W) + 1;
    counter_->setText(std::to_string(page) + "/" + std::to_string(dataImgArr_.size()));
}

void QXEnterpriseImgViewController::onClick(platform::Button& sender)
{
    dotap();
    if (sender.tag() == 1) {
        // The viewer hangs on the window, so popping this screen alone would leave it there.
        closeLook();
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
    } else if (sender.tag() == kSaveTag) {
        baocun();
    }
}

void QXEnterpriseImgViewController::baocun()
{
    // One upload at a time: further taps are ignored until the running one ends.
    if (save_ && save_->isRunning())
        return;
    save_ = QXFormPost::create("/wapi/user/updateUserInfo");
    save_->add("accessToken", galleryToken());
    int n = 0;
    // Only new pictures are sent, as the server already has the others. The names follow their own
    // counter and not the list position, so a stored picture followed by two new ones gives imgs0
    // and imgs1. With nothing new the form still goes out, with the token alone.
    for (const Item& item : dataImgArr_) {
        if (item.isNew())
            save_->addImage("imgs" + std::to_string(n++), *item.image);
    }
    // Runs after a successful upload. The delegate is told first and the pop comes last, since it
    // may release this screen.
    QXProfileForm::sendUnderOverlay(*this, *save_, "上传失败！", true, [](QXScreen& screen) {
        auto& self = static_cast<QXEnterpriseImgViewController&>(screen);
        if (auto delegate = self.delegate_.lock())
            delegate->shuaxinImg();
        if (auto navigation = self.navigationController())
            navigation->popViewControllerAnimated(true);
    });
}

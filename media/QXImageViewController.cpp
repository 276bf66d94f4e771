/*
 * Lists the album's photos in a three-column grid behind a camera tile and hands the pictures
 * picked there to the delegate. Loading appends each new photo to imgArr_ and a matching flag to
 * xzArr_; the two run in parallel, with slot 0 taken by the camera tile. Cells report a column tag
 * and a row, which together give the index into both lists. A tap on a mark flips a flag, while a
 * tap on a picture opens the preview or, for slot 0, the camera. The preview works on lists
 * without slot 0 and sends its flags back through chooseArr.
 */
#include "media/QXImageViewController.h"

#include "common/QXData.h"
#include "common/QXPickerOpening.h"
#include "media/QXDtImageViewController.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/foundation/Format.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/AssetsGroup.h"
#include "platform/ui/AssetsLibrary.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <mutex>

namespace {

// Row count, cell slices, row height and the mapping from a tap to an item all use this value, so
// they must change together.
constexpr int kPerRow = 3;
const char* const kCameraTile = "qx_image_Xz.png";
const char* const kReuseIdentifier = "nitouge";

// Statuses other than these two pass, so a permission that has not been decided yet is not
// reported as refused.
bool refused(platform::AuthorizationStatus status)
{
    return status == platform::AuthorizationStatus::Restricted || status == platform::AuthorizationStatus::Denied;
}

} // namespace

// The library is built on the first call and kept in a static, so later calls get the same object;
// call_once keeps that true when first calls race on several threads.
std::shared_ptr<platform::AssetsLibrary> QXImageViewController::defaultAssetsLibrary()
{
    static std::once_flag once;
    static std::shared_ptr<platform::AssetsLibrary> library;
    std::call_once(once, [] { library = std::make_shared<platform::AssetsLibrary>(); });
    return library;
}

void QXImageViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::whiteColor());
    setTitle("选择图片");
    xzNum_ = 0;

    const platform::Rect bounds = view()->bounds();
    QdButton_ = std::make_shared<platform::Button>(platform::Rect(bounds.width() - 64, 20, 64, 44));
    QdButton_->setTag(kConfirmTag);
    QdButton_->setTitleColor(platform::Color::whiteColor());
    QdButton_->titleLabel()->setFont(platform::Font::systemFont(14));
    QdButton_->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(QdButton_);

    // Both lists get their camera slot before dataDown runs, because addAsset only appends: the
    // first photo must land at index 1 in each.
    imgArr_ = {platform::Image::named(kCameraTile)};
    xzArr_ = {false};

    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 64, bounds.width(), bounds.height() - 64));
    tableView_->setSeparatorColor(platform::Color::clear());
    tableView_->setBackgroundColor(platform::Color::clear());
    auto self = std::dynamic_pointer_cast<QXImageViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);

    // The table and the confirm button have to exist by now: the end of the listing reloads the
    // table, and tjYxuan writes the button's title. JudgeAuthority only shows a message and does
    // not stop the listing.
    dataDown();
    tjYxuan();
    JudgeAuthority();
}

// Walks the groups of the library and feeds their photos to addAsset. A null group marks the end
// of the walk; that and a failure both go through ended, which takes the progress display down and
// reloads the table once instead of after each photo.
void QXImageViewController::dataDown()
{
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    // The callbacks hold the controller weakly, so a listing that outlives the screen neither
    // keeps it alive nor touches it afterwards.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto ended = [weakSelf] {
        auto self = std::dynamic_pointer_cast<QXImageViewController>(weakSelf.lock());
        if (!self)
            return;
        platform::ProgressHUD::hideHUDForView(self->view().get(), true);
        self->tableView_->reloadData();
    };
    defaultAssetsLibrary()->enumerateGroupsWithTypesUsingBlockFailureBlock(
        platform::AssetsGroupAll,
        [weakSelf, ended](std::shared_ptr<platform::AssetsGroup> group, bool&) {
            if (!group) {
                ended();
                return;
            }
            group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
            group->enumerateAssetsUsingBlock([weakSelf](std::shared_ptr<platform::AlbumAsset> asset, size_t, bool&) {
                if (auto self = std::dynamic_pointer_cast<QXImageViewController>(weakSelf.lock()); self && asset)
                    self->addAsset(asset);
            });
        },
        [ended](const platform::AssetsLibraryError&) { ended(); });
}

// Adds the photo and its unselected flag together, which keeps the two lists the same length. An
// asset without a file name is dropped before its URL is recorded; a URL seen before makes insert
// report false, so a photo found in a second group is not added again.
void QXImageViewController::addAsset(const std::shared_ptr<platform::AlbumAsset>& asset)
{
    const auto representation = asset->defaultRepresentation();
    if (representation.filename().empty() || !listed_.insert(asset->url()).second)
        return;
    imgArr_.push_back(asset);
    xzArr_.push_back(false);
}

// Recounts the flags instead of adjusting a running number, so it must follow each change to
// xzArr_; the limit checks rely on xzNum_ being current.
void QXImageViewController::tjYxuan()
{
    xzNum_ = std::count(xzArr_.begin(), xzArr_.end(), true);
    QdButton_->setTitle(platform::format("确定(%ld)", xzNum_), platform::ControlStateNormal);
}

void QXImageViewController::JudgeAuthority()
{
    if (refused(platform::AssetsLibrary::authorizationStatus()))
        platform::Toast::show("相册权限受限！", view().get());
}

std::shared_ptr<platform::Image> QXImageViewController::fixOrientation(const std::shared_ptr<platform::Image>& image)
{
    return QXData::fixOrientation(image);
}

int QXImageViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    // Rounds up so that a partly filled last row counts: 3 items give 5 / 3 = 1 row, 4 items give
    // 6 / 3 = 2.
    return int((imgArr_.size() + kPerRow - 1) / kPerRow);
}

std::shared_ptr<platform::TableViewCell> QXImageViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                             const platform::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<xzImageCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = xzImageCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, kReuseIdentifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    // Set on reused cells as well as new ones, since a dequeued cell may still carry the index
    // path of the row it showed before.
    cell->setDelegate(std::dynamic_pointer_cast<xzImageCellDelegate>(shared_from_this()));
    cell->setIndexPath(indexPath);
    const size_t first = size_t(indexPath.row) * kPerRow;
    // The last row may be short: with 5 items, row 1 starts at 3 and ends at min(5, 6) = 5, so the
    // cell gets two items and two flags.
    const size_t last = std::min(imgArr_.size(), first + kPerRow);
    cell->setImageArrAndXz(std::vector<xzImageItem>(imgArr_.begin() + long(first), imgArr_.begin() + long(last)),
                           std::vector<bool>(xzArr_.begin() + long(first), xzArr_.begin() + long(last)));
    return cell;
}

double QXImageViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    // A screen 310 wide gives 300 / 3 + 5 = 105.
    return (platform::Screen::main().bounds().width() - 10) / kPerRow + 5;
}

void QXImageViewController::clickChooseTagTo(long tag, const platform::IndexPath& indexPath)
{
    // The tag is the column within the row: tag 1 in row 2 is item 1 + 3 * 2 = 7. A negative sum
    // would wrap to a huge size_t and be turned away by the bounds check.
    const size_t item = size_t(tag + kPerRow * indexPath.row);
    if (item >= xzArr_.size())
        return;
    // The limit blocks only new selections. With yxNum_ 4 and five photos selected the sum is 9,
    // so a sixth is refused, yet a selected one can still be cleared.
    if (yxNum_ + xzNum_ >= kMostPictures && !xzArr_[item]) {
        platform::Toast::show(platform::format("选择图片不能超过 %ld 张", xzNum_), view().get());
        return;
    }
    xzArr_[item] = !xzArr_[item];
    tableView_->reloadRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::None);
    tjYxuan();
}

void QXImageViewController::clickOnTagTo(long tag, const platform::IndexPath& indexPath)
{
    const size_t item = size_t(tag + kPerRow * indexPath.row);
    if (item >= imgArr_.size())
        return;
    if (item > 0) {
        openPreview(item);
        return;
    }
    // A new photo would add one more picture to those selected, so the limit is checked before the
    // camera is opened, and the camera permission after it.
    if (yxNum_ + xzNum_ >= kMostPictures) {
        platform::Toast::show(
            platform::format("选择图片不能超过 %ld 张，您不能在调用相机获取图片，您可以尝试取消选择一些图片再调用相机", xzNum_),
            view().get());
        return;
    }
    if (refused(platform::av::CaptureAuthorization::authorizationStatusForMediaType(
            platform::av::CaptureAuthorization::MediaType::Video))) {
        platform::Toast::show("相机权限受限！", view().get());
        return;
    }
    camera();
}

// Hands the preview copies of the lists without the camera slot, so its indexes are one lower:
// item 4 in the grid is photo 3 there. The preview also gets this picker's own delegate, which
// lets it deliver pictures without coming back through here.
void QXImageViewController::openPreview(size_t item)
{
    auto preview = std::make_shared<QXDtImageViewController>();
    preview->setDelegate(std::dynamic_pointer_cast<QXDtImageViewControllerDelegate>(shared_from_this()));
    preview->setYxNum(yxNum_);
    std::vector<std::shared_ptr<platform::AlbumAsset>> photos;
    // Starting at 1 matters for std::get as well: slot 0 holds an image, and asking it for an
    // asset would throw.
    for (size_t i = 1; i < imgArr_.size(); ++i)
        photos.push_back(std::get<std::shared_ptr<platform::AlbumAsset>>(imgArr_[i]));
    preview->setImageArr(std::move(photos));
    preview->setChooseArr(std::vector<bool>(xzArr_.begin() + 1, xzArr_.end()));
    preview->setFhController(fhController_);
    preview->setDianJiNum(long(item) - 1);
    preview->setDeT(delegate_);
    if (navigationController())
        navigationController()->pushViewController(preview, true);
}

void QXImageViewController::camera()
{
    QXPickerOpening::camera(*this);
}

// Puts the new photo after the pictures already selected and finishes at once, with no further
// confirm. If no upright image results, the selected ones are still delivered.
void QXImageViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                              const platform::ImagePickerMediaInfo& info)
{
    auto photo = info.originalImage;
    picker.dismissViewControllerAnimated(true);
    auto images = chosenImages();
    if (auto upright = fixOrientation(photo))
        images.push_back(upright);
    finish(images);
}

// A photo whose thumbnail is null is skipped, so the result can be shorter than xzNum_.
std::vector<std::shared_ptr<platform::Image>> QXImageViewController::chosenImages() const
{
    std::vector<std::shared_ptr<platform::Image>> images;
    for (size_t i = 1; i < imgArr_.size(); ++i) {
        if (!xzArr_[i])
            continue;
        if (auto thumbnail = std::get<std::shared_ptr<platform::AlbumAsset>>(imgArr_[i])->aspectRatioThumbnail())
            images.push_back(thumbnail);
    }
    return images;
}

void QXImageViewController::finish(const std::vector<std::shared_ptr<platform::Image>>& images)
{
    // Holds the controller until the end of the method, since the receiver's callback or the pop
    // may release the last other reference to it.
    auto keep = shared_from_this();
    if (auto receiver = delegate())
        receiver->getImageArray(images);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXImageViewController::onClick(platform::Button& sender)
{
    // Confirm with nothing selected still calls the receiver, with an empty list; tag 1 leaves
    // without calling it.
    if (sender.tag() == kConfirmTag)
        finish(chosenImages());
    else if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXImageViewController::chooseArr(const std::vector<bool>& flags)
{
    // Restores the camera slot that openPreview cut off: flags {true, false} become {false, true,
    // false}, in line with imgArr_ again. Photos listed while the preview was open have no flag in
    // what comes back and end up unselected.
    xzArr_ = {false};
    xzArr_.insert(xzArr_.end(), flags.begin(), flags.end());
    // The preview's list is the grid's; keep the two the same length whatever comes back.
    xzArr_.resize(imgArr_.size(), false);
    tableView_->reloadData();
    tjYxuan();
}

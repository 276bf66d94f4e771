#pragma once

#include "app/QXLogViewController.h"
#include "media/QXDtImageViewControllerDelegate.h"
#include "media/QXImageViewControllerDelegate.h"
#include "media/xzImageCell.h"
#include "media/xzImageCellDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class AssetsLibrary;
}

// "选择图片": the album's photos three to a row behind a camera tile. The user selects photos (at
// most nine together with the yxNum the caller already holds), previews them full screen, or
// takes one new photo; the chosen pictures go back through the delegate, as the album's
// aspect-ratio thumbnails (the camera's photo whole and upright), and the picker pops.
class QXImageViewController : public QXLogViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::ImagePickerControllerDelegate,
                              public xzImageCellDelegate,
                              public QXDtImageViewControllerDelegate {
public:
    static constexpr int kConfirmTag = 11;
    // Pictures at the most, with those the caller already holds.
    static constexpr long kMostPictures = 9;

    // The one library of the process, so that the assets listed stay valid.
    static std::shared_ptr<platform::AssetsLibrary> defaultAssetsLibrary();

    std::shared_ptr<QXImageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXImageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    long yxNum() const { return yxNum_; }
    void setYxNum(long count) { yxNum_ = count; }
    const std::shared_ptr<platform::ViewController>& fhController() const { return fhController_; }
    void setFhController(std::shared_ptr<platform::ViewController> controller) { fhController_ = std::move(controller); }

    // Item 0 is the camera tile; the album's photos follow.
    const std::vector<xzImageItem>& imgArr() const { return imgArr_; }
    const std::vector<bool>& xzArr() const { return xzArr_; }
    long xzNum() const { return xzNum_; }
    const std::shared_ptr<platform::Button>& QdButton() const { return QdButton_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void camera();
    void dataDown();
    void tjYxuan();
    void JudgeAuthority();
    static std::shared_ptr<platform::Image> fixOrientation(const std::shared_ptr<platform::Image>& image);

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    void clickOnTagTo(long tag, const platform::IndexPath& indexPath) override;
    void clickChooseTagTo(long tag, const platform::IndexPath& indexPath) override;
    void chooseArr(const std::vector<bool>& flags) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;

private:
    void addAsset(const std::shared_ptr<platform::AlbumAsset>& asset);
    void openPreview(size_t item);
    // The selected photos' aspect-ratio thumbnails, in grid order.
    std::vector<std::shared_ptr<platform::Image>> chosenImages() const;
    void finish(const std::vector<std::shared_ptr<platform::Image>>& images);

    std::weak_ptr<QXImageViewControllerDelegate> delegate_;
    long yxNum_ = 0;
    std::shared_ptr<platform::ViewController> fhController_;
    std::vector<xzImageItem> imgArr_;
    std::vector<bool> xzArr_;
    // The album's URLs listed so far: a photo in several groups is listed once.
    std::set<std::string> listed_;
    long xzNum_ = 0;
    std::shared_ptr<platform::Button> QdButton_;
    std::shared_ptr<platform::TableView> tableView_;
};

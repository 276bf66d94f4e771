#pragma once

#include "platform/kits/PhotoBrowserDataSource.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class Button;
class ImageView;
class Label;
class ScrollView;
class Timer;

// Photos full screen on black, one page each: swiped sideways, pinched to zoom (up to three
// times). Over them, a top bar with "n / count" and 完成 (which closes the browser), and a
// toolbar with the arrows to the previous and next photo and the action button, whose sheet
// copies the photo to the pasteboard. Unless they always show, the bars hide by themselves
// five seconds after the last touch, and a tap on the photo brings them back or hides them.
// A URL photo loads through the image cache. The browser keeps its photo index between shows;
// reloadData asks the data source again and keeps the index within the photos. It has no
// selection buttons and no grid. Made with std::make_shared.
class PhotoBrowser : public ViewController, public ScrollViewDelegate, public ActionSheetDelegate {
public:
    static constexpr double kControlsDelay = 5;

    static std::shared_ptr<PhotoBrowser> initWithDelegate(std::weak_ptr<PhotoBrowserDataSource> dataSource);

    bool displayActionButton() const { return displayActionButton_; }
    void setDisplayActionButton(bool value) { displayActionButton_ = value; }
    bool displayNavArrows() const { return displayNavArrows_; }
    void setDisplayNavArrows(bool value) { displayNavArrows_ = value; }
    bool alwaysShowControls() const { return alwaysShowControls_; }
    void setAlwaysShowControls(bool value) { alwaysShowControls_ = value; }
    // Full screen: the photos run under the bars; else between them.
    bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
    void setWantsFullScreenLayout(bool value) { wantsFullScreenLayout_ = value; }
    // Photos fill the screen (cut at its edges) instead of fitting in it.
    bool zoomPhotosToFill() const { return zoomPhotosToFill_; }
    void setZoomPhotosToFill(bool value) { zoomPhotosToFill_ = value; }

    size_t currentIndex() const { return currentIndex_; }
    void setCurrentPhotoIndex(size_t index);
    void reloadData();
    size_t numberOfPhotos() const { return photos_.size(); }

    bool areControlsHidden() const;
    // The photo pages, for tests: each page's image view.
    const std::vector<std::shared_ptr<ImageView>>& photoViews() const { return imageViews_; }
    const std::shared_ptr<ScrollView>& pagingScrollView() const { return pager_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<Button>& previousButton() const { return previousButton_; }
    const std::shared_ptr<Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<Button>& actionButton() const { return actionButton_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void scrollViewDidScroll(ScrollView& scrollView) override;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) override;
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;

private:
    void buildBars();
    void layOutPages();
    void showPage(size_t index);
    void updateControls();
    void setControlsHidden(bool hidden);
    void toggleControls();
    void hideControlsLater();
    void showActions();

    std::weak_ptr<PhotoBrowserDataSource> dataSource_;
    bool displayActionButton_ = true;
    bool displayNavArrows_ = false;
    bool alwaysShowControls_ = false;
    bool wantsFullScreenLayout_ = true;
    bool zoomPhotosToFill_ = true;
    size_t currentIndex_ = 0;
    std::vector<std::shared_ptr<PhotoBrowserPhoto>> photos_;

    std::shared_ptr<ScrollView> pager_;
    std::vector<std::shared_ptr<ScrollView>> zoomViews_;
    std::vector<std::shared_ptr<ImageView>> imageViews_;
    std::shared_ptr<View> topBar_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<View> toolbar_;
    std::shared_ptr<Button> previousButton_;
    std::shared_ptr<Button> nextButton_;
    std::shared_ptr<Button> actionButton_;
    std::shared_ptr<Timer> hideTimer_;
};

} // namespace platform

#pragma once

#include "media/SeeImageObj.h"
#include "media/SeeImagesViewDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
class ScrollView;
} // namespace platform

// Remote pictures full screen over the whole app: one page per picture, swiped sideways, each
// zoomable from 0.9 to 3 times, a double tap enlarging or shrinking the picture, a single tap
// closing, and a strip at the bottom with the page number, the count, a title and a text.
//
// Openers build the pictures, create the pager (tag kTag), call setObjImageArray with the
// picture to open first, turn isOpen on, add it to their view and call singleTap a moment later
// (openOver does all of that).
// While open, the pager's layer and strip sit on the app window and take every touch; closing
// removes exactly those two, whatever else was put on the window meanwhile.
class SeeImagesView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr int kTag = 28812;
    // PanDuanPage's answer when the list does not hold the picture to open first.
    static constexpr size_t kNotFound = 999;

    static std::shared_ptr<SeeImagesView> initWithFrame(platform::Rect frame);
    // A picture as the feed and the home pages open it: the whole screen's size, no title or text.
    static std::shared_ptr<SeeImageObj> screenPicture(const std::string& url);
    // The pager at (0, 10, 320, 400), tag kTag, added to the host open on first; it goes on the
    // window a tenth of a second later, unless it is gone by then.
    static std::shared_ptr<SeeImagesView> openOver(platform::View& host, std::shared_ptr<SeeImageObj> first,
                                                   std::vector<std::shared_ptr<SeeImageObj>> pictures);
    explicit SeeImagesView(platform::Rect frame) : View(frame) {}

    bool isOpen() const { return isOpen_; }
    // Also switches touch handling of the pager and its own image view.
    void setIsOpen(bool open);
    std::shared_ptr<SeeImagesViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SeeImagesViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void setObjImageArray(std::shared_ptr<SeeImageObj> first, std::vector<std::shared_ptr<SeeImageObj>> pictures);
    // Opens the pager.
    void singleTap();
    // Closes it.
    void click_back();
    // Where the picture to open first is in the list (from 0), kNotFound when it is not there;
    // sets the page number, title and text to that picture's.
    size_t PanDuanPage();
    // The last subview of the application's last window, if any.
    std::shared_ptr<platform::View> GetWindowView() const;

    const std::shared_ptr<SeeImageObj>& imgOb() const { return imgOb_; }
    const std::vector<std::shared_ptr<SeeImageObj>>& arr_Imgs() const { return arr_Imgs_; }
    int currentPage() const { return currentPage_ > 0 ? currentPage_ : 1; }
    int ShouShitype() const { return ShouShitype_; }
    const std::shared_ptr<platform::ImageView>& MyImageView() const { return MyImageView_; }
    // Present while open.
    const std::shared_ptr<platform::ScrollView>& img_Scroll() const { return img_Scroll_; }
    const std::shared_ptr<platform::View>& windowView() const { return windowView_; }
    const std::vector<std::shared_ptr<platform::ImageView>>& arr_viewImg() const { return arr_viewImg_; }
    const std::vector<std::shared_ptr<platform::ScrollView>>& arr_scro() const { return arr_scro_; }
    const std::vector<std::shared_ptr<platform::ImageView>>& arr_imgF() const { return arr_imgF_; }
    const std::shared_ptr<platform::View>& bottomView() const { return bottomView_; }
    const std::shared_ptr<platform::View>& outView() const { return outView_; }
    const std::shared_ptr<platform::Label>& currentLabel() const { return currentLabel_; }
    const std::shared_ptr<platform::Label>& imgNameLabel() const { return imgNameLabel_; }
    const std::shared_ptr<platform::Label>& imgContentLabel() const { return imgContentLabel_; }
    const std::string& imgNameSt() const { return imgNameSt_; }
    const std::string& imgString() const { return imgString_; }
    // The bar with a back button; made on first use, never shown.
    std::shared_ptr<platform::View> topView();

    std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView& scrollView) override;
    void scrollViewDidZoom(platform::ScrollView& scrollView) override;
    void scrollViewDidEndZoomingWithViewAtScale(platform::ScrollView& scrollView, platform::View* view, double scale) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override {}

    std::string typeName() const override { return "SeeImagesView"; }

private:
    // Double tap: the picture grows by half, or, wider than the screen, shrinks by a third.
    void SCsingleTap1();
    // Single tap: closes.
    void SCsingleTap();
    void makeImgScroll();
    void addPage(size_t index, bool readNow);
    void readFirstPicture(const std::shared_ptr<platform::ImageView>& imageView, const std::string& url);
    void makeBottomView();
    void showPicture(size_t index);
    std::shared_ptr<platform::ImageView> currentImageView() const;

    bool isOpen_ = false;
    std::weak_ptr<SeeImagesViewDelegate> delegate_;
    std::shared_ptr<SeeImageObj> imgOb_;
    std::vector<std::shared_ptr<SeeImageObj>> arr_Imgs_;
    int currentPage_ = 0;
    int ShouShitype_ = 999;
    std::shared_ptr<platform::ImageView> MyImageView_;
    std::shared_ptr<platform::ScrollView> img_Scroll_;
    std::shared_ptr<platform::View> windowView_;
    std::vector<std::shared_ptr<platform::ImageView>> arr_viewImg_;
    std::vector<std::shared_ptr<platform::ScrollView>> arr_scro_;
    std::vector<std::shared_ptr<platform::ImageView>> arr_imgF_;
    std::shared_ptr<platform::View> bottomView_;
    std::shared_ptr<platform::View> topView_;
    std::shared_ptr<platform::View> outView_;
    std::shared_ptr<platform::Label> currentLabel_;
    std::shared_ptr<platform::Label> imgNameLabel_;
    std::shared_ptr<platform::Label> imgContentLabel_;
    std::string imgNameSt_;
    std::string imgString_;
    // The window the progress overlay of the first picture went on.
    std::weak_ptr<platform::View> overlayHost_;
};

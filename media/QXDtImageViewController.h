#pragma once

#include "app/QXLogViewController.h"
#include "media/QXDtImageViewControllerDelegate.h"
#include "media/QXImageViewControllerDelegate.h"
#include "platform/ui/AlbumAsset.h"

#include <memory>
#include <vector>

namespace platform {
class ScrollView;
}

// The photo picker's preview: its photos full screen on black, one per page, starting at the
// tapped one, each with a select mark, under a header of its own that a tap on the picture hides
// and shows. Confirm hands the chosen pictures straight to the picker's caller and returns to
// fhController; back hands the changed selection to the picker.
class QXDtImageViewController : public QXLogViewController {
public:
    static constexpr int kBackTag = 10;
    static constexpr int kConfirmTag = 11;
    static constexpr int kFirstMarkTag = 10000;

    const std::vector<std::shared_ptr<platform::AlbumAsset>>& imageArr() const { return imageArr_; }
    void setImageArr(std::vector<std::shared_ptr<platform::AlbumAsset>> assets) { imageArr_ = std::move(assets); }
    const std::vector<bool>& chooseArr() const { return chooseArr_; }
    void setChooseArr(std::vector<bool> flags) { chooseArr_ = std::move(flags); }
    long yxNum() const { return yxNum_; }
    void setYxNum(long count) { yxNum_ = count; }
    const std::shared_ptr<platform::ViewController>& fhController() const { return fhController_; }
    void setFhController(std::shared_ptr<platform::ViewController> controller) { fhController_ = std::move(controller); }
    long dianJiNum() const { return dianJiNum_; }
    void setDianJiNum(long index) { dianJiNum_ = index; }
    std::shared_ptr<QXDtImageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXDtImageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QXImageViewControllerDelegate> deT() const { return deT_.lock(); }
    void setDeT(std::weak_ptr<QXImageViewControllerDelegate> receiver) { deT_ = std::move(receiver); }

    const std::vector<bool>& xzArr() const { return xzArr_; }
    long xzNum() const { return xzNum_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::View>& nV() const { return nV_; }
    const std::shared_ptr<platform::Button>& QdButton() const { return QdButton_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void onButton(platform::Button& sender);
    // A tap on the picture hides the header, or shows it again.
    void dotap() override;
    void tieNav();
    void tjYxuan();

private:
    void addPages();
    void confirm();
    void returnToCaller();

    std::vector<std::shared_ptr<platform::AlbumAsset>> imageArr_;
    std::vector<bool> chooseArr_;
    long yxNum_ = 0;
    std::shared_ptr<platform::ViewController> fhController_;
    long dianJiNum_ = 0;
    std::weak_ptr<QXDtImageViewControllerDelegate> delegate_;
    std::weak_ptr<QXImageViewControllerDelegate> deT_;
    std::vector<bool> xzArr_;
    long xzNum_ = 0;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> nV_;
    std::shared_ptr<platform::Button> QdButton_;
};

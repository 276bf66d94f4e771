#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXEnterpriseImgViewControllerDelegate.h"
#include "media/QXImageViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class Label;
class ScrollView;
class View;
} // namespace platform

class QXFormPost;

// "管理场馆图片": the venue's gallery as a strip of thumbnails. A stored picture is deleted on the
// server the moment its badge is tapped (and comes back if the server refuses); new pictures
// come from the photo picker and go up together on "保存", after which the profile reloads. A
// tap on a picture shows them all full screen, one page each.
class QXEnterpriseImgViewController : public QXLogViewController,
                                      public QXImageViewControllerDelegate,
                                      public platform::ScrollViewDelegate {
public:
    static constexpr int kSaveTag = 4;
    static constexpr size_t kMostImages = 9;
    static constexpr double kTileWidth = 70;

    // A picture of the gallery: stored ones have the server's id and address, new ones the
    // picture itself and no id.
    struct Item {
        std::string id;
        std::string url;
        std::shared_ptr<platform::Image> image;
        bool isNew() const { return id.empty(); }
    };

    // The server's list "imgs" of {"id", "img"}; anything but a list is an empty gallery.
    void setImgsArr(const platform::Json& imgs) { imgsArr_ = imgs; }
    void setDelegate(std::weak_ptr<QXEnterpriseImgViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<Item>& dataImgArr() const { return dataImgArr_; }
    const std::shared_ptr<platform::ScrollView>& strip() const { return strip_; }
    const std::shared_ptr<platform::View>& addImageView() const { return addImageView_; }
    // The full-screen pager and its counter while shown.
    const std::shared_ptr<platform::ScrollView>& pager() const { return pager_; }
    const std::shared_ptr<platform::Label>& counter() const { return counter_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void getImageArray(const std::vector<std::shared_ptr<platform::Image>>& images) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

private:
    void tieUI();
    void addIMage();
    void reloadScrollView();
    void onButton(size_t index);
    void look(size_t index);
    void closeLook();
    void baocun();

    platform::Json imgsArr_ = platform::Json::array();
    std::weak_ptr<QXEnterpriseImgViewControllerDelegate> delegate_;
    std::vector<Item> dataImgArr_;
    std::shared_ptr<platform::ScrollView> strip_;
    std::shared_ptr<platform::View> addImageView_;
    std::vector<std::shared_ptr<platform::View>> tiles_;
    std::shared_ptr<platform::View> lookView_;
    std::shared_ptr<platform::ScrollView> pager_;
    std::shared_ptr<platform::Label> counter_;
    std::shared_ptr<QXFormPost> save_;
};

#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "app/QXLogViewController.h"
#include "media/QXImageViewController.h"
#include "media/QXImageViewControllerDelegate.h"
#include "platform/foundation/FileManager.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Album.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The screen that opens the photo picker (a venue's image manager, later) and takes its pictures.
class PickerCaller : public QXLogViewController, public QXImageViewControllerDelegate {
public:
    void getImageArray(const std::vector<std::shared_ptr<platform::Image>>& images) override { received.push_back(images); }
    std::vector<std::vector<std::shared_ptr<platform::Image>>> received;
};

// The picker pushed by its caller over the home tab, on an album the test chooses.
class PhotoPickerTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        stack(0)->pushViewController(caller, false);
    }

    // An album of that many small pictures of distinct colours, in one group.
    void useAlbum(int pictures)
    {
        platform::Album::Group roll{"相机胶卷", platform::AssetsGroupSavedPhotos, {}};
        platform::FileManager::createDirectory(home() + "/album");
        for (int i = 0; i < pictures; ++i) {
            const auto colour = platform::Color::rgb255(20 * i, 255 - 20 * i, 120);
            const std::string path = home() + "/album/p" + std::to_string(i) + ".png";
            platform::FileManager::writeFile(path, platform::Image::solidColor(colour, {40, 30})->pngData());
            roll.paths.push_back(path);
        }
        platform::Album::Testing::setGroups({roll});
    }

    // Pushes the picker as its caller does and lets the album load.
    std::shared_ptr<QXImageViewController> open(long yxNum = 0)
    {
        auto picker = std::make_shared<QXImageViewController>();
        picker->setDelegate(caller);
        picker->setYxNum(yxNum);
        picker->setFhController(caller);
        stack(0)->pushViewController(picker, true);
        EXPECT_TRUE(runUntil([] { return platform::ProgressHUD::visibleHUDs().empty(); }));
        window().layoutIfNeeded();
        return picker;
    }

    platform::Window& window() { return *delegate->window(); }

    std::shared_ptr<xzImageCell> row(QXImageViewController& picker, int index)
    {
        window().layoutIfNeeded();
        return std::dynamic_pointer_cast<xzImageCell>(picker.tableView()->cellForRowAtIndexPath({0, index}));
    }
    // A button of the grid item (0 the camera tile, then the photos): its picture or its mark.
    std::shared_ptr<platform::Button> itemButton(QXImageViewController& picker, int item, int firstTag)
    {
        auto cell = row(picker, item / 3);
        return cell ? std::dynamic_pointer_cast<platform::Button>(cell->viewWithTag(firstTag + item % 3)) : nullptr;
    }
    void tapMark(QXImageViewController& picker, int item)
    {
        auto mark = itemButton(picker, item, xzImageCell::kSelectButtonTag);
        ASSERT_TRUE(mark) << "item " << item;
        platform::finger::tap(*mark);
    }
    void tapItem(QXImageViewController& picker, int item)
    {
        auto button = itemButton(picker, item, xzImageCell::kSlotButtonTag);
        ASSERT_TRUE(button) << "item " << item;
        platform::finger::tap(*button);
    }
    // Whether the grid shows the item's mark as selected.
    bool markedInGrid(QXImageViewController& picker, int item)
    {
        auto mark = itemButton(picker, item, xzImageCell::kSelectButtonTag);
        auto picture = mark ? mark->backgroundImageForState(platform::ControlStateNormal) : nullptr;
        return picture && picture->name() == "qx_image_yxz.png";
    }
    // The album thumbnails the caller should get for these grid items, in that order.
    static std::vector<std::shared_ptr<platform::Image>> thumbnails(QXImageViewController& picker, std::vector<int> items)
    {
        std::vector<std::shared_ptr<platform::Image>> images;
        for (int item : items)
            images.push_back(std::get<std::shared_ptr<platform::AlbumAsset>>(picker.imgArr().at(size_t(item)))->aspectRatioThumbnail());
        return images;
    }

    std::shared_ptr<PickerCaller> caller = std::make_shared<PickerCaller>();
};

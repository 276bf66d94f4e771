/*
 * Drives the photo picker by taps, from the grid to what its caller receives. Item 0 is the camera
 * tile and photos count from item 1, so a tap on an item either opens the camera or concerns the
 * photo of that number. The picker opens above the caller on navigation stack 0, and the caller's
 * list of received image sets shows whether a test ended in a delivery. Toasts and alerts tell the
 * refusals apart.
 */
#include "tests/media/PhotoPickerTest.h"
#include "tests/support/BundleArt.h"

#include "platform/av/CaptureAuthorization.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"

#include <set>

using platform::Toast;

namespace {

using Camera = platform::ImagePickerController::Testing;
using Images = std::vector<std::shared_ptr<platform::Image>>;

TEST_F(PhotoPickerTest, TheSampleAlbumFillsThreeRowsBehindTheCameraTileEachPhotoOnce)
{
    auto picker = open();
    EXPECT_EQ(picker->textLabel()->text(), "选择图片");
    EXPECT_EQ(picker->QdButton()->currentTitle(), "确定(0)");
    EXPECT_EQ(picker->QdButton()->frame(), platform::Rect(311, 20, 64, 44));
    // The grid starts below the 64-point bar and takes the rest of the height: 64 + 603 = 667.
    EXPECT_EQ(picker->tableView()->frame(), platform::Rect(0, 64, 375, 603));

    // Seven photos, the venue picture of two groups listed once.
    ASSERT_EQ(picker->imgArr().size(), 8u);
    // Urls go into a set, so a photo listed twice would leave fewer than seven. The loop starts at
    // 1 because entry 0 is the camera tile, which holds no AlbumAsset for std::get.
    std::set<std::string> urls;
    for (size_t i = 1; i < picker->imgArr().size(); ++i)
        urls.insert(std::get<std::shared_ptr<platform::AlbumAsset>>(picker->imgArr()[i])->url());
    EXPECT_EQ(urls.size(), 7u);
    // Eight items at three to a row: 3 + 3 + 2.
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 3);
    // Two gaps of 5 leave 365 points for three squares of 121.67 each, and 5 more below make a row
    // 126.67 high. The second slot therefore starts at x = 121.67 + 5 = 126.67.
    EXPECT_EQ(picker->tableView()->rectForRowAtIndexPath({0, 0}).height(), (375.0 - 10) / 3 + 5);

    // The camera tile has no mark; the last row shows two photos and hides its third slot.
    auto first = row(*picker, 0);
    auto camera = itemButton(*picker, 0, xzImageCell::kSlotButtonTag);
    ASSERT_TRUE(first && camera);
    EXPECT_EQ(camera->backgroundImageForState(platform::ControlStateNormal)->name(), "qx_image_Xz.png");
    EXPECT_TRUE(first->viewWithTag(xzImageCell::kSelectButtonTag)->isHidden());
    EXPECT_FALSE(first->viewWithTag(xzImageCell::kSelectButtonTag + 1)->isHidden());
    EXPECT_EQ(first->viewWithTag(xzImageCell::kSlotTag + 1)->frame(), platform::Rect(126.66666666666667, 0, 121.66666666666667, 121.66666666666667));
    // Row 2 holds items 6 and 7; its third slot would be item 8, which does not exist.
    auto last = row(*picker, 2);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->viewWithTag(xzImageCell::kSlotTag + 1)->isHidden());
    EXPECT_TRUE(last->viewWithTag(xzImageCell::kSlotTag + 2)->isHidden());
    EXPECT_FALSE(markedInGrid(*picker, 7));
    EXPECT_TRUE(Toast::history().empty());
}

TEST_F(PhotoPickerTest, PhotosAreLimitedToNineWithTheCallersAndDeselectingAlwaysWorks)
{
    // Ten photos, so that with nine allowed there is still a tenth to be refused.
    useAlbum(10);
    struct Case {
        long yxNum;
        int allowed;
        const char* refusal;
    };
    // The allowance is 9 minus yxNum, but not below zero: 4 leaves 5, and 12 leaves 0, not -3. The
    // refusal names what is left for this picker, not the overall nine.
    const Case cases[] = {
        {0, 9, "选择图片不能超过 9 张"},
        {4, 5, "选择图片不能超过 5 张"},
        {9, 0, "选择图片不能超过 0 张"},
        {12, 0, "选择图片不能超过 0 张"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yxNum);
        Toast::resetForTesting();
        auto picker = open(c.yxNum);
        for (int item = 1; item <= c.allowed; ++item)
            tapMark(*picker, item);
        EXPECT_TRUE(Toast::history().empty());
        EXPECT_EQ(picker->xzNum(), c.allowed);
        tapMark(*picker, c.allowed + 1);
        EXPECT_EQ(Toast::history(), (std::vector<std::string>{c.refusal}));
        EXPECT_FALSE(markedInGrid(*picker, c.allowed + 1));
        EXPECT_EQ(picker->QdButton()->currentTitle(), "确定(" + std::to_string(c.allowed) + ")");
        // With nothing allowed there is no chosen photo to give back, so the swap is skipped.
        if (c.allowed > 0) {
            // Taking one back makes room for another.
            tapMark(*picker, 1);
            EXPECT_FALSE(markedInGrid(*picker, 1));
            // Besides proving the room, this fills the selection up again, which the camera
            // refusal below depends on.
            tapMark(*picker, c.allowed + 1);
            EXPECT_TRUE(markedInGrid(*picker, c.allowed + 1));
            EXPECT_EQ(Toast::history().size(), 1u);
        }
        // At the limit the camera is refused too.
        tapItem(*picker, 0);
        EXPECT_EQ(Toast::history().back(), "选择图片不能超过 " + std::to_string(c.allowed) +
                                                " 张，您不能在调用相机获取图片，您可以尝试取消选择一些图片再调用相机");
        EXPECT_EQ(picker->presentedViewController(), nullptr);
        // Puts the caller back on top without animation, so the next case opens its picker from
        // the same place.
        stack(0)->popToViewControllerAnimated(caller, false);
    }
}

// Eight chosen photos plus the shot make exactly the nine allowed.
TEST_F(PhotoPickerTest, TheCameraPhotoComesLastUprightAfterTheSelectedThumbnails)
{
    useAlbum(9);
    Camera::setCameraAvailable(true);
    auto picker = open();
    // Photo 8 is tapped first, yet the caller gets it eighth: the thumbnails follow the album's
    // order, not the order of the taps.
    for (int item : {8, 1, 2, 3, 4, 5, 6, 7})
        tapMark(*picker, item);
    tapItem(*picker, 0);
    ASSERT_EQ(Camera::current(), picker->presentedViewController());
    EXPECT_EQ(Camera::current()->sourceType(), platform::ImagePickerControllerSourceType::Camera);

    // Shot with the phone on its side: 20 x 10 pixels shown turned a quarter.
    auto shot = platform::Image::create(20, 10, 1, platform::ImageOrientation::Right,
                                        std::vector<uint8_t>(20 * 10 * 4, 200));
    ASSERT_TRUE(Camera::pick(shot));
    ASSERT_EQ(caller->received.size(), 1u);
    const Images& got = caller->received[0];
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(Images(got.begin(), got.begin() + 8), thumbnails(*picker, {1, 2, 3, 4, 5, 6, 7, 8}));
    // The turn is worked into the picture itself: 20 x 10 marked Right arrives as 10 x 20 marked
    // Up.
    EXPECT_EQ(got[8]->orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(got[8]->size(), (platform::Size{10, 20}));
    EXPECT_EQ(got[0]->size(), (platform::Size{256, 192}));
    runUntil([&] { return stack(0)->topViewController() == caller; }, 1);
    // Repeats the wait's condition as a check, because the result of runUntil is not looked at and
    // a wait that ran out would otherwise pass unnoticed.
    EXPECT_EQ(stack(0)->topViewController(), caller);
}

TEST_F(PhotoPickerTest, ACameraThatIsMissingRefusedOrCancelledChangesNothing)
{
    useAlbum(2);
    auto picker = open();
    // Chosen up front so that the end of the test can show the selection outlived all the failed
    // camera attempts.
    tapMark(*picker, 2);
    // No camera on the device.
    tapItem(*picker, 0);
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "该设备没有照相机");
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));

    // A camera the user did not allow.
    Camera::setCameraAvailable(true);
    // The camera is available from here on, so the permission is what stops the tap, with a toast
    // in place of the alert.
    for (auto status : {platform::AuthorizationStatus::Denied, platform::AuthorizationStatus::Restricted}) {
        Toast::resetForTesting();
        platform::av::CaptureAuthorization::setAuthorizationStatus(platform::av::CaptureAuthorization::MediaType::Video, status);
        tapItem(*picker, 0);
        EXPECT_EQ(Toast::history(), (std::vector<std::string>{"相机权限受限！"}));
        EXPECT_EQ(picker->presentedViewController(), nullptr);
    }

    // Cancelled: back to the grid as it was.
    platform::av::CaptureAuthorization::resetForTesting();
    tapItem(*picker, 0);
    ASSERT_TRUE(Camera::cancel());
    runUntil([&] { return !picker->presentedViewController(); }, 1);
    EXPECT_EQ(stack(0)->topViewController(), picker);
    EXPECT_TRUE(markedInGrid(*picker, 2));
    EXPECT_TRUE(caller->received.empty());
}

TEST_F(PhotoPickerTest, AnAlbumThatMayNotBeReadOrIsEmptyLeavesTheCameraTileAlone)
{
    struct Case {
        platform::AuthorizationStatus status;
        int pictures;
        std::vector<std::string> toasts;
    };
    // The refused cases still have three pictures in the album, so an empty grid there comes from
    // the permission. An allowed album with no pictures looks the same but shows no toast.
    const Case cases[] = {
        {platform::AuthorizationStatus::Denied, 3, {"相册权限受限！"}},
        {platform::AuthorizationStatus::Restricted, 3, {"相册权限受限！"}},
        {platform::AuthorizationStatus::Authorized, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        Toast::resetForTesting();
        useAlbum(c.pictures);
        // Set before open(), since the toast and the grid are checked right after it.
        platform::Album::setAuthorizationStatus(c.status);
        auto picker = open();
        EXPECT_EQ(Toast::history(), c.toasts);
        EXPECT_EQ(picker->imgArr().size(), 1u);
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 1);
        auto only = row(*picker, 0);
        ASSERT_TRUE(only);
        EXPECT_FALSE(only->viewWithTag(xzImageCell::kSlotTag)->isHidden());
        EXPECT_TRUE(only->viewWithTag(xzImageCell::kSlotTag + 1)->isHidden());
        stack(0)->popToViewControllerAnimated(caller, false);
    }
}

TEST_F(PhotoPickerTest, ConfirmSendsTheSelectionEvenEmptyAndBackSendsNothing)
{
    useAlbum(4);
    auto picker = open();
    platform::finger::tap(*picker->QdButton());
    ASSERT_EQ(caller->received.size(), 1u);
    // Confirming with nothing chosen still reports to the caller, with an empty list.
    EXPECT_TRUE(caller->received[0].empty());
    EXPECT_EQ(stack(0)->topViewController(), caller);

    picker = open();
    tapMark(*picker, 3);
    tapMark(*picker, 1);
    platform::finger::tap(*picker->QdButton());
    ASSERT_EQ(caller->received.size(), 2u);
    // Tapped 3 then 1, delivered as 1 then 3. The test still holds the picker, so its thumbnails
    // can be read after it has left the stack.
    EXPECT_EQ(caller->received[1], thumbnails(*picker, {1, 3}));

    picker = open();
    tapMark(*picker, 2);
    platform::finger::tap(*picker->fhBut());
    // Still the two deliveries from before: going back drops the marked photo without a call to
    // the caller.
    EXPECT_EQ(caller->received.size(), 2u);
    EXPECT_EQ(stack(0)->topViewController(), caller);
}

// A photo's mark reads as its choice: a tick while the photo is chosen, an empty ring while not.
TEST_F(PhotoPickerTest, AMarkShowsATickWhileItsPhotoIsChosenAndAnEmptyRingWhileNot)
{
    auto picker = open(0);
    tapMark(*picker, 2);
    tapMark(*picker, 3);
    tapMark(*picker, 3);
    ASSERT_EQ(picker->xzNum(), 1);
    // Three histories: never tapped, tapped once, and tapped twice, which has to look the same as
    // never tapped.
    const struct {
        int item;
        ArtLook look;
    } cases[] = {{1, ArtLook::EmptyRing}, {2, ArtLook::Ticked}, {3, ArtLook::EmptyRing}};
    for (const auto& c : cases) {
        auto mark = itemButton(*picker, c.item, xzImageCell::kSelectButtonTag);
        ASSERT_TRUE(mark);
        EXPECT_EQ(tickLookOf(pictureOf(*mark)), c.look) << "item " << c.item;
    }
}

} // namespace

/*
 * Runs the full-screen photo preview opened from the picker's grid, through real taps, drags and
 * scrolls. A test fills an album, opens the picker, taps a grid photo and then works on the
 * preview that lands on top of the navigation stack. The selection goes into the preview with the
 * grid's marks and leaves it in two ways: back returns it to the grid, while confirm sends the
 * pictures to the caller. Grid items count from 1 because item 0 is the camera tile, while preview
 * photos count from 0, so item 5 is photo 4.
 */
#include "tests/media/PhotoPickerTest.h"

#include "media/QXDtImageViewController.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

using platform::Toast;

namespace {

class PickerPreviewTest : public PhotoPickerTest {
protected:
    // The picker's photo (1 for the first) opened full screen by a tap on it.
    std::shared_ptr<QXDtImageViewController> preview(QXImageViewController& picker, int item)
    {
        // The picker must be the top screen here, with the item's row on show, or there is no
        // button to tap.
        tapItem(picker, item);
        auto shown = std::dynamic_pointer_cast<QXDtImageViewController>(stack(0)->topViewController());
        // An expectation does not end the test, so the result may be null and callers must assert
        // it before they use it.
        EXPECT_TRUE(shown);
        if (shown)
            window().layoutIfNeeded();
        return shown;
    }
    static std::shared_ptr<platform::Button> mark(QXDtImageViewController& preview, int photo)
    {
        // Marks carry consecutive tags, one for each photo from 0, so a mark on a page that is off
        // screen can be found and tapped too.
        return std::dynamic_pointer_cast<platform::Button>(
            preview.scrollView()->viewWithTag(QXDtImageViewController::kFirstMarkTag + photo));
    }
    // The photo whose page fills the screen now (from 0).
    static int shownPhoto(QXDtImageViewController& preview)
    {
        // The division is cut to a whole number: an offset of 1500 on a 375 wide screen is photo
        // 4, and a page dragged only halfway counts as the lower one.
        return int(preview.scrollView()->contentOffset().x / preview.view()->bounds().width());
    }
};

TEST_F(PickerPreviewTest, OpensOnTheTappedPhotoAndPagesBack)
{
    useAlbum(6);
    auto picker = open();
    auto shown = preview(*picker, 5);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->imageArr().size(), 6u);
    EXPECT_EQ(shown->dianJiNum(), 4);
    EXPECT_EQ(shownPhoto(*shown), 4);
    EXPECT_EQ(shown->scrollView()->contentSize(), (platform::Size{6 * 375, 0}));
    // Each page shows its photo's square thumbnail, with its mark in the top right corner.
    auto pages = platform::finger::findViewsOfType<platform::ImageView>(*shown->scrollView());
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_EQ(pages[4]->frame(), platform::Rect(4 * 375, 0, 375, 667));
    EXPECT_EQ(pages[4]->image(), shown->imageArr()[4]->thumbnail());
    EXPECT_EQ(mark(*shown, 4)->frame(), platform::Rect(5 * 375 - 44, 64, 44, 44));
    EXPECT_EQ(shown->QdButton()->currentTitle(), "确定(0)");

    // The drag lowers the offset by one page, from 1500 to 1125, which is photo 3.
    ASSERT_TRUE(platform::finger::drag(*shown->scrollView(), {-375, 0}));
    EXPECT_EQ(shownPhoto(*shown), 3);
}

TEST_F(PickerPreviewTest, TheLimitCountsTheCallersPicturesAndDeselectingWorks)
{
    useAlbum(8);
    auto picker = open(3);
    // With 3 pictures already counted for the caller, these six marks are all accepted and use up
    // what is left.
    for (int item = 1; item <= 6; ++item)
        tapMark(*picker, item);
    auto shown = preview(*picker, 7);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->QdButton()->currentTitle(), "确定(6)");
    platform::finger::tap(*mark(*shown, 6));
    // The single entry also shows that the six taps in the grid raised no message.
    EXPECT_EQ(Toast::history(), (std::vector<std::string>{"选择图片不能超过 6 张"}));
    EXPECT_FALSE(mark(*shown, 6)->isSelected());

    // Paged to the second photo, its mark takes the selection away.
    ASSERT_TRUE(platform::finger::scroll(*shown->scrollView(), {375, 0}));
    platform::finger::tap(*mark(*shown, 1));
    EXPECT_FALSE(mark(*shown, 1)->isSelected());
    EXPECT_EQ(shown->QdButton()->currentTitle(), "确定(5)");
    // There is one flag for each photo in the album, chosen or not; only the second has changed
    // from what the grid passed in.
    EXPECT_EQ(shown->xzArr(), (std::vector<bool>{true, false, true, true, true, true, false, false}));
}

TEST_F(PickerPreviewTest, ATapOnThePictureHidesTheHeaderAndTheNextShowsIt)
{
    useAlbum(3);
    auto picker = open();
    auto shown = preview(*picker, 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->nV()->frame(), platform::Rect(0, 0, 375, 64));
    EXPECT_EQ(platform::finger::findViewWithText(*shown->nV(), "选择图片")->frame(), platform::Rect(100, 20, 175, 44));
    struct Step {
        double headerY;
        double markY;
    };
    // The steps depend on their order: the first tap moves the header up by its own height of 64
    // and the marks from 64 to 20, and the second undoes both.
    for (const Step step : {Step{-64, 20}, Step{0, 64}}) {
        SCOPED_TRACE(step.headerY);
        platform::finger::tap(*shown->scrollView());
        EXPECT_EQ(shown->nV()->frame(), platform::Rect(0, step.headerY, 375, 64));
        // The marks of all pages move, not just the one on screen, so paging while the header is
        // hidden finds them in place.
        for (int photo = 0; photo < 3; ++photo)
            EXPECT_EQ(mark(*shown, photo)->frame(), platform::Rect((photo + 1) * 375 - 44, step.markY, 44, 44));
    }
    EXPECT_TRUE(Toast::history().empty());
}

TEST_F(PickerPreviewTest, BackHandsTheSelectionToTheGrid)
{
    useAlbum(5);
    auto picker = open();
    auto shown = preview(*picker, 1);
    ASSERT_TRUE(shown);
    platform::finger::tap(*mark(*shown, 0));
    ASSERT_TRUE(platform::finger::scroll(*shown->scrollView(), {3 * 375, 0}));
    platform::finger::tap(*mark(*shown, 3));
    platform::finger::tap(*shown->nV()->viewWithTag(QXDtImageViewController::kBackTag));
    EXPECT_EQ(stack(0)->topViewController(), picker);
    EXPECT_TRUE(caller->received.empty());
    // Photos 0 and 3 of the preview are items 1 and 4 of the grid.
    for (int item = 1; item <= 5; ++item)
        EXPECT_EQ(markedInGrid(*picker, item), item == 1 || item == 4) << item;
    EXPECT_EQ(picker->QdButton()->currentTitle(), "确定(2)");
    // The limit follows what came back.
    EXPECT_EQ(picker->xzNum(), 2);
}

TEST_F(PickerPreviewTest, ConfirmHandsThePicturesToTheCallerAndReturnsThere)
{
    useAlbum(4);
    auto picker = open();
    tapMark(*picker, 4);
    auto shown = preview(*picker, 2);
    ASSERT_TRUE(shown);
    platform::finger::tap(*mark(*shown, 1));
    platform::finger::tap(*shown->QdButton());
    ASSERT_EQ(caller->received.size(), 1u);
    // The pictures come in album order, not in the order of the taps, since item 4 was marked
    // before item 2. The pointers are compared, so these must be the album's own thumbnail
    // objects.
    EXPECT_EQ(caller->received[0], thumbnails(*picker, {2, 4}));
    EXPECT_EQ(stack(0)->topViewController(), caller);

    // Nothing chosen: an empty list, still.
    picker = open();
    // This is a new picker, so the selection confirmed above does not carry over.
    shown = preview(*picker, 1);
    ASSERT_TRUE(shown);
    platform::finger::tap(*shown->QdButton());
    ASSERT_EQ(caller->received.size(), 2u);
    EXPECT_TRUE(caller->received[1].empty());
    EXPECT_EQ(stack(0)->topViewController(), caller);
}

TEST_F(PickerPreviewTest, WithoutItsReturnScreenOnTheStackConfirmClosesThePreviewAndThePicker)
{
    useAlbum(2);
    auto picker = open();
    // Cleared before the preview opens, because the preview takes its return screen from the
    // picker.
    picker->setFhController(nullptr);
    auto shown = preview(*picker, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->fhController(), nullptr);
    platform::finger::tap(*shown->QdButton());
    // Two screens have gone, the preview and the picker below it.
    EXPECT_EQ(stack(0)->topViewController(), caller);
    // The pictures travel through the delegate, which is still set, so the caller gets its list
    // without a return screen.
    EXPECT_EQ(caller->received.size(), 1u);
}

} // namespace

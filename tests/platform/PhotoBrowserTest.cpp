/*
 * Drives a photo browser through drags, taps and zooms on its views and checks the index, title,
 * buttons, bars and page layout that result. The fixture prepares a window, a root controller and
 * a list of three solid-colour photos; settings go onto the browser first, then open() presents it
 * inside a navigation controller and reloads it. The list stays shared with the test, so photos
 * can be changed from outside and show up after reloadData().
 */
#include "platform/kits/PhotoBrowser.h"
#include "platform/kits/PhotoBrowserPhoto.h"

#include "platform/kits/ImageCache.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

using platform::PhotoBrowser;
using platform::PhotoBrowserPhoto;

namespace {

// A list of photos the test hands over.
class PhotoList : public platform::PhotoBrowserDataSource {
public:
    size_t numberOfPhotosInPhotoBrowser(PhotoBrowser&) override { return photos.size(); }
    std::shared_ptr<PhotoBrowserPhoto> photoBrowserPhotoAtIndex(PhotoBrowser&, size_t index) override
    {
        // An index past the end gives a null photo instead of reading outside the vector: with
        // three photos, index 3 gives null.
        return index < photos.size() ? photos[index] : nullptr;
    }
    std::vector<std::shared_ptr<PhotoBrowserPhoto>> photos;
};

std::shared_ptr<PhotoBrowserPhoto> photoOfColour(platform::Color color)
{
    // The image is made in memory, so a page showing it has nothing to wait for, unlike a photo
    // built from a URL.
    return PhotoBrowserPhoto::photoWithImage(platform::Image::solidColor(color, platform::Size(300, 200)));
}

class PhotoBrowserTest : public AppTest {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base setup has to be called explicitly,
        // before the window is built.
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, kScreenWidth, kScreenHeight));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        list->photos = {photoOfColour(platform::Color::redColor()), photoOfColour(platform::Color::greenColor()),
                        photoOfColour(platform::Color::blueColor())};
        browser = PhotoBrowser::initWithDelegate(list);
    }
    void open()
    {
        auto navigation = platform::NavigationController::initWithRootViewController(browser);
        root->presentViewController(navigation, true);
        // Reloading here fills the pages from what the list holds now, so a test may swap the
        // photos before calling open().
        browser->reloadData();
    }
    bool isOpen() const { return root->presentedViewController() != nullptr; }

    std::shared_ptr<platform::Window> window;
    // The initialiser runs before SetUp(), so the controller is ready when the window takes it;
    // the list is ready for the browser in the same way.
    std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
    std::shared_ptr<PhotoList> list = std::make_shared<PhotoList>();
    std::shared_ptr<PhotoBrowser> browser;
};

TEST_F(PhotoBrowserTest, PhotosArePagesSwipedSidewaysWithTheirNumber)
{
    browser->setDisplayNavArrows(true);
    open();
    ASSERT_EQ(browser->photoViews().size(), 3u);
    EXPECT_EQ(browser->photoViews()[1]->image(), list->photos[1]->image());
    EXPECT_EQ(browser->titleLabel()->text(), "1 / 3");
    EXPECT_FALSE(browser->previousButton()->isEnabled());
    // Pages are 375 points wide, so 200 points is just past half a page and the paging settles on
    // the next photo. A positive x leads to higher indexes.
    ASSERT_TRUE(platform::finger::drag(*browser->pagingScrollView(), platform::Point(200, 0)));
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(browser->titleLabel()->text(), "2 / 3");
    platform::finger::tap(*browser->nextButton());
    EXPECT_EQ(browser->currentIndex(), 2u);
    // Pages lie side by side, each one screen wide, so index 2 rests at two screen widths.
    EXPECT_EQ(browser->pagingScrollView()->contentOffset().x, 2 * kScreenWidth);
    EXPECT_FALSE(browser->nextButton()->isEnabled()) << "the last photo";
    platform::finger::tap(*browser->previousButton());
    EXPECT_EQ(browser->titleLabel()->text(), "2 / 3");
    shot("photo-browser");
}

TEST_F(PhotoBrowserTest, TheBarsHideByThemselvesAndATapBringsThemBack)
{
    open();
    EXPECT_FALSE(browser->areControlsHidden());
    // Stopping 0.1 short of the delay and then adding the missing 0.1 ties the hiding to the delay
    // itself, not just to some later moment.
    advance(PhotoBrowser::kControlsDelay - 0.1);
    EXPECT_FALSE(browser->areControlsHidden());
    advance(0.1);
    EXPECT_TRUE(browser->areControlsHidden());
    // This is about the centre of the screen, away from the bars at its edges. Each such tap flips
    // the bars: shown here, hidden again by the next one.
    platform::finger::tapAt(*window, platform::Point(187, 333));
    EXPECT_FALSE(browser->areControlsHidden());
    platform::finger::tapAt(*window, platform::Point(187, 333));
    EXPECT_TRUE(browser->areControlsHidden());

    // The bars are hidden at this point, so the setting has to hold from that state too, through a
    // long wait and a second tap that would otherwise flip them.
    browser->setAlwaysShowControls(true);
    platform::finger::tapAt(*window, platform::Point(187, 333));
    advance(60);
    platform::finger::tapAt(*window, platform::Point(187, 333));
    EXPECT_FALSE(browser->areControlsHidden()) << "always shown";
}

TEST_F(PhotoBrowserTest, TheSettingsShapeTheControlsAndThePhotos)
{
    struct Case {
        bool arrows, action, fullScreen, fill;
    };
    for (const Case c : {Case{true, true, true, true}, Case{false, false, false, false}}) {
        // A new browser for each case keeps the settings of the previous one out; they are all
        // applied before open().
        browser = PhotoBrowser::initWithDelegate(list);
        browser->setDisplayNavArrows(c.arrows);
        browser->setDisplayActionButton(c.action);
        browser->setWantsFullScreenLayout(c.fullScreen);
        browser->setZoomPhotosToFill(c.fill);
        open();
        EXPECT_EQ(browser->previousButton()->isHidden(), !c.arrows);
        EXPECT_EQ(browser->nextButton()->isHidden(), !c.arrows);
        EXPECT_EQ(browser->actionButton()->isHidden(), !c.action);
        // Without full screen the pages leave 64 points free at the top and 44 at the bottom, so
        // their height is 667 - 64 - 44 = 559.
        EXPECT_EQ(browser->pagingScrollView()->frame(),
                  c.fullScreen ? platform::Rect(0, 0, 375, 667) : platform::Rect(0, 64, 375, 667 - 64 - 44));
        EXPECT_EQ(browser->photoViews()[0]->contentMode(),
                  c.fill ? platform::ContentMode::ScaleAspectFill : platform::ContentMode::ScaleAspectFit);
        platform::finger::tap(*browser->doneButton());
        // The next round presents from the same root controller, so a browser that stayed open
        // must end the test here.
        ASSERT_FALSE(isOpen()) << "完成 closes it";
    }
}

TEST_F(PhotoBrowserTest, APhotoZoomsUpToThreeTimes)
{
    open();
    // Zooming belongs to a scroll view around each photo, not to the image view; the cast gives
    // null if the parent is something else.
    auto page = std::dynamic_pointer_cast<platform::ScrollView>(browser->photoViews()[0]->superview());
    ASSERT_TRUE(page);
    ASSERT_TRUE(platform::finger::zoom(*page, 5));
    EXPECT_DOUBLE_EQ(page->zoomScale(), 3);
    // Zooming out starts from 3 and stops at 1, so a photo never gets smaller than its resting
    // size.
    ASSERT_TRUE(platform::finger::zoom(*page, 0.2));
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
}

TEST_F(PhotoBrowserTest, TheActionCopiesThePhotoShowing)
{
    open();
    // Moving off the first photo matters: a copy that always took index 0 would pass without this
    // step.
    ASSERT_TRUE(platform::finger::drag(*browser->pagingScrollView(), platform::Point(200, 0)));
    ASSERT_EQ(browser->currentIndex(), 1u);
    platform::finger::tap(*browser->actionButton());
    ASSERT_EQ(platform::ActionSheet::visibleSheets().size(), 1u);
    ASSERT_TRUE(platform::finger::tapSheetButton("拷贝"));
    EXPECT_EQ(platform::Pasteboard::general().image(), list->photos[1]->image());
}

TEST_F(PhotoBrowserTest, AReloadKeepsTheIndexWithinThePhotos)
{
    open();
    browser->setCurrentPhotoIndex(2);
    EXPECT_EQ(browser->titleLabel()->text(), "3 / 3");
    // Index 2 no longer exists with two photos, so the reload pulls it back to 1, the last one,
    // and the title follows as "2 / 2".
    list->photos.resize(2);
    browser->reloadData();
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(browser->titleLabel()->text(), "2 / 2");
    // With no photos there is no valid index to fall back on; the browser must drop its pages and
    // disable the action button.
    list->photos.clear();
    browser->reloadData();
    EXPECT_EQ(browser->numberOfPhotos(), 0u);
    EXPECT_TRUE(browser->photoViews().empty());
    EXPECT_FALSE(browser->actionButton()->isEnabled());
}

TEST_F(PhotoBrowserTest, ALinkedPhotoLoadsWhenShown)
{
    list->photos = {PhotoBrowserPhoto::photoWithURL(server().baseUrl() + "/media/head-10002.jpg")};
    open();
    const auto& view = browser->photoViews().at(0);
    // The image arrives some time after the page is shown, so the test waits for it before reading
    // its width.
    ASSERT_TRUE(runUntil([&] { return view->image() != nullptr; }));
    EXPECT_GT(view->image()->pixelWidth(), 0);
}

} // namespace

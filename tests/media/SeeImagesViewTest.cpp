#include "tests/shell/LaunchedAppTest.h"

#include "media/SeeImagesView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLContents.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/HostileMedia.h"
#include "tests/support/MediaServer.h"

using platform::Point;
using platform::Rect;
using platform::Size;
using sampleserver::SampleReply;

namespace {

const Size kScreen{375, 667};
const Rect kScreenFrame(0, 0, 375, 667);

class SeeImagesViewTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        opener = top(0);
    }

    // A picture as the openers describe one: the screen's size, formatted with "%f".
    std::shared_ptr<SeeImageObj> picture(const std::string& path, const std::string& title = {}, const std::string& text = {})
    {
        auto obj = std::make_shared<SeeImageObj>();
        obj->setUrl(path.rfind("http", 0) == 0 ? path : server().url(path));
        obj->setWhidth(platform::format("%f", kScreen.width));
        obj->setHeight(platform::format("%f", kScreen.height));
        obj->setImgTitle(title);
        obj->setImgContent(text);
        return obj;
    }

    // Opens the pager the way the openers do: in their view, on the window 0.1 s later.
    std::shared_ptr<SeeImagesView> open(std::shared_ptr<SeeImageObj> first, std::vector<std::shared_ptr<SeeImageObj>> list)
    {
        auto pager = SeeImagesView::openOver(*opener->view(), std::move(first), std::move(list));
        EXPECT_FALSE(pager->windowView()) << "not on the window at once";
        advance(0.1);
        return pager;
    }

    // The picture opened first has been read (or given up) and its overlay is gone.
    bool firstReadEnded()
    {
        const auto& shown = platform::ProgressHUD::history();
        return runUntil([&] { return !shown.empty() && platform::ProgressHUD::visibleHUDs().empty(); });
    }

    platform::Window& window() { return *delegate->window(); }
    static std::string text(const std::shared_ptr<platform::Label>& label) { return label ? label->text() : "<none>"; }
    static bool onWindow(const std::shared_ptr<platform::View>& view, platform::Window& window)
    {
        return view && view->isDescendantOfView(window);
    }

    std::shared_ptr<platform::ViewController> opener;
};

TEST_F(SeeImagesViewTest, OpensOnThePictureGivenPagesZoomsAndClosesLeavingTheWindowAsItWas)
{
    const std::vector<std::shared_ptr<SeeImageObj>> pictures = {
        picture("/images/course.png"), picture("/images/activity.png"), picture("/images/course.png")};
    auto pager = open(pictures[1], pictures);

    // Over the whole app: page 2 of 3, one screen along.
    ASSERT_TRUE(onWindow(pager->windowView(), window()));
    EXPECT_EQ(pager->windowView()->superview().get(), &window());
    EXPECT_EQ(pager->outView(), pager->windowView()) << "it was the window's top view when opened";
    EXPECT_EQ(text(pager->currentLabel()), "2");
    EXPECT_TRUE(platform::finger::findViewWithText(*pager->bottomView(), "/3"));
    EXPECT_EQ(pager->bottomView()->superview(), pager->windowView());
    EXPECT_EQ(pager->img_Scroll()->contentOffset(), (Point{375, 0}));
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarStyle::LightContent);
    ASSERT_TRUE(firstReadEnded());
    ASSERT_TRUE(pager->arr_viewImg()[1]->image());
    EXPECT_EQ(pager->arr_viewImg()[1]->image()->size(), (Size{120, 80}));
    EXPECT_EQ(pager->arr_viewImg()[1]->frame(), kScreenFrame);

    // Zoomed to 3 the page keeps its zoom while shown, and gets it back to 1 once left.
    auto second = pager->arr_scro()[1];
    ASSERT_TRUE(platform::finger::zoom(*second, 3));
    EXPECT_EQ(second->zoomScale(), 3);
    EXPECT_EQ(second->contentSize(), (Size{1125, 2001}));
    EXPECT_EQ(pager->arr_viewImg()[1]->frame(), Rect(0, 0, 1125, 2001));
    ASSERT_TRUE(platform::finger::drag(*pager->img_Scroll(), {375, 0}));
    EXPECT_EQ(text(pager->currentLabel()), "3");
    EXPECT_EQ(second->zoomScale(), 1);
    EXPECT_EQ(second->contentSize(), kScreen);

    // Pinched out to 0.9 and let go, the picture goes back to where it was.
    auto third = pager->arr_scro()[2];
    auto image = pager->arr_viewImg()[2];
    ASSERT_TRUE(platform::finger::zoom(*third, 0.5));
    EXPECT_NEAR(third->zoomScale(), 0.9, 1e-6);
    EXPECT_EQ(image->frame(), pager->arr_imgF()[2]->frame());
    EXPECT_EQ(image->frame(), kScreenFrame);
    EXPECT_EQ(third->contentSize(), kScreen);

    // A double tap enlarges by half about the middle; the next, the picture being wider than the
    // screen, shrinks it back.
    ASSERT_TRUE(platform::finger::doubleTap(*image));
    EXPECT_EQ(image->frame(), Rect(-93.75, -166.75, 562.5, 1000.5));
    EXPECT_EQ(pager->arr_imgF()[2]->frame(), Rect(0, 0, 562.5, 1000.5));
    EXPECT_TRUE(platform::Log::capturedContains("双击！"));
    ASSERT_TRUE(platform::finger::doubleTap(*image));
    EXPECT_EQ(image->frame(), kScreenFrame);
    EXPECT_EQ(text(pager->currentLabel()), "3") << "a double tap does not close";

    // A single tap closes: the pager's layer and strip go, a toast shown meanwhile stays.
    platform::Toast::show("上传中");
    auto toast = platform::Toast::visibleToast();
    auto layer = pager->windowView();
    auto strip = pager->bottomView();
    ASSERT_TRUE(platform::finger::tap(*image));
    EXPECT_FALSE(onWindow(layer, window()));
    EXPECT_FALSE(onWindow(strip, window()));
    EXPECT_TRUE(onWindow(toast, window()));
    EXPECT_EQ(pager->superview(), nullptr);
    EXPECT_EQ(pager->windowView(), nullptr);
    EXPECT_TRUE(pager->arr_viewImg().empty());
    EXPECT_EQ(pager->ShouShitype(), 999);
    // The opener's screen takes touches again.
    auto hit = window().hitTest({187, 300});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOfView(*opener->view()));
}

TEST_F(SeeImagesViewTest, TheStripShowsEachPicturesTitleAndTextAndOnlyTheNumbersWithoutThem)
{
    const std::vector<std::shared_ptr<SeeImageObj>> pictures = {
        picture("/images/course.png", "武术馆", "周末开放\n欢迎参观"), picture("/images/activity.png")};
    auto pager = open(pictures[0], pictures);
    EXPECT_EQ(text(pager->currentLabel()), "1");
    EXPECT_EQ(text(pager->imgNameLabel()), "武术馆");
    EXPECT_EQ(text(pager->imgContentLabel()), "周末开放\n欢迎参观");
    EXPECT_EQ(pager->imgContentLabel()->attributedText().lineSpacing, 1.6);
    EXPECT_EQ(pager->imgNameSt(), "武术馆");
    EXPECT_EQ(pager->bottomView()->frame(), Rect(0, 587, 375, 80));
    EXPECT_EQ(pager->currentLabel()->frame(), Rect(285, 12.5, 50, 20));

    ASSERT_TRUE(platform::finger::drag(*pager->img_Scroll(), {375, 0}));
    EXPECT_EQ(text(pager->currentLabel()), "2");
    EXPECT_EQ(text(pager->imgNameLabel()), "");
    EXPECT_EQ(text(pager->imgContentLabel()), "");
    // Dragging a page that is not zoomed turns nothing: only the outer pager counts pages.
    pager->arr_scro()[1]->setContentSize({375, 1000});
    ASSERT_TRUE(platform::finger::drag(*pager->arr_scro()[1], {0, 300}));
    EXPECT_EQ(text(pager->currentLabel()), "2");
}

TEST_F(SeeImagesViewTest, APagerGoneBeforeItsMomentNeverOpens)
{
    const auto before = window().subviews();
    {
        auto host = std::make_shared<platform::View>(kScreenFrame);
        auto only = picture("/images/course.png");
        auto pager = SeeImagesView::openOver(*host, only, {only});
        EXPECT_EQ(pager->frame(), Rect(0, 10, 320, 400));
        EXPECT_EQ(host->viewWithTag(SeeImagesView::kTag), pager);
    }
    advance(0.1);
    EXPECT_EQ(window().subviews(), before) << "nothing went on the window";
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
}

TEST_F(SeeImagesViewTest, ClosingTellsTheDelegate)
{
    struct Listener : SeeImagesViewDelegate {
        int closed = 0;
        void remSeeImage() override { ++closed; }
    };
    auto listener = std::make_shared<Listener>();
    auto only = picture("/images/course.png");
    auto pager = SeeImagesView::initWithFrame(Rect(0, 10, 320, 400));
    pager->setDelegate(listener);
    pager->setObjImageArray(only, {});
    opener->view()->addSubview(pager);
    pager->singleTap();
    // An empty list shows the picture alone.
    EXPECT_TRUE(platform::finger::findViewWithText(*pager->bottomView(), "/1"));
    pager->click_back();
    EXPECT_EQ(listener->closed, 1);
}

TEST_F(SeeImagesViewTest, AFirstPictureThatCannotBeReadLeavesAnEmptyPageAndOthersKeepThePlaceholder)
{
    platform::URLContents::setTimeoutInterval(1);
    SampleReply silent;
    silent.holdUntilReleased = true;
    server().server().setReply("GET", "/images/slow.png", silent);
    server().server().setReply("GET", "/images/page.png", SampleReply::text("<html>not here</html>", 200, "text/html"));
    server().server().setReply("GET", "/images/junk.png", SampleReply::text("not a picture", 200, "image/png"));
    const char* firstURLs[] = {"/images/page.png", "/images/junk.png", "/images/missing.png",
                               "http://127.0.0.1:1/refused.png", "/images/slow.png", "not a url"};
    for (const char* url : firstURLs) {
        SCOPED_TRACE(url);
        platform::ProgressHUD::resetForTesting();
        const std::vector<std::shared_ptr<SeeImageObj>> pictures = {picture(url), picture("/images/junk.png")};
        auto pager = open(pictures[0], pictures);
        ASSERT_TRUE(firstReadEnded());
        EXPECT_EQ(pager->arr_viewImg()[0]->image(), nullptr);
        // The cache's failed load keeps the clear placeholder.
        runUntil([&] { return !platform::ImageCache::isDownloadingForView(*pager->arr_viewImg()[1]); });
        auto placeholder = pager->arr_viewImg()[1]->image();
        ASSERT_TRUE(placeholder);
        EXPECT_TRUE(placeholder->pixelAt(0, 0).isClear());
        pager->click_back();
    }
}

// The first picture is read as any picture from outside: one that never ends stops at the size
// limit, one claiming too many pixels is refused, and the overlay goes either way.
TEST_F(SeeImagesViewTest, AFirstPictureTooLargeInBytesOrPixelsLeavesAnEmptyPage)
{
    const uint64_t limit = 1 << 20;
    platform::Settings::set("image_size_limit", std::to_string(limit));
    MediaServer media;
    media.serveEndless("/endless.png", pngClaiming(64, 64).substr(0, 40), "image/png");
    media.serve("/bomb.png", pngClaiming(16384, 16384), "image/png");
    media.serve("/bomb.jpg", jpegClaiming(16384, 16384), "image/jpeg");
    for (const std::string path : {"/endless.png", "/bomb.png", "/bomb.jpg"}) {
        SCOPED_TRACE(path);
        platform::ProgressHUD::resetForTesting();
        const uint64_t before = residentBytes();
        auto first = picture(media.url(path));
        auto pager = open(first, {first});
        ASSERT_TRUE(firstReadEnded());
        EXPECT_EQ(pager->arr_viewImg()[0]->image(), nullptr);
        EXPECT_LT(residentBytes(), before + limit + (32u << 20));
        pager->click_back();
    }
    EXPECT_LT(media.bytesSent("/endless.png"), limit + (24u << 20));
}

TEST_F(SeeImagesViewTest, OddDescriptionsStillOpen)
{
    // Sizes that are no numbers read 0; a first picture missing from the list opens page 1.
    auto odd = picture("/images/course.png", "第一张");
    odd->setWhidth("宽");
    odd->setHeight("");
    auto stranger = picture("/images/activity.png");
    auto pager = open(stranger, {odd, picture("/images/activity.png")});
    EXPECT_EQ(text(pager->currentLabel()), "1");
    EXPECT_EQ(text(pager->imgNameLabel()), "第一张");
    EXPECT_EQ(pager->img_Scroll()->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(pager->arr_viewImg()[0]->frame(), Rect(187.5, 333.5, 0, 0));
    ASSERT_TRUE(firstReadEnded());
    EXPECT_TRUE(platform::finger::doubleTap(*pager->img_Scroll()));
    EXPECT_TRUE(platform::finger::zoom(*pager->arr_scro()[0], 2));
    pager->click_back();
}

} // namespace

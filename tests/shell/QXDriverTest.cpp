#include "app/QXDriver.h"
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginViewController.h"
#include "account/QXMeViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/Album.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/ImagePickerController.h"

#include <optional>
#include <sstream>

namespace {

class QXDriverTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        driver = std::make_shared<QXDriver>();
    }
    std::shared_ptr<QXDriver> driver;
};

TEST_F(QXDriverTest, CommandsActAsAFingerAndPrintTheScreen)
{
    const std::string first = driver->run("tap 跳过");
    EXPECT_NE(first.find("== tap 跳过"), std::string::npos);
    EXPECT_NE(first.find("text=\"首页\""), std::string::npos) << "the guide is gone, the home tab shows";
    EXPECT_EQ(first.find("跳过"), first.find("== tap 跳过") + 7) << "only the command line mentions the skip button";

    driver->run("tap #13");
    EXPECT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(top(0))) << "the me slot asks a logged-out user to log in";
    driver->run("back");
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    EXPECT_NE(driver->run("back").find("nothing to go back from"), std::string::npos);
}

TEST_F(QXDriverTest, UnknownTargetsAndCommandsSaySoWithoutActing)
{
    EXPECT_NE(driver->run("tap 不存在的按钮").find("nothing shows \"不存在的按钮\""), std::string::npos);
    EXPECT_NE(driver->run("tap #99999").find("no view with tag 99999"), std::string::npos);
    EXPECT_NE(driver->run("type hello").find("no text field to type into"), std::string::npos);
    EXPECT_NE(driver->run("fly").find("unknown command: fly"), std::string::npos);
    EXPECT_EQ(driver->run("# a comment"), "");
}

TEST_F(QXDriverTest, ScrollDragsTheScrollViewUnderTheFinger)
{
    logIn();
    driver->run("tap 跳过");
    driver->run("tap #13");
    auto me = QXMeViewController::share();
    ASSERT_TRUE(me);
    const double before = me->tableView()->contentOffset().y;
    const std::string out = driver->run("scroll 120");
    EXPECT_EQ(out.find("not scroll"), std::string::npos);
    EXPECT_EQ(out.find("nothing scrolls"), std::string::npos);
    EXPECT_GT(me->tableView()->contentOffset().y, before);

    // The header bar holds no scroll view.
    EXPECT_NE(driver->run("scroll 50 10,40").find("nothing scrolls there"), std::string::npos);
    EXPECT_NE(driver->run("scroll").find("scroll how far?"), std::string::npos);
}

TEST_F(QXDriverTest, PickChoosesAnAlbumItemByNameElseABundlePicture)
{
    EXPECT_NE(driver->run("pick").find("no photo picker is open"), std::string::npos);
    struct Taker : platform::ImagePickerControllerDelegate {
        std::optional<platform::ImagePickerMediaInfo> info;
        void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController&,
                                                                const platform::ImagePickerMediaInfo& picked) override
        {
            info = picked;
        }
    };
    auto taker = std::make_shared<Taker>();
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setDelegate(taker);
    top(0)->presentViewController(picker, false);
    auto& picked = taker->info;
    EXPECT_NE(driver->run("pick 没有这张图").find("no album item or picture named"), std::string::npos);
    EXPECT_NE(driver->run("pick 太极示范").find("does not offer"), std::string::npos);
    EXPECT_FALSE(picked);

    struct Case {
        const char* name;
        platform::Size size;
    };
    const Case cases[] = {
        {"武术馆", platform::Album::assetNamed("武术馆")->defaultRepresentation().dimensions()},
        {"", platform::Album::assetNamed("武术馆")->defaultRepresentation().dimensions()}, // the album's first
        {"qx_head", platform::Image::named("qx_head")->size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picked.reset();
        driver->run(std::string("pick ") + c.name);
        ASSERT_TRUE(picked && picked->originalImage);
        EXPECT_EQ(picked->originalImage->size(), c.size);
    }

    // A movie, where the picker offers movies: the album's real file.
    picker->setMediaTypes({platform::kUTTypeMovie});
    picked.reset();
    driver->run("pick 咏春木人桩");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->mediaURL, "file://" + platform::Album::assetNamed("咏春木人桩")->defaultRepresentation().path());
}

TEST_F(QXDriverTest, LinesReadWhileACommandRunsWaitTheirTurnAndTheRepliesShowTheirScreen)
{
    testing::internal::CaptureStdout();
    // The second line is read while the first command runs; the training tab loads its cards.
    platform::RunLoop::main().post([this] { driver->enqueue("tap #11"); });
    driver->enqueue("tap 跳过");
    driver->enqueue("wait 1");
    driver->enqueue("dump");
    // Replies come in real time, the wait passes on the manual clock.
    for (int round = 0; round < 20 && !driver->isIdle(); ++round) {
        runUntil([this] { return driver->isIdle(); }, 0.2);
        advance(0.5);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(driver->isIdle());
    std::vector<std::string> commands;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("== "))
            commands.push_back(line);
    EXPECT_EQ(commands, (std::vector<std::string>{"== tap 跳过", "== tap #11", "== dump", "== wait 1", "== dump", "== dump"}))
        << "the cards' reply is shown before the wait starts";
}

TEST_F(QXDriverTest, ShotSavesAPictureOfTheScreen)
{
    const std::string path = home() + "/screen.png";
    EXPECT_NE(driver->run("shot " + path).find("saved " + path), std::string::npos);
    auto picture = platform::Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 750);
    EXPECT_EQ(picture->pixelHeight(), 1334);
}

} // namespace

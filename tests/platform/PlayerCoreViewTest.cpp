/*
 * Tests a player view that passes each playback event to a delegate and then to its sub-views, and
 * that manages full screen, a bottom bar which hides itself, masks and a cache. The delegate,
 * control view, bar and masks of a test write into one shared log, so the order between them can
 * be read from the positions of their entries. The fixture registers the control view and bar
 * before it creates the player, which builds them at creation. Tests then start a resource or an
 * item, wait for it to load, and move time with advance() to bring on ticks, animations and
 * delayed hides.
 */
#include "platform/services/PlayerCoreView.h"

#include "platform/foundation/FileManager.h"
#include "platform/services/PlayerCore.h"
#include "platform/services/PlayerEngineDelegate.h"
#include "platform/services/PlayerMessageLabel.h"
#include "platform/services/PlayerSubview.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/TestMovies.h"

#include <algorithm>

using platform::PlayerCoreView;
using platform::Rect;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// A sub-view that hears every update, writing each into the shared log under its name.
class RecordingSubview : public platform::View, public platform::PlayerSubview {
public:
    // The name begins each entry this view writes, so two views of the same type can be told apart
    // in the shared log.
    RecordingSubview(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {}

    // The rectangle given is kept apart from the frame, because the frame can change afterwards,
    // as when the bar slides out.
    void layoutInRect(Rect rect) override
    {
        setFrame(rect);
        laidOut = rect;
    }
    void reset() override { note("reset"); }
    // Held weakly: the player owns its sub-views, and a strong pointer back would keep both alive
    // for ever.
    void setPlayer(std::weak_ptr<PlayerCoreView> player) override { player_ = std::move(player); }
    void updateOnWillBuffer() override { note("willBuffer"); }
    void updateOnWillPlay() override { note("willPlay"); }
    void updateOnFailed(int code) override { note("failed"); }
    void updateOnStateChanged(int state) override { note("state " + std::to_string(state)); }
    void updateOnCurrentTime(int64_t second) override { note("time " + std::to_string(second)); }
    void updateOnBufferingProgress(double fraction) override { note("progress"); }
    void updateOnPlayOver() override { note("over"); }
    void updateOnFullScreenChanged(bool full) override { note(full ? "full" : "portrait"); }

    std::shared_ptr<PlayerCoreView> player() const { return player_.lock(); }
    Rect laidOut;

protected:
    // Entries read "name event", which is the form entries() searches by prefix.
    void note(const std::string& what) { log_->push_back(name_ + " " + what); }

private:
    std::string name_;
    Log log_;
    std::weak_ptr<PlayerCoreView> player_;
};

// A mask that answers only the current time, with animations that tests finish by hand.
class PartialMask : public platform::View, public platform::PlayerMask {
public:
    // Without animations the player has nothing to wait for, and a mask is shown and removed at
    // once.
    explicit PartialMask(Log log, bool animated) : log_(std::move(log))
    {
        if (!animated)
            return;
        // Logs whether a completion was handed over, so a test can see that showing passes none.
        setShowAnimation([this](platform::View&, PlayerCoreView&, std::function<void()> completion) {
            log_->push_back(std::string("mask shown") + (completion ? " with completion" : ""));
        });
        // The completion is kept and not called, which leaves the removal pending until the test
        // runs it.
        setRemoveAnimation([this](platform::View&, PlayerCoreView&, std::function<void()> completion) { pendingRemoval = completion; });
    }
    void layoutInRect(Rect rect) override { log_->push_back("mask layout"); setFrame(rect); }
    void reset() override {}
    void setPlayer(std::weak_ptr<PlayerCoreView> player) override { log_->push_back("mask player"); }
    void reload() override { log_->push_back("mask reload"); }
    void updateOnCurrentTime(int64_t second) override { log_->push_back("mask time " + std::to_string(second)); }

    // Ends the removal when called. Until then the mask stays in the player.
    std::function<void()> pendingRemoval;

private:
    Log log_;
};

// Writes into the same log as the sub-views, which is what lets a test compare when each of them
// heard an event.
class Delegate : public platform::PlayerEngineDelegate {
public:
    explicit Delegate(Log log) : log_(std::move(log)) {}
    // The answer engineWillPlay() gives; set to false before a load, it leaves the loaded item
    // paused.
    bool mayPlay = true;

    void engineWillBuffer(PlayerCoreView&) override { log_->push_back("delegate willBuffer"); }
    bool engineWillPlay(PlayerCoreView&) override
    {
        log_->push_back("delegate willPlay");
        return mayPlay;
    }
    void engineFailed(PlayerCoreView&, int) override { log_->push_back("delegate failed"); }
    void engineCurrentTime(PlayerCoreView&, int64_t second) override { log_->push_back("delegate time " + std::to_string(second)); }
    void enginePlayOver(PlayerCoreView&) override { log_->push_back("delegate over"); }
    void engineStateChanged(PlayerCoreView&, int state) override { log_->push_back("delegate state " + std::to_string(state)); }

private:
    Log log_;
};

class Item : public platform::PlayerCoreItem {
public:
    // A limit of 0 means none: an item made without one plays to the end of its movie.
    Item(std::string url, uint64_t limit = 0) : url_(std::move(url)), limit_(limit) {}
    std::string url() const override { return url_; }
    uint64_t limitSeconds() const override { return limit_; }

private:
    std::string url_;
    uint64_t limit_;
};

class Resource : public platform::PlayerCoreResource {
public:
    std::vector<std::shared_ptr<Item>> items;
    size_t itemCount() const override { return items.size(); }
    // at() throws for an index outside the items, so a player that asked before checking the count
    // would fail the test loudly.
    std::shared_ptr<platform::PlayerCoreItem> itemAtIndex(size_t index) const override { return items.at(index); }
};

class PlayerCoreViewTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The shared core hands the player its control view and bar, so both factories must be
        // registered before create() is called below.
        auto& core = platform::PlayerCore::shared();
        core.setControlViewClass("Control", [this] { return std::make_shared<RecordingSubview>("control", log); });
        core.setBottomBarClass("Bar", [this] { return std::make_shared<RecordingSubview>("bar", log); });
        window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        holder = std::make_shared<platform::View>(Rect(0, 0, 375, 667));
        window->addSubview(holder);
        player = PlayerCoreView::create(Rect(0, 64, 375, 300));
        player->setEngineDelegate(delegate);
        holder->addSubview(player);
        // Lays the player out now, so the sub-views have their rectangles before a test looks at
        // them.
        player->layoutIfNeeded();
        // Forty seconds leave room for a limit at 30 and for the bar's delays, and advance()
        // passes them without waiting in real time.
        movie = makeTestMovie(home() + "/movies", "forty.mp4", 40);
    }

    std::shared_ptr<Resource> resourceOf(std::vector<std::shared_ptr<Item>> items)
    {
        auto resource = std::make_shared<Resource>();
        resource->items = std::move(items);
        return resource;
    }
    // Plays the movie and waits until it plays.
    void playMovie(uint64_t limit = 0)
    {
        player->playResource(resourceOf({std::make_shared<Item>(movie, limit)}), 0, 0);
        // Waits only for the end of preparing, not for playing, because a delegate that refuses
        // leaves the item paused. A failed ASSERT here ends this helper alone, and the calling
        // test goes on.
        ASSERT_TRUE(runUntil([&] { return player->state() != PlayerCoreView::Preparing; }));
    }
    // The cast holds because the factory registered in SetUp() makes this very type. It must not
    // be used on a player built from another registration.
    RecordingSubview& control() { return static_cast<RecordingSubview&>(*player->controlView()); }
    RecordingSubview& bar() { return static_cast<RecordingSubview&>(*player->bottomBar()); }
    // Copies the matching entries in the order they were logged. An empty prefix matches the whole
    // log.
    std::vector<std::string> entries(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::copy_if(log->begin(), log->end(), std::back_inserter(found), [&](const std::string& e) { return e.starts_with(prefix); });
        return found;
    }

    Log log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>(log);
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::View> holder;
    std::shared_ptr<PlayerCoreView> player;
    std::string movie;
};

TEST_F(PlayerCoreViewTest, ThePlayerHoldsTheRegisteredControlViewAndBarAsItsFirstSubviews)
{
    EXPECT_EQ(player->backgroundColor(), platform::Color::blackColor());
    EXPECT_TRUE(player->clipsToBounds());
    ASSERT_EQ(player->playerSubviews().size(), 2u);
    EXPECT_EQ(player->playerSubviews()[0], player->controlView());
    EXPECT_EQ(player->playerSubviews()[1], player->bottomBar());
    EXPECT_EQ(control().player(), player);
    EXPECT_EQ(control().laidOut, Rect(0, 0, 375, 300));
    EXPECT_EQ(player->bottomBar()->superview(), player);

    // A registered type that is not a player sub-view stays out.
    platform::PlayerCore::shared().setBottomBarClass("Plain", [] { return std::make_shared<platform::View>(); });
    auto other = PlayerCoreView::create(Rect(0, 0, 100, 100));
    EXPECT_FALSE(other->bottomBar());
    // Only the control view is left, since the plain view was not taken into the list.
    EXPECT_EQ(other->playerSubviews().size(), 1u);
}

TEST_F(PlayerCoreViewTest, EachEventReachesTheDelegateFirstThenTheSubviewsInTheOrderAdded)
{
    auto mask = std::make_shared<PartialMask>(log, false);
    player->showMask(mask);
    playMovie();
    advance(1);
    const std::vector<std::string> start(log->begin(), log->end());
    // Gives the index of the first such entry, so a state entered more than once is compared by
    // its first time.
    auto position = [&](const std::string& entry) {
        return std::find(start.begin(), start.end(), entry) - start.begin();
    };
    for (const auto& event : {"willBuffer", "willPlay", "state 1", "state 3"}) {
        EXPECT_LT(position(std::string("delegate ") + event), position(std::string("control ") + event)) << event;
        EXPECT_LT(position(std::string("control ") + event), position(std::string("bar ") + event)) << event;
    }
    // One second has passed, so the log ends with one round of that tick. The mask was shown after
    // the player was made and therefore hears it last, behind the bar.
    EXPECT_EQ(std::vector<std::string>(start.end() - 4, start.end()),
              (std::vector<std::string>{"delegate time 1", "control time 1", "bar time 1", "mask time 1"}));
    EXPECT_LT(position("control reset"), position("control state 1")) << "a resource's item starts from a reset";
}

TEST_F(PlayerCoreViewTest, ASubviewHearsOnlyTheUpdatesItAnswers)
{
    auto mask = std::make_shared<PartialMask>(log, false);
    player->showMask(mask);
    playMovie();
    // One second more than the movie has, so the end is reached and nothing is told beyond second
    // 40.
    advance(41);
    ASSERT_EQ(player->state(), PlayerCoreView::Stopped);
    const auto heard = entries("mask");
    // The three entries before the ticks are those of showing the mask: player, layout and reload.
    // One entry for each of the 40 seconds follows, so the first tick is at index 3.
    ASSERT_EQ(heard.size(), 3u + 40u);
    EXPECT_EQ(heard[0], "mask player");
    EXPECT_EQ(heard[3], "mask time 1");
    EXPECT_EQ(heard.back(), "mask time 40");
    EXPECT_EQ(entries("bar over").size(), 1u);
}

TEST_F(PlayerCoreViewTest, AnIndexBeyondTheItemsPlaysNothingAndKeepsTheResource)
{
    auto first = resourceOf({std::make_shared<Item>(movie)});
    // With a single item, 1 is the first index out of range. The empty log shows that the call is
    // turned down before a reset or any state change.
    player->playResource(first, 1, 0);
    EXPECT_FALSE(player->currentResource());
    EXPECT_EQ(player->state(), PlayerCoreView::Idle);
    EXPECT_TRUE(log->empty());

    player->playResource(first, 0, 0);
    ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
    // In an empty resource even index 0 is out of range. This call and the next are refused while
    // an item plays, and must not disturb it.
    player->playResource(resourceOf({}), 0, 0);
    player->playResource(resourceOf({std::make_shared<Item>(movie), std::make_shared<Item>(movie)}), 2, 0);
    EXPECT_EQ(player->currentResource(), first);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(PlayerCoreViewTest, TheItemsLimitPausesItThereAndPlayOrPauseLeavesItPaused)
{
    playMovie(30);
    // Stops half a second short of the limit, so the next step crosses it at 30.
    advance(29.5);
    EXPECT_TRUE(player->isPlaying());
    advance(1);
    EXPECT_EQ(player->state(), PlayerCoreView::PausedAtLimit);
    EXPECT_EQ(player->currentTime(), 30);
    // The bar hears the new state before the tick of the same second, so by the time 30 is told
    // the player already stands paused.
    EXPECT_LT(std::find(log->begin(), log->end(), "bar state 5") - log->begin(),
              std::find(log->begin(), log->end(), "bar time 30") - log->begin())
        << "the limit applies before the time goes out";
    // This state is not an ordinary pause: the call must not carry the item past its limit.
    player->playOrPause();
    advance(5);
    EXPECT_EQ(player->state(), PlayerCoreView::PausedAtLimit);
    EXPECT_EQ(player->currentTime(), 30);
    EXPECT_TRUE(entries("delegate over").empty());
}

TEST_F(PlayerCoreViewTest, PlayOrPauseTogglesAndStartsAnEndedItemAgain)
{
    playMovie();
    player->playOrPause();
    EXPECT_EQ(player->state(), PlayerCoreView::Paused);
    advance(3);
    // The pause came before a whole second had passed, so the player still stands at 0.
    EXPECT_EQ(player->currentTime(), 0);
    player->playOrPause();
    advance(40);
    EXPECT_EQ(player->state(), PlayerCoreView::Stopped);
    EXPECT_TRUE(player->isBuffering());
    // Emptied so that the one reset counted below is the one caused by starting again.
    log->clear();
    player->playOrPause();
    EXPECT_EQ(entries("control reset").size(), 1u);
    // An ended item is loaded again from its source, so playing has to be waited for.
    ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
    EXPECT_EQ(player->currentTime(), 0);
}

TEST_F(PlayerCoreViewTest, AnotherItemStartsAtTheSecondGivenAndKeepsTheResource)
{
    playMovie();
    auto resource = player->currentResource();
    advance(7);
    log->clear();
    auto other = std::make_shared<Item>(makeTestMovie(home() + "/movies", "other.mp4", 20));
    // The second comes from the item still playing, 7, and the new movie of 20 seconds is long
    // enough to start there.
    player->playItem(other, player->currentTime());
    ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
    EXPECT_EQ(player->currentTime(), 7);
    EXPECT_EQ(player->playingItem(), other);
    EXPECT_EQ(player->currentResource(), resource);
    // Changing the item within a resource leaves the sub-views as they are; the reset belongs to
    // starting a resource.
    EXPECT_TRUE(entries("control reset").empty());
}

TEST_F(PlayerCoreViewTest, AFailedSourceStopsAfterTellingEveryone)
{
    player->playResource(resourceOf({std::make_shared<Item>(home() + "/nothing.mp4")}), 0, 0);
    ASSERT_TRUE(runUntil([&] { return player->state() == PlayerCoreView::Stopped; }));
    const auto failed = entries("");
    const auto at = std::find(failed.begin(), failed.end(), "delegate failed");
    ASSERT_NE(at, failed.end());
    // The three entries stand directly next to each other: the failure goes to the delegate and on
    // to the sub-views with nothing in between.
    EXPECT_EQ(std::vector<std::string>(at, at + 3), (std::vector<std::string>{"delegate failed", "control failed", "bar failed"}));
    EXPECT_TRUE(entries("bar willPlay").empty());
}

// The player says why nothing plays, as the lesson cloud's player does, until another item starts.
TEST_F(PlayerCoreViewTest, AFailureLeavesItsTextWithTheCodeUntilAnotherItemStarts)
{
    EXPECT_TRUE(player->messageLabel()->isHidden());
    player->playResource(resourceOf({std::make_shared<Item>(home() + "/nothing.mp4")}), 0, 0);
    ASSERT_TRUE(runUntil([&] { return player->state() == PlayerCoreView::Stopped; }));
    EXPECT_FALSE(player->messageLabel()->isHidden());
    EXPECT_EQ(player->messageLabel()->text(), "视频加载失败 (-1101)");
    // The label's centre is given in the player's own coordinates, so it is compared with the
    // bounds and not with the frame.
    EXPECT_TRUE(player->bounds().contains(player->messageLabel()->center())) << "over the picture";

    playMovie();
    EXPECT_EQ(player->state(), PlayerCoreView::Playing);
    EXPECT_TRUE(player->messageLabel()->isHidden());
}

TEST_F(PlayerCoreViewTest, ADelegateThatSaysNotYetLeavesTheItemPaused)
{
    delegate->mayPlay = false;
    playMovie();
    EXPECT_EQ(player->state(), PlayerCoreView::Paused);
    // The delegate would still refuse, as mayPlay has stayed false, yet this starts the item. Its
    // refusal holds for the start that follows loading and not for the user's own.
    player->playOrPause();
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(PlayerCoreViewTest, FullScreenTurnsThePlayerOntoTheWindowAndBack)
{
    player->toggleFullScreen();
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->superview(), window);
    // Laid out landscape and turned a quarter: it covers the portrait window.
    EXPECT_EQ(player->bounds().size, platform::Size(667, 375));
    EXPECT_EQ(player->center(), platform::Point(375 / 2.0, 667 / 2.0));
    // The frame comes from turning the bounds by a quarter, and the sine and cosine leave tiny
    // rounding errors, so an exact comparison could fail.
    EXPECT_NEAR(player->frame().width(), 375, 1e-9);
    EXPECT_NEAR(player->frame().height(), 667, 1e-9);
    EXPECT_EQ(control().laidOut, Rect(0, 0, 667, 375));
    player->toggleFullScreen(); // the rotation still runs: dropped
    // Long enough for the rotation to end. The player is still in full screen with a single "bar
    // full", which shows that the second call was dropped and not queued.
    advance(0.25);
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(entries("bar full").size(), 1u);
    EXPECT_TRUE(entries("bar portrait").empty());

    player->toggleFullScreen();
    advance(0.25);
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->superview(), holder);
    // The frame the player had in its holder comes back, with its offset of 64 from the top.
    EXPECT_EQ(player->frame(), Rect(0, 64, 375, 300));
    EXPECT_EQ(entries("bar portrait").size(), 1u);
}

TEST_F(PlayerCoreViewTest, ThePlayerFollowsTheDeviceUnlessTheScreenIsLocked)
{
    auto& device = platform::Device::current();
    device.setOrientation(platform::DeviceOrientation::LandscapeLeft);
    advance(0.25);
    EXPECT_TRUE(player->isFullScreen());
    device.setOrientation(platform::DeviceOrientation::Portrait);
    advance(0.25);
    EXPECT_FALSE(player->isFullScreen());

    // The lock holds against both ways in: the turned device and a direct call of
    // toggleFullScreen().
    player->setScreenLocked(true);
    device.setOrientation(platform::DeviceOrientation::LandscapeRight);
    advance(0.25);
    EXPECT_FALSE(player->isFullScreen());
    player->toggleFullScreen();
    EXPECT_FALSE(player->isFullScreen());
}

TEST_F(PlayerCoreViewTest, TheBarHidesWhenPlayStartsAndComesBackForFiveSeconds)
{
    const Rect shown = Rect(0, 0, 375, 300);
    EXPECT_TRUE(player->isBottomBarShowing());
    playMovie();
    EXPECT_FALSE(player->isBottomBarShowing());
    // The bar is laid out over the whole picture, so hiding it moves its top edge from 0 to the
    // picture's height, 300.
    EXPECT_EQ(bar().frame().y(), shown.height()) << "slid out below the picture";

    // Even with 0 given the bar stays for five seconds: it is there after 4.9 and gone after 5.1.
    player->autoShowOrHideBottomBar(0);
    EXPECT_TRUE(player->isBottomBarShowing());
    EXPECT_EQ(bar().frame().y(), 0);
    advance(4.9);
    EXPECT_TRUE(player->isBottomBarShowing());
    advance(0.2);
    EXPECT_FALSE(player->isBottomBarShowing());

    // A second call slides the bar out at once, and the pending hide goes with it.
    player->autoShowOrHideBottomBar(5);
    advance(2);
    player->autoShowOrHideBottomBar(5);
    EXPECT_FALSE(player->isBottomBarShowing());
    // The first call, at 0 seconds, set a hide for 5. The bar went at 2 and is shown again with a
    // hide due at 7. At 6 it must still be there, which fails if the first hide was left pending.
    player->autoShowOrHideBottomBar(5);
    advance(4);
    EXPECT_TRUE(player->isBottomBarShowing()) << "the earlier hide was cancelled";
}

TEST_F(PlayerCoreViewTest, AHideThatFallsDuringADragIsPutOff)
{
    playMovie();
    player->autoShowOrHideBottomBar(5);
    advance(1);
    player->startSeek();
    // Shown at 0, the bar was to hide at 5. The drag began at 1 and lasts until 7, so that hide
    // falls inside it and is put off by another five seconds, to 10.
    advance(6);
    EXPECT_TRUE(player->isBottomBarShowing());
    player->stopSeek(12);
    EXPECT_EQ(player->currentTime(), 12);
    // The position changes at once, but the player goes on counting as seeking for a short while
    // and clears the flag within half a second.
    EXPECT_TRUE(player->isSeeking());
    advance(0.5);
    EXPECT_FALSE(player->isSeeking());
    // This brings the time to 9.9, just before the hide due at 10; the step after it reaches 10.1.
    advance(2.4);
    EXPECT_TRUE(player->isBottomBarShowing()) << "put off by a whole delay, from the hide that fell in the drag";
    advance(0.2);
    EXPECT_FALSE(player->isBottomBarShowing());
}

TEST_F(PlayerCoreViewTest, AMaskIsLaidOutReloadedAndAnimatedInAndGoesOnlyWhenItsAnimationEnds)
{
    auto mask = std::make_shared<PartialMask>(log, true);
    player->showMask(mask);
    // The mask knows its player, has its size and has loaded its content before the animation
    // begins, so it never comes into view half prepared.
    EXPECT_EQ(*log, (std::vector<std::string>{"mask player", "mask layout", "mask reload", "mask shown"}));
    EXPECT_EQ(player->subviews().back(), mask);
    EXPECT_EQ(player->playerSubviews().back(), mask);

    player->removeMask(mask);
    ASSERT_TRUE(mask->pendingRemoval);
    // The animation has not ended, so the mask is still a sub-view of the player.
    EXPECT_EQ(mask->superview(), player);
    mask->pendingRemoval();
    EXPECT_FALSE(mask->superview());
    // The control view and bar remain: the mask left the list of event receivers as well as the
    // view tree.
    EXPECT_EQ(player->playerSubviews().size(), 2u);

    auto plain = std::make_shared<PartialMask>(log, false);
    player->showMask(plain);
    player->removeMask(plain);
    EXPECT_FALSE(plain->superview());
}

TEST_F(PlayerCoreViewTest, StoppingEmptiesTheCacheOnlyWhenAsked)
{
    const std::string cache = PlayerCoreView::cacheFolder();
    // The clip comes from the server because only a download leaves a file in the cache; a local
    // movie is read where it lies.
    player->playResource(resourceOf({std::make_shared<Item>(server().url("/media/clip-360.mp4"))}), 0, 0);
    ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
    player->stop();
    EXPECT_EQ(player->state(), PlayerCoreView::Stopped);
    EXPECT_EQ(platform::FileManager::subpaths(cache).size(), 1u);
    player->setClearPlayCache(true);
    // The player is already stopped, and stop() still does the clearing. It removes the folder
    // itself and not just the files in it.
    player->stop();
    EXPECT_FALSE(platform::FileManager::directoryExists(cache));
}

} // namespace

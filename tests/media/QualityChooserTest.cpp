/*
 * Checks the list that slides in over the player to switch between qualities of one film. The
 * fixture prepares three items; play() hands them to the player, open() brings up the chooser with
 * a swipe, and row() reaches a cell to tap. Opening and closing are animated in two steps, so the
 * tests move the clock before they look at frames or at whether the chooser is gone.
 */
#include "tests/media/PlayerFixture.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using platform::IndexPath;
using platform::Point;
using platform::Rect;

namespace {

class QualityChooserTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        makePlayer();
        for (const char* type : {"标清", "高清", "超清"})
            items.push_back(item(type, movie(90)));
        // Each item gets a film of another length, 90, 91 and 92 s, so the engine's duration tells
        // which file is really playing.
        items[1]->setUrl(movie(91));
        items[2]->setUrl(movie(92));
    }
    // Swipes left near the right edge, lets the animation finish and forces a layout so that the
    // cells exist. Returns null when no chooser came up.
    std::shared_ptr<TCPlayerVideoTypeView> open()
    {
        platform::finger::swipe(control(), platform::SwipeDirectionLeft, Point{360, 300});
        advance(0.5);
        auto shown = chooser();
        if (shown)
            shown->layoutIfNeeded();
        return shown;
    }
    // Dereferences without a check: the chooser must be open and laid out, and the row must have a
    // cell.
    platform::TableViewCell& row(int index) { return *chooser()->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(index, 0)); }

    std::vector<std::shared_ptr<TCPlayItem>> items;
};

TEST_F(QualityChooserTest, TheQualitiesAreListedInTheMiddleOfTheRightColumnThePlayingOneBlue)
{
    play(items);
    auto shown = open();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->frame(), Rect(0, 0, 375, 603));
    EXPECT_EQ(shown->tableContentView()->frame(), Rect(275, 0, 100, 603));
    // Three rows share 150 points, centred in the 603 point column: the top is 301.5 - 75 = 226.5.
    EXPECT_EQ(shown->tableView()->frame(), Rect(0, 603 / 2.0 - 75, 100, 150));
    const char* types[] = {"标清", "高清", "超清"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row(i).textLabel()->text(), types[i]);
        EXPECT_EQ(row(i).textLabel()->textColor(), i == 0 ? platform::Color::rgb255(19, 85, 203) : platform::Color::whiteColor());
        EXPECT_EQ(row(i).reuseIdentifier(), "cellID");
    }
}

TEST_F(QualityChooserTest, TheColumnSlidesInAfterTheDimmingFadesIn)
{
    play(items);
    platform::finger::swipe(control(), platform::SwipeDirectionLeft, Point{360, 300});
    auto shown = chooser();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->tableContentView()->isHidden());
    advance(0.25);
    // After the first 0.25 s the dimming is complete and the column is shown, its frame already
    // reading the final 375 - 100 = 275.
    EXPECT_FALSE(shown->tableContentView()->isHidden());
    EXPECT_EQ(shown->alpha(), 1);
    EXPECT_EQ(shown->tableContentView()->frame().x(), 275);
}

TEST_F(QualityChooserTest, ThePlayingRowOnlyCloses)
{
    play(items);
    advance(30);
    ASSERT_TRUE(open());
    // Emptied here so that the log holds only requests made after the tap; the row that is already
    // playing must cause none.
    server().server().clearLog();
    platform::finger::tap(row(0));
    advance(0.5);
    EXPECT_FALSE(chooser());
    EXPECT_EQ(player->playingItem(), items[0]);
    EXPECT_TRUE(player->isPlaying());
    advance(1);
    // 30 s, then 0.5 for opening, 0.5 after the tap and 1 more make 32: neither a pause nor a seek
    // came in between.
    EXPECT_EQ(player->currentTime(), 32) << "playback went on undisturbed";
    EXPECT_TRUE(server().server().requests().empty());
}

TEST_F(QualityChooserTest, AnotherRowPlaysThatQualityFromTheSameSecond)
{
    auto resource = play(items);
    advance(75);
    ASSERT_TRUE(open());
    platform::finger::tap(row(2));
    ASSERT_TRUE(runUntil([&] { return player->isPlaying() && player->playingItem() == items[2]; }));
    // Opening moved the clock to 75.5, yet the new quality is expected at 75, the whole second.
    EXPECT_EQ(player->currentTime(), 75);
    EXPECT_EQ(player->engine()->duration(), 92);
    EXPECT_EQ(player->currentResource(), resource);
    advance(0.5);
    EXPECT_FALSE(chooser());
    ASSERT_TRUE(open());
    EXPECT_EQ(chooser()->selectedItem(), items[2]) << "the next opening marks the new quality";
}

TEST_F(QualityChooserTest, OnlyATapOnTheDimmedAreaClosesIt)
{
    play(items);
    auto shown = open();
    ASSERT_TRUE(shown);
    // The list covers 226.5 to 376.5 in the chooser, which starts 64 below the window's top.
    // Heights 40 and 560 miss it, while x = 320 is inside the column.
    platform::finger::tapAt(*window, {320, 64 + 40}); // in the column, above the list
    platform::finger::tapAt(*window, {320, 64 + 560}); // and below it
    advance(1);
    EXPECT_EQ(chooser(), shown);
    platform::finger::tapAt(*window, {100, 300});
    advance(0.25);
    EXPECT_EQ(shown->tableContentView()->frame().x(), 375) << "the column slides out first";
    EXPECT_EQ(chooser(), shown);
    advance(0.25);
    EXPECT_FALSE(chooser());
    EXPECT_FALSE(shown->superview());
}

TEST_F(QualityChooserTest, WithNothingPlayedTheListIsEmpty)
{
    // Opened by the bar's button this time, with no item handed to the player. The list has no
    // rows and no height, but a tap beside it must still close it.
    platform::finger::tap(*bar().videoTypeSelButn());
    advance(0.5);
    auto shown = chooser();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->videos().empty());
    EXPECT_EQ(shown->tableView()->frame().height(), 0);
    platform::finger::tapAt(*window, {100, 300});
    advance(0.5);
    EXPECT_FALSE(chooser());
}

} // namespace

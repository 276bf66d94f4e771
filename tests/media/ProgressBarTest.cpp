/*
 * Pins down the layout, colours and blinking of the recording progress bar, and the looks of the
 * delete button. The bar holds a fixed mark and a row of pieces; width, style and delete calls act
 * on the last piece, and the indicator moves or hides along with it. The mark's place comes from
 * the stored "Time_long" cap, while blinking runs on the test clock and is checked by stepping it
 * with advance().
 */
#include "tests/media/MediaTest.h"

#include "media/DeleteButton.h"
#include "media/ProgressBar.h"

namespace {

// The first is the colour of a new piece and of one set back to Normal, the second that of a piece
// in Delete style.
const platform::Color kNormalPiece = platform::Color::rgb255(68, 214, 254);
const platform::Color kMarkedPiece = platform::Color::rgb255(224, 66, 39);

class ProgressBarTest : public MediaTest {
protected:
    // Relies on the mark being the first subview of the bar view, with the pieces added after it.
    // at(0) throws if the bar view is empty.
    std::shared_ptr<platform::View> mark(ProgressBar& bar) { return bar.barView()->subviews().at(0); }
    double indicatorX(ProgressBar& bar) { return bar.progressIndicator()->center().x; }
};

// The 5-second mark sits at that share of the screen's width.
TEST_F(ProgressBarTest, TheMinimumMarkSitsAtFiveSecondsOfTheCap)
{
    struct Case {
        const char* cap;
        double x;
    };
    // A cap of 20 s puts the mark at 375 * 5 / 20 = 93.75, one of 300 s at 375 * 5 / 300 = 6.25.
    for (const Case& c : {Case{"20", 375.0 / 4}, Case{"300", 375.0 / 60}}) {
        // The cap is stored before the bar is asked for, because the mark is placed from it.
        defaults().setString("Time_long", c.cap);
        auto bar = ProgressBar::getInstance();
        EXPECT_EQ(bar->frame(), platform::Rect(0, 0, 375, 22));
        EXPECT_EQ(bar->barView()->frame(), platform::Rect(0, 2, 375, 18));
        EXPECT_EQ(mark(*bar)->frame(), platform::Rect(c.x, 0, 1, 18)) << c.cap;
        EXPECT_EQ(mark(*bar)->backgroundColor(), platform::Color::blackColor());
    }
    defaults().removeObjectForKey("Time_long");
    EXPECT_EQ(mark(*ProgressBar::getInstance())->frame().x(), 375) << "no cap: the mark waits at the end";
}

TEST_F(ProgressBarTest, PiecesFollowEachOtherWithAOnePointGap)
{
    auto bar = ProgressBar::getInstance();
    EXPECT_EQ(indicatorX(*bar), 0);
    bar->addProgressView();
    bar->setLastProgressToWidth(60);
    EXPECT_EQ(indicatorX(*bar), 60);
    bar->addProgressView();
    ASSERT_EQ(bar->progressViewArray().size(), 2u);
    // A width of 60 ends up as a 59 point piece from 0 to 59. The next piece starts at 60, which
    // leaves the one point gap, and begins 1 point wide.
    EXPECT_EQ(bar->progressViewArray()[0]->frame(), platform::Rect(0, 0, 59, 18));
    EXPECT_EQ(bar->progressViewArray()[1]->frame(), platform::Rect(60, 0, 1, 18));
    EXPECT_EQ(bar->progressViewArray()[1]->backgroundColor(), kNormalPiece);
    // 60 + 400 would end at 460, far outside the 375 point bar, so the indicator is held at 374.
    bar->setLastProgressToWidth(400);
    EXPECT_EQ(indicatorX(*bar), 375 - 3 + 2) << "the indicator stops at the bar's end";
}

TEST_F(ProgressBarTest, TheLastPieceTakesTheDeleteStyleAndBack)
{
    auto bar = ProgressBar::getInstance();
    bar->addProgressView();
    // Delete style does two things at once: it recolours the last piece and hides the indicator.
    // Normal has to undo both.
    bar->setLastProgressToStyle(ProgressBar::Delete);
    EXPECT_EQ(bar->progressViewArray()[0]->backgroundColor(), kMarkedPiece);
    EXPECT_TRUE(bar->progressIndicator()->isHidden());
    bar->setLastProgressToStyle(7);
    EXPECT_EQ(bar->progressViewArray()[0]->backgroundColor(), kMarkedPiece) << "other styles change nothing";
    bar->setLastProgressToStyle(ProgressBar::Normal);
    EXPECT_EQ(bar->progressViewArray()[0]->backgroundColor(), kNormalPiece);
    EXPECT_FALSE(bar->progressIndicator()->isHidden());
}

TEST_F(ProgressBarTest, DeletingTheOnlyPieceLeavesTheIndicatorAtTheStart)
{
    auto bar = ProgressBar::getInstance();
    bar->addProgressView();
    bar->setLastProgressToWidth(80);
    // Marking the piece first hides the indicator, so the delete below must also bring it back,
    // not just remove the piece.
    bar->setLastProgressToStyle(ProgressBar::Delete);
    bar->deleteLastProgress();
    EXPECT_TRUE(bar->progressViewArray().empty());
    EXPECT_EQ(bar->barView()->subviews().size(), 1u) << "only the mark is left";
    EXPECT_EQ(indicatorX(*bar), 0);
    EXPECT_FALSE(bar->progressIndicator()->isHidden());
}

TEST_F(ProgressBarTest, AnEmptyBarIgnoresWidthStyleAndDelete)
{
    auto bar = ProgressBar::getInstance();
    // Taken before the three calls, which have no last piece to work on and must leave the
    // indicator where it was.
    const auto before = bar->progressIndicator()->frame();
    bar->setLastProgressToWidth(50);
    bar->setLastProgressToStyle(ProgressBar::Delete);
    bar->deleteLastProgress();
    EXPECT_EQ(bar->progressIndicator()->frame(), before);
    EXPECT_FALSE(bar->progressIndicator()->isHidden());
    EXPECT_EQ(bar->barView()->subviews().size(), 1u);
}

// Every second the indicator fades out in half a second and back in the next half.
TEST_F(ProgressBarTest, TheIndicatorBlinksUntilStopped)
{
    auto bar = ProgressBar::getInstance();
    bar->startShining();
    // A second start must not disturb the rhythm: the alpha values below are those of a single
    // blink, 0 at 1.0 s, 1 at 1.5 s and 0 at 2.0 s.
    bar->startShining();
    advance(1.0);
    EXPECT_EQ(bar->progressIndicator()->alpha(), 0);
    advance(0.5);
    EXPECT_EQ(bar->progressIndicator()->alpha(), 1);
    advance(0.5);
    EXPECT_EQ(bar->progressIndicator()->alpha(), 0);
    // Stopped at 2.0 s, just when alpha is 0, so stopping has to restore the full alpha itself.
    // The three seconds after it would show a blink that still runs.
    bar->stopShining();
    EXPECT_EQ(bar->progressIndicator()->alpha(), 1);
    advance(3);
    EXPECT_EQ(bar->progressIndicator()->alpha(), 1);
    EXPECT_FALSE(bar->isShining());
}

TEST_F(ProgressBarTest, TheDeleteButtonShowsItsStyle)
{
    auto button = DeleteButton::getInstance();
    EXPECT_EQ(button->frame(), platform::Rect(0, 0, 50, 50));
    EXPECT_EQ(button->imageForState(platform::ControlStateDisabled)->name(), "record_delete_disable.png");
    button->setButtonStyle(DeleteButton::Armed);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->imageForState(platform::ControlStateNormal)->name(), "record_deletesure_normal.png");
    button->setButtonStyle(DeleteButton::Disabled);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->imageForState(platform::ControlStateNormal)->name(), "record_deletesure_normal.png")
        << "disabling keeps the normal image";
    // The image on show follows the enabled state: the disabled image appears although the normal
    // one is still the armed picture.
    EXPECT_EQ(button->currentImage()->name(), "record_delete_disable.png");
    button->setButtonStyle(DeleteButton::Normal);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentImage()->name(), "record_delete_normal.png");
    // setStyle() only stores the number, while setButtonStyle() also applies images and the
    // enabled state. The button stays enabled from the Normal call above.
    button->setStyle(DeleteButton::Disabled);
    EXPECT_EQ(button->style(), DeleteButton::Disabled);
    EXPECT_TRUE(button->isEnabled()) << "the stored style alone changes no look";
    // A number without a look of its own is still stored, and the button keeps the enabled state
    // it had.
    button->setButtonStyle(9);
    EXPECT_EQ(button->style(), 9);
    EXPECT_TRUE(button->isEnabled());
}

} // namespace

/*
 * Checks that a spinner hides when stopped unless told not to, and that a new style keeps its
 * centre.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ActivityIndicatorViewTest, HiddenWhileStoppedUnlessToldOtherwise)
{
    auto spinner = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->frame().size, (Size{37, 37}));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());

    spinner->setHidesWhenStopped(false);
    // The setting works at once: the spinner is already stopped and hidden, and shows again
    // without a start.
    EXPECT_FALSE(spinner->isHidden());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());
}

TEST(ActivityIndicatorViewTest, ChangingStyleResizesAroundTheCentre)
{
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    spinner->setCenter({100, 100});
    spinner->setStyle(ActivityIndicatorViewStyle::WhiteLarge);
    // The 37 point square around 100 starts at 100 - 18.5 = 81.5 on both axes.
    EXPECT_EQ(spinner->frame(), Rect(81.5, 81.5, 37, 37));
}

} // namespace

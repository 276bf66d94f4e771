#include "platform/ui/ProgressView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

TEST(ProgressViewTest, ProgressIsClampedAndTheBarIsTwoPointsHigh)
{
    auto bar = std::make_shared<ProgressView>(Rect(0, 64, 375, 10));
    EXPECT_EQ(bar->frame(), Rect(0, 64, 375, 2));
    const std::pair<double, double> cases[] = {{0.25, 0.25}, {1.5, 1}, {-0.1, 0}, {NAN, 0}};
    for (auto [set, read] : cases) {
        bar->setProgress(set, true);
        EXPECT_EQ(bar->progress(), read) << set;
    }
    bar->setProgressTintColor(Color::redColor());
    bar->setTrackTintColor(Color::clear());
    bar->setProgress(0.5);
    std::vector<std::string> properties;
    bar->describe(properties);
    EXPECT_EQ(properties, (std::vector<std::string>{"progress=0.5", "tint=FF0000"}));
}

} // namespace

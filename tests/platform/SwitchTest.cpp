/*
 * Pins down that a switch reports changes made by touch but not those made by code, and that it
 * stays 51 by 31 whatever frame it is given.
 */
#include "platform/ui/Switch.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(SwitchTest, ATapFlipsItAndSendsValueChangedButCodeDoesNot)
{
    auto sw = std::make_shared<Switch>(Rect(300, 10, 100, 100));
    EXPECT_EQ(sw->frame(), Rect(300, 10, 51, 31));
    std::vector<bool> changes;
    sw->addTarget(nullptr, [&](Control& c) { changes.push_back(static_cast<Switch&>(c).isOn()); }, ValueChanged);

    sw->setOn(true, true);
    EXPECT_TRUE(changes.empty());
    sw->touchBegan({10, 10});
    sw->touchEnded({10, 10});
    sw->touchBegan({10, 10});
    sw->touchEnded({200, 10}); // lifted outside: no change
    // Code turned it on silently, the first tap turned it off, and the second was lifted at x 200,
    // beyond its width of 51.
    EXPECT_EQ(changes, (std::vector<bool>{false}));
    EXPECT_FALSE(sw->isOn());

    sw->setEnabled(false);
    sw->touchBegan({10, 10});
    sw->touchEnded({10, 10});
    EXPECT_FALSE(sw->isOn());
}

TEST(SwitchTest, KeepsItsOwnSize)
{
    auto sw = std::make_shared<Switch>();
    sw->setFrame(Rect(5, 6, 10, 10));
    EXPECT_EQ(sw->frame(), Rect(5, 6, 51, 31));
    EXPECT_EQ(sw->sizeThatFits({}), (Size{51, 31}));
}

} // namespace

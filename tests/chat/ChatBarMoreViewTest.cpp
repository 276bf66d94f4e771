/*
 * Checks the chat bar's extra panel from three sides: where the keys sit, how high the panel makes
 * itself, and how presses travel to the delegate. The layout tests read frames, pictures and child
 * views from a panel that is in no window. The delegate test puts the panel in a key window first,
 * taps the keys there and compares the ordered list of words that a recording delegate collected.
 */
#include "chat/DXChatBarMoreView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/BundleArt.h"

#include <string>
#include <vector>

namespace {

using platform::Rect;

// One flag answers all five questions, so a test can keep the delegate set and still have it
// decline everything. The actions record their word whatever the flag says, so a panel that called
// without asking first would show up in the list.
class MoreWatcher : public DXChatBarMoreViewDelegate {
public:
    bool respondsToMoreViewTakePicAction() const override { return takes; }
    void moreViewTakePicAction(DXChatBarMoreView&) override { calls.push_back("camera"); }
    bool respondsToMoreViewPhotoAction() const override { return takes; }
    void moreViewPhotoAction(DXChatBarMoreView&) override { calls.push_back("photo"); }
    bool respondsToMoreViewLocationAction() const override { return takes; }
    void moreViewLocationAction(DXChatBarMoreView&) override { calls.push_back("location"); }
    bool respondsToMoreViewAudioCallAction() const override { return takes; }
    void moreViewAudioCallAction(DXChatBarMoreView&) override { calls.push_back("audio call"); }
    bool respondsToMoreViewVideoCallAction() const override { return takes; }
    void moreViewVideoCallAction(DXChatBarMoreView&) override { calls.push_back("video call"); }

    bool takes = true;
    std::vector<std::string> calls;
};

class ChatBarMoreViewTest : public AppTest {};

// The keys are placed as if there were four of 50 points with five equal gaps. At width 320 the
// gap is (320 - 200) / 5 = 24 and the step 74, giving 24, 98 and 172; a fourth would start at 246.
// At 375 the gap is 35 and the step 85.
TEST_F(ChatBarMoreViewTest, ThreeKeysShareTheWidthWithRoomForAFourth)
{
    struct Case {
        double width;
        double photo, location, camera;
    };
    for (const Case& c : {Case{320, 24, 98, 172}, Case{375, 35, 120, 205}}) {
        auto panel = DXChatBarMoreView::initWithFrameType(Rect(0, 46, c.width, 80), 0);
        struct Key {
            std::shared_ptr<platform::Button> button;
            double x;
            const char* image;
        };
        for (const Key& k : {Key{panel->photoButton(), c.photo, "chatBar_colorMore_photo"},
                             Key{panel->locationButton(), c.location, "chatBar_colorMore_location"},
                             Key{panel->takePicButton(), c.camera, "chatBar_colorMore_camera"}}) {
            ASSERT_TRUE(k.button);
            EXPECT_EQ(k.button->frame(), Rect(k.x, 10, 50, 50)) << c.width << " " << k.image;
            EXPECT_EQ(k.button->imageForState(platform::ControlStateNormal)->name(), k.image);
            EXPECT_EQ(k.button->imageForState(platform::ControlStateHighlighted)->name(), std::string(k.image) + "Selected");
            // The pressed look is the "on" picture of the pair.
            EXPECT_EQ(stateLookOf(k.button->imageForState(platform::ControlStateNormal)), ArtLook::Off) << k.image;
            EXPECT_EQ(stateLookOf(k.button->imageForState(platform::ControlStateHighlighted)), ArtLook::On) << k.image;
        }
        // Three child views and three null getters together show that the other keys are not made
        // at all, rather than made and hidden.
        EXPECT_EQ(panel->subviews().size(), 3u);
        EXPECT_FALSE(panel->videoButton());
        EXPECT_FALSE(panel->audioCallButton());
        EXPECT_FALSE(panel->videoCallButton());
        EXPECT_TRUE(panel->backgroundColor().isClear());
    }
}

TEST_F(ChatBarMoreViewTest, OneToOneAndGroupPanelsAreEightyPointsHigh)
{
    struct Case {
        int type;
        double height;
    };
    // Each panel is given a height of 200, so 80 means the type overrode the frame and 200 means
    // the frame was kept. A type outside the known pair, even a negative one, keeps what it was
    // given.
    for (const Case& c : {Case{0, 80}, Case{1, 80}, Case{2, 200}, Case{-1, 200}}) {
        auto panel = DXChatBarMoreView::initWithFrameType(Rect(0, 46, 375, 200), c.type);
        EXPECT_EQ(panel->frame(), Rect(0, 46, 375, c.height)) << c.type;
    }
}

TEST_F(ChatBarMoreViewTest, EachKeyTellsTheDelegateThatTakesIt)
{
    auto window = std::make_shared<platform::Window>(Rect(0, 0, kScreenWidth, kScreenHeight));
    window->makeKeyAndVisible();
    auto panel = DXChatBarMoreView::initWithFrameType(Rect(0, 500, kScreenWidth, 80), 0);
    window->addSubview(panel);
    auto watcher = std::make_shared<MoreWatcher>();
    panel->setDelegate(watcher);
    for (const auto& key : {panel->photoButton(), panel->locationButton(), panel->takePicButton()})
        ASSERT_EQ(platform::finger::tap(*key), key);
    // The calls have no keys; the panel still passes them on.
    panel->takeAudioCallAction();
    panel->takeVideoCallAction();
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"photo", "location", "camera", "audio call", "video call"}));

    // One that does not take them, or none: nothing happens.
    watcher->calls.clear();
    // The watcher stays set here and only declines; the delegate is taken away further down. Both
    // ways must leave the list empty.
    watcher->takes = false;
    platform::finger::tap(*panel->photoButton());
    panel->takeVideoCallAction();
    panel->setDelegate({});
    platform::finger::tap(*panel->locationButton());
    EXPECT_TRUE(watcher->calls.empty());
}

} // namespace

/*
 * Checks the emoji panel from the code points up to the taps: how an emoji is encoded, where the
 * keys of the page lie, and what the delegate hears. The layout tests compare frames worked out
 * from a grid of eight columns and five rows, and the finger tests place the panel in a window so
 * that touches find their key as on a screen. Keys are looked up by tag, which for an emoji is its
 * index in the list.
 */
#include "chat/DXFaceView.h"
#include "chat/Emoji.h"
#include "chat/EmojiEmoticons.h"
#include "chat/FacialView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Rect;

// The page's key of the tag (the page and the send key have tag 0 too).
std::shared_ptr<platform::Button> keyOf(platform::View& page, int tag)
{
    // The title has to be checked as well as the tag, since a search for tag 0 could otherwise
    // return the send key in place of the first emoji. A tag that is not on the page gives null.
    for (const auto& key : platform::finger::findViewsOfType<platform::Button>(page)) {
        if (key->tag() == tag && key->currentTitle() != "发送")
            return key;
    }
    return nullptr;
}

class FaceWatcher : public DXFaceDelegate {
public:
    void selectedFacialViewIsDelete(const std::string& face, bool isDelete) override
    {
        // Calls are kept as text in the order they came, so one comparison covers kind, content
        // and sequence. The prefix carries the delete flag.
        calls.push_back((isDelete ? "delete:" : "pick:") + face);
    }
    void sendFace() override { calls.push_back("send"); }
    std::vector<std::string> calls;
};

class EmojiPanelTest : public AppTest {
protected:
    // A panel as wide as the screen, in a window, as the input bar shows it.
    std::shared_ptr<DXFaceView> panelInWindow(double screenWidth)
    {
        // The screen takes its size before the window is built to match. The fixture keeps the
        // window so that the panel stays in it after this helper returns.
        platform::Screen::main().setSize({screenWidth, kScreenHeight});
        window = std::make_shared<platform::Window>(Rect(0, 0, screenWidth, kScreenHeight));
        window->makeKeyAndVisible();
        auto panel = DXFaceView::initWithFrame(Rect(0, 400, screenWidth, 200));
        panel->setDelegate(watcher);
        window->addSubview(panel);
        return panel;
    }
    static std::shared_ptr<platform::Button> key(DXFaceView& panel, int tag) { return keyOf(*panel.facialView(), tag); }

    std::shared_ptr<FaceWatcher> watcher = std::make_shared<FaceWatcher>();
    std::shared_ptr<platform::Window> window;
};

TEST_F(EmojiPanelTest, CodePointsBecomeTheirFourUtf8Bytes)
{
    // 128522 is 0x1F60A and becomes the bytes F0 9F 98 8A. The next values are the ends of the
    // range that keeps the first byte at F0: 0x10000 gives F0 90 80 80 and 0x3FFFF gives F0 BF BF
    // BF.
    EXPECT_EQ(Emoji::emojiWithCode(128522), "\U0001F60A");
    EXPECT_EQ(Emoji::emojiWithCode(128522), Emoji::allEmoji().front());
    EXPECT_EQ(Emoji::emojiWithCode(0x10000), "\U00010000");
    EXPECT_EQ(Emoji::emojiWithCode(0x3FFFF), "\U0003FFFF");
    // The low 18 bits of 0x41F60A are 0x1F60A, so the higher bit is dropped and the result is the
    // same emoji as above.
    EXPECT_EQ(Emoji::emojiWithCode(0x41F60A), "\U0001F60A") << "bits above 17 are not carried";

    const auto all = Emoji::allEmoji();
    ASSERT_EQ(all.size(), 35u);
    // Samples from the start, the middle and the end of the list catch an entry that was lost or
    // moved, which the count alone would miss.
    const std::pair<size_t, const char*> some[] = {{0, "😊"}, {7, "😖"}, {16, "🎅"}, {23, "💖"}, {28, "🌈"}, {34, "👍"}};
    for (const auto& [index, emoji] : some)
        EXPECT_EQ(all[index], emoji) << index;
    for (const auto& emoji : all)
        EXPECT_EQ(emoji.size(), 4u);
    EXPECT_EQ(EmojiEmoticons::allEmoticons(), all);

    const std::pair<std::string, std::string> named[] = {
        {EmojiEmoticons::grinningFace(), "\U0001F600"},
        {EmojiEmoticons::kissingCatFaceWithClosedEyes(), "\U0001F63D"},
        {EmojiEmoticons::faceWithMedicalMask(), "\U0001F637"},
        {EmojiEmoticons::speakNoEvilMonkey(), "\U0001F64A"},
        {EmojiEmoticons::faceWithNoGoodGesture(), "\U0001F645"},
        {EmojiEmoticons::personWithFoldedHands(), "\U0001F64F"},
    };
    for (const auto& [got, want] : named)
        EXPECT_EQ(got, want);
}

// A page of 310 by 190 splits into cells of 310 / 8 = 38.75 by 190 / 5 = 38 points. The size
// passed to the load, 30 by 30, does not set the frames. The delete key takes the last cell,
// column 7 of row 4.
TEST_F(EmojiPanelTest, TheGridHasEightColumnsAndFiveRowsOfItsPage)
{
    auto page = std::make_shared<FacialView>(Rect(0, 0, 310, 190));
    page->loadFacialView(1, {30, 30});
    auto deleteKey = keyOf(*page, FacialView::kDeleteTag);
    ASSERT_TRUE(deleteKey);
    EXPECT_EQ(deleteKey->frame(), Rect(271.25, 152, 38.75, 38));
    EXPECT_EQ(deleteKey->imageForState(platform::ControlStateNormal)->name(), "faceDelete");
    EXPECT_TRUE(deleteKey->backgroundColor().isClear());

    struct Case {
        int tag;
        Rect frame;
        const char* emoji;
    };
    // A tag is split by eight into row and column: 34 is row 4, column 2, so its key lies at 2 *
    // 38.75 = 77.5 and 4 * 38 = 152. Tags 7 and 8 show the change of row.
    for (const Case& c : {Case{0, Rect(0, 0, 38.75, 38), "😊"}, Case{7, Rect(271.25, 0, 38.75, 38), "😖"},
                          Case{8, Rect(0, 38, 38.75, 38), "😳"}, Case{31, Rect(271.25, 114, 38.75, 38), "💋"},
                          Case{34, Rect(77.5, 152, 38.75, 38), "👍"}}) {
        auto key = keyOf(*page, c.tag);
        ASSERT_TRUE(key) << c.tag;
        EXPECT_EQ(key->frame(), c.frame) << c.tag;
        EXPECT_EQ(key->currentTitle(), c.emoji);
        EXPECT_EQ(key->titleLabel()->font(), platform::Font::named("AppleColorEmoji", 29));
    }
    EXPECT_FALSE(keyOf(*page, 35)) << "35 emoji: the rest of the last row stays empty";
    // The two on top of the 35 emoji are the delete key and the send key.
    EXPECT_EQ(platform::finger::findViewsOfType<platform::Button>(*page).size(), 35u + 2);
}

TEST_F(EmojiPanelTest, TheSendKeySitsLeftOfTheDeleteKeyAndAFingerReachesEveryKeyAtItsMiddle)
{
    for (double width : {320.0, 375.0}) {
        auto panel = panelInWindow(width);
        EXPECT_EQ(panel->facialView()->frame(), Rect(5, 5, width - 10, 190));
        auto send = std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithText(*panel, "发送"));
        ASSERT_TRUE(send);
        auto deleteKey = key(*panel, FacialView::kDeleteTag);
        ASSERT_TRUE(deleteKey);
        // At a width of 320 the page is 310 wide and the delete key starts at 271.25. The send key
        // then starts at 206.25 and ends at 266.25, over cells of the last row that hold no emoji.
        EXPECT_EQ(send->frame(), Rect(deleteKey->frame().x() - 65, 190 - 32, 60, 28)) << width << ": 5 points short of the delete key";
        EXPECT_EQ(send->titleLabel()->font(), platform::Font::systemFont(14));
        EXPECT_DOUBLE_EQ(send->layer().cornerRadius, 2);
        EXPECT_TRUE(send->clipsToBounds());

        // A finger at the middle of each key takes that key, not one lying over it.
        std::vector<std::shared_ptr<platform::Button>> keys = {send, deleteKey};
        for (int tag = 0; tag < 35; ++tag)
            keys.push_back(key(*panel, tag));
        for (const auto& each : keys) {
            ASSERT_TRUE(each);
            // With a null view the point is converted to window coordinates, which is what the tap
            // on the window needs.
            const auto middle = each->convertPointToView({each->bounds().midX(), each->bounds().midY()}, nullptr);
            EXPECT_EQ(platform::finger::tapAt(*window, middle), each) << width << " " << each->currentTitle() << " #" << each->tag();
        }
    }
}

TEST_F(EmojiPanelTest, TapsReachTheDelegateAsPicksDeletesAndSends)
{
    auto panel = panelInWindow(kScreenWidth);
    // An ASSERT leaves just the function it stands in, here the lambda, so a tap that misses is
    // reported and the taps after it still run.
    auto tap = [](const std::shared_ptr<platform::Button>& key) { ASSERT_EQ(platform::finger::tap(*key), key); };
    tap(key(*panel, 0));
    tap(key(*panel, 34));
    tap(key(*panel, FacialView::kDeleteTag));
    tap(std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithText(*panel, "发送")));
    // The delete key carries no face, so its entry is the bare prefix; the send key arrives
    // through a call of its own.
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"pick:😊", "pick:👍", "delete:", "send"}));

    // Without a delegate the keys do nothing.
    watcher->calls.clear();
    panel->setDelegate({});
    tap(key(*panel, 3));
    EXPECT_TRUE(watcher->calls.empty());
}

// A face is exactly one emoji of the list. Refused are an emoji the panel lacks, two in a row, one
// with text on either side, empty text, a bracket code, and an emoji cut off after three of its
// four bytes.
TEST_F(EmojiPanelTest, OnlyOneOfThePanelsEmojiIsAFace)
{
    auto panel = DXFaceView::initWithFrame(Rect(0, 0, kScreenWidth, 200));
    for (const auto& emoji : Emoji::allEmoji())
        EXPECT_TRUE(panel->stringIsFace(emoji)) << emoji;
    for (const char* other : {"\U0001F600", "😊👍", "a😊", "😊a", "", "[):]", "\xF0\x9F\x98"})
        EXPECT_FALSE(panel->stringIsFace(other)) << other;
}

} // namespace

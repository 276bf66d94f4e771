/*
 * Checks the training card on its own, without the hub that normally creates it. Each test builds
 * a card through makeCard, changes a few fields, calls show() and then inspects the view tree,
 * since show() is what gives the card its height, panel and rows. The lookup helpers find parts by
 * text, image name, tag or exact frame, so a moved view turns up as a null result. Taps are
 * collected by a delegate that the test owns, and the count-down tests move the run loop's clock
 * with advance() and read the label after each step.
 */
#include "app/QXTraining.h"
#include "common/CircleProgressView.h"
#include "common/QXData.h"
#include "tests/support/AppTest.h"

#include "platform/kits/ImageCache.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using platform::Color;
using platform::Rect;

namespace {

// Remembers what the card reported.
class RecordingDelegate : public QXTrainingDelegate {
public:
    // The tag arrives as the kind of the card and idStr as the id it was given. Keeping both in a
    // list, in order, lets a test notice a missing report as well as a doubled one.
    void onClickTagAnd(int tag, const std::string& idStr) override { clicks.emplace_back(tag, idStr); }
    void onMoreTag(int tag) override { mores.push_back(tag); }

    std::vector<std::pair<int, std::string>> clicks;
    std::vector<int> mores;
};

// Every helper takes the card as an argument and keeps no state of its own, so one test can go
// through many cards. Helpers that find nothing return null, apart from countDown, which returns a
// readable text so that a failed comparison says what was missing.
class TrainingCardsTest : public AppTest {
protected:
    // A card filled the way the hub fills one, with texts that tell the rows apart.
    std::shared_ptr<QXTraining> makeCard(int kind, double y = 0)
    {
        // The height of 100 is a throwaway value: show() replaces it with the height of the kind,
        // for example 380 for kind 1 and 0 for an unknown kind. The y passed in is kept.
        auto card = QXTraining::initWithFrameAndIndex(Rect(0, y, 375, 100), kind);
        // The texts must differ from one another, because label() finds a row by its text. Two
        // equal texts would let one row stand in for the other.
        card->setKNameStr("名称");
        card->setJibie(2);
        card->setTimeStr("时长");
        card->setNumVideo("数量行");
        // 3 of 10 gives the my-course ring a fraction of 0.3. On other kinds the 3 must leave the
        // ring empty.
        card->setMinNum(3);
        card->setMaxNum(10);
        card->setDayStr("日期行");
        card->setTimesStr("时间行");
        card->setAddresStr("地址行");
        card->setKeshiStr("课时行");
        card->setIdStr("id-" + std::to_string(kind));
        // The picture at this address cannot be loaded, so a card made here ends up on its
        // placeholder image.
        card->setBjImgUrl(server().url("/images/none.jpg"));
        return card;
    }

    static std::shared_ptr<platform::Label> label(QXTraining& card, const std::string& text)
    {
        // The cast gives null when no view has the text and also when the view found is something
        // other than a label, so callers check the result before using it.
        return std::dynamic_pointer_cast<platform::Label>(platform::finger::findViewWithText(card, text));
    }
    // The image view showing the named bundle image.
    static std::shared_ptr<platform::ImageView> imageNamed(QXTraining& card, const std::string& name)
    {
        // Views without an image are skipped before the name is read. If several views show the
        // same image, the first one found wins.
        for (auto& view : platform::finger::findViewsOfType<platform::ImageView>(card))
            if (view->image() && view->image()->name() == name)
                return view;
        return nullptr;
    }
    static std::shared_ptr<platform::ImageView> picture(QXTraining& card)
    {
        // The picture is recognised by its frame, 250 high and starting 50 below the top of the
        // panel, because its image changes with loading. If the layout moves, this has to move
        // with it.
        for (auto& view : platform::finger::findViewsOfType<platform::ImageView>(card))
            if (view->frame() == Rect(0, 50, 375, 250))
                return view;
        return nullptr;
    }
    static std::shared_ptr<CircleProgressView> ring(QXTraining& card)
    {
        // A card has at most one ring to look at here, and kind 2 has none, which is why the empty
        // case returns null.
        auto rings = platform::finger::findViewsOfType<CircleProgressView>(card);
        return rings.empty() ? nullptr : rings.front();
    }
    static std::shared_ptr<platform::Button> moreButton(QXTraining& card)
    {
        // The frame works out to x 310, y 12.5, so the button ends 15 short of the right edge of a
        // 375 wide card. The frame also tells it from the larger button that covers the panel.
        for (auto& button : platform::finger::findViewsOfType<platform::Button>(card))
            if (button->frame() == Rect(375 - 65, 12.5, 50, 25))
                return button;
        return nullptr;
    }
    static std::string countDown(QXTraining& card)
    {
        // The label is found by its tag because its text changes with every tick, so searching by
        // text would fail.
        auto view = std::dynamic_pointer_cast<platform::Label>(card.viewWithTag(89));
        return view ? view->text() : "<no count-down label>";
    }
};

// A long list builds a card per entry: the bitmaps on screen must not grow with the cards.
TEST_F(TrainingCardsTest, ManyCardsHoldTheirPicturesOnce)
{
    std::vector<std::shared_ptr<QXTraining>> cards;
    for (int i = 0; i < 120; ++i) {
        // The kinds repeat from 1 to 6, so 120 cards are 20 of each. Keeping them all in the
        // vector means every card is still alive when the bitmaps are counted.
        cards.push_back(makeCard(1 + i % 6, i * 400.0));
        cards.back()->show();
    }
    // Bitmaps are told apart by the address of their pixel storage, not by name or content. Two
    // images that share one storage count once, while two loaded copies of the same picture count
    // twice and push up the total.
    std::set<const std::vector<uint8_t>*> bitmaps;
    size_t bytes = 0;
    const auto count = [&](const std::shared_ptr<platform::Image>& image) {
        // insert() reports true just for an address not seen before, so the size is added once per
        // storage. Views without an image are passed over.
        if (image && bitmaps.insert(&image->pixels()).second)
            bytes += image->pixels().size();
    };
    for (const auto& card : cards) {
        for (const auto& view : platform::finger::findViewsOfType<platform::ImageView>(*card))
            count(view->image());
        for (const auto& button : platform::finger::findViewsOfType<platform::Button>(*card)) {
            // Buttons hold a separate background for the pressed state, which would be missed if
            // only the visible one were counted.
            for (unsigned state : {platform::ControlStateNormal, platform::ControlStateHighlighted})
                count(button->backgroundImageForState(state));
        }
    }
    // The bitmaps of a single card, give or take.
    EXPECT_LT(bytes, 2u * 1024 * 1024);
}

TEST_F(TrainingCardsTest, EachKindHasItsHeightHeaderAndPanel)
{
    struct Case {
        int kind;
        double height;
        std::string icon;
        std::string title;
    };
    // The height is that of the whole card. The panel starts 10 lower and is 10 shorter, so for
    // kind 1 a card of 380 has a panel of 370.
    const std::vector<Case> cases = {
        {1, 380, "menu_img_1", "我的课程"},
        {2, 310, "menu_img_11", "私人定制"},
        {3, 380, "11_online_video_icon", "在线视频"},
        {4, 430, "13_offline_course_icon_80x80", "线下课程"},
        {5, 410, "menu_img_7", "参与活动"},
        {6, 380, "menu_img_8", "线上赛事"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto card = makeCard(c.kind, 120);
        card->show();
        EXPECT_EQ(card->type(), c.kind);
        EXPECT_EQ(card->viewH(), c.height);
        // The card is placed at y 120 rather than 0, which shows that show() changes the height
        // and leaves the position alone.
        EXPECT_EQ(card->frame(), Rect(0, 120, 375, c.height));
        EXPECT_TRUE(card->backgroundColor().isClear());
        ASSERT_TRUE(card->bView());
        EXPECT_EQ(card->bView()->frame(), Rect(0, 10, 375, c.height - 10));
        EXPECT_EQ(card->bView()->backgroundColor(), Color::whiteColor());
        // Hairlines at the panel's top and bottom.
        const auto& lines = card->bView()->subviews();
        // The count is asserted before indexing, as reading lines[0] or lines[1] from a shorter
        // list would be undefined behaviour. For kind 1 the lower line sits at 369.5 and is 0.5
        // high, so it ends exactly at the panel's edge of 370.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0]->frame(), Rect(0, 0, 375, 0.5));
        EXPECT_EQ(lines[1]->frame(), Rect(0, c.height - 10.5, 375, 0.5));
        EXPECT_EQ(lines[1]->backgroundColor(), QXData::readStr("CCCCCC"));

        auto icon = imageNamed(*card, c.icon);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->frame(), Rect(5, 10, 30, 30));
        auto title = label(*card, c.title);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->frame(), Rect(33, 10, 120, 30));
        EXPECT_EQ(title->textColor(), QXData::readStr("444444"));
        EXPECT_EQ(title->font().pointSize, 16);

        // The card button covers the panel and the more button sits on top of it.
        auto more = moreButton(*card);
        ASSERT_TRUE(more);
        EXPECT_EQ(card->bView()->subviews().back(), more);
        EXPECT_EQ(more->currentBackgroundImage()->name(), "02_all_160x80_off");
        // Subviews are ordered from back to front, so rbegin()[1] is the one directly beneath the
        // more button. That order decides which of the two gets a tap where they overlap.
        auto whole = std::dynamic_pointer_cast<platform::Button>(card->bView()->subviews().rbegin()[1]);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->frame(), Rect(0, 0, 375, c.height - 10));
    }
}

TEST_F(TrainingCardsTest, AnUnknownKindIsAnEmptyCardOfNoHeight)
{
    // 0 and 7 lie just outside the valid range of 1 to 6, and -1 covers negative numbers. The hub
    // relies on the zero height, since an unknown entry in its list must not push the next card
    // down.
    for (int kind : {0, 7, -1}) {
        SCOPED_TRACE(kind);
        auto card = makeCard(kind, 40);
        card->show();
        EXPECT_EQ(card->viewH(), 0);
        EXPECT_EQ(card->frame().height(), 0);
        EXPECT_FALSE(card->bView());
        EXPECT_TRUE(card->subviews().empty());
    }
}

TEST_F(TrainingCardsTest, RowsOfEachKindStandWhereTheyBelong)
{
    struct Row {
        std::string text;
        Rect frame;
        std::string color;
        double size;
    };
    // The icons listed are those that must be present; the test makes no claim about others on the
    // card. The badge frame is that of the container around the ring, measured in its parent.
    struct Case {
        int kind;
        std::vector<Row> rows;
        std::vector<std::pair<std::string, Rect>> icons;
        Rect badge;
    };
    // Kind 2 is left out because its card shows a picture and a badge image and no name row. For
    // kind 6 the time text can be found as it was set, because no tick has replaced it yet.
    const std::vector<Case> cases = {
        {1,
         {{"名称", Rect(10, 305, 255, 20), "24C3BE", 15},
          {"中级", Rect(10, 325, 40, 20), "777777", 10},
          {"时长", Rect(25, 343, 70, 20), "777777", 10},
          {"数量行", Rect(114, 343, 120, 20), "777777", 10}},
         {{"mid_level", Rect(35, 330, 27.2, 10.8)}, {"duraion_icon", Rect(10, 347, 10.8, 12.4)},
          {"video_icon", Rect(90, 347, 18.5, 11)}},
         Rect(310, 310, 50, 50)},
        {3,
         {{"名称", Rect(10, 305, 255, 20), "24C3BE", 15},
          {"中级", Rect(10, 325, 40, 20), "777777", 10},
          {"时长", Rect(25, 343, 70, 20), "777777", 10},
          {"数量行", Rect(114, 343, 120, 20), "777777", 10}},
         {{"mid_level", Rect(35, 330, 27.2, 10.8)}, {"video_icon", Rect(90, 347, 18.5, 11)}},
         Rect(310, 310, 50, 50)},
        {4,
         {{"地址行", Rect(20, 300, 340, 25), "777777", 10},
          {"名称", Rect(10, 330, 255, 20), "24C3BE", 15},
          {"日期行", Rect(24, 358, 100, 10), "777777", 9},
          {"时间行", Rect(123, 358, 100, 10), "777777", 9},
          {"中级", Rect(10, 375, 40, 20), "888888", 10},
          {"数量行", Rect(90, 375, 145, 20), "888888", 10},
          {"时长", Rect(22, 400, 100, 10), "888888", 10},
          {"课时行", Rect(108, 400, 100, 10), "888888", 10}},
         {{"location_icon_small", Rect(10, 308.1, 6.4, 8.8)}, {"calendar_icon", Rect(10, 356, 11.2, 10.4)},
          {"time_icon", Rect(110, 357, 11.16, 11.52)}, {"mid_level", Rect(35, 380, 25.5, 10.125)},
          {"attend_ppl", Rect(80, 380, 5.94, 8.91)}, {"course_number_icon", Rect(95, 400, 9.9, 9.9)}},
         Rect(310, 347.5, 50, 50)},
        {5,
         {{"地址行", Rect(20, 300, 340, 25), "777777", 10},
          {"名称", Rect(10, 330, 255, 20), "24C3BE", 15},
          {"日期行", Rect(25, 355, 100, 10), "777777", 10},
          {"数量行", Rect(130, 355, 120, 10), "777777", 10},
          {"时间行", Rect(25, 373, 200, 10), "777777", 10}},
         {{"calendar_icon", Rect(10, 354, 11.2, 10.4)}, {"attend_ppl", Rect(120, 356, 5.94, 8.91)},
          {"duraion_icon", Rect(10, 373, 8.91, 10.23)}},
         Rect(310, 337.5, 50, 50)},
        {6,
         {{"名称", Rect(10, 305, 255, 20), "24C3BE", 15},
          {"时长", Rect(25, 325, 220, 20), "777777", 10},
          {"时间行", Rect(25, 345, 220, 20), "777777", 10}},
         {{"calendar_icon", Rect(10, 330, 11.2, 10.4)}, {"awards_icon", Rect(10, 350, 9.6, 10)}},
         Rect(310, 310, 50, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto card = makeCard(c.kind);
        card->show();
        for (const auto& row : c.rows) {
            SCOPED_TRACE(row.text);
            auto view = label(*card, row.text);
            ASSERT_TRUE(view);
            // Row frames are relative to the panel, so they mean something only if the label is a
            // direct child of it. A label nested deeper could have the same frame and stand
            // elsewhere.
            EXPECT_EQ(view->superview(), card->bView());
            EXPECT_EQ(view->frame(), row.frame);
            EXPECT_EQ(view->textColor(), QXData::readStr(row.color));
            EXPECT_EQ(view->font().pointSize, row.size);
        }
        for (const auto& [name, frame] : c.icons) {
            SCOPED_TRACE(name);
            auto view = imageNamed(*card, name);
            ASSERT_TRUE(view);
            EXPECT_EQ(view->frame(), frame);
        }
        auto badgeRing = ring(*card);
        ASSERT_TRUE(badgeRing);
        // The ring fills its container from the origin, so its position on the card comes from the
        // container, which is compared next.
        EXPECT_EQ(badgeRing->frame(), Rect(0, 0, 50, 50));
        EXPECT_EQ(badgeRing->superview()->frame(), c.badge);
    }
}

TEST_F(TrainingCardsTest, TheEquipmentLineOfCourseCardsStaysEmptyWhenUnset)
{
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        auto card = makeCard(kind);
        card->show();
        auto labels = platform::finger::findViewsOfType<platform::Label>(*card);
        // makeCard gives no equipment text, and an empty text is no use for a lookup, so the label
        // is picked by its frame.
        auto equipment = std::find_if(labels.begin(), labels.end(),
                                      [](const auto& l) { return l->frame() == Rect(70, 325, 190, 20); });
        ASSERT_NE(equipment, labels.end());
        EXPECT_EQ((*equipment)->text(), "");
    }
}

TEST_F(TrainingCardsTest, LevelCodesShowTheirTextAndImageOnEveryCourseCard)
{
    // Codes 1 to 3 have a level each. 0 and 7 stand for codes outside that range, which fall back
    // to the lowest level rather than leaving the row blank.
    const std::vector<std::tuple<int, std::string, std::string>> levels = {
        {0, "初级", "basic_level"}, {1, "初级", "basic_level"}, {2, "中级", "mid_level"},
        {3, "高级", "high_level"},  {7, "初级", "basic_level"},
    };
    for (int kind : {1, 3, 4}) {
        for (const auto& [code, text, image] : levels) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " level " << code);
            auto card = makeCard(kind);
            card->setJibie(code);
            card->show();
            EXPECT_TRUE(label(*card, text));
            EXPECT_TRUE(imageNamed(*card, image));
        }
    }
}

TEST_F(TrainingCardsTest, TheMyCourseBadgeShowsLessonsWatchedOfAll)
{
    struct Case {
        int minNum;
        int maxNum;
        double fraction;
        std::string watched;
        std::string rest;
    };
    // The fraction is minNum divided by maxNum: 3 of 10 gives 0.3 and 12 of 12 gives a full ring.
    // With maxNum 0 it must be 0, even for 5 of 0, so no division by zero reaches the ring, while
    // the text still shows both numbers.
    const std::vector<Case> cases = {{3, 10, 0.3, "3", "/10"}, {0, 0, 0, "0", "/0"}, {5, 0, 0, "5", "/0"}, {12, 12, 1, "12", "/12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minNum << "/" << c.maxNum);
        auto card = makeCard(1);
        card->setMinNum(c.minNum);
        card->setMaxNum(c.maxNum);
        card->show();
        auto badgeRing = ring(*card);
        ASSERT_TRUE(badgeRing);
        // With a limit of 1, the elapsed time is itself the filled share of the ring.
        EXPECT_EQ(badgeRing->timeLimit(), 1);
        EXPECT_DOUBLE_EQ(badgeRing->elapsedTime(), c.fraction);
        EXPECT_TRUE(label(*card, "完成度"));
        // The lookup uses the joined text, such as 3/10, because both parts sit in one label. The
        // colours are then checked run by run, red for the watched part and grey for the rest.
        auto value = label(*card, c.watched + c.rest);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->frame(), Rect(0, 12, 50, 16));
        const auto runs = value->attributedText().runs;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].text, c.watched);
        EXPECT_EQ(runs[0].color, Color::redColor());
        EXPECT_EQ(runs[1].text, c.rest);
        EXPECT_EQ(runs[1].color, QXData::readStr("777777"));
    }
}

TEST_F(TrainingCardsTest, OtherBadgesShowTheParticipantsInRedOverAnEmptyRing)
{
    // makeCard has set minNum to 3, so an empty ring here shows that these kinds ignore it. Kind 2
    // is absent because it has no ring.
    for (int kind : {3, 4, 5, 6}) {
        SCOPED_TRACE(kind);
        auto card = makeCard(kind);
        card->setMaxNum(268);
        card->show();
        auto badgeRing = ring(*card);
        ASSERT_TRUE(badgeRing);
        EXPECT_EQ(badgeRing->elapsedTime(), 0);
        auto caption = label(*card, "参与人数");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->frame(), Rect(0, 28, 50, 7));
        EXPECT_EQ(caption->superview(), badgeRing->superview());
        auto value = label(*card, "268");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->superview(), badgeRing->superview());
        EXPECT_EQ(value->textColor(), Color::redColor());
    }
}

TEST_F(TrainingCardsTest, ThePrivateCustomCardIsThePictureWithItsBadgeCentred)
{
    auto card = makeCard(2);
    card->show();
    EXPECT_FALSE(ring(*card));
    auto badge = imageNamed(*card, "10_start_personal_customize");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->superview(), picture(*card));
    // The badge is centred both ways in a picture of 375 by 250: (375 - 220) / 2 is 77.5 and (250
    // - 61.28) / 2 is 94.36. The frame is relative to the picture, its parent.
    EXPECT_EQ(badge->frame(), Rect((375 - 220) / 2.0, 94.36, 220, 61.28));
    EXPECT_FALSE(label(*card, "名称"));
}

TEST_F(TrainingCardsTest, APictureThatCannotBeLoadedKeepsThePlaceholder)
{
    auto card = makeCard(3);
    card->show();
    auto view = picture(*card);
    ASSERT_TRUE(view);
    EXPECT_EQ(platform::ImageCache::urlForView(*view), server().url("/images/none.jpg"));
    // Waiting for the end of the download matters, because the placeholder is also there while
    // loading. Checked earlier, the image name would say nothing about a failed load.
    ASSERT_TRUE(runUntil([&] { return !platform::ImageCache::isDownloadingForView(*view); }));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->name(), "qx_bj");
}

TEST_F(TrainingCardsTest, TapsReportTheKindAndIdToTheDelegate)
{
    // The test has to hold the delegate itself, since the card does not keep it alive.
    auto delegate = std::make_shared<RecordingDelegate>();
    for (int kind : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(kind);
        auto card = makeCard(kind);
        card->setDelegate(delegate);
        card->show();
        delegate->clicks.clear();
        delegate->mores.clear();

        // Anywhere on the panel but the more button is the card.
        platform::finger::tapAt(*card, {40, 200});
        // The expected lists hold one entry each, so this tap must be reported as more and must
        // not also count as a click on the card beneath.
        platform::finger::tap(*moreButton(*card));
        EXPECT_EQ(delegate->clicks, (std::vector<std::pair<int, std::string>>{{kind, "id-" + std::to_string(kind)}}));
        EXPECT_EQ(delegate->mores, std::vector<int>{kind});
    }
}

TEST_F(TrainingCardsTest, ACardWhoseDelegateIsGoneIgnoresTaps)
{
    auto card = makeCard(5);
    {
        // The only owner ends with this block, so by the time the card is shown its delegate has
        // already been destroyed.
        auto delegate = std::make_shared<RecordingDelegate>();
        card->setDelegate(delegate);
    }
    card->show();
    auto more = moreButton(*card);
    // tap returns the view that took the touch. The buttons must still take it as usual; what
    // falls away is the report.
    EXPECT_EQ(platform::finger::tap(*more), more);
    auto touched = platform::finger::tapAt(*card, {40, 200});
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Button>(touched));
    EXPECT_FALSE(card->delegate());
}

TEST_F(TrainingCardsTest, TheEventCountDownTicksEverySecondAndStopsAtZero)
{
    struct Step {
        double advance;
        std::string shows;
    };
    struct Case {
        long long secondsLeft;
        std::vector<Step> steps;
    };
    // 90061 seconds is one day, one hour, one minute and one second. After 1 second 90060 remain,
    // giving 1, 1 and 1; after 60 more 90000 remain and the minutes drop to 0. Seconds are cut
    // off, so 119 left reads as 1 minute. An end already past shows zeros, never negative numbers.
    const std::vector<Case> cases = {
        {90061, {{1, "结束倒计时：1天1时1分"}, {60, "结束倒计时：1天1时0分"}}},
        {121, {{1, "结束倒计时：0天0时2分"}, {1, "结束倒计时：0天0时1分"}, {60, "结束倒计时：0天0时0分"}}},
        {3, {{1, "结束倒计时：0天0时0分"}, {2, "结束倒计时：0天0时0分"}, {3600, "结束倒计时：0天0时0分"}}},
        {-100000, {{1, "结束倒计时：0天0时0分"}, {86400, "结束倒计时：0天0时0分"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        // The end time is passed on as whole seconds in text, so the current time is rounded down
        // before the remainder is added.
        const long long end = static_cast<long long>(std::floor(platform::RunLoop::main().now())) + c.secondsLeft;
        auto card = makeCard(6);
        card->setTimeStr(std::to_string(end));
        card->show();
        // Until the first tick the end time shows as it came.
        EXPECT_EQ(countDown(*card), std::to_string(end));
        // Even an end that has passed gets a timer at first, because the label changes from the
        // raw time to the count-down on a tick.
        ASSERT_TRUE(card->timer());
        EXPECT_EQ(card->timer()->interval(), 1);
        for (const auto& step : c.steps) {
            advance(step.advance);
            EXPECT_EQ(countDown(*card), step.shows);
        }
        // The steps for 121 advance 62 seconds, so the label already reads zero minutes while 59
        // seconds remain and the timer must still exist. A text of zeros therefore does not mean
        // the end.
        const bool over = static_cast<long long>(std::floor(platform::RunLoop::main().now())) >= end;
        EXPECT_EQ(card->timer() != nullptr, !over) << "the count-down runs exactly until the end";
    }
}

TEST_F(TrainingCardsTest, AnotherShowRestartsTheCountDownFromTheNewEnd)
{
    const long long now = static_cast<long long>(std::floor(platform::RunLoop::main().now()));
    auto card = makeCard(6);
    card->setTimeStr(std::to_string(now + 86400 * 2 + 5));
    card->show();
    auto first = card->timer();
    ASSERT_TRUE(first);

    card->setTimeStr(std::to_string(now + 3600 + 5));
    card->show();
    // The old timer has to be invalidated, not just replaced. Otherwise both would go on ticking
    // for the same card.
    EXPECT_FALSE(first->isValid());
    ASSERT_TRUE(card->timer());
    // One second later 3604 of the 3605 seconds remain, which is one hour and no minutes. The two
    // days of the first end must have left no trace.
    advance(1);
    EXPECT_EQ(countDown(*card), "结束倒计时：0天1时0分");
    EXPECT_EQ(platform::finger::findViewsWithText(*card, "线上赛事").size(), 1u) << "the content is built once";
}

TEST_F(TrainingCardsTest, ADiscardedEventCardTakesItsTimerWithIt)
{
    const long long now = static_cast<long long>(std::floor(platform::RunLoop::main().now()));
    auto holder = std::make_shared<platform::View>(Rect(0, 0, 375, 600));
    std::shared_ptr<platform::Timer> timer;
    std::weak_ptr<QXTraining> weakCard;
    {
        auto card = makeCard(6);
        card->setTimeStr(std::to_string(now + 500));
        card->show();
        // From the end of this block the holder is the sole owner of the card. The test keeps the
        // timer strongly, to look at it later, and the card just weakly.
        holder->addSubview(card);
        timer = card->timer();
        weakCard = card;
    }
    advance(1);
    ASSERT_TRUE(timer->isValid());
    // 499 seconds remain after the tick, which is 8 whole minutes. This proves that the timer was
    // really running before the card is removed.
    EXPECT_EQ(countDown(*weakCard.lock()), "结束倒计时：0天0时8分");

    // The temporary from lock() keeps the card alive until the end of this statement, so the card
    // is destroyed after the call returns and not in the middle of it.
    weakCard.lock()->removeFromSuperview();
    EXPECT_TRUE(weakCard.expired()) << "the timer must not keep the card alive";
    EXPECT_FALSE(timer->isValid());
    // Lets several intervals pass with the card gone, so a tick that still reached it would show
    // up here.
    advance(5);
}

} // namespace

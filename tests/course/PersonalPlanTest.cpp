/*
 * These tests walk the questionnaire that leads to a personal training plan: sex, age, height,
 * weight, interest, five questions, a summary and the recommended courses. Each screen hands the
 * answers so far to the one it pushes, so a test taps its way forward and reads the values from
 * the screen on top. The interests come from a catalogue reply, which must be set before the walk
 * reaches them and has to be waited for. Scores, body mass classes and the query for the courses
 * follow from the collected answers.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/BundleArt.h"

#include "common/QXShare.h"
#include "course/plan/QXAnswerViewController.h"
#include "course/plan/QXChooseAgeViewController.h"
#include "course/plan/QXChooseHeightViewController.h"
#include "course/plan/QXChooseInterestViewController.h"
#include "course/plan/QXChooseSexViewController.h"
#include "course/plan/QXChooseWeightViewController.h"
#include "course/plan/QXDeadCustomViewController.h"
#include "course/plan/QXPrivateCustomViewController.h"
#include "course/plan/QXRecommendedCourseViewController.h"
#include "course/plan/QXTotalViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {


std::string imageName(const platform::View& view)
{
    auto* image = dynamic_cast<const platform::ImageView*>(&view);
    return image && image->image() ? image->image()->name() : "<none>";
}

// The id is taken as Json, so one list can mix ids sent as text with ids sent as numbers. The
// order given here is the order of the items on the screen.
Json items(std::initializer_list<std::pair<Json, const char*>> list)
{
    Json out = Json::array();
    for (const auto& [id, name] : list)
        out.push_back({{"id", id}, {"name", name}});
    return out;
}

// The first id is text and the others are numbers, so the tests see both forms carried on. Groups
// of two, four and one items give one row, two rows and one row at three to a row.
const Json kCatalogue = Json{{"one", items({{"3", "太极拳"}, {4, "咏春拳"}})},
                             {"two", items({{12, "散打"}, {2, "跆拳道"}, {5, "拳击"}, {6, "柔术"}})},
                             {"there", items({{7, "瑜伽"}})}};

class PersonalPlanTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The flag and both replies are in place before launch(), so nothing the app reads or
        // requests while starting can miss them. The key ends in the version string and so follows
        // the version being tested.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        serveCatalogue(successBody(kCatalogue));
        // The list holds exactly one course; the recommendation test waits for exactly one row.
        server().server().setRoute("GET", "/wapi/privateCustom/CourseDataList", [](const SampleRequest&) {
            return SampleReply::json(successBody(Json{{"pageCount", 1}, {"pageList", Json::array({{{"id", 1033}, {"isVideo", true}}})}}));
        });
        launch();
        // The user is logged in with a token, which gives the later checks for requests without a
        // token their meaning.
        logIn("tok");
    }
    void serveCatalogue(const Json& body) { server().server().setReply("GET", "/wapi/privateCustom/Interest", SampleReply::json(body)); }

    // Gives null when the screen on top is of another class, so asserting on the result also
    // checks where the last tap led.
    template <class Screen>
    std::shared_ptr<Screen> topAs()
    {
        return std::dynamic_pointer_cast<Screen>(top(0));
    }
    // A failed ASSERT in this helper ends only the helper and not the test that called it. The
    // tests therefore usually check the next screen themselves.
    void tapTag(int tag)
    {
        auto view = platform::finger::findViewWithTag(*top(0)->view(), tag);
        ASSERT_TRUE(view) << tag;
        ASSERT_TRUE(platform::finger::tap(*view)) << tag;
    }
    // Only visible views count, so a hidden one with the same text is not tapped by mistake.
    void tapText(const std::string& text)
    {
        auto view = platform::finger::findViewWithText(*top(0)->view(), text, platform::finger::Search::VisibleOnly);
        ASSERT_TRUE(view) << text;
        ASSERT_TRUE(platform::finger::tap(*view)) << text;
    }

    // The push is not animated and the layout is forced at once, so the views have their frames
    // before the first tap.
    void openCover()
    {
        stack(0)->pushViewController(std::make_shared<QXPrivateCustomViewController>(), false);
        delegate->window()->layoutIfNeeded();
    }
    // From the cover to the interests, leaving every answer as it is, the catalogue loaded.
    void walkToInterests(bool male)
    {
        openCover();
        // Tag 2 on the cover starts the questionnaire. On the next screen 11 is the male figure
        // and 10 the female one, and a tap on either moves on by itself. The three taps on the
        // next button then pass age, height and weight.
        tapTag(2);
        tapTag(male ? 11 : 10);
        for (int step = 0; step < 3; ++step)
            tapText("下一步 >");
        auto interests = topAs<QXChooseInterestViewController>();
        ASSERT_TRUE(interests);
        waitForCatalogue(*interests);
    }
    // The progress display goes away when the reply has been handled, including one that is
    // refused or unreadable, since those cases come through here too. The fade has to run out and
    // the layout be redone before views are looked up or tapped.
    void waitForCatalogue(QXChooseInterestViewController& interests)
    {
        ASSERT_TRUE(runUntil([&] { return !platform::ProgressHUD::HUDForView(interests.view().get()); }));
        advance(platform::ProgressHUD::fadeDuration);
        delegate->window()->layoutIfNeeded();
    }
    std::vector<std::string> questionNames(const QXAnswerViewController& answers)
    {
        std::vector<std::string> names;
        for (const QXPlanQuestion& question : answers.dataArr())
            names.push_back(question.name);
        return names;
    }
    // Looks through the buttons of all groups together, so a result of one proves that a choice in
    // one group clears the others. It needs the scroll view, which exists only after a usable
    // catalogue reply.
    std::vector<std::shared_ptr<platform::Button>> selectedItems(QXChooseInterestViewController& interests)
    {
        std::vector<std::shared_ptr<platform::Button>> selected;
        for (const auto& button : platform::finger::findViewsOfType<platform::Button>(*interests.scrollView()))
            if (button->isSelected())
                selected.push_back(button);
        return selected;
    }
};

TEST_F(PersonalPlanTest, UntouchedQuestionsCarryTheirDefaultsToTheInterests)
{
    openCover();
    auto cover = topAs<QXPrivateCustomViewController>();
    EXPECT_EQ(cover->textLabel()->text(), "私人定制");
    tapTag(2);
    ASSERT_TRUE(topAs<QXChooseSexViewController>());
    EXPECT_EQ(top(0)->view()->frame().size, platform::Size(kScreenWidth, kScreenHeight));
    tapTag(11);

    auto age = topAs<QXChooseAgeViewController>();
    ASSERT_TRUE(age);
    EXPECT_TRUE(age->isNan());
    EXPECT_EQ(age->ageLab()->text(), "25");
    // The rows start at age 5, so row 20 is 25.
    EXPECT_EQ(age->pickerView()->selectedRowInComponent(0), 20);
    EXPECT_EQ(age->pickerView()->frame(), platform::Rect(0, kScreenHeight - 230, kScreenWidth, 216));
    tapText("下一步 >");

    auto height = topAs<QXChooseHeightViewController>();
    ASSERT_TRUE(height);
    EXPECT_EQ(height->age(), 25);
    EXPECT_EQ(height->heightLab()->text(), "180.0cm");
    // Eight points make one centimetre, counted down from 250 at the top: 250 - 560 / 8 = 180.
    EXPECT_EQ(height->ruler()->contentOffset().y, 560);
    tapText("下一步 >");

    auto weight = topAs<QXChooseWeightViewController>();
    ASSERT_TRUE(weight);
    EXPECT_EQ(weight->height(), 180.0f);
    EXPECT_EQ(weight->weightLab()->text(), "60.0kg");
    // The weight is read at the middle of the screen, eight points to a kilogram: the mark at 480
    // stands there, and 480 / 8 = 60.
    EXPECT_EQ(weight->ruler()->contentOffset().x, 480 - kScreenWidth / 2);
    tapText("下一步 >");

    auto interests = topAs<QXChooseInterestViewController>();
    ASSERT_TRUE(interests);
    EXPECT_TRUE(interests->isNan());
    EXPECT_EQ(interests->age(), 25);
    EXPECT_EQ(interests->height(), 180.0f);
    EXPECT_EQ(interests->weight(), 60.0f);
}

// A figure takes the teal look while a finger is on it, the grey one otherwise.
TEST_F(PersonalPlanTest, ASexFigureShowsTheTealLookOnlyWhileAFingerIsOnIt)
{
    openCover();
    tapTag(2);
    auto sexes = topAs<QXChooseSexViewController>();
    ASSERT_TRUE(sexes);
    for (int tag : {10, 11}) {
        auto figure = std::dynamic_pointer_cast<platform::Button>(sexes->view()->viewWithTag(tag));
        ASSERT_TRUE(figure);
        EXPECT_EQ(stateLookOf(pictureOf(*figure)), ArtLook::Off) << tag;
        // Starting from Unclear means that the check fails if the callback does not run. The look
        // is read while the finger is down; the finger then slides 300 points to the side, so that
        // lifting it does not choose the figure and leave the screen.
        ArtLook pressed = ArtLook::Unclear;
        const platform::Rect b = figure->bounds();
        platform::finger::track(*figure, {b.midX(), b.midY()}, {{b.midX() + 300, b.midY()}},
                                [&] { pressed = stateLookOf(pictureOf(*figure)); });
        EXPECT_EQ(pressed, ArtLook::On) << tag;
    }
    EXPECT_EQ(top(0), sexes) << "slid off before lifting: nothing chosen";
}

TEST_F(PersonalPlanTest, TheAgePickerOffersFiveToOneHundredFortyAndTheTurnedAgeGoesOn)
{
    openCover();
    tapTag(2);
    tapTag(10);
    auto age = topAs<QXChooseAgeViewController>();
    ASSERT_TRUE(age);
    EXPECT_FALSE(age->isNan());
    auto& picker = *age->pickerView();
    // Ages 5 to 140 make 140 - 5 + 1 = 136 rows, the last of them row 135.
    EXPECT_EQ(picker.numberOfRowsInComponent(0), 136);
    EXPECT_EQ(picker.titleForRow(0, 0), "5");
    EXPECT_EQ(picker.titleForRow(135, 0), "140");

    ASSERT_TRUE(platform::finger::spin(picker, 0));
    EXPECT_EQ(age->ageLab()->text(), "5");
    // Row 500 lies far past the end, so the picker has to stop at its last row.
    ASSERT_TRUE(platform::finger::spin(picker, 500));
    EXPECT_EQ(age->ageLab()->text(), "140");
    tapText("下一步 >");
    auto height = topAs<QXChooseHeightViewController>();
    ASSERT_TRUE(height);
    EXPECT_EQ(height->age(), 140);
    EXPECT_FALSE(height->isNan());
}

TEST_F(PersonalPlanTest, TheHeightRulerCarriesTheValueItShows)
{
    openCover();
    tapTag(2);
    tapTag(11);
    tapText("下一步 >");
    auto height = topAs<QXChooseHeightViewController>();
    ASSERT_TRUE(height);
    // 250 - 563 / 8 = 179.625, shown with one decimal and carried as shown.
    height->ruler()->setContentOffset({0, 563});
    EXPECT_EQ(height->heightLab()->text(), "179.6cm");
    tapText("下一步 >");
    auto weight = topAs<QXChooseWeightViewController>();
    ASSERT_TRUE(weight);
    EXPECT_EQ(weight->height(), 179.6f);

    // This puts the mark at 900 in the middle of the screen, and 900 / 8 = 112.5.
    weight->ruler()->setContentOffset({900 - kScreenWidth / 2, 0});
    EXPECT_EQ(weight->weightLab()->text(), "112.5kg");
    tapText("下一步 >");
    EXPECT_EQ(topAs<QXChooseInterestViewController>()->weight(), 112.5f);
}

TEST_F(PersonalPlanTest, ABouncePastARulersEndCarriesOnlyWhatItShowsAtRest)
{
    struct Case {
        const char* what;
        bool height;
        platform::Point pulledTo;
        std::string shown;
    };
    // At rest the height runs from 250 down to 250 - (2340 - 667) / 8 = 40.875; the weight from
    // 375 / 16 = 23.4375 to 510 - 23.4375.
    const std::vector<Case> cases = {
        {"height above the top", true, {0, -300}, "250.0cm"},
        {"height below the bottom", true, {0, 2500}, "40.9cm"},
        {"weight left of the start", false, {-400, 0}, "23.4kg"},
        {"weight right of the end", false, {5000, 0}, "486.6kg"},
    };
    openCover();
    tapTag(2);
    tapTag(11);
    tapText("下一步 >");
    // The height screen stays on the stack beneath the weight screen, so both pointers remain
    // usable and the loop can drag either ruler.
    auto height = topAs<QXChooseHeightViewController>();
    tapText("下一步 >");
    auto weight = topAs<QXChooseWeightViewController>();
    ASSERT_TRUE(height && weight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& ruler = c.height ? *height->ruler() : *weight->ruler();
        auto& label = c.height ? *height->heightLab() : *weight->weightLab();
        ASSERT_TRUE(ruler.dragBegan());
        ruler.dragMoved(c.pulledTo);
        ASSERT_EQ(ruler.contentOffset(), c.pulledTo) << "the finger holds the ruler past its end";
        // The ruler itself sits at the pulled offset, yet the label must show the value of the
        // nearest resting position, rounded to one decimal: 40.875 reads 40.9 and 486.5625 reads
        // 486.6. After the release it has to read the same.
        EXPECT_EQ(label.text(), c.shown);
        ruler.dragEnded({0, 0});
        EXPECT_EQ(label.text(), c.shown);
    }
    // Still held past the end, the weight screen goes on with the value shown.
    ASSERT_TRUE(weight->ruler()->dragBegan());
    // There is no dragEnded here, so the next button is tapped while the offset is still out of
    // range. The value passed on must be the limited 23.4 and not one worked out from -400.
    weight->ruler()->dragMoved({-400, 0});
    tapText("下一步 >");
    EXPECT_EQ(topAs<QXChooseInterestViewController>()->weight(), 23.4f);
}

TEST_F(PersonalPlanTest, WithNothingTappedTheFirstMartialArtGoesOnToItsQuestions)
{
    // The launch's own requests are in before the log starts over.
    settle();
    server().server().clearLog();
    walkToInterests(true);
    auto interests = topAs<QXChooseInterestViewController>();
    const auto requests = server().server().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/wapi/privateCustom/Interest");
    // The query is empty although SetUp logged in, so the catalogue is requested without the
    // token.
    EXPECT_EQ(requests.back().query, "") << "no access token, no query";

    auto selected = selectedItems(*interests);
    ASSERT_EQ(selected.size(), 1u);
    // Tags start at 10 and rise by 100 for each item and by 10000 for each group. The first item
    // of the second group is therefore 10010, its second item 10110, and the first of the third
    // group 20010.
    EXPECT_EQ(selected[0]->tag(), 10);
    EXPECT_EQ(selected[0]->currentTitle(), "太极拳");
    tapText("下一步 >");

    auto answers = topAs<QXAnswerViewController>();
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->interests(), "太极拳");
    EXPECT_EQ(answers->interesId(), "3");
    // isWs is true for an interest from the first group and decides which five questions are asked
    // and which defaults they start with.
    EXPECT_TRUE(answers->isWs());
    EXPECT_EQ(questionNames(*answers), (std::vector<std::string>{"运动频率", "职业类型", "韧带", "体型", "训练级别"}));
    // One entry for each question, holding the chosen option counted from 0 as text.
    EXPECT_EQ(answers->dArr(), (std::vector<std::string>{"1", "0", "2", "1", "0"}));
    // The bar of a question has the tag 100 plus its index, and its picture ends in the option
    // plus one. Question 2 starts at option 2, hence the picture ending in 3.
    EXPECT_EQ(imageName(*platform::finger::findViewWithTag(*answers->scrollView(), 102)), "52_select_bar_1000x50_3");
}

TEST_F(PersonalPlanTest, AnInterestOfAnotherGroupAsksAboutTheBody)
{
    walkToInterests(true);
    auto interests = topAs<QXChooseInterestViewController>();
    tapTag(10010); // 散打, the first item of the second group
    auto selected = selectedItems(*interests);
    ASSERT_EQ(selected.size(), 1u) << "one interest across all groups";
    EXPECT_EQ(selected[0]->currentTitle(), "散打");
    // The group and the item within it, both counted from 0.
    EXPECT_EQ(interests->num1(), 1);
    EXPECT_EQ(interests->num2(), 0);
    tapText("下一步 >");

    auto answers = topAs<QXAnswerViewController>();
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->interesId(), "12") << "a numeric id goes on as its text";
    EXPECT_FALSE(answers->isWs());
    EXPECT_EQ(questionNames(*answers), (std::vector<std::string>{"运动频率", "职业类型", "脂肪量", "肌肉量", "体型"}));
    EXPECT_EQ(answers->dArr(), (std::vector<std::string>{"0", "2", "0", "2", "1"}));
}

TEST_F(PersonalPlanTest, TheCatalogueShapesTheInterests)
{
    // The side of an item, three to a row. On a screen 375 wide it is 95, so a row takes 95 + 20 =
    // 115. With 45 for each group's header, the strips of the first case lie at 0, at 45 + 115 =
    // 160 and at 160 + 45 + 230 = 435.
    const double s = (kScreenWidth - 90) / 3;
    struct Case {
        const char* what;
        std::string body;
        bool listed;
        std::vector<double> stripTops; // the groups' header strips
        int chosenTag;                 // 0: no button goes on
    };
    // Bodies are kept as text so that the same table can also hold replies that are not JSON.
    auto body = [](const Json& data) { return platform::toJsonString(successBody(data)); };
    // A missing or empty group still gets its header strip, so there are three strips whenever the
    // data is an object. The choice made in advance is the first item found: with an empty first
    // group it moves to 10010, and with no items at all there is neither a choice nor a next
    // button. Data of another type, a refusal and a page of HTML leave the screen without a list.
    const std::vector<Case> cases = {
        {"two, four and one items", body(kCatalogue), true, {0, 45 + (s + 20), 45 + (s + 20) + 45 + 2 * (s + 20)}, 10},
        {"no second group", body(Json{{"one", items({{1, "a"}, {2, "b"}, {3, "c"}})}, {"there", items({{7, "瑜伽"}})}}), true,
         {0, 45 + (s + 20), 45 + (s + 20) + 45}, 10},
        {"an empty first group", body(Json{{"one", Json::array()}, {"two", items({{5, "拳击"}})}, {"there", Json::array()}}),
         true, {0, 45, 45 + 45 + (s + 20)}, 10010},
        {"no item at all", body(Json{{"one", Json::array()}, {"two", Json::array()}}), true, {0, 45, 90}, 0},
        {"data no object", body(Json::array({1, 2})), false, {}, 0},
        {"refused", R"({"errcode":3,"message":"忙"})", false, {}, 0},
        {"no JSON", "<html>oops</html>", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().server().setReply("GET", "/wapi/privateCustom/Interest", SampleReply::text(c.body));
        // The screens of the previous case are dropped first, so each walk makes a new interests
        // screen that loads the reply just set.
        stack(0)->popToRootViewControllerAnimated(false);
        walkToInterests(false);
        auto interests = topAs<QXChooseInterestViewController>();
        ASSERT_EQ(bool(interests->scrollView()), c.listed);
        auto next = platform::finger::findViewWithText(*interests->view(), "下一步 >");
        EXPECT_EQ(bool(next), c.chosenTag != 0);
        if (!c.listed)
            continue;
        std::vector<double> tops;
        // The strips have no tag or text to go by and are recognised by their height of 25.
        for (const auto& view : interests->scrollView()->subviews())
            if (view->frame().height() == 25)
                tops.push_back(view->frame().y());
        ASSERT_EQ(tops.size(), c.stripTops.size());
        for (size_t i = 0; i < tops.size(); ++i)
            EXPECT_NEAR(tops[i], c.stripTops[i], 1e-9) << i;
        auto selected = selectedItems(*interests);
        ASSERT_EQ(selected.size(), c.chosenTag ? 1u : 0u);
        if (c.chosenTag) {
            EXPECT_EQ(selected[0]->tag(), c.chosenTag);
            tapText("下一步 >");
            // The question set follows the group of the chosen item, so only tag 10, from the
            // first group, gives isWs true.
            EXPECT_EQ(topAs<QXAnswerViewController>()->isWs(), c.chosenTag == 10);
        }
    }
}

TEST_F(PersonalPlanTest, AGroupShowsAHundredItemsAtMost)
{
    // The limit keeps tags apart. The hundredth item has the tag 10 + 99 × 100 = 9910; one more
    // would get 10010, which belongs to the first item of the second group.
    Json many = Json::array();
    for (int i = 0; i < 105; ++i)
        many.push_back({{"id", i}, {"name", "项目" + std::to_string(i)}});
    serveCatalogue(successBody(Json{{"one", many}, {"two", items({{1, "散打"}})}, {"there", Json::array()}}));
    walkToInterests(true);
    auto interests = topAs<QXChooseInterestViewController>();
    int firstGroup = 0;
    for (const auto& button : platform::finger::findViewsOfType<platform::Button>(*interests->scrollView()))
        firstGroup += button->tag() < 10000 ? 1 : 0;
    // Tags below 10000 belong to the first group, so this counts the buttons made for the 105
    // items sent.
    EXPECT_EQ(firstGroup, QXChooseInterestViewController::kMaxItems);
    EXPECT_TRUE(platform::finger::findViewWithTag(*interests->scrollView(), 9910));
    auto second = platform::finger::findViewWithTag(*interests->scrollView(), 10010);
    ASSERT_TRUE(second);
    EXPECT_EQ(platform::finger::textOf(*second), "散打") << "the second group's first item keeps its own tag";
}

TEST_F(PersonalPlanTest, AnAnswerMovesItsBarAndTheSummaryAddsThemUp)
{
    walkToInterests(true);
    tapText("下一步 >");
    auto answers = topAs<QXAnswerViewController>();
    ASSERT_TRUE(answers);
    // Each tap replaces the option of its own question only, so the entries at index 0, 1 and 3
    // keep their defaults.
    tapText("软"); // question 2, option 2: already the default
    tapText("硬"); // question 2, option 0
    tapText("高级"); // question 4, option 2
    EXPECT_EQ(answers->dArr(), (std::vector<std::string>{"1", "0", "0", "1", "2"}));
    EXPECT_EQ(imageName(*platform::finger::findViewWithTag(*answers->scrollView(), 102)), "52_select_bar_1000x50_1");
    EXPECT_EQ(imageName(*platform::finger::findViewWithTag(*answers->scrollView(), 104)), "52_select_bar_1000x50_3");
    tapText("总结篇 >");

    auto total = topAs<QXTotalViewController>();
    ASSERT_TRUE(total);
    EXPECT_EQ(total->answers(), answers->dArr());
    EXPECT_TRUE(platform::finger::findViewWithText(*total->scrollView(), "70")) << "50 + 5 × (1 + 0 + 0 + 1 + 2)";
    EXPECT_TRUE(platform::finger::findViewWithText(*total->scrollView(), "韧带："));
    EXPECT_TRUE(platform::finger::findViewWithText(*total->scrollView(), "硬"));
    EXPECT_TRUE(platform::finger::findViewWithText(*total->scrollView(), "高级"));
}

TEST_F(PersonalPlanTest, ScoresAndBodyMassClasses)
{
    // The score is 50 plus 5 for each point of the options. The first set of defaults adds up to 1
    // + 0 + 2 + 1 + 0 = 4 and gives 70, the second to 5 and gives 75. The possible scores
    // therefore run from 50 to 100.
    struct Score {
        std::vector<std::string> answers;
        int score;
    };
    for (const Score& c : {Score{QXPlanQuestions::defaults(true), 70}, Score{QXPlanQuestions::defaults(false), 75},
                           Score{{"2", "2", "2", "2", "2"}, 100}, Score{{"0", "0", "0", "0", "0"}, 50}})
        EXPECT_EQ(QXTotalViewController::score(c.answers), c.score);

    // The class goes by kilograms per square metre, with the height given in centimetres. 60 /
    // 1.8² is about 18.52 and normal, while 59.9 gives 18.49 and is too light. 74 / 2² is exactly
    // 18.5 and still normal; 96 / 2² is exactly 24 and already too heavy. 31.25 gets no class of
    // its own.
    struct Mass {
        float height;
        float weight;
        const char* shown;
    };
    for (const Mass& c : {Mass{180, 60, "标准"}, Mass{180, 59.9f, "过轻"}, Mass{200, 74, "标准"}, Mass{200, 96, "过重"},
                          Mass{160, 80, "过重"}})
        EXPECT_EQ(QXTotalViewController::bodyMassClass(c.height, c.weight), c.shown) << c.height << " " << c.weight;
}

TEST_F(PersonalPlanTest, TheSummaryShowsTheFigureSharesTheAppAndItsBackLeavesTheQuestionnaire)
{
    walkToInterests(false);
    // An interest from the third group also gets the questions about the body, whose defaults give
    // the 75 checked below.
    tapTag(20010);
    tapText("下一步 >");
    tapText("总结篇 >");
    auto total = topAs<QXTotalViewController>();
    ASSERT_TRUE(total);
    EXPECT_EQ(total->textLabel()->text(), "分析总结");
    EXPECT_TRUE(platform::finger::findViewWithText(*total->scrollView(), "75"));
    EXPECT_TRUE(platform::finger::findViewWithText(*total->scrollView(), "标准"));
    EXPECT_TRUE(platform::finger::findViewWithText(*total->scrollView(), "脂肪量："));
    std::vector<std::string> figures;
    for (const auto& image : platform::finger::findViewsOfType<platform::ImageView>(*total->scrollView()))
        figures.push_back(imageName(*image));
    // The female figure was chosen at the start of the walk, and the summary still shows it.
    EXPECT_NE(std::find(figures.begin(), figures.end(), "47_female_380x380_off"), figures.end());

    tapTag(11);
    auto sheet = QXShare::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleStr(), "Vellin者");
    EXPECT_EQ(sheet->urlStr(), server().url("/wapi/shareData/downApplication"));
    sheet->cancel();

    // Back on the summary goes straight to the root. On the recommended courses the same tag goes
    // back a single screen.
    tapTag(1);
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u) << "back to the root, past every question";
}

TEST_F(PersonalPlanTest, TheRecommendationAsksWithTheAnswersAndNoToken)
{
    // The answers are sent counted from 1 while the screens count them from 0, so 1, 0, 2, 1, 0
    // goes out as [2,1,3,2,1] with its brackets and commas percent-encoded. Sex is 1 for male and
    // 2 for female, and height and weight carry six decimals. Tag 10110 is the second item of the
    // second group, whose id is 2.
    struct Case {
        bool male;
        int interestTag;
        std::string query;
    };
    const std::vector<Case> cases = {
        {true, 10, "page=1&pageSize=20&sex=1&age=25&height=180.000000&weight=60.000000&interestId=3&qu_And_wer=%5B2%2C1%2C3%2C2%2C1%5D"},
        {false, 10110, "page=1&pageSize=20&sex=2&age=25&height=180.000000&weight=60.000000&interestId=2&qu_And_wer=%5B1%2C3%2C1%2C3%2C2%5D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.male ? "male" : "female");
        stack(0)->popToRootViewControllerAnimated(false);
        walkToInterests(c.male);
        tapTag(c.interestTag);
        tapText("下一步 >");
        tapText("总结篇 >");
        // Cleared right before the tap, so the request for the courses must be the only one in the
        // log. Its query is compared in full, which also shows that no token is sent.
        server().server().clearLog();
        tapText("查看推荐课程");
        auto recommended = topAs<QXRecommendedCourseViewController>();
        ASSERT_TRUE(recommended);
        EXPECT_EQ(recommended->textLabel()->text(), "推荐课程");
        ASSERT_TRUE(runUntil([&] { return recommended->list()->rows().size() == 1; }));
        const auto requests = server().server().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/wapi/privateCustom/CourseDataList");
        EXPECT_EQ(requests[0].query, c.query);
        EXPECT_EQ(requests[0].queryValue("qu_And_wer"), c.male ? "[2,1,3,2,1]" : "[1,3,1,3,2]");
        tapTag(1);
        EXPECT_TRUE(topAs<QXTotalViewController>()) << "back to the summary";
    }
}

TEST_F(PersonalPlanTest, TheSecondCoverHasATitleAndABackButtonOnly)
{
    // Pushed directly by the test, not reached through another screen.
    stack(0)->pushViewController(std::make_shared<QXDeadCustomViewController>(), false);
    auto dead = topAs<QXDeadCustomViewController>();
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->textLabel()->text(), "私人定制");
    EXPECT_TRUE(platform::finger::findViewsOfType<platform::Button>(*dead->view()).size() == 1);
    tapTag(1);
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
}

} // namespace

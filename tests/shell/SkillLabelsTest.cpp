/*
 * Exercises the screen on which a user picks skill labels, against a local sample server whose
 * replies each test can replace. A test opens the screen over a recording opener, waits for the
 * label pool to be answered, taps labels between the chosen panel and the pool, and may then save.
 * It checks the two lists, the buttons drawn from them, the request sent and what the opener is
 * handed back. The toast history is shared and doubles as a signal that a reply has arrived, so it
 * has to be empty before each opening.
 */
#include "account/QXLabelViewController.h"
#include "tests/support/AppTest.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// The screen beneath the label screen and also its delegate. It keeps what it is handed, so a test
// can tell a save from a plain return.
class Opener : public QXLogViewController, public QXLabelViewControllerDelegate {
public:
    void setLabel(const std::vector<std::string>& labels) override { saved.push_back(labels); }
    // One entry for each call, so comparing the whole vector checks how often the labels were
    // handed back as well as which ones.
    std::vector<std::vector<std::string>> saved;
};

using Names = std::vector<std::string>;

// Seven rows, with "防身" in there twice under the same id and with different keys. That shows
// whether a chosen name removes one entry or both.
const Json kPool = Json::parse(R"([
    {"id":1,"name":"减脂"},
    {"id":2,"name":"防身","hot":1},
    {"id":3,"name":"塑形"},
    {"id":2,"name":"防身"},
    {"id":4,"name":"柔韧"},
    {"id":5,"name":"力量"},
    {"id":6,"name":"实战"}
])");

// Holds the window, the opener and the navigation stack for one opened screen, along with helpers
// that read labels from its buttons or its lists.
class SkillLabelsTest : public AppTest {
protected:
    // Stores the token that a save sends, and prepares successful answers for the pool and for the
    // save. A test wanting a refusal replaces the reply before the request it concerns.
    void SetUp() override
    {
        AppTest::SetUp();
        platform::UserDefaults::standardUserDefaults().setString("accessToken", "tok-1");
        servePool(kPool);
        server().server().setReply("POST", "/wapi/user/updateUserInfo",
                                   SampleReply::json(Json{{"errcode", 0}, {"message", "修改成功"}}));
    }
    // Wraps the rows in the server's usual reply of errcode, message and data. Any errcode other
    // than 0 makes the answer a refusal, whose message the screen shows.
    void servePool(const Json& rows, int errcode = 0, const std::string& message = "成功")
    {
        server().server().setReply("GET", "/wapi/videoCourse/label",
                                   SampleReply::json(Json{{"errcode", errcode}, {"message", message}, {"data", rows}}));
    }
    // Pushes the screen over an opener and waits for the pool to be answered.
    std::shared_ptr<QXLabelViewController> open(Names chosen, platform::Size screen = {375, 667})
    {
        // The size is set before the window and the screen are built, since their frames are
        // measured against it.
        platform::Screen::main().setSize(screen);
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, screen.width, screen.height));
        opener = std::make_shared<Opener>();
        navigation = platform::NavigationController::initWithRootViewController(opener);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        auto screenController = QXLabelViewController::create();
        // The delegate and the chosen labels are handed over before the push, so the screen has
        // them by the time it appears and the pool is filtered.
        screenController->setDelegate(opener);
        screenController->setSelectedArr(std::move(chosen));
        navigation->pushViewController(screenController, false);
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value. If
        // the wait fails, the test still goes on with the screen it gets.
        EXPECT_TRUE(runUntil([&] { return !requestsTo("/wapi/videoCourse/label").empty() && poolAnswered(*screenController); }));
        return screenController;
    }
    // An accepted pool builds the chosen panel and a refused one leaves a toast, so either counts
    // as an answer. A toast left from an earlier pass would make this true too soon.
    bool poolAnswered(QXLabelViewController& screenController)
    {
        return screenController.b1V() != nullptr || !platform::Toast::history().empty();
    }
    // Matches on the path alone and keeps the order of the server's log, so the query and method
    // are left for the test to check.
    std::vector<SampleRequest> requestsTo(const std::string& path)
    {
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests()) {
            if (request.path == path)
                found.push_back(request);
        }
        return found;
    }
    // Null when the tag is missing or belongs to something other than a button; titles() relies on
    // this to know where to stop.
    static std::shared_ptr<platform::Button> button(platform::View& parent, int tag)
    {
        return std::dynamic_pointer_cast<platform::Button>(parent.viewWithTag(tag));
    }
    // Walks the tags upward from firstTag and stops at the first gap. With buttons at base and
    // base + 1 but none at base + 2, it returns two titles, so a stale extra button or a hole in
    // the numbering shows up in the comparison.
    static Names titles(platform::View& parent, int firstTag)
    {
        Names found;
        for (int tag = firstTag; auto each = button(parent, tag); ++tag)
            found.push_back(each->currentTitle());
        return found;
    }
    // Reads the names from the screen's data and not from its buttons, so that the two can be
    // compared. An entry without a name would throw.
    static Names poolNames(const QXLabelViewController& screenController)
    {
        Names names;
        for (const auto& entry : screenController.allLabels())
            names.push_back(entry.at("name").get<std::string>());
        return names;
    }
    void save(QXLabelViewController& screenController)
    {
        platform::finger::tap(*button(*screenController.navView(), QXLabelViewController::kSaveTag));
    }
    // Returns at once if a toast is already in the history, so it suits a save only when nothing
    // was shown before it.
    bool runUntilToast() { return runUntil([] { return !platform::Toast::history().empty(); }, 10); }

    std::shared_ptr<platform::Window> window;
    // open() makes a new opener each time, so in a test with several cases its record starts empty
    // for each one.
    std::shared_ptr<Opener> opener;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(SkillLabelsTest, TheChosenLabelsShowAboveThePoolWhichLeavesThemOut)
{
    auto labels = open({"防身", "自创"});
    EXPECT_EQ(labels->textLabel()->text(), "编辑标签");
    const auto fetched = requestsTo("/wapi/videoCourse/label");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].method, "GET");
    EXPECT_EQ(fetched[0].query, "");

    // "自创" is not in the pool, yet it stays among the chosen labels: the server's list does not
    // limit what the user already has.
    EXPECT_EQ(labels->xzLabels(), (Names{"防身", "自创"}));
    // Both entries named like a chosen label leave the pool; the rest keep the server's order and keys.
    EXPECT_EQ(labels->allLabels(), Json::parse(R"([{"id":1,"name":"减脂"},{"id":3,"name":"塑形"},{"id":4,"name":"柔韧"},
                                                   {"id":5,"name":"力量"},{"id":6,"name":"实战"}])"));
    EXPECT_EQ(titles(*labels->b1V(), QXLabelViewController::kChosenTagBase), (Names{"防身", "自创"}));
    EXPECT_EQ(titles(*labels->scrollView(), QXLabelViewController::kPoolTagBase), (Names{"减脂", "塑形", "柔韧", "力量", "实战"}));

    auto save = button(*labels->navView(), QXLabelViewController::kSaveTag);
    ASSERT_TRUE(save);
    // The button is 60 wide and flush with the right edge: 375 - 60 = 315.
    EXPECT_EQ(save->frame(), platform::Rect(315, 20, 60, 44));
    EXPECT_EQ(save->currentTitle(), "保存");
    EXPECT_EQ(save->titleColorForState(platform::ControlStateNormal), platform::Color::rgb255(0x19, 0x89, 0x85));
    EXPECT_EQ(save->titleColorForState(platform::ControlStateHighlighted), platform::Color::rgb255(0x19, 0x89, 0x85, 0.5));
    // The panel reaches from 64 to 164, exactly where the caption below it starts.
    EXPECT_EQ(labels->b1V()->frame(), platform::Rect(0, 64, 375, 100));
    auto caption = labels->view()->viewWithTag(QXLabelViewController::kPoolCaptionTag);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->frame(), platform::Rect(10, 164, 120, 20));
    EXPECT_EQ(platform::finger::textOf(*caption), "点击选择");
    EXPECT_TRUE(platform::finger::findViewWithText(*labels->b1V(), "点击取消"));
}

TEST_F(SkillLabelsTest, LabelsSitInFourColumnsOnANarrowScreen)
{
    auto labels = open({"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"}, {320, 568});
    // Columns are 80 apart and buttons 60 wide, so the last one ends at 310 on a screen 320 wide.
    const double columns[] = {10, 90, 170, 250};
    // More than eight chosen ones are all shown: the third row starts at 100.
    for (int i = 0; i < 10; ++i) {
        auto chosen = button(*labels->b1V(), QXLabelViewController::kChosenTagBase + i);
        ASSERT_TRUE(chosen) << i;
        // Integer division picks the row and the remainder the column. Label 9 is in row 2, column
        // 1, at x = 90 and y = 2 * 35 + 30 = 100.
        EXPECT_EQ(chosen->frame(), platform::Rect(columns[i % 4], (i / 4) * 35 + 30, 60, 25)) << i;
        EXPECT_EQ(chosen->layer().cornerRadius, 3);
        EXPECT_EQ(chosen->layer().borderWidth, 0.5);
        EXPECT_EQ(chosen->layer().borderColor, platform::Color::rgb255(0x24, 0xC3, 0xBE));
    }
    EXPECT_EQ(button(*labels->b1V(), QXLabelViewController::kChosenTagBase + 9)->frame().y(), 100);
    for (int i = 0; i < 7; ++i) {
        auto pooled = button(*labels->scrollView(), QXLabelViewController::kPoolTagBase + i);
        ASSERT_TRUE(pooled) << i;
        // The pool uses a taller step than the chosen panel: label 6 is in row 1, column 2, at x =
        // 170 and y = 40 + 10 = 50. No chosen name matches here, so all seven rows are drawn, the
        // repeated one included.
        EXPECT_EQ(pooled->frame(), platform::Rect(columns[i % 4], (i / 4) * 40 + 10, 60, 25)) << i;
        EXPECT_EQ(pooled->layer().borderColor, platform::Color::rgb255(0xCC, 0xCC, 0xCC));
        EXPECT_EQ(pooled->currentTitleColor(), platform::Color::rgb255(0x55, 0x55, 0x55));
    }
    // The pool starts under the caption, at 164 + 20 = 184, and takes the rest of the screen's
    // height.
    EXPECT_EQ(labels->scrollView()->frame(), platform::Rect(0, 184, 320, 568 - 184));
    // Seven labels give 1 * 40 + 80 = 120, while the lowest button ends at 50 + 25 = 75.
    EXPECT_EQ(labels->scrollView()->contentSize().height, (7 / 4) * 40 + 80);
    EXPECT_FALSE(labels->scrollView()->showsVerticalScrollIndicator());

    // Nothing more can be added while ten are chosen.
    platform::finger::tap(*button(*labels->scrollView(), QXLabelViewController::kPoolTagBase));
    EXPECT_EQ(platform::Toast::history().back(), "最多只能添加八个标签");
    EXPECT_EQ(labels->xzLabels().size(), 10u);
}

TEST_F(SkillLabelsTest, ATapMovesALabelBetweenThePanels)
{
    auto labels = open({"防身"});
    // With "防身" left out, the pool begins "减脂", "塑形", so the second button is "塑形".
    platform::finger::tap(*button(*labels->scrollView(), QXLabelViewController::kPoolTagBase + 1));
    EXPECT_EQ(labels->xzLabels(), (Names{"防身", "塑形"}));
    EXPECT_EQ(poolNames(*labels), (Names{"减脂", "柔韧", "力量", "实战"}));
    EXPECT_EQ(titles(*labels->b1V(), QXLabelViewController::kChosenTagBase), (Names{"防身", "塑形"}));
    // The buttons are numbered again from the base after a move; a gap left by the tapped label
    // would cut this list short.
    EXPECT_EQ(titles(*labels->scrollView(), QXLabelViewController::kPoolTagBase), poolNames(*labels));

    // Given back, a label goes to the end of the pool holding only its name.
    platform::finger::tap(*button(*labels->b1V(), QXLabelViewController::kChosenTagBase));
    EXPECT_EQ(labels->xzLabels(), Names{"塑形"});
    // The id it had in the pool is not restored, because the chosen list holds names alone.
    EXPECT_EQ(labels->allLabels().back(), Json({{"name", "防身"}}));
    EXPECT_EQ(titles(*labels->scrollView(), QXLabelViewController::kPoolTagBase), (Names{"减脂", "柔韧", "力量", "实战", "防身"}));
    // Five labels again need 1 * 40 + 80 = 120, so the height follows the pool as it changes.
    EXPECT_EQ(labels->scrollView()->contentSize().height, (5 / 4) * 40 + 80);
}

TEST_F(SkillLabelsTest, ANinthLabelIsRefusedAndBothListsStayAsTheyWere)
{
    // Seven chosen labels leave room for one more, so the first tap below reaches the limit and
    // the second goes past it.
    auto labels = open({"一", "二", "三", "四", "五", "六", "七"});
    platform::finger::tap(*button(*labels->scrollView(), QXLabelViewController::kPoolTagBase));
    ASSERT_EQ(labels->xzLabels(), (Names{"一", "二", "三", "四", "五", "六", "七", "减脂"}));
    // A copy taken after the eighth label has left the pool, to show that the refused tap removes
    // nothing.
    const Json poolBefore = labels->allLabels();
    EXPECT_TRUE(platform::Toast::history().empty());

    platform::finger::tap(*button(*labels->scrollView(), QXLabelViewController::kPoolTagBase));
    EXPECT_EQ(platform::Toast::history(), Names{"最多只能添加八个标签"});
    EXPECT_EQ(labels->xzLabels(), (Names{"一", "二", "三", "四", "五", "六", "七", "减脂"}));
    EXPECT_EQ(labels->allLabels(), poolBefore);
}

TEST_F(SkillLabelsTest, SavingSendsTheTokenAndTheLabelsAsAJsonArrayThenHandsThemBack)
{
    // poolTaps is how many labels are added before the save. labels is the exact text expected in
    // the request, and handed is the same list as the opener should receive it.
    struct Case {
        Names chosen;
        int poolTaps;
        std::string labels;
        Names handed;
    };
    // The first case has quotation marks inside a name, which must be escaped in the JSON. The
    // second has nothing chosen and must still send "[]" and hand back an empty list.
    const std::vector<Case> cases{
        {{"防身", "带\"引号\"的"}, 1, R"(["防身","带\"引号\"的","减脂"])", {"防身", "带\"引号\"的", "减脂"}},
        {{}, 0, "[]", {}},
    };
    for (const auto& c : cases) {
        // Both logs are emptied for each case: the request count below expects a single save, and
        // open() and runUntilToast() would otherwise take the previous case's toast for an answer.
        server().server().clearLog();
        platform::Toast::resetForTesting();
        auto labels = open(c.chosen);
        for (int i = 0; i < c.poolTaps; ++i)
            platform::finger::tap(*button(*labels->scrollView(), QXLabelViewController::kPoolTagBase));
        save(*labels);
        // The overlay is up as soon as the tap returns, before the server has answered.
        EXPECT_TRUE(platform::ProgressHUD::HUDForView(labels->view().get()));
        ASSERT_TRUE(runUntilToast());

        const auto sent = requestsTo("/wapi/user/updateUserInfo");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        ASSERT_EQ(sent[0].parts.size(), 2u);
        EXPECT_EQ(sent[0].parts[0].name, "accessToken");
        EXPECT_EQ(sent[0].parts[0].content, "tok-1");
        EXPECT_EQ(sent[0].parts[1].name, "labels");
        // Compared as text, so spaces between the items or escaped Chinese characters would fail
        // although the JSON meant the same.
        EXPECT_EQ(sent[0].parts[1].content, c.labels);
        EXPECT_FALSE(sent[0].parts[1].isFile());

        EXPECT_EQ(platform::Toast::history(), Names{"修改成功"});
        // Exactly one call is expected, carrying the labels in the order they were chosen.
        EXPECT_EQ(opener->saved, std::vector<Names>{c.handed});
        EXPECT_EQ(navigation->topViewController(), opener);
        EXPECT_EQ(platform::Toast::visibleText(), "修改成功") << "the message outlives the screen";
        // The current user is fetched again with the same token.
        ASSERT_TRUE(runUntil([&] { return !requestsTo("/wapi/user/userInfo").empty(); }));
        EXPECT_EQ(requestsTo("/wapi/user/userInfo")[0].queryValue("accessToken"), "tok-1");
    }
}

TEST_F(SkillLabelsTest, AFailedOrRefusedSaveKeepsTheScreenAndTheChoice)
{
    struct Case {
        bool serverDown;
        std::string toast;
    };
    // The first case is an answer with a non-zero errcode, which shows the server's own message.
    // The second gets no answer, so the screen uses its own text.
    for (const Case& c : {Case{false, "token已失效"}, Case{true, "保存失败！"}}) {
        platform::Toast::resetForTesting();
        server().server().setReply("POST", "/wapi/user/updateUserInfo", SampleReply::json(Json{{"errcode", 2}, {"message", "token已失效"}}));
        auto labels = open({"防身"});
        platform::finger::tap(*button(*labels->scrollView(), QXLabelViewController::kPoolTagBase));
        // The address is changed after open() has received the pool, so that the save alone meets
        // the dead server.
        if (c.serverDown)
            platform::Settings::set("server_url", "http://127.0.0.1:1");
        save(*labels);
        ASSERT_TRUE(runUntilToast()) << c.toast;
        EXPECT_EQ(platform::Toast::history(), Names{c.toast});
        // The overlay may be detached from the view or merely hidden, and either is accepted.
        auto hud = platform::ProgressHUD::HUDForView(labels->view().get());
        EXPECT_TRUE(!hud || !hud->isShowing()) << "the overlay goes";
        EXPECT_EQ(navigation->topViewController(), labels);
        EXPECT_EQ(labels->xzLabels(), (Names{"防身", "减脂"}));
        EXPECT_TRUE(opener->saved.empty());
        platform::Settings::set("server_url", server().baseUrl());
    }
}

TEST_F(SkillLabelsTest, ARefusedPoolLeavesOnlyTheHeaderAndSaveSendsTheUnchangedList)
{
    servePool(Json::array(), 1008, "访问出错，或者没有网络!");
    auto labels = open({"防身", "减脂"});
    // This toast is what ended the wait in open(), since no chosen panel is built after a refusal.
    EXPECT_EQ(platform::Toast::history(), Names{"访问出错，或者没有网络!"});
    EXPECT_FALSE(labels->b1V());
    EXPECT_FALSE(labels->scrollView());
    EXPECT_FALSE(labels->view()->viewWithTag(QXLabelViewController::kPoolCaptionTag));

    save(*labels);
    // Waits for the opener and not for a toast: the refusal's toast is already in the history and
    // would end runUntilToast() at once.
    ASSERT_TRUE(runUntil([&] { return !opener->saved.empty(); }, 10));
    const auto sent = requestsTo("/wapi/user/updateUserInfo");
    ASSERT_EQ(sent.size(), 1u);
    // Without a pool there is nothing to filter or tap, so the list goes out just as it was handed
    // in.
    EXPECT_EQ(sent[0].part("labels")->content, R"(["防身","减脂"])");
}

TEST_F(SkillLabelsTest, BackLeavesWithoutSaving)
{
    auto labels = open({"防身"});
    // A label is added first, so that there is an unsaved change to leave behind.
    platform::finger::tap(*button(*labels->scrollView(), QXLabelViewController::kPoolTagBase));
    platform::finger::tap(*labels->fhBut());
    EXPECT_EQ(navigation->topViewController(), opener);
    EXPECT_FALSE(platform::ProgressHUD::HUDForView(labels->view().get())) << "no save started";
}

} // namespace

/*
 * Tests two list pickers inside a real window and navigation stack: one shows a list handed to it,
 * the other fetches its list from the server and leaves out entries already chosen. A tapped row
 * goes to the delegate as the whole entry, together with the index the opener set, and the picker
 * then pops itself. Receivers record what they hear, and the tests compare that with the top of
 * the stack and the toast history. A picker is given its title, data and delegate before it is
 * pushed.
 */
#include "common/QXDtXzViewController.h"
#include "common/QXXzViewController.h"
#include "tests/shell/TableRows.h"
#include "tests/support/AppTest.h"

#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

using RootScreen = QXLogViewController;

// One report from a picker: the entry tapped and the opener's own index, which isn't the row
// number.
struct Choice {
    Json dic;
    int index = 0;
};

class XzReceiver : public QXXzViewControllerDelegate {
public:
    // The picker asks this before reporting, so a test can switch the answer off and watch the
    // picker close without a report.
    bool respondsToChooseToTag() const override { return answers; }
    void chooseToTag(const Json& dic, int index) override { choices.push_back({dic, index}); }
    bool answers = true;
    std::vector<Choice> choices;
};

// This delegate has no such question to answer, so a report to it can't be refused.
class DtXzReceiver : public QXDtXzViewControllerDelegate {
public:
    void getDicToIndex(const Json& dic, int index) override { choices.push_back({dic, index}); }
    std::vector<Choice> choices;
};

// Entries 2 and 4 are identical, which shows whether hiding removes every copy, and the first has
// an extra key, which matters both for comparing entries and for handing them back whole.
const Json kLabels = Json::parse(R"([
    {"id":1,"name":"减脂","hot":true},
    {"id":2,"name":"防身"},
    {"id":3,"name":"塑形"},
    {"id":2,"name":"防身"},
    {"id":4,"name":"实战"}
])");

class ListPickersTest : public AppTest {
protected:
    // AppTest is set up first. Every test then starts with root alone on the stack, so root on top
    // means the picker has closed.
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        root = std::make_shared<RootScreen>();
        navigation = platform::NavigationController::initWithRootViewController(root);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }

    std::vector<std::string> rowTexts(platform::TableView& table) { return tableRowTexts(*window, table); }
    void tapRow(platform::TableView& table, int row) { tapTableRow(*window, table, row); }
    void serveLabels(const Json& rows)
    {
        server().server().setReply("GET", "/wapi/videoCourse/label",
                                   SampleReply::json(Json{{"errcode", 0}, {"message", "成功"}, {"data", rows}}));
    }
    // All setters run before the push, because nothing after it starts the fetch. Without a
    // receiver the picker is left with no delegate. The returned pointer keeps the picker alive
    // even after it has left the stack.
    std::shared_ptr<QXDtXzViewController> openDtXz(const Json& chosen, std::shared_ptr<DtXzReceiver> receiver = nullptr)
    {
        auto picker = QXDtXzViewController::create();
        picker->setTitStr("课程标签");
        picker->setIndex(3);
        picker->setUrl(server().url("/wapi/videoCourse/label"));
        picker->setDArr(chosen);
        if (receiver)
            picker->setDelegate(receiver);
        navigation->pushViewController(picker, false);
        return picker;
    }
    // The fetch has been answered once the overlay starts to go.
    bool answered(const std::shared_ptr<QXDtXzViewController>& picker)
    {
        // An overlay that is missing and one that is fading out both count as answered.
        const bool done = runUntil([&] {
            auto hud = platform::ProgressHUD::HUDForView(picker->view().get());
            return !hud || !hud->isShowing();
        });
        // Moves the clock over the fade, so the overlay is out of the way before rows are read or
        // tapped. This happens even if the wait gave up, in which case false is returned.
        advance(platform::ProgressHUD::fadeDuration);
        return done;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<RootScreen> root;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(ListPickersTest, TheGivenListShowsItsNamesUnderTheTitle)
{
    auto picker = QXXzViewController::create();
    picker->setTitStr("课程难度");
    picker->setDataArr(Json::parse(R"([{"name":"入门","value":1},{"name":"进阶","value":2},{"name":"高手","value":3}])"));
    navigation->pushViewController(picker, false);

    EXPECT_EQ(picker->textLabel()->text(), "课程难度");
    // The table begins 64 below the top and is 603 high, which ends it at 667, the bottom of the
    // window.
    EXPECT_EQ(picker->tableView()->frame(), platform::Rect(0, 64, 375, 603));
    EXPECT_EQ(rowTexts(*picker->tableView()), (std::vector<std::string>{"入门", "进阶", "高手"}));
    EXPECT_EQ(picker->tableView()->rectForRowAtIndexPath({0, 1}).height(), 44);
    auto cell = picker->tableView()->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(cell->reuseIdentifier(), "NQX");
    EXPECT_EQ(cell->selectionStyle(), platform::TableViewCellSelectionStyle::None);
}

TEST_F(ListPickersTest, TheThirdRowGoesBackWholeWithTheIndexAndThePickerPopsOnce)
{
    // With this screen between root and picker, a double pop would land on root. Over root alone,
    // a second pop could go unnoticed.
    auto middle = std::make_shared<RootScreen>();
    navigation->pushViewController(middle, false);
    auto receiver = std::make_shared<XzReceiver>();
    auto picker = QXXzViewController::create();
    const Json rows = Json::parse(R"([{"name":"一周","value":7},{"name":"两周","value":14},{"name":"一个月","value":30,"id":"m"}])");
    picker->setDataArr(rows);
    // The index 12 differs from the tapped row 2, so a picker reporting the row instead would be
    // caught.
    picker->setIndex(12);
    picker->setDelegate(receiver);
    navigation->pushViewController(picker, false);

    tapRow(*picker->tableView(), 2);
    ASSERT_EQ(receiver->choices.size(), 1u);
    // The third entry has an id that the others lack, and it has to come back too.
    EXPECT_EQ(receiver->choices[0].dic, rows[2]);
    EXPECT_EQ(receiver->choices[0].index, 12);
    EXPECT_EQ(navigation->topViewController(), middle) << "one pop, back to the opener";
}

TEST_F(ListPickersTest, ADelegateThatDoesNotAnswerHearsNothingButThePickerStillCloses)
{
    auto receiver = std::make_shared<XzReceiver>();
    receiver->answers = false;
    auto picker = QXXzViewController::create();
    picker->setDataArr(Json::parse(R"([{"name":"是"}])"));
    picker->setDelegate(receiver);
    navigation->pushViewController(picker, false);

    tapRow(*picker->tableView(), 0);
    EXPECT_TRUE(receiver->choices.empty());
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ListPickersTest, TheBackButtonReportsNothing)
{
    auto receiver = std::make_shared<XzReceiver>();
    auto picker = QXXzViewController::create();
    picker->setDataArr(Json::parse(R"([{"name":"是"}])"));
    picker->setDelegate(receiver);
    navigation->pushViewController(picker, false);

    // Leaving by the button closes the picker like a choice does, but the receiver must stay
    // empty.
    platform::finger::tap(*picker->fhBut());
    EXPECT_TRUE(receiver->choices.empty());
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ListPickersTest, TheServedListIsAskedWithNoQueryAndLosesOnlyDeeplyEqualChosenEntries)
{
    struct Case {
        const char* what;
        const char* chosen;
        std::vector<std::string> shown;
    };
    // An entry is hidden only if all its keys and values equal those of a chosen one, whatever the
    // key order. Choosing id 2 takes both copies and leaves three of five rows, while choosing id
    // 1 without its hot key leaves all five.
    const std::vector<Case> cases = {
        {"nothing chosen", "[]", {"减脂", "防身", "塑形", "防身", "实战"}},
        {"an equal entry hides every copy", R"([{"id":2,"name":"防身"}])", {"减脂", "塑形", "实战"}},
        {"keys in another order are the same entry", R"([{"name":"塑形","id":3}])", {"减脂", "防身", "防身", "实战"}},
        {"the text \"3\" is not the number 3", R"([{"id":"3","name":"塑形"}])", {"减脂", "防身", "塑形", "防身", "实战"}},
        {"a changed name hides nothing", R"([{"id":4,"name":"实战!"}])", {"减脂", "防身", "塑形", "防身", "实战"}},
        {"a missing key hides nothing", R"([{"id":1,"name":"减脂"}])", {"减脂", "防身", "塑形", "防身", "实战"}},
        {"every entry chosen",
         R"([{"id":1,"name":"减脂","hot":true},{"id":2,"name":"防身"},{"id":3,"name":"塑形"},{"id":4,"name":"实战"}])",
         {}},
    };
    serveLabels(kLabels);
    for (const Case& c : cases) {
        // The log is emptied so that the single request expected below is the one made in this
        // pass.
        server().server().clearLog();
        auto picker = openDtXz(Json::parse(c.chosen));
        EXPECT_EQ(picker->textLabel()->text(), "课程标签");
        ASSERT_TRUE(answered(picker)) << c.what;
        EXPECT_EQ(rowTexts(*picker->tableView()), c.shown) << c.what;
        // Even with every entry chosen, and so no rows to show, the picker stays open.
        EXPECT_EQ(navigation->topViewController(), picker) << c.what;
        const auto requests = server().server().requests();
        ASSERT_EQ(requests.size(), 1u) << c.what;
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, "/wapi/videoCourse/label");
        EXPECT_EQ(requests[0].query, "");
        // Takes the picker off the stack so that the next case again opens over root.
        navigation->popViewControllerAnimated(false);
    }
    EXPECT_TRUE(platform::Toast::history().empty());
}

TEST_F(ListPickersTest, AFetchedEntryGoesBackWholeWithTheIndexAndThePickerPops)
{
    serveLabels(kLabels);
    auto receiver = std::make_shared<DtXzReceiver>();
    auto picker = openDtXz(Json::parse(R"([{"id":2,"name":"防身"}])"), receiver);
    ASSERT_TRUE(answered(picker));

    // With both copies of id 2 hidden, the rows are entries 1, 3 and 5 of the served list, so row
    // 0 is still its first entry.
    tapRow(*picker->tableView(), 0);
    ASSERT_EQ(receiver->choices.size(), 1u);
    EXPECT_EQ(receiver->choices[0].dic, kLabels[0]) << "extra keys travel with the entry";
    // The 3 comes from openDtXz, which sets it for each picker it opens.
    EXPECT_EQ(receiver->choices[0].index, 3);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ListPickersTest, ARefusedOrFailedFetchShowsTheMessageAndGoesBack)
{
    struct Case {
        SampleReply reply;
        std::string toast;
    };
    // A refusal shows the server's own message. A page that isn't JSON and a reply without a code
    // both show the general one, so a missing code counts as failure even when message and data
    // are present.
    const std::vector<Case> cases = {
        {SampleReply::json(Json{{"errcode", 3}, {"message", "登录已过期"}, {"data", kLabels}}), "登录已过期"},
        {SampleReply::text("<html>502</html>", 502, "text/html"), QXReply::kFailureMessage},
        {SampleReply::json(Json{{"message", "no code"}, {"data", kLabels}}), QXReply::kFailureMessage},
    };
    for (const Case& c : cases) {
        // Clears the toasts of the previous case, since the history is compared as a whole list
        // with one entry.
        platform::Toast::resetForTesting();
        server().server().setReply("GET", "/wapi/videoCourse/label", c.reply);
        auto receiver = std::make_shared<DtXzReceiver>();
        auto picker = openDtXz(Json::array(), receiver);
        ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == root; })) << c.toast;
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast});
        // Two of the replies carry labels along with the failure, and none of them may reach the
        // table. The local pointer keeps the picker readable after its pop.
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(receiver->choices.empty());
    }
}

TEST_F(ListPickersTest, AReplyForAPickerThatIsGoneDoesNothing)
{
    SampleReply held = SampleReply::json(Json{{"errcode", 5}, {"message", "迟到的回复"}});
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/videoCourse/label", held);
    // A weak pointer watches the picker without keeping it alive; the inner scope then ends the
    // last strong one held by the test.
    std::weak_ptr<QXDtXzViewController> gone;
    {
        auto picker = openDtXz(Json::array());
        gone = picker;
        // The request has to be at the server before the picker goes, so that its reply is still
        // due when nobody is left to receive it.
        ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
        // The overlay covers the back button while the list loads; the form's stack goes away.
        navigation->popToRootViewControllerAnimated(false);
    }
    ASSERT_TRUE(gone.expired()) << "nothing but the navigation stack held the picker";
    // A screen above root makes a stray pop visible, since it would bring root back to the top.
    auto next = std::make_shared<RootScreen>();
    navigation->pushViewController(next, false);

    server().server().releaseHeld();
    // Gives the released reply time to arrive; handled as usual, it would show its message as a
    // toast and go back one screen.
    runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_EQ(navigation->topViewController(), next) << "the late failure pops nothing";
}

} // namespace

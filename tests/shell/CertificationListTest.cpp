/*
 * Drives the list of certifications through a real navigation stack and reads it back as the user
 * sees it. Each test stores a user dictionary first, then opens the list for a user type, because
 * the list takes its states from that dictionary when it loads. Rows are flattened into title,
 * icon and state text so that whole lists can be compared at once. Further tests tap rows to see
 * which form is pushed, and return from a form to show that a list already open keeps its old
 * states.
 */
#include "tests/support/AppTest.h"

#include "account/QXAuthenticationSettingsViewController.h"
#include "account/QXBusLicSettingViewController.h"
#include "account/QXGeRenSettingViewController.h"
#include "account/QXMe2Cell.h"
#include "account/QXProfSettingViewController.h"
#include "account/QXSchoolSettingViewController.h"
#include "account/QXTeachersSettingViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using platform::Json;

namespace {

using RootScreen = QXLogViewController;

// A row as the user reads it: title, icon and certified state.
struct RowLook {
    std::string title;
    std::string icon;
    std::string state;
    bool operator==(const RowLook&) const = default;
};

// Lets a failed comparison print a row as readable text instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const RowLook& row)
{
    return out << row.title << "/" << row.icon << "/" << row.state;
}

class CertificationListTest : public AppTest {
protected:
    // The navigation controller needs its root before it goes into the window. The root stays in a
    // member so that tests can compare the top screen with it after a pop.
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        root = std::make_shared<RootScreen>();
        navigation = platform::NavigationController::initWithRootViewController(root);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }
    // Stores "Certifications" in the user's dictionary; nullopt stores no dictionary at all.
    void storeCertifications(const std::optional<Json>& held)
    {
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        if (!held) {
            defaults.removeObjectForKey("QX_userinfo");
            return;
        }
        // The nickname keeps the dictionary non-empty even without certifications. This makes
        // "dictionary without the key" a different case from "no dictionary".
        Json info = {{"nickname", "小龙"}};
        // A null Json, as made by Json(), leaves the key out altogether; an empty array is stored
        // as an empty array.
        if (!held->is_null())
            info["Certifications"] = *held;
        defaults.setObject("QX_userinfo", info);
    }
    std::shared_ptr<QXAuthenticationSettingsViewController> open(int index)
    {
        auto list = std::make_shared<QXAuthenticationSettingsViewController>();
        // The user type is set before the push, so that it is in place by the time the list loads
        // its rows. The layout pass afterwards gives the table its cells.
        list->setIndex(index);
        navigation->pushViewController(list, false);
        window->layoutIfNeeded();
        return list;
    }
    // Reads the rows from the live cells rather than from the data behind them. A row without a
    // QXMe2Cell becomes "<not shown>" instead of being skipped, so the positions of the later rows
    // still match the expected list.
    std::vector<RowLook> rows(QXAuthenticationSettingsViewController& list)
    {
        window->layoutIfNeeded();
        auto& table = *list.tableView();
        std::vector<RowLook> looks;
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<QXMe2Cell>(table.cellForRowAtIndexPath({0, row}));
            if (!cell) {
                looks.push_back({"<not shown>", "", ""});
                continue;
            }
            // True when the right image is visible and both side labels are hidden. Otherwise
            // "+side" is appended to the state, so a stray side label makes the comparison fail:
            // "未认证" would read "未认证+side".
            const bool sideIsArrowOnly = !cell->rightImg()->isHidden() && cell->czLab()->isHidden() && cell->bbLab()->isHidden();
            looks.push_back({cell->nameLab()->text(), cell->img()->image() ? cell->img()->image()->name() : "<no icon>",
                             cell->isRzL()->isHidden() ? "<hidden>" : cell->isRzL()->text() + (sideIsArrowOnly ? "" : "+side")});
        }
        return looks;
    }
    void tapRow(QXAuthenticationSettingsViewController& list, int row)
    {
        window->layoutIfNeeded();
        auto cell = list.tableView()->cellForRowAtIndexPath({0, row});
        // A fatal assertion leaves only this helper, not the calling test; callers therefore check
        // the stack size afterwards.
        ASSERT_TRUE(cell) << row;
        platform::finger::tap(*cell);
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<RootScreen> root;
    std::shared_ptr<platform::NavigationController> navigation;
};

RowLook identity(const char* state) { return {"身份认证", "47_id_verify_80x80", state}; }
RowLook teacher(const char* state) { return {"教师认证", "48_teachercert_verify_80x80", state}; }
// Business licence and school permit share one icon, so only the title tells these two rows apart.
RowLook business(const char* state) { return {"营业执照认证", "49_cert_verify_80x80", state}; }
RowLook school(const char* state) { return {"办学许可证", "49_cert_verify_80x80", state}; }
RowLook professional(const char* state) { return {"专业资质认证", "50_coach_verify_80x80", state}; }

using Check = std::function<bool(const std::shared_ptr<platform::ViewController>&)>;

// Builds a check that passes when the screen is a T or derives from it; a null screen fails.
template <class T>
Check opens()
{
    return [](const std::shared_ptr<platform::ViewController>& screen) { return std::dynamic_pointer_cast<T>(screen) != nullptr; };
}

constexpr const char* yes = "已认证";
constexpr const char* no = "未认证";

TEST_F(CertificationListTest, RowsAndStatesPerUserType)
{
    // The index picks the rows: 0 gives one, 1 gives two, 2 gives five, and other values give
    // none. The held codes pick the states: 1 identity, 2 teacher, 3 business licence, 4 school
    // permit, 5 professional. Their order does not matter, as {4, 3, 2} shows, but they must be
    // numbers: "1" as text certifies nothing.
    struct Case {
        const char* what;
        int index;
        std::optional<Json> held;
        std::vector<RowLook> rows;
    };
    const Case cases[] = {
        {"person holding identity", 0, Json::array({1}), {identity(yes)}},
        {"person holding nothing", 0, Json::array(), {identity(no)}},
        {"coach holding both", 1, Json::array({1, 5}), {identity(yes), professional(yes)}},
        {"coach holding a venue's code", 1, Json::array({2}), {identity(no), professional(no)}},
        {"venue holding 1 and 5", 2, Json::array({1, 5}),
         {identity(yes), teacher(no), business(no), school(no), professional(yes)}},
        {"venue holding 2 to 4", 2, Json::array({4, 3, 2}),
         {identity(no), teacher(yes), business(yes), school(yes), professional(no)}},
        {"codes sent as text", 2, Json::array({"1", "5"}),
         {identity(no), teacher(no), business(no), school(no), professional(no)}},
        {"no Certifications key", 1, Json(), {identity(no), professional(no)}},
        {"Certifications not an array", 1, Json::object({{"1", true}}), {identity(no), professional(no)}},
        {"no user dictionary", 2, std::nullopt, {identity(no), teacher(no), business(no), school(no), professional(no)}},
        {"unknown user type", 3, Json::array({1, 2, 3, 4, 5}), {}},
        {"negative user type", -1, Json::array({1}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before open(), since the list does not look at the dictionary again later.
        storeCertifications(c.held);
        auto list = open(c.index);
        EXPECT_EQ(list->textLabel()->text(), "认证设置");
        EXPECT_EQ(rows(*list), c.rows);
        // Returns to the root so that the next case starts from a stack without an old list on it.
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(CertificationListTest, TableSitsUnderTheHeaderWithFullHeightRows)
{
    storeCertifications(Json::array());
    auto list = open(2);
    // The header takes the top 64 points, leaving 667 - 64 = 603 for the table. Rows are 44 high
    // without gaps, so row 3 starts at 132.
    EXPECT_EQ(list->tableView()->frame(), platform::Rect(0, 64, 375, 667 - 64));
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, row}), platform::Rect(0, 44.0 * row, 375, 44));
}

TEST_F(CertificationListTest, EachRowOpensItsFormCertifiedOrNot)
{
    struct Case {
        int index;
        int row;
        Check opened;
    };
    const Case cases[] = {
        {0, 0, opens<QXGeRenSettingViewController>()},
        {1, 0, opens<QXGeRenSettingViewController>()},
        {1, 1, opens<QXProfSettingViewController>()},
        {2, 0, opens<QXGeRenSettingViewController>()},
        {2, 1, opens<QXTeachersSettingViewController>()},
        {2, 2, opens<QXBusLicSettingViewController>()},
        {2, 3, opens<QXSchoolSettingViewController>()},
        {2, 4, opens<QXProfSettingViewController>()},
    };
    // Identity and professional qualification are certified: they open all the same.
    storeCertifications(Json::array({1, 5}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.row));
        auto list = open(c.index);
        tapRow(*list, c.row);
        // Root, list and form make three. A tap that opened nothing would leave two, and the type
        // check below would then look at the list itself.
        ASSERT_EQ(navigation->viewControllers().size(), 3u);
        EXPECT_TRUE(c.opened(navigation->topViewController()));
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(CertificationListTest, StatesAreReadOnceWhenTheListLoads)
{
    storeCertifications(Json::array());
    auto list = open(1);
    // Opening a form puts the list beneath it without destroying it, which is the situation where
    // a stale state could show.
    tapRow(*list, 0);
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    // The form's submission refreshed the user's dictionary while the list waited under it.
    storeCertifications(Json::array({1}));
    // Pops the form alone, so the same list object comes back. It still says uncertified although
    // code 1 is now stored.
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(rows(*list), (std::vector<RowLook>{identity(no), professional(no)}));
    // A list opened afterwards shows it.
    navigation->popToRootViewControllerAnimated(false);
    // The new list loads after the change, so identity turns certified while professional, code 5,
    // stays as it was.
    EXPECT_EQ(rows(*open(1)), (std::vector<RowLook>{identity(yes), professional(no)}));
}

TEST_F(CertificationListTest, BackButtonPops)
{
    auto list = open(0);
    platform::finger::tap(*list->fhBut());
    // The pop is checked by identity against the stored root, not just by the stack's depth.
    EXPECT_EQ(navigation->topViewController(), root);
}

} // namespace

/*
 * Fills in, saves and reloads the venue's profile form against a sample server and checks the
 * rows, their positions and the forms posted. openVenue has to run before the other helpers, which
 * work on the screen it stores. They scroll a row into reach, tap it and go through the screen or
 * sheet it opens. save presses the header button and returns what was posted. Rows, photos and the
 * introduction go to one path, so tests take the latest form from the end of the list.
 */
#include "tests/coach/CoachAppTest.h"
#include "tests/shell/TableRows.h"
#include "tests/support/BundleArt.h"

#include "coach/QXEnterpriseBriefViewController.h"
#include "coach/QXEnterpriseImgViewController.h"
#include "coach/QXQiYeInfoViewController.h"
#include "common/QXChoose.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXCityViewController.h"
#include "platform/foundation/Text.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;
using Venue = QXQiYeInfoViewController;

namespace {

constexpr const char* kVenueSave = "/wapi/user/updateUserInfo";
using NamedTexts = std::vector<std::pair<std::string, std::string>>;

class VenueProfileTest : public CoachAppTest {
protected:
    void SetUp() override
    {
        CoachAppTest::SetUp();
        logInAs(SampleUser::Venue);
    }
    void openVenue(bool onboarding = false)
    {
        venue = std::make_shared<Venue>();
        venue->setIsLog(onboarding);
        stack(0)->pushViewController(venue, false);
        // The form is built once the record has arrived, and the helpers below read through its
        // scroll view. A failed load does not build it, so it would end here as a failed wait.
        ASSERT_TRUE(runUntil([&] { return venue->scrollView() != nullptr; }));
        settle();
        delegate->window()->layoutIfNeeded();
    }
    // Scrolled to where a finger reaches it, then tapped.
    void reach(platform::View& view)
    {
        // The view's bounds are converted to the scroll view's content, as it may be nested. A
        // view at 760 is scrolled to 560 and so shows 200 below the top; one above 200 gives a
        // negative offset, which is raised to 0.
        const platform::Rect inContent = view.convertRectToView(view.bounds(), venue->scrollView().get());
        platform::finger::scroll(*venue->scrollView(), {0, std::max(0.0, inContent.y() - 200)});
        delegate->window()->layoutIfNeeded();
    }
    void tapRow(Venue::Row row)
    {
        reach(*venue->field(row));
        platform::finger::tap(*venue->field(row));
    }
    void retype(Venue::Row row, const std::string& text)
    {
        tapRow(row);
        // Deletes once per UTF-16 unit, not per byte: 上海 takes two deletions although it is six
        // bytes long.
        ASSERT_TRUE(platform::finger::deleteBackward(*venue->field(row), int(platform::utf16Length(venue->field(row)->text()))));
        if (!text.empty())
            ASSERT_TRUE(platform::finger::type(*venue->field(row), text));
    }
    // The sent form's parts after the token.
    NamedTexts save()
    {
        // Old toasts are cleared, so lastToast after this call speaks for this save.
        platform::Toast::resetForTesting();
        const size_t before = sent().size();
        platform::finger::tap(*venue->navView()->viewWithTag(Venue::kHeaderButtonTag));
        settle();
        // A save that sent nothing returns a marker, since an empty list already means a form with
        // the token alone.
        if (sent().size() == before)
            return {{"", "nothing sent"}};
        NamedTexts texts;
        // sent returns a new list on each call, so it is held in a variable while the loop runs
        // over the last form's parts.
        const auto forms = sent();
        for (const auto& part : forms.back().parts)
            if (part.name != "accessToken")
                texts.emplace_back(part.name, part.content);
        return texts;
    }
    std::vector<SampleRequest> sent() { return server().server().requestsTo(kVenueSave); }
    void chooseCountry(int row)
    {
        tapRow(Venue::kCountry);
        auto countries = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
        ASSERT_TRUE(countries);
        tapTableRow(*delegate->window(), *countries->tableView(), row);
        ASSERT_EQ(top(0), venue);
    }
    void chooseCity(int row)
    {
        tapRow(Venue::kCity);
        auto cities = std::dynamic_pointer_cast<QXCityViewController>(top(0));
        ASSERT_TRUE(cities);
        // The rows of this table may arrive after the screen has opened, so the tap waits for
        // them.
        ASSERT_TRUE(runUntil([&] { return !tableRowTexts(*delegate->window(), *cities->tableView()).empty(); }));
        tapTableRow(*delegate->window(), *cities->tableView(), row);
        ASSERT_EQ(top(0), venue);
    }
    // Picking a photo uploads it straight away, without the header button; settle gives the server
    // time to answer.
    void pickPhotoFor(Venue::Row row)
    {
        tapRow(row);
        auto sheet = QXChoose::current();
        ASSERT_TRUE(sheet);
        platform::finger::tap(*sheet->sheet()->viewWithTag(1));
        ASSERT_TRUE(platform::ImagePickerController::Testing::pick(platform::Image::solidColor(platform::Color::redColor(), {30, 30})));
        settle();
    }
    double rowTop(Venue::Row row) { return venue->box(row)->frame().y(); }

    std::shared_ptr<Venue> venue;
};

// Each image adds 110 to what lies below it. A licence image moves the operator band from 760 to
// 870 with the rows after it. An ID image leaves the band at 760 but moves the phone row from 130
// to 240 below its top and the save button from 360 to 470. Without images the content ends at 760
// + 360 + 60 = 1180.
TEST_F(VenueProfileTest, TheRecordFillsTheFormAndTheLicenceImageMovesTheRowsBelowIt)
{
    struct Case {
        const char* licence;
        const char* id;
        double band;
        double phoneTop;
        double save;
    } cases[] = {{"", "", 760, 760 + 130, 760 + 360},
                 {"{{server}}/images/course.png", "", 870, 870 + 130, 870 + 360},
                 {"", "{{server}}/images/head1.png", 760, 760 + 240, 760 + 470}};
    for (const Case& c : cases) {
        Json record = server().server().dataFile("coaches/users.json")["profiles"]["10003"];
        record["licenseUrl"] = c.licence;
        record["operatorsZjUrl"] = c.id;
        server().server().setReply("GET", "/wapi/user/detuserInfo", SampleReply::answer(0, "成功", server().server().withBaseUrl(record)));
        openVenue();
        EXPECT_EQ(venue->textLabel()->text(), "场馆资料");
        EXPECT_EQ(venue->field(Venue::kCountry)->text(), "中国");
        EXPECT_EQ(venue->field(Venue::kCity)->text(), "上海");
        EXPECT_EQ(venue->field(Venue::kZipcode)->text(), "200040");
        EXPECT_EQ(venue->licenceView()->isHidden(), std::string(c.licence).empty());
        EXPECT_EQ(venue->idView()->isHidden(), std::string(c.id).empty());
        EXPECT_EQ(venue->operatorBand()->frame().y(), c.band) << c.licence;
        EXPECT_EQ(rowTop(Venue::kOrganizationCode), std::string(c.licence).empty() ? 410 : 520);
        EXPECT_EQ(rowTop(Venue::kOperatorPhone), c.phoneTop);
        EXPECT_EQ(venue->saveButton()->frame().y(), c.save);
        EXPECT_EQ(venue->scrollView()->contentSize().height, c.save + 60);
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(VenueProfileTest, ASaveSendsTheRowsThatDifferFromTheRecord)
{
    openVenue();
    EXPECT_EQ(save(), NamedTexts{}) << "nothing changed: the token alone";
    retype(Venue::kZipcode, "");
    // An emptied row counts as a change and is sent as an empty text.
    EXPECT_EQ(save(), (NamedTexts{{"Zipcode", ""}}));
    EXPECT_EQ(lastToast(), "修改成功");
    EXPECT_FALSE(venue->field(Venue::kOperatorPhone)->isUserInteractionEnabled());

    chooseCountry(1);
    EXPECT_EQ(venue->field(Venue::kCity)->text(), "") << "a new country clears the city";
    EXPECT_EQ(save(), (NamedTexts{{"", "nothing sent"}}));
    EXPECT_EQ(lastToast(), "请选择城市信息！");
    chooseCity(0);
    // Zipcode goes out again although an earlier save carried it, so that save did not change the
    // values the rows are compared with.
    EXPECT_EQ(save(), (NamedTexts{{"countries", "1"}, {"city", "1"}, {"Zipcode", ""}}));

    // The rows still differ from the record here, so it is the withdrawn agreement that holds the
    // save back.
    platform::finger::tap(*venue->view()->viewWithTag(Venue::kCheckToggleTag));
    EXPECT_EQ(save(), (NamedTexts{{"", "nothing sent"}}));
    EXPECT_EQ(lastToast(), "先同意协议再提交！");
}

TEST_F(VenueProfileTest, APhotoIsHeldAndShownOnlyOnceTheServerHasIt)
{
    openVenue();
    server().server().setReply("POST", kVenueSave, SampleReply::answer(3, "图片太大"));
    pickPhotoFor(Venue::kLicence);
    EXPECT_EQ(lastToast(), "图片太大");
    EXPECT_TRUE(venue->licenceView()->isHidden());
    EXPECT_EQ(venue->operatorBand()->frame().y(), 760);

    server().server().setReply("POST", kVenueSave, SampleReply::answer(0, "上传成功"));
    pickPhotoFor(Venue::kLicence);
    const auto form = sent().back();
    // The token, a text part and the file. The text part holds one space under the field's name;
    // the picture travels in the file part after it.
    ASSERT_EQ(form.parts.size(), 3u);
    EXPECT_EQ(form.parts[1].name, "licenseUrl");
    EXPECT_EQ(form.parts[1].content, " ");
    EXPECT_EQ(form.parts[2].fileName, "licenseUrl.jpeg");
    EXPECT_FALSE(venue->licenceView()->isHidden());
    EXPECT_EQ(venue->operatorBand()->frame().y(), 870);
}

TEST_F(VenueProfileTest, AnIntroductionSavedOnItsScreenReloadsTheFormKeepingUnsavedRows)
{
    openVenue();
    // Left unsaved, this name must survive the reload that saving the introduction sets off.
    retype(Venue::kName, "精武体育会");
    tapRow(Venue::kBrief);
    auto brief = std::dynamic_pointer_cast<QXEnterpriseBriefViewController>(top(0));
    ASSERT_TRUE(brief);
    EXPECT_EQ(brief->textView()->text(), "欢迎来馆体验");
    EXPECT_TRUE(brief->playLabel()->isHidden());
    ASSERT_TRUE(platform::finger::type(*brief->textView(), "，周一闭馆"));
    const size_t loads = server().server().requestsTo("/wapi/user/detuserInfo").size();
    platform::finger::tap(*brief->navView()->viewWithTag(QXEnterpriseBriefViewController::kConfirmTag));
    settle();
    ASSERT_EQ(top(0), venue);
    EXPECT_EQ(server().server().requestsTo("/wapi/user/detuserInfo").size(), loads + 1) << "the profile reloads";
    const auto posted = sent().back();
    ASSERT_EQ(posted.parts.size(), 2u);
    EXPECT_EQ(posted.parts[1].name, "sign");
    EXPECT_EQ(posted.parts[1].content, "欢迎来馆体验，周一闭馆");
    EXPECT_EQ(venue->dataDic()["sign"], "欢迎来馆体验，周一闭馆");
    EXPECT_EQ(venue->field(Venue::kName)->text(), "精武体育会");
    // The introduction no longer counts as a difference, since the reloaded record already holds
    // it; the name still does.
    EXPECT_EQ(save(), (NamedTexts{{"name", "精武体育会"}}));
}

TEST_F(VenueProfileTest, AFailedLoadLeavesWithTheServersMessage)
{
    server().server().setReply("GET", "/wapi/user/detuserInfo", SampleReply::answer(5, "登录已失效，请重新登录"));
    // openVenue would wait for a form that a failed load does not build. The depth is taken before
    // the push, so reaching it again means that the screen has left. The test's own pointer keeps
    // the screen readable after that.
    const size_t depth = stack(0)->viewControllers().size();
    auto screen = std::make_shared<Venue>();
    stack(0)->pushViewController(screen, false);
    ASSERT_TRUE(runUntil([&] { return stack(0)->viewControllers().size() == depth; }));
    EXPECT_FALSE(screen->scrollView());
    EXPECT_EQ(lastToast(), "登录已失效，请重新登录");
}


TEST_F(VenueProfileTest, TheAgreementBoxShowsATickWhileAgreedAndAnEmptyRingWhileNot)
{
    openVenue();
    auto box = std::dynamic_pointer_cast<platform::Button>(venue->view()->viewWithTag(Venue::kCheckBoxTag));
    ASSERT_TRUE(box);
    // The form opens agreed, and each pass ends with the tap that sets up the next, so the third
    // pass shows the tick return. The tap goes to the toggle and the picture is read from the box,
    // which has its own tag.
    for (const bool agreed : {true, false, true}) {
        EXPECT_EQ(venue->isAgreed(), agreed);
        EXPECT_EQ(tickLookOf(pictureOf(*box)), agreed ? ArtLook::Ticked : ArtLook::EmptyRing) << agreed;
        platform::finger::tap(*venue->view()->viewWithTag(Venue::kCheckToggleTag));
    }
}

} // namespace

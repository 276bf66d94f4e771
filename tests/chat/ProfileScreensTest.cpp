/*
 * Drives the profile viewer and the profile editor by taps and typed text, against a local sample
 * server that plays the backend. SetUp launches the app with settings that point at that server
 * and logs in; open() then puts a screen in a navigation stack. Answers arrive while the run loop
 * turns, so the tests wait with runUntil() for a row's text, a hint or the end of the overlay
 * before they check. To get a failure or an unusual record, a test replaces the reply of one
 * server route. The shared profile manager outlives a test, so its store is cleared at both ends.
 */
#include "tests/chat/ChatRelayFixture.h"
#include "tests/chat/SampleScreenTesting.h"

#include "app/AppDelegate.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/UserProfileEditViewController.h"
#include "chat/contacts/UserProfileViewController.h"
#include "platform/foundation/Text.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/BackendObject.h"
#include "platform/services/BackendStore.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/sampleserver/SampleChatProfiles.h"

namespace {

// The app launched against the chat relay and its profile records, the person logged in to
// chat, and a profile screen in front in a stack whose bar shows.
class ProfileScreensTest : public ChatRelayTest {
protected:
    // The order matters: the settings name the sample server's address, so the server must be up
    // before them, and they must be in place before the launch.
    void SetUp() override
    {
        ChatRelayTest::SetUp();
        profiles_ = sampleserver::SampleChatProfiles::install(server().server(), relay_);
        // The launch registers the chat and the backend again, with these.
        platform::Settings::set("chat_app_key", "org#app");
        platform::Settings::set("backend_app_id", "app-id");
        platform::Settings::set("backend_client_key", "client-key");
        platform::Settings::set("backend_server_url", server().baseUrl());
        UserProfileManager::sharedInstance().clearProfileStore();
        platform::Application::shared().launch(std::make_shared<AppDelegate>(), platform::Json::object());
        me_ = person();
        ASSERT_TRUE(clientLogin(me_));
        // Opened after the login, since the profiles a device keeps lie under the logged-in user's
        // id.
        UserProfileManager::sharedInstance().initProfileStore();
    }
    void TearDown() override
    {
        UserProfileManager::sharedInstance().clearProfileStore();
        ChatRelayTest::TearDown();
    }

    platform::Window& window() { return *AppDelegate::sharedAppDelegate()->window(); }
    // Keeps the stack in stack_, so that a test can look at its bar and top screen. A second
    // open() in the same test replaces it.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen)
    {
        stack_ = sampleScreenTesting::present(window(), screen);
        return screen;
    }
    bool tapText(const std::string& text) { return sampleScreenTesting::tapText(window(), text); }
    // Row 0 holds the head picture and row 1 the nickname. A missing row gives a marker text, so a
    // comparison fails with a readable message instead of reading through a null cell.
    static std::string nicknameRow(UserProfileTableViewController& screen)
    {
        auto cell = screen.tableView()->cellForRowAtIndexPath({0, 1});
        return cell ? cell->detailTextLabel()->text() : "(no row)";
    }
    static std::vector<std::string> hints() { return sampleScreenTesting::hints(); }
    // The overlay goes on success, on an empty result and on a failure alike, so the tests take
    // its absence as the end of a load.
    static bool overlayGone() { return platform::ProgressHUD::visibleHUDs().empty(); }
    // The nickname alert, answered with the text and the button.
    void answerNicknameAlert(const std::string& text, const std::string& button)
    {
        // Counting before the tap lets the check hold with other alerts showing; the new alert is
        // then the last of the list.
        const auto before = platform::AlertView::visibleAlerts().size();
        ASSERT_TRUE(tapText("昵称"));
        const auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), before + 1);
        EXPECT_EQ(alerts.back()->message(), "修改昵称");
        // Empty text leaves the field as the alert opened it. A failed ASSERT in this helper ends
        // the helper alone, and the calling test goes on.
        if (!text.empty())
            ASSERT_TRUE(platform::finger::type(*alerts.back()->textFieldAtIndex(0), text));
        ASSERT_TRUE(platform::finger::tapAlertButton(button));
        platform::RunLoop::main().drain();
    }
    // Asks the backend store and not the profile manager, so the result does not come from the
    // manager's cache. It stays "(none)" when the query brings no record.
    std::string savedNickname(const std::string& username)
    {
        std::string nickname = "(none)";
        bool done = false;
        platform::BackendStore::shared().findObjectsInBackground("chatuser", "username", {username}, [&](const auto& records, const auto&) {
            if (!records.empty())
                nickname = platform::stringValue(records.front()->objectForKey("nickname"));
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return nickname;
    }

    // The profile queries wait for releaseHeld(), so a test sees the screen before they answer.
    void holdQueries()
    {
        auto profiles = profiles_;
        // The handler has its own shared pointer to the profiles, so it answers from the same
        // records as before. The reply is worked out when the request comes and merely sent later,
        // so a save made in between does not show in it.
        server().server().setRoute("POST", "/backend/query", [profiles](const sampleserver::SampleRequest& request) {
            auto reply = profiles->query(request);
            reply.holdUntilReleased = true;
            return reply;
        });
    }

    Account me_;
    std::shared_ptr<sampleserver::SampleChatProfiles> profiles_;
    std::shared_ptr<platform::NavigationController> stack_;
};

} // namespace

TEST_F(ProfileScreensTest, TheViewerLoadsTheProfileAndShowsItsNickname)
{
    // The route must be replaced before the screen opens, because opening sends the query. While
    // the answer is held the row shows the user name, and after the release it changes by itself.
    holdQueries();
    auto viewer = open(UserProfileViewController::initWithUsername("10002"));
    EXPECT_EQ(stack_->navigationBar()->titleLabel()->text(), "个人资料");
    EXPECT_EQ(nicknameRow(*viewer), "10002") << "until the profile is in";
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return nicknameRow(*viewer) == "李师傅"; }));
    EXPECT_TRUE(overlayGone());
    EXPECT_EQ(viewer->usernameLabel()->text(), "10002");
    // The picture starts 10 from the top and is 60 high, so in the row of 80 checked below it
    // leaves 10 free underneath as well.
    EXPECT_EQ(viewer->headImageView()->frame(), platform::Rect(20, 10, 60, 60));
    const auto profile = UserProfileManager::sharedInstance().getUserProfileByUsername("10002");
    ASSERT_TRUE(profile);
    EXPECT_EQ(platform::ImageCache::urlForView(*viewer->headImageView()), profile->imageUrl);
    EXPECT_EQ(viewer->tableView()->rectForRowAtIndexPath({0, 0}).height(), 80);
    EXPECT_EQ(viewer->tableView()->rectForRowAtIndexPath({0, 1}).height(), 50);
    shot("profile-viewer");

    // Rows take no taps.
    ASSERT_TRUE(tapText("李师傅"));
    // The tap did find its row, so the unchanged top screen and the absent alert show that the
    // viewer ignores it. In the editor a tap on the nickname row opens an alert.
    EXPECT_EQ(stack_->topViewController(), viewer);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}

// A backend that passes on what a peer wrote in its profile: the viewer fetches no address the
// record names, only the backend's own picture by its id, and shows a long nickname bounded.
TEST_F(ProfileScreensTest, AViewedProfileFetchesNoAddressItNamesAndShowsItsNicknameBounded)
{
    // The address is a path on the test's own server, so a request to it would show in that
    // server's log.
    const std::string beacon = server().baseUrl() + "/avatar-beacon?victim";
    std::string nickname;
    // Each pair is one UTF-16 unit for the character and two for the emoji, so 1000 pairs make
    // 3000 units.
    for (int i = 0; i < 1000; ++i)
        nickname += "龙😀";
    const struct {
        const char* what;
        platform::Json avatar;
        std::string fetched;
    } cases[] = {
        {"an address alone", {{"__type", "File"}, {"name", "image.png"}, {"url", beacon}}, ""},
        {"an address beside the backend's id",
         {{"__type", "File"}, {"name", "image.png"}, {"id", "sample-head2.png"}, {"url", beacon}},
         server().baseUrl() + "/backend/file?id=sample-head2.png"},
        {"an address as text", beacon, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::Json record{{"objectId", "1"},
                                    {"fields", {{"username", "10002"}, {"nickname", nickname}, {"avatar", c.avatar}}}};
        // A fixed reply takes the place of the sample profiles' own query, so the record reaches
        // the client as written, address included.
        server().server().setReply("POST", "/backend/query",
                                   sampleserver::SampleReply::json({{"code", 0}, {"results", platform::Json::array({record})}}));
        auto viewer = open(UserProfileViewController::initWithUsername("10002"));
        ASSERT_TRUE(runUntil([&] { return overlayGone(); }));
        EXPECT_EQ(platform::ImageCache::urlForView(*viewer->headImageView()), c.fetched);
        EXPECT_EQ(nicknameRow(*viewer), platform::composed::prefix(nickname, UserProfileEntity::kMostNicknameUnits));
        // Ten pairs make 30 units, one more 龙 makes 31, and the next emoji would need 33.
        EXPECT_EQ(platform::utf16Length(nicknameRow(*viewer)), 31u)
            << "whole characters: the emoji that would pass the bound goes";
        settle();
        if (!c.fetched.empty()) {
            const auto head = viewer->headImageView()->image();
            ASSERT_TRUE(head);
            EXPECT_NE(head->name(), "chatListCellHead") << "the backend's picture came";
            shot("profile-viewer-bounded");
        }
    }
    EXPECT_TRUE(server().server().requestsTo("/avatar-beacon").empty());
}

// Covers two ways to end up without a profile: a user the backend has no record of, and a load the
// backend refuses. Both leave the user name in the row.
TEST_F(ProfileScreensTest, AViewedUserWithoutAProfileShowsTheUserNameAndTheDefaultHead)
{
    auto viewer = open(UserProfileViewController::initWithUsername("nobody"));
    ASSERT_TRUE(runUntil([&] { return overlayGone(); }));
    EXPECT_EQ(nicknameRow(*viewer), "nobody");
    ASSERT_TRUE(viewer->headImageView()->image());
    EXPECT_EQ(viewer->headImageView()->image()->name(), "chatListCellHead");

    // A failed load only takes the overlay away.
    server().server().setReply("POST", "/backend/query", sampleserver::SampleReply::json({{"code", 400}}));
    // This user does have a record in the sample data, so what the row shows here comes from the
    // failed load and not from a missing record.
    auto other = open(UserProfileViewController::initWithUsername("10003"));
    ASSERT_TRUE(runUntil([&] { return overlayGone(); }));
    EXPECT_EQ(nicknameRow(*other), "10003");
    EXPECT_TRUE(hints().empty());
}

// Goes through the alert three times: confirmed empty, cancelled, then confirmed with a name. Only
// the third may leave a hint, a push name or a saved nickname.
TEST_F(ProfileScreensTest, TheEditorChangesTheNicknameOfTheProfileAndThePushes)
{
    auto editor = open(UserProfileEditViewController::initWithStyle(platform::TableViewStyle::Plain));
    EXPECT_EQ(stack_->navigationBar()->titleLabel()->text(), "个人信息");
    EXPECT_EQ(nicknameRow(*editor), me_.userId) << "no own profile yet: the chat user name";
    EXPECT_EQ(editor->usernameLabel()->text(), "");
    EXPECT_EQ(editor->headImageView()->image()->name(), "chatListCellHead");
    EXPECT_EQ(editor->tableView()->cellForRowAtIndexPath({0, 1})->accessoryType(),
              platform::TableViewCellAccessoryType::DisclosureIndicator);
    shot("profile-editor");

    answerNicknameAlert("", "确定");
    answerNicknameAlert("阿龙", "取消");
    EXPECT_TRUE(hints().empty()) << "an empty name or the cancel button change nothing";
    EXPECT_EQ(platform::ChatClient::shared().pushNotificationOptions().nickname, "");

    answerNicknameAlert("阿龙", "确定");
    // The hint and the push name are set as soon as the alert is answered; the row is awaited
    // below, as it changes when the backend has taken the save.
    EXPECT_EQ(hints(), (std::vector<std::string>{"正在保存..."}));
    EXPECT_EQ(platform::ChatClient::shared().pushNotificationOptions().nickname, "阿龙");
    ASSERT_TRUE(runUntil([&] { return nicknameRow(*editor) == "阿龙"; }));
    EXPECT_EQ(savedNickname(me_.userId), "阿龙");
    shot("profile-editor-renamed");
}

// The push name and the profile are set separately. A refusal by the profile store leaves the row
// on the old name, and the push name set before it is not taken back.
TEST_F(ProfileScreensTest, ANicknameTheProfileStoreRefusesSaysSoButThePushNameStays)
{
    auto editor = open(UserProfileEditViewController::initWithStyle(platform::TableViewStyle::Plain));
    // The store refuses as it does a caller without a session.
    server().server().setReply("POST", "/backend/save", sampleserver::SampleReply::json({{"code", 209}, {"error", "no session"}}));
    answerNicknameAlert("龙哥", "确定");
    ASSERT_TRUE(runUntil([&] { return hints().size() == 2; }));
    EXPECT_EQ(hints()[1], "保存失败");
    EXPECT_EQ(platform::ChatClient::shared().pushNotificationOptions().nickname, "龙哥");
    EXPECT_EQ(nicknameRow(*editor), me_.userId);
}

TEST_F(ProfileScreensTest, APhotoFromTheAlbumBecomesTheAvatar)
{
    auto editor = open(UserProfileEditViewController::initWithStyle(platform::TableViewStyle::Plain));
    platform::finger::tap(*editor->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_EQ(platform::ActionSheet::visibleSheets().size(), 1u);
    // No camera on this device: its button does nothing.
    ASSERT_TRUE(platform::finger::tapSheetButton("拍照上传"));
    EXPECT_FALSE(platform::ImagePickerController::Testing::current());

    // The row is tapped again to bring up a sheet for the second choice.
    platform::finger::tap(*editor->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(platform::finger::tapSheetButton("本地上传"));
    auto picker = platform::ImagePickerController::Testing::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerControllerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());
    EXPECT_EQ(picker->modalPresentationStyle(), platform::ModalPresentationStyle::OverFullScreen);
    ASSERT_TRUE(platform::ImagePickerController::Testing::pickAlbumItem("武术馆"));
    platform::RunLoop::main().drain();
    EXPECT_FALSE(editor->presentedViewController()) << "the picker went";
    // The upload runs in the background, so the hint at its end is awaited. The text shown
    // meanwhile belongs to an overlay, which history() keeps and hints() does not list.
    ASSERT_TRUE(runUntil([&] { return !hints().empty(); }));
    EXPECT_EQ(hints(), (std::vector<std::string>{"上传成功"}));
    EXPECT_EQ(platform::ProgressHUD::history().front()->labelText(), "正在上传...");
    const auto own = UserProfileManager::sharedInstance().getCurUserProfile();
    ASSERT_TRUE(own);
    // The backend chooses the id, so just the beginning of the address is compared: rfind() with
    // position 0 tries that place alone and gives 0 on a match.
    EXPECT_EQ(own->imageUrl.rfind(server().baseUrl() + "/backend/file?id=", 0), 0u) << "held by the backend: " << own->imageUrl;
    EXPECT_EQ(platform::ImageCache::urlForView(*editor->headImageView()), own->imageUrl);
}

// Two failures end in the same hint: a pick that carries no picture, reported at once, and an
// upload the server refuses, reported when its answer is in.
TEST_F(ProfileScreensTest, TheCameraTakesTheFrontOneAndFailedUploadsSaySo)
{
    // Must come before the tap on the sheet's button, which brings up no picker on a device
    // without a camera.
    platform::ImagePickerController::Testing::setCameraAvailable(true);
    auto editor = open(UserProfileEditViewController::initWithStyle(platform::TableViewStyle::Plain));
    platform::finger::tap(*editor->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(platform::finger::tapSheetButton("拍照上传"));
    auto picker = platform::ImagePickerController::Testing::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerControllerSourceType::Camera);

    // A pick without a picture (one that did not decode) uploads nothing.
    editor->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, platform::ImagePickerMediaInfo{});
    EXPECT_EQ(hints(), (std::vector<std::string>{"上传失败"}));

    // The file route is the one replaced, so the refusal hits the upload itself and not the save
    // of a record.
    server().server().setReply("POST", "/backend/file", sampleserver::SampleReply::json({{"code", 209}, {"error", "no session"}}));
    platform::finger::tap(*editor->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(platform::finger::tapSheetButton("本地上传"));
    ASSERT_TRUE(platform::ImagePickerController::Testing::pickAlbumItem("剑术"));
    // Hints add up over the test, so the second entry belongs to this upload and the first to the
    // pick without a picture.
    ASSERT_TRUE(runUntil([&] { return hints().size() == 2; }));
    EXPECT_EQ(hints()[1], "上传失败");
}

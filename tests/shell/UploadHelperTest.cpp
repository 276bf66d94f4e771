/*
 * Drives the app's upload helper against a sample server and checks both what leaves the device
 * and what comes back. An upload test scripts the server's reply, takes the helper from upload(),
 * starts an image form, a video form or a cloud upload followed by a form, and runs the loop until
 * a toast marks the end. Parts are then read from the server's request log, the delegate's data
 * from Handed, and the rest from the window, the bar and the toast history. Helper, cloud client
 * and toasts are shared by the whole process, so they are reset between tests or cases. The last
 * test feeds made-up interface chains to the address lookup.
 */
#include "common/QXUploadVideo.h"
#include "tests/shell/LaunchedAppTest.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Toast.h"
#include "platform/services/VideoUploadClientControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>

using platform::Json;
using platform::VideoUploadClientControl;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// Used as a bare path when scripting or finding requests, and through server().url() when it is
// handed to the helper as a full address.
constexpr const char* kPublish = "/wapi/show/publish";

// What an upload's delegate was handed; it outlives the delegate.
struct Handed {
    // One entry per call of the delegate, so the size counts the calls. A nullopt entry is a call
    // that brought no body, which differs from no call at all.
    std::vector<std::optional<std::string>> replies;
};

// Writes through a shared Handed and keeps nothing itself, so a test can drop the delegate and
// still see whether it was called.
class RecordingUploadDelegate : public QXUploadVideoDelegate {
public:
    explicit RecordingUploadDelegate(std::shared_ptr<Handed> handed) : handed_(std::move(handed)) {}
    void getUploadData(const std::optional<std::string>& data) override { handed_->replies.push_back(data); }

private:
    std::shared_ptr<Handed> handed_;
};

// An empty fileName marks a text part, and expectParts compares the text of those parts alone. For
// file parts the text stays "" and the tests check the bytes on their own.
struct ExpectedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string text; // for text parts
};

// Gives each test a launched app, a cloud account in the settings, a picture and a video file. The
// uploads go through real requests, so the helpers below wait on conditions instead of assuming
// that a call has finished.
class UploadHelperTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // Clears an upload that is still registered as current; with one left over, the next
        // upload() would be refused and return null.
        QXUploadVideo::resetForTesting();
        VideoUploadClientControl::resetForTesting();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        // The account is in place before any upload starts. The cloud test expects these same two
        // values in the client's record, and the failure test empties the user id.
        platform::Settings::set("video_cloud_user_id", "k3j5h7g9f1");
        platform::Settings::set("video_cloud_upload_key", "00112233445566778899aabbccddeeff");
        launch();
        video = home() + "/lesson.mov";
        // The content is no real movie. 50000 equal bytes are enough to compare what arrives with
        // what was sent.
        std::ofstream(video, std::ios::binary) << std::string(50000, 'v');
    }
    void TearDown() override
    {
        // Waits for the cloud client before the resets, so that they don't pull state away from a
        // running upload. EXPECT lets the resets below run even when the wait times out.
        EXPECT_TRUE(VideoUploadClientControl::waitUntilIdle(10));
        QXUploadVideo::resetForTesting();
        VideoUploadClientControl::resetForTesting();
        LaunchedAppTest::TearDown();
    }

    // With held set, the server takes the request but keeps the answer until releaseHeld(). That
    // gives a test a stable moment in which the upload is still under way.
    void answerPublish(const Json& reply, bool held = false)
    {
        SampleReply answer = SampleReply::json(reply);
        answer.holdUntilReleased = held;
        server().server().setReply("POST", kPublish, answer);
    }
    // Matches the path exactly and returns copies in the order of the log, so the result stays
    // valid after clearLog().
    std::vector<SampleRequest> requestsTo(const std::string& path)
    {
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests()) {
            if (request.path == path)
                found.push_back(request);
        }
        return found;
    }
    // Searches the whole history, not just the latest toast. A toast with the same text from an
    // earlier pass would end the wait at once, which is why looping tests reset the history first.
    bool runUntilToast(const std::string& text)
    {
        return runUntil([&] {
            const auto& shown = platform::Toast::history();
            return std::find(shown.begin(), shown.end(), text) != shown.end();
        }, 10);
    }
    bool onWindow(const QXUploadVideo& helper) const { return helper.superview().get() == delegate->window().get(); }
    // Every delegate made here writes to the same Handed. The caller has to keep the returned
    // pointer for as long as it expects a reply, since the helper doesn't keep the delegate alive.
    std::shared_ptr<RecordingUploadDelegate> uploadDelegate() { return std::make_shared<RecordingUploadDelegate>(handed); }

    static void expectParts(const std::vector<SampleRequest::Part>& parts, const std::vector<ExpectedPart>& expected)
    {
        // The size is asserted first because the loop indexes both lists with one counter. A
        // failed ASSERT leaves this function only; the calling test goes on.
        ASSERT_EQ(parts.size(), expected.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].name, expected[i].name) << i;
            EXPECT_EQ(parts[i].fileName, expected[i].fileName) << i;
            EXPECT_EQ(parts[i].contentType, expected[i].contentType) << i;
            if (expected[i].fileName.empty())
                EXPECT_EQ(parts[i].content, expected[i].text) << i;
        }
    }
    // JPEG is lossy, so the pixels are not compared. The part has to decode, open with the two
    // bytes FF D8 that start a JPEG, and have the picture's pixel size.
    static void expectJpegOf(const SampleRequest::Part* part, const platform::Image& image)
    {
        ASSERT_TRUE(part);
        auto decoded = platform::Image::imageWithData(part->bytes());
        ASSERT_TRUE(decoded) << part->name << " is not a picture";
        EXPECT_EQ(part->bytes().substr(0, 2), "\xff\xd8");
        EXPECT_EQ(decoded->pixelWidth(), image.pixelWidth());
        EXPECT_EQ(decoded->pixelHeight(), image.pixelHeight());
    }

    // Width and height differ, so a swapped size would show in expectJpegOf.
    std::shared_ptr<platform::Image> picture = platform::Image::solidColor(platform::Color::redColor(), {8, 6});
    std::shared_ptr<Handed> handed = std::make_shared<Handed>();
    std::string video;
};

// The reply is held so that the first upload is still current when the second is asked for.
// Releasing it then shows that the end of an upload frees the place for a new helper.
TEST_F(UploadHelperTest, OneUploadAtATimeOnAStripUnderTheHeader)
{
    answerPublish({{"errcode", 0}, {"message", "发布成功"}}, true);
    auto first = QXUploadVideo::upload();
    ASSERT_TRUE(first);
    EXPECT_TRUE(onWindow(*first));
    EXPECT_EQ(delegate->window()->subviews().back().get(), first.get()) << "on top of everything";
    // A strip 2 high across the full width of 375, starting at y 62.
    // TheBarFollowsTheFormAcrossTheWholeWidth gets 320 from a narrower screen.
    EXPECT_EQ(first->frame(), platform::Rect(0, 62, 375, 2));
    EXPECT_EQ(first->backgroundColor(), platform::Color::clear());
    first->setImgToUrlsDelegate(picture, {{"accessToken", "t"}}, server().url(kPublish), nullptr);
    // Waits until the server has the request, so the refusal below is tested against an upload
    // that is really in flight.
    ASSERT_TRUE(runUntil([&] { return !requestsTo(kPublish).empty(); }, 10));

    // A refusal is a null return plus a toast, and it leaves the running helper as current().
    // Callers have to test the result before using it.
    EXPECT_FALSE(QXUploadVideo::upload());
    EXPECT_EQ(platform::Toast::history().back(), "正在执行上传操作，请稍后！");
    EXPECT_EQ(QXUploadVideo::current(), first);

    server().server().releaseHeld();
    ASSERT_TRUE(runUntilToast("发布成功"));
    EXPECT_FALSE(onWindow(*first));
    EXPECT_FALSE(first->progressView());
    EXPECT_FALSE(QXUploadVideo::current());
    auto next = QXUploadVideo::upload();
    ASSERT_TRUE(next);
    // first is still held by this test, so the two pointers can't be equal merely because memory
    // was reused.
    EXPECT_NE(next, first);
    EXPECT_EQ(requestsTo(kPublish).size(), 1u) << "the refused upload sent nothing";
}

// The picture's field goes out twice: first as a text part with a single space, then as the JPEG
// under the same name. This holds even when the caller passes no fields.
TEST_F(UploadHelperTest, TheImageFormCarriesTheFieldsThenTheImage)
{
    struct Case {
        QXUploadVideo::Fields fields;
        std::vector<ExpectedPart> parts;
    };
    // The fields have to keep the caller's order. The second case puts &, = and Chinese text in a
    // value, which must arrive unchanged, with no URL escaping.
    const std::vector<Case> cases{
        {{}, {{"img", "", "", " "}, {"img", "img.jpeg", "image/jpeg", ""}}},
        {{{"accessToken", "tok"}, {"content", "今天练拳 & 踢腿=好"}, {"type", "2"}},
         {{"accessToken", "", "", "tok"},
          {"content", "", "", "今天练拳 & 踢腿=好"},
          {"type", "", "", "2"},
          {"img", "", "", " "},
          {"img", "img.jpeg", "image/jpeg", ""}}},
    };
    answerPublish({{"errcode", 0}, {"message", "发布成功"}});
    for (const auto& c : cases) {
        // Log, replies and toasts are cleared for each case. Otherwise the counts of one below
        // would fail on the second pass, and runUntilToast would return on the first pass's toast.
        server().server().clearLog();
        handed->replies.clear();
        platform::Toast::resetForTesting();
        auto receiver = uploadDelegate();
        QXUploadVideo::upload()->setImgToUrlsDelegate(picture, c.fields, server().url(kPublish), receiver);
        ASSERT_TRUE(runUntilToast("发布成功"));

        const auto sent = requestsTo(kPublish);
        ASSERT_EQ(sent.size(), 1u);
        expectParts(sent[0].parts, c.parts);
        expectJpegOf(&sent[0].parts.back(), *picture);
        ASSERT_EQ(handed->replies.size(), 1u);
        // The delegate gets the body as raw text, not a parsed object, so the comparison is by
        // exact string.
        EXPECT_EQ(handed->replies[0], std::optional<std::string>(R"({"errcode":0,"message":"发布成功"})"));
        EXPECT_FALSE(QXUploadVideo::current());
    }
}

TEST_F(UploadHelperTest, TheVideoFormCarriesTheCoverThenTheVideoFile)
{
    answerPublish({{"errcode", 0}, {"message", "上传成功"}});
    auto receiver = uploadDelegate();
    // The path comes first and the cover fourth, after the address. The file part takes its name
    // from the last piece of the path, so lesson.mov is expected, not the full path.
    QXUploadVideo::upload()->setVideoToUrlsAndFmDelegate(video, {{"accessToken", "tok"}, {"courseId", "12"}},
                                                         server().url(kPublish), picture, receiver);
    ASSERT_TRUE(runUntilToast("上传成功"));

    const auto sent = requestsTo(kPublish);
    ASSERT_EQ(sent.size(), 1u);
    expectParts(sent[0].parts, {{"accessToken", "", "", "tok"},
                                {"courseId", "", "", "12"},
                                {"img", "", "", " "},
                                {"img", "img.jpeg", "image/jpeg", ""},
                                {"video", "lesson.mov", "video/quicktime", ""}});
    // Two fields and the single space come first, so the cover is at index 3 and the video at
    // index 4.
    expectJpegOf(&sent[0].parts[3], *picture);
    EXPECT_EQ(sent[0].parts[4].bytes(), std::string(50000, 'v'));
    ASSERT_EQ(handed->replies.size(), 1u);
    EXPECT_TRUE(handed->replies[0]);
}

// Separates two endings. If the server answers, its message is toasted, or a fixed network text
// when the body is not JSON. If no answer comes, the publish-failed text is toasted.
TEST_F(UploadHelperTest, TheServersAnswerIsToastedWhateverItsCodeAndAFailedFormSaysPublishFailed)
{
    struct Case {
        std::string name;
        std::string url;
        std::string videoPath;
        std::optional<Json> reply;
        std::string toast;
    };
    // A case without a reply gets a 500 with an HTML body scripted below. Only "not json" is
    // expected to see it; the last two must end without any answer.
    const std::vector<Case> cases{
        {"refused", server().url(kPublish), video, Json{{"errcode", 3}, {"message", "视频格式不对"}}, "视频格式不对"},
        {"not json", server().url(kPublish), video, std::nullopt, "访问出错，或者没有网络!"},
        {"missing video", server().url(kPublish), home() + "/gone.mov", std::nullopt, "发布失败！"},
        {"no server", "http://127.0.0.1:1/wapi/show/publish", video, std::nullopt, "发布失败！"},
    };
    for (const auto& c : cases) {
        platform::Toast::resetForTesting();
        handed->replies.clear();
        if (c.reply)
            answerPublish(*c.reply);
        else
            server().server().setReply("POST", kPublish, SampleReply::text("<html>oops</html>", 500, "text/html"));
        auto receiver = uploadDelegate();
        auto helper = QXUploadVideo::upload();
        ASSERT_TRUE(helper) << c.name;
        helper->setVideoToUrlsAndFmDelegate(c.videoPath, {{"accessToken", "tok"}}, c.url, picture, receiver);
        ASSERT_TRUE(runUntilToast(c.toast)) << c.name;
        // The delegate hears of every ending exactly once, including the failed ones.
        ASSERT_EQ(handed->replies.size(), 1u) << c.name;
        // A form that got an answer hands over the body; a failed one hands over none.
        EXPECT_EQ(handed->replies[0].has_value(), c.toast != "发布失败！") << c.name;
        EXPECT_FALSE(onWindow(*helper)) << c.name;
        EXPECT_FALSE(QXUploadVideo::current()) << c.name;
    }
}

TEST_F(UploadHelperTest, TheBarFollowsTheFormAcrossTheWholeWidth)
{
    // Set before upload(), so that strip and bar are laid out for a width of 320 instead of 375.
    platform::Screen::main().setSize({320, 568});
    answerPublish({{"errcode", 0}, {"message", "发布成功"}}, true);
    auto helper = QXUploadVideo::upload();
    helper->setImgToUrlsDelegate(platform::Image::solidColor(platform::Color::blueColor(), {600, 600}), {{"accessToken", "t"}},
                                 server().url(kPublish), nullptr);
    auto bar = helper->progressView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview().get(), helper.get());
    EXPECT_EQ(helper->frame(), platform::Rect(0, 62, 320, 2));
    EXPECT_EQ(bar->frame(), platform::Rect(0, 0, 320, 2));
    EXPECT_EQ(bar->progressTintColor(), platform::Color::redColor());
    EXPECT_EQ(bar->trackTintColor(), platform::Color::clear());
    // Read before runUntil gives the upload time to advance.
    EXPECT_EQ(bar->progress(), 0);

    // A full bar means that the form has been sent, not that it was accepted. With the reply held,
    // the bar reaches 1.0 while no toast has appeared.
    ASSERT_TRUE(runUntil([&] { return bar->progress() == 1.0; }, 10));
    EXPECT_TRUE(platform::Toast::history().empty()) << "the reply is still held";
    server().server().releaseHeld();
    ASSERT_TRUE(runUntilToast("发布成功"));
}

TEST_F(UploadHelperTest, ADelegateThatIsGoneIsHandedNothing)
{
    answerPublish({{"errcode", 0}, {"message", "发布成功"}}, true);
    auto receiver = uploadDelegate();
    auto helper = QXUploadVideo::upload();
    helper->setImgToUrlsDelegate(picture, {{"accessToken", "t"}}, server().url(kPublish), receiver);
    // Drops the test's last pointer while the reply is held, so the answer finds no delegate. If
    // the helper kept its own strong pointer, replies would have an entry; toast and clean-up must
    // happen either way.
    receiver.reset();
    server().server().releaseHeld();
    ASSERT_TRUE(runUntilToast("发布成功"));
    EXPECT_TRUE(handed->replies.empty());
    EXPECT_FALSE(QXUploadVideo::current());
    EXPECT_FALSE(onWindow(*helper));
}

// Two stages in a row: /vod/init hands out the ids and /vod/upload takes the file, then the form
// is posted with the ids added. The form carries no video part, because the bytes went to the
// cloud.
TEST_F(UploadHelperTest, ACloudUploadThenPostsTheFormWithTheVideosIds)
{
    server().server().setReply("POST", "/vod/init",
                               SampleReply::json({{"code", 0}, {"token", "cloud-upload-token-77"}, {"vu", "a0b1c2d3e4"}, {"videoId", 4242}}));
    server().server().setReply("POST", "/vod/upload", SampleReply::json({{"code", 0}, {"message", "upload completed"}}));
    answerPublish({{"errcode", 0}, {"message", "课程发布成功"}});
    auto receiver = uploadDelegate();
    auto helper = QXUploadVideo::upload();
    // A picture may stand among the text fields. Its place in the order is kept by a part with a
    // single space, the ids are appended after price, and the JPEG goes last, named after its
    // field. The numeric id 4242 becomes the text "4242".
    EXPECT_TRUE(helper->updatePathAndUrls(video, {{"accessToken", "user-secret-token"}, {"name", "咏春入门"}, {"videoImg", picture}, {"price", "0"}},
                                          server().url(kPublish), receiver));
    EXPECT_EQ(helper->urlStr(), server().url(kPublish));
    ASSERT_TRUE(runUntilToast("课程发布成功"));
    ASSERT_EQ(handed->replies.size(), 1u);
    ASSERT_TRUE(handed->replies[0]);
    EXPECT_EQ(platform::parseJson(*handed->replies[0]).value_or(Json()).value("message", ""), "课程发布成功");

    const auto cloud = requestsTo("/vod/upload");
    ASSERT_EQ(cloud.size(), 1u);
    EXPECT_EQ(cloud[0].part("video")->bytes(), std::string(50000, 'v'));
    const auto sent = requestsTo(kPublish);
    ASSERT_EQ(sent.size(), 1u);
    expectParts(sent[0].parts, {{"accessToken", "", "", "user-secret-token"},
                                {"name", "", "", "咏春入门"},
                                {"videoImg", "", "", " "},
                                {"price", "", "", "0"},
                                {"videoVu", "", "", "a0b1c2d3e4"},
                                {"videoId", "", "", "4242"},
                                {"videoImg", "videoImg.jpeg", "image/jpeg", ""}});
    expectJpegOf(&sent[0].parts.back(), *picture);

    const auto uploads = VideoUploadClientControl::uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].userId, "k3j5h7g9f1");
    EXPECT_EQ(uploads[0].secretKey, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(uploads[0].path, video);
    EXPECT_EQ(uploads[0].clientIp, QXUploadVideo::getIPAddress());

    // The log names the form and the ids, never the user's token nor the upload token.
    bool formLogged = false;
    // Neither token may appear in any captured line. One single line must hold both the path and
    // the masked accessToken, which shows that the form was logged with its token hidden and not
    // just left out.
    for (const auto& line : platform::Log::captured()) {
        EXPECT_EQ(line.find("user-secret-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("cloud-upload-token-77"), std::string::npos) << line;
        formLogged = formLogged || (line.find(kPublish) != std::string::npos && line.find("accessToken=***") != std::string::npos);
    }
    EXPECT_TRUE(formLogged);
    EXPECT_TRUE(platform::Log::capturedContains("a0b1c2d3e4"));
    EXPECT_FALSE(QXUploadVideo::current());
}

// The return value of updatePathAndUrls says whether the upload started, not whether it succeeded.
// The first two cases return false before /vod/init is asked; the third returns true and fails
// later. All three end in the same toast and clean-up.
TEST_F(UploadHelperTest, ACloudUploadThatFailsPostsNoFormAndSaysPublishFailed)
{
    struct Case {
        std::string name;
        VideoUploadClientControl::Failure failure;
        std::string userId;
        bool reachesCloud;
    };
    // "no account set" injects no failure, so the empty user id alone has to stop the upload.
    const std::vector<Case> cases{
        {"cannot start", VideoUploadClientControl::Failure::CannotStart, "k3j5h7g9f1", false},
        {"no account set", VideoUploadClientControl::Failure::None, "", false},
        {"breaks off", VideoUploadClientControl::Failure::MidWay, "k3j5h7g9f1", true},
    };
    answerPublish({{"errcode", 0}, {"message", "课程发布成功"}});
    for (const auto& c : cases) {
        server().server().clearLog();
        platform::Toast::resetForTesting();
        // Set on every pass, because the third case needs the id back that the second one emptied.
        platform::Settings::set("video_cloud_user_id", c.userId);
        VideoUploadClientControl::failNextUpload(c.failure);
        handed->replies.clear();
        auto receiver = uploadDelegate();
        auto helper = QXUploadVideo::upload();
        ASSERT_TRUE(helper) << c.name;
        EXPECT_EQ(helper->updatePathAndUrls(video, {{"accessToken", "t"}}, server().url(kPublish), receiver), c.reachesCloud) << c.name;
        ASSERT_TRUE(runUntilToast("发布失败！")) << c.name;
        EXPECT_EQ(handed->replies, (std::vector<std::optional<std::string>>{std::nullopt})) << c.name << ": the caller hears of it";
        EXPECT_EQ(requestsTo("/vod/init").empty(), !c.reachesCloud) << c.name;
        EXPECT_TRUE(requestsTo(kPublish).empty()) << c.name;
        EXPECT_FALSE(onWindow(*helper)) << c.name;
        EXPECT_FALSE(QXUploadVideo::current()) << c.name;
        // Compares the whole history, so a failure reported twice, or a success toast slipping in,
        // would show.
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"发布失败！"}) << c.name;
    }
}

TEST_F(UploadHelperTest, TheBarShowsTheCloudsProgressThenDropsToZeroForTheForm)
{
    // Holding the cloud's answer stops the run between the two stages: the file is fully sent, but
    // the form has not begun. Without it the drop from 1.0 to 0 could pass unseen.
    SampleReply held = SampleReply::json({{"code", 0}, {"message", "upload completed"}});
    held.holdUntilReleased = true;
    server().server().setReply("POST", "/vod/upload", held);
    auto helper = QXUploadVideo::upload();
    // A form address that cannot be reached: nothing goes out, so the bar stays where the form phase put it.
    helper->updatePathAndUrls(video, {{"accessToken", "t"}}, "http://form.invalid/wapi/show/publish");
    auto bar = helper->progressView();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(runUntil([&] { return bar->progress() == 1.0; }, 10));
    EXPECT_FLOAT_EQ(helper->progress(), 1.0f);
    EXPECT_EQ(bar->frame(), platform::Rect(0, 0, 375, 2));
    // The ids arrived with init, before the file went.
    const auto& fields = helper->dataDic();
    // One field from the caller plus the two ids, which are appended in the order videoVu,
    // videoId.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].first, "videoVu");
    EXPECT_EQ(fields[2].first, "videoId");

    server().server().releaseHeld();
    ASSERT_TRUE(runUntilToast("发布失败！"));
    // The helper lets go of its bar when an upload ends, so the pointer taken earlier is what
    // still allows reading it here.
    EXPECT_EQ(bar->progress(), 0);
}

// A chain of interface entries as the system lists them.
struct FakeInterfaces {
    struct Entry {
        std::string name;
        int family;
        // Null stands for an entry without an address, which getifaddrs can also return; the
        // constructor then leaves ifa_addr null.
        const char* address;
        unsigned flags;
    };
    explicit FakeInterfaces(const std::vector<Entry>& entries)
    {
        // The entries store pointers into names and addresses, so neither vector may reallocate
        // while the chain is built. A short string can keep its characters inside the string
        // object, and moving it would leave ifa_name dangling.
        names.reserve(entries.size());
        addresses.resize(entries.size());
        list.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            names.push_back(entries[i].name);
            sockaddr_in& address = addresses[i];
            address.sin_family = static_cast<sa_family_t>(entries[i].family);
            if (entries[i].address)
                inet_pton(AF_INET, entries[i].address, &address.sin_addr);
            list[i].ifa_name = names[i].data();
            list[i].ifa_flags = entries[i].flags;
            list[i].ifa_addr = entries[i].address ? reinterpret_cast<sockaddr*>(&address) : nullptr;
            // Links each entry to the next and ends with null: three entries give 0 to 1, 1 to 2,
            // 2 to null.
            list[i].ifa_next = i + 1 < entries.size() ? &list[i + 1] : nullptr;
        }
    }
    // An empty list gives a null head, which addressFromInterfaces has to accept.
    const ifaddrs* first() const { return list.empty() ? nullptr : &list[0]; }

    // list points into the other two vectors. Resizing any of them, or reading a copy of this
    // struct after the original is gone, would break the chain.
    std::vector<std::string> names;
    std::vector<sockaddr_in> addresses;
    std::vector<ifaddrs> list;
};

TEST_F(UploadHelperTest, TheClientAddressIsTheFirstIPv4AddressThatIsNotLoopback)
{
    struct Case {
        std::vector<FakeInterfaces::Entry> entries;
        std::string address;
    };
    const unsigned up = IFF_UP;
    const std::vector<Case> cases{
        {{}, "error"},
        {{{"lo", AF_INET, "127.0.0.1", up | IFF_LOOPBACK}}, "error"},
        {{{"lo", AF_INET, "127.0.0.1", up | IFF_LOOPBACK}, {"eth0", AF_INET6, nullptr, up}, {"eth0", AF_INET, "192.168.1.20", up},
          {"wlan0", AF_INET, "10.0.0.7", up}},
         "192.168.1.20"},
        {{{"tun0", AF_INET, nullptr, up}, {"dummy", AF_INET, "127.0.1.1", up}, {"wlan0", AF_INET, "10.0.0.7", up}}, "10.0.0.7"},
    };
    for (const auto& c : cases) {
        FakeInterfaces interfaces(c.entries);
        EXPECT_EQ(QXUploadVideo::addressFromInterfaces(interfaces.first()), c.address);
    }
    // On this machine: "error" or a dotted address off loopback.
    const std::string own = QXUploadVideo::getIPAddress();
    // The result depends on the machine, so only its form is checked: inet_pton has to accept it,
    // and it must not begin with "127.".
    in_addr parsed{};
    EXPECT_TRUE(own == "error" || (inet_pton(AF_INET, own.c_str(), &parsed) == 1 && own.rfind("127.", 0) != 0)) << own;
}

} // namespace

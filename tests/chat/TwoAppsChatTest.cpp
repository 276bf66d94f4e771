#include "tests/support/SampleServerProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrivenApp.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kBound = 20;

// The README's chat set-up: one sample server, and the person (小龙) and the coach (李师傅) each
// in a qxapp of their own, driven line by line as a person types the walk. The driver lets a
// command's requests finish before the next one acts, so the walks wait only where something
// comes in by other ways (the relay's messages, an export, a voice made off the main loop), and
// there they look until it shows.
class TwoAppsChatTest : public ::testing::Test {
protected:
    void SetUp() override { server_.start(0, {{"QX_HOME", root_ / "server"}}, kBound); }

    std::unique_ptr<ChildProcess> startApp(const std::string& who)
    {
        return std::make_unique<ChildProcess>(std::vector<std::string>{QX_APP_BINARY, "--server", server_.url},
                                              ChildProcess::Environment{{"QX_HOME", root_ / who},
                                                                        {"QX_CHAT_APP_KEY", "any"},
                                                                        {"QX_BACKEND_APP_ID", "any"},
                                                                        {"QX_BACKEND_CLIENT_KEY", "any"},
                                                                        {"SDL_AUDIODRIVER", "dummy"}});
    }
    static void say(ChildProcess& app, const std::vector<std::string>& lines)
    {
        for (const auto& line : lines)
            ASSERT_TRUE(app.writeLine(line)) << line;
    }
    // Looks again until the screen shows the text; then that screen, else none.
    static std::optional<std::string> shows(ChildProcess& app, const std::string& text, int seconds = 15)
    {
        return lookUntil(app, seconds, kBound, [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
    }
    // Looks again until the screen no longer shows the text.
    static bool goes(ChildProcess& app, const std::string& text, int seconds)
    {
        return lookUntil(app, seconds, kBound, [&](const std::string& screen) { return screen.find(text) == std::string::npos; })
            .has_value();
    }

    TemporaryHome root_;
    SampleServerProcess server_;
};

} // namespace

TEST_F(TwoAppsChatTest, APersonAndACoachChatAndTheReadReceiptAndTheClearedHistoryShow)
{
    auto person = startApp("person");
    say(*person, logInWalk(false));
    // 李师傅's home page from the home tab, and its 发消息.
    say(*person, {"tap #10", "tap 50,470", "tap 发消息", "tap 163,644", "type 你好😊", "return"});
    auto sent = shows(*person, "text=\"你好😊\" font=14");
    ASSERT_TRUE(sent) << "the sent bubble";
    EXPECT_NE(sent->find("text=\"李师傅\""), std::string::npos) << "the partner's name in the header";
    EXPECT_NE(sent->find("Button tag=5 (331,20,44,44)"), std::string::npos) << "the details icon";

    auto coach = startApp("coach");
    say(*coach, logInWalk(true));
    say(*coach, {"tap #12"});
    auto tab = shows(*coach, "text=\"小龙\"");
    ASSERT_TRUE(tab) << "the person's conversation on the messages tab";
    EXPECT_NE(tab->find("text=\"你好😊\""), std::string::npos) << "its digest";
    EXPECT_NE(tab->find("text=\"1\""), std::string::npos) << "its badge";

    say(*coach, {"tap 小龙", "tap 163,644", "type 好的", "return"});
    auto answered = shows(*coach, "text=\"好的\" font=14");
    ASSERT_TRUE(answered) << "the coach's answer in his chat";
    EXPECT_NE(answered->find("text=\"你好😊\" font=14"), std::string::npos) << "the person's message above it";

    auto read = shows(*person, "text=\"已读\"");
    ASSERT_TRUE(read) << "the coach read the message";
    EXPECT_TRUE(shows(*person, "text=\"好的\" font=14")) << "the answer reaches the person";

    say(*person, {"tap 353,42", "tap 清空聊天记录", "tap 确定", "wait 1", "dump cleared", "quit"});
    ASSERT_EQ(person->finish(kBound), 0) << person->errors();
    const std::string cleared = markedScreen(person->output(), "cleared");
    EXPECT_NE(cleared.find("Button tag=5 (331,20,44,44)"), std::string::npos) << "back in the chat";
    EXPECT_EQ(cleared.find("font=14 lines=0"), std::string::npos) << "no bubble left";

    say(*coach, {"back", "tap 个人动态", "wait 1", "dump news", "quit"});
    ASSERT_EQ(coach->finish(kBound), 0) << coach->errors();
    EXPECT_NE(markedScreen(coach->output(), "news").find("text=\"订单通知\""), std::string::npos) << "the coach's news";
}

namespace {

// Where a finger finds the play button of the first video bubble the marked screen shows.
std::optional<std::pair<int, int>> videoPlayButtonIn(const std::string& screen)
{
    static const std::regex button(R"(Button \([-\d.]+,[-\d.]+,50,50\) background=chat_video_play.png)");
    return centreOfView(screen, button);
}

} // namespace

TEST_F(TwoAppsChatTest, ThePersonsMediaWalkReachesTheCoachWhoseVideoTapPlaysTheMovie)
{
    auto person = startApp("person");
    say(*person, logInWalk(false));
    // The README's walk of the chat's pictures, video, places, voice and the held row's menu.
    say(*person, {"tap #10", "tap 50,470", "tap 发消息", "tap 349,644", "tap 60,622", "pick 剑术"});
    ASSERT_TRUE(shows(*person, "reuse=\"MessageCellSenderImage\"")) << "the picture went out";
    say(*person, {"tap 349,644", "tap 230,622", "pick 太极示范"});
    // The walk gives the export five seconds; a loaded machine takes longer, and the person waits
    // for the video to go out before going on, as the walk means to.
    ASSERT_TRUE(shows(*person, "reuse=\"MessageCellSenderVideo\"", 60)) << "the video went out";
    say(*person, {"tap 349,644", "tap 145,622", "locate 39.9042,116.4074 天安门广场", "tap 发送"});
    ASSERT_TRUE(shows(*person, "reuse=\"MessageCellSenderLocation\"")) << "the place went out";
    say(*person, {"tap 26,644", "hold 按住说法 2"});
    // The voice is made off the main loop before it goes out.
    ASSERT_TRUE(shows(*person, "reuse=\"MessageCellSenderAudio\"")) << "the voice went out";
    say(*person, {"tap 26,644", "type 再见", "return"});
    ASSERT_TRUE(shows(*person, "text=\"再见\" font=14")) << "the text went out";
    say(*person, {"longpress 再见", "tap 删除"});
    auto sent = lookUntil(*person, 15, kBound, [](const std::string& screen) {
        return screen.find("reuse=\"MessageCellSenderAudio\"") != std::string::npos &&
               screen.find("text=\"再见\" font=14") == std::string::npos;
    });
    ASSERT_TRUE(sent) << "the voice went out, and the text was deleted";
    // Held two seconds of the app's own clock: a loaded machine may lift the finger a little late.
    EXPECT_TRUE(std::regex_search(*sent, std::regex("text=\"[23]'\""))) << "the voice is two seconds long";
    EXPECT_NE(sent->find("reuse=\"MessageCellSenderVideo\""), std::string::npos) << "the video went out";
    say(*person, {"quit"});
    ASSERT_EQ(person->finish(kBound), 0) << person->errors();

    auto coach = startApp("coach");
    say(*coach, logInWalk(true));
    say(*coach, {"tap #12"});
    ASSERT_TRUE(shows(*coach, "text=\"小龙\""));
    say(*coach, {"tap 小龙"});
    auto chat = shows(*coach, "text=\"天安门广场\"");
    ASSERT_TRUE(chat) << "the place reached the coach";
    auto shown = shows(*coach, "background=chat_video_play.png");
    ASSERT_TRUE(shown) << "the video reached the coach";
    const auto play = videoPlayButtonIn(*shown);
    ASSERT_TRUE(play) << *shown;
    say(*coach, {"tap " + std::to_string(play->first) + "," + std::to_string(play->second)});
    EXPECT_TRUE(shows(*coach, "text=\"完成\"", 10)) << "the fetched movie plays full screen";
    // 太极示范 lasts eight seconds; then the player closes itself.
    EXPECT_TRUE(goes(*coach, "text=\"完成\"", 15)) << "the player closed once the movie ended";
    say(*coach, {"quit"});
    ASSERT_EQ(coach->finish(kBound), 0) << coach->errors();
}

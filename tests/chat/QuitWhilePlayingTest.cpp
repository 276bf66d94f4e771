#include "tests/support/ChildProcess.h"
#include "tests/support/DrivenApp.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr double kQuitBound = 30;

// `quit` while something plays: the screens go as the app ends, stopping what they play through
// process-wide objects (the voice player, the audio session, the camera), which must all still be
// there. qxapp runs as a process with its own sample server; under the sanitizers a use after
// free or a leak at the end shows in its exit status and its error output.
struct Playback {
    const char* name;
    std::vector<std::string> walk;
    // Shows once the walk has settled: what a finger starts playback with is on the screen.
    std::string ready;
    // The line that starts playback, read off that screen.
    std::function<std::string(const std::string& screen)> start;
    // Shows while it plays.
    std::string playing;
};

void PrintTo(const Playback& playback, std::ostream* out) { *out << playback.name; }

std::vector<std::string> loggedIn(std::vector<std::string> then)
{
    std::vector<std::string> lines = logInWalk();
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
}

// 李师傅's chat, from his home page on the home tab.
std::vector<std::string> inChat(std::vector<std::string> then)
{
    std::vector<std::string> lines = {"tap #10", "tap 50,470", "tap 发消息"};
    lines.insert(lines.end(), then.begin(), then.end());
    return loggedIn(lines);
}

std::function<std::string(const std::string&)> always(std::string line)
{
    return [line](const std::string&) { return line; };
}

// A tap on the voice bubble's length, as many seconds as the finger was held ("2'").
std::string tapOnTheVoicesLength(const std::string& screen)
{
    std::smatch length;
    static const std::regex quoted(R"(text="(\d+')\")");
    return std::regex_search(screen, length, quoted) ? "tap " + length[1].str() : "dump";
}

const Playback kPlaybacks[] = {
    {"Voice", inChat({"tap 26,644", "hold 按住说法 2"}), "reuse=\"MessageCellSenderAudio\"", tapOnTheVoicesLength,
     "image=chat_sender_audio_playing_full animating"},
    // The only message: its bubble's play button at the right of the first row.
    {"ChatVideo", inChat({"tap 349,644", "tap 230,622", "pick 太极示范"}), "background=chat_video_play.png",
     always("tap 254,153"), "text=\"完成\""},
    {"Lesson", loggedIn({"tap #11", "tap 太极拳入门二十四式", "scroll 600"}), "text=\"1、起势\"", always("tap 1、起势"),
     "PlayerCoreView (0,64,375,603) bg=000000 state=3"},
    {"Recorder", loggedIn({"tap #4", "tap #10"}), "background=btn_capturevideo\n", always("tap 187,594"),
     "background=btn_capturevideo_selected"},
};

class QuitWhilePlayingTest : public ::testing::TestWithParam<Playback> {
protected:
    TemporaryHome home_;
    std::unique_ptr<ChildProcess> app_;
};

} // namespace

TEST_P(QuitWhilePlayingTest, EndsCleanly)
{
    const Playback& playback = GetParam();
    app_ = std::make_unique<ChildProcess>(std::vector<std::string>{QX_APP_BINARY},
                                          ChildProcess::Environment{{"QX_HOME", home_.path()}, {"SDL_AUDIODRIVER", "dummy"}});
    for (const auto& line : playback.walk)
        ASSERT_TRUE(app_->writeLine(line)) << line;
    const auto ready = lookUntil(*app_, 15, kQuitBound,
                                 [&](const std::string& screen) { return screen.find(playback.ready) != std::string::npos; });
    ASSERT_TRUE(ready) << "nothing to play shows: " << app_->output().substr(app_->output().size() > 4000 ? app_->output().size() - 4000 : 0);
    ASSERT_TRUE(app_->writeLine(playback.start(*ready)));
    ASSERT_TRUE(app_->writeLine("dump playing"));
    ASSERT_TRUE(app_->waitForOutput([](const std::string& out) { return out.find("== dump playing\n") != std::string::npos; }, kQuitBound));
    const std::string out = app_->output();
    EXPECT_NE(out.find(playback.playing, out.rfind("== dump playing\n")), std::string::npos) << "it plays as the app quits";

    ASSERT_TRUE(app_->writeLine("quit"));
    EXPECT_EQ(app_->finish(kQuitBound), 0) << app_->errors();
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(app_->errors().find(report), std::string::npos) << app_->errors();
}

INSTANTIATE_TEST_SUITE_P(Playbacks, QuitWhilePlayingTest, ::testing::ValuesIn(kPlaybacks),
                         [](const ::testing::TestParamInfo<Playback>& info) { return std::string(info.param.name); });

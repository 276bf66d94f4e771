#include "tests/support/DrivenApp.h"

std::string markedScreen(const std::string& out, const std::string& mark)
{
    const size_t at = out.rfind("== dump " + mark + "\n");
    if (at == std::string::npos)
        return {};
    // Its last line keeps its end: a test may look for a whole line.
    const size_t end = out.find("\n== ", at + 1);
    return out.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

std::optional<std::string> lookUntil(ChildProcess& app, int seconds, double bound,
                                     const std::function<bool(const std::string& screen)>& test)
{
    constexpr int kLooksASecond = 5; // as the "wait 0.2" of each look
    // Marks differ from one look to the next, whichever app and test they are for.
    static int looks = 0;
    for (int look = 0; look < seconds * kLooksASecond; ++look) {
        const std::string mark = "look-" + std::to_string(++looks);
        // Only what the app prints from here on is searched: the output of a long walk is large.
        const size_t from = app.outputSize();
        // A dump after the look's own, so that its heading ends the look's screen.
        if (!app.writeLine("wait 0.2") || !app.writeLine("dump " + mark) || !app.writeLine("dump " + mark + "-end"))
            return std::nullopt;
        if (!app.waitForOutput(
                [&](const std::string& out) { return out.find("== dump " + mark + "-end\n", from) != std::string::npos; }, bound))
            return std::nullopt;
        std::string shown = markedScreen(app.outputFrom(from), mark);
        if (test(shown))
            return shown;
    }
    return std::nullopt;
}

std::vector<std::string> logInWalk(bool coach)
{
    std::vector<std::string> lines = {"tap 跳过", "tap #13"};
    if (coach)
        lines.push_back("tap 教练");
    for (const std::string line : {"tap 输入手机号码", coach ? "type 13800000002" : "type 13800000001", "tap 输入密码",
                                   coach ? "type coach123" : "type person123", "tap 登录", "wait 1"})
        lines.push_back(line);
    return lines;
}

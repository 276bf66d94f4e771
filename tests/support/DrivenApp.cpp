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
    // Marks differ from one look to the next, whichever app and test they are for.
    static int looks = 0;
    for (int second = 0; second < seconds; ++second) {
        const std::string mark = "look-" + std::to_string(++looks);
        // A dump after the look's own, so that its heading ends the look's screen.
        if (!app.writeLine("wait 1") || !app.writeLine("dump " + mark) || !app.writeLine("dump " + mark + "-end"))
            return std::nullopt;
        if (!app.waitForOutput(
                [&](const std::string& out) { return out.find("== dump " + mark + "-end\n") != std::string::npos; }, bound))
            return std::nullopt;
        std::string shown = markedScreen(app.output(), mark);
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

#include "tests/support/DrivenApp.h"

#include <sstream>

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

std::optional<std::pair<int, int>> centreOfView(const std::string& screen, const std::regex& line)
{
    static const std::regex frame(R"(\((-?[\d.]+),(-?[\d.]+),(-?[\d.]+),(-?[\d.]+)\))");
    static const std::regex offset(R"(offset=\((-?[\d.]+),(-?[\d.]+)\))");
    // The views above the line read last: their indent, and where their content's origin lies.
    struct Holder {
        size_t indent;
        double x;
        double y;
    };
    std::vector<Holder> holders;
    std::istringstream lines(screen);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, frame))
            continue;
        const size_t indent = text.find_first_not_of(' ');
        while (!holders.empty() && holders.back().indent >= indent)
            holders.pop_back();
        const double originX = (holders.empty() ? 0 : holders.back().x) + std::stod(m[1]);
        const double originY = (holders.empty() ? 0 : holders.back().y) + std::stod(m[2]);
        if (std::regex_search(text, line))
            return std::pair<int, int>{int(originX + std::stod(m[3]) / 2), int(originY + std::stod(m[4]) / 2)};
        Holder holder{indent, originX, originY};
        if (std::smatch scrolled; std::regex_search(text, scrolled, offset)) {
            holder.x -= std::stod(scrolled[1]);
            holder.y -= std::stod(scrolled[2]);
        }
        holders.push_back(holder);
    }
    return std::nullopt;
}

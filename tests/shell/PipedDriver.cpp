#include "tests/shell/PipedDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/services/VideoUploadClientControl.h"

#include <sstream>

PipedDriver::PipedDriver() : driver_(std::make_shared<QXDriver>())
{
    driver_->setOutput([this](const std::string& text) { printed_ += text; });
}

namespace {

bool awaitsTheNetwork()
{
    return platform::URLConnection::runningCount() > 0 || !platform::VideoUploadClientControl::waitUntilIdle(0);
}

} // namespace

bool PipedDriver::run(const std::vector<std::string>& lines, const std::function<void()>& eachTurn, int turns)
{
    auto& loop = platform::RunLoop::main();
    feed(lines, 0);
    for (int i = 0; i < turns && !driver_->isFinished(); ++i) {
        // While a request or an upload to the video cloud is on its way, the app's clock stands
        // still: the reply comes in real time, and no time-out runs out on a clock racing ahead
        // of it. Otherwise the clock moves on at once, so waits end without sleeping.
        loop.runOnce(awaitsTheNetwork() ? 0.01 : 0.002);
        if (!awaitsTheNetwork())
            loop.advance(0.05);
        if (eachTurn)
            eachTurn();
    }
    return driver_->isFinished();
}

void PipedDriver::feed(const std::vector<std::string>& lines, size_t next)
{
    auto self = driver_;
    if (next == lines.size()) {
        platform::RunLoop::main().post([self] { self->finishInput(); });
        return;
    }
    platform::RunLoop::main().post([this, self, lines, next] {
        feed(lines, next + 1);
        self->enqueue(lines[next]);
    });
}

std::vector<std::pair<std::string, std::string>> PipedDriver::screens() const
{
    std::vector<std::pair<std::string, std::string>> found;
    std::istringstream lines(printed_);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("== "))
            found.emplace_back(line.substr(3), std::string());
        else if (!found.empty())
            found.back().second += line + "\n";
    }
    return found;
}

std::vector<std::string> PipedDriver::commandsRun() const
{
    std::vector<std::string> commands;
    for (const auto& [heading, shown] : screens()) {
        if (heading != "dump")
            commands.push_back(heading);
    }
    return commands;
}

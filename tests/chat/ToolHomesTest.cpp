// The sample server and the chat peer keep their logins, sales and chat stores in a home of the
// user's own, as the app does: with none named (no HOME) they say so and end, writing nowhere.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kToolExitBound = 20;

TEST(ToolHomesTest, WithoutAHomeOfTheUsersOwnEachToolSaysSoAndEnds)
{
    const struct {
        std::string name;
        std::vector<std::string> argv;
    } cases[] = {
        {"qx-sampleserver", {QX_SAMPLESERVER_PATH, "--port", "0"}},
        {"qx-chatpeer",
         {QX_CHATPEER_PATH, "--server", "http://127.0.0.1:1", "--phone", "86-13800000001", "--password", "person123"}},
    };
    const ChildProcess::Environment noHome{{"QX_HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
    for (const auto& c : cases) {
        ChildProcess tool(c.argv, noHome);
        EXPECT_EQ(tool.waitForExit(kToolExitBound), 1) << c.name;
        EXPECT_EQ(tool.errors(), c.name + ": no home for the app's files (neither QX_HOME, XDG_DATA_HOME nor HOME is set); set "
                                          "QX_HOME to a folder of your own\n");
        EXPECT_EQ(tool.output(), "") << c.name;
    }
}

} // namespace

#include "tests/support/HeapStats.h"
#include "tests/support/SampleServerProcess.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/RunLoop.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The resident kilobytes of a process ("VmRSS:" of its status), -1 when it cannot be read.
long long residentKilobytesOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::atoll(line.c_str() + 6);
    }
    return -1;
}

// A standalone server, flooded with forms of a megabyte each from many clients at once, gives
// back what they cost once they are answered: it ends within twice what it held idle.
TEST(SampleServerMemoryTest, AServerFloodedWithLargeBodiesReturnsNearItsIdleSize)
{
#ifdef QX_HEAP_STATS
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine; the server's own allocator is not in use";
#endif
    TemporaryHome root;
    SampleServerProcess server;
    server.start(0, {{"QX_HOME", root / "server"}}, 20);
    ASSERT_GT(server.port, 0);
    const pid_t pid = server.process->pid();
    auto ask = [&](const std::string& body) {
        httplib::Client http("127.0.0.1", server.port);
        http.set_connection_timeout(30);
        http.set_read_timeout(30);
        http.set_write_timeout(30);
        auto reply = http.Post("/wapi/address/citys", body, "application/x-www-form-urlencoded");
        return reply ? reply->status : 0;
    };
    // What every request costs once: the libraries loaded on first use, the first buffers.
    ASSERT_EQ(ask("page=1"), 200);
    const long long idle = residentKilobytesOf(pid);
    ASSERT_GT(idle, 0);

    const std::string large = "page=" + std::string(1000 * 1000, '1');
    std::vector<int> statuses(64);
    std::vector<std::thread> clients;
    for (int& status : statuses)
        clients.emplace_back([&] { status = ask(large); });
    for (auto& client : clients)
        client.join();
    for (int status : statuses)
        ASSERT_EQ(status, 200) << "the flood was answered";

    // Its last workers let go of their bodies just after they answer.
    long long after = 0;
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] {
            after = residentKilobytesOf(pid);
            return after <= 2 * idle;
        },
        10))
        << "resident " << after << " KiB after the flood, " << idle << " KiB idle";
}

} // namespace

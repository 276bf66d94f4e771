#include "platform/foundation/HomeLock.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::HomeLock;

namespace {

// Generous: a lock is taken or refused at once, and only a lock stuck in open() runs this out.
constexpr auto kBound = std::chrono::seconds(20);

// What taking the home's lock found: whether it was in use, held, and why.
struct Taken {
    bool inUse = false;
    bool held = false;
    std::string error;
};

// Takes the home's lock on a thread of its own, so that a lock stuck in open() fails the test
// instead of hanging it: past the bound the lock's file is opened both ways, which ends any wait
// of an open() on a named pipe, and the thread is joined.
std::optional<Taken> takeWithinBound(const std::string& home)
{
    std::promise<Taken> promise;
    auto future = promise.get_future();
    std::thread taker([&] {
        HomeLock lock(home);
        promise.set_value({lock.inUse(), lock.held(), lock.error()});
    });
    const bool answered = future.wait_for(kBound) == std::future_status::ready;
    if (!answered) {
        const int unblock = ::open((home + "/qxapp.lock").c_str(), O_RDWR | O_NONBLOCK);
        if (unblock >= 0)
            ::close(unblock);
    }
    taker.join();
    return answered ? std::optional<Taken>(future.get()) : std::nullopt;
}

bool makeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// Anything but a plain file in the lock's place refuses the home as one in use, at once: a named
// pipe must not hold the app in open() waiting for a writer, nor a socket, link or folder let two
// apps share the home.
TEST(HomeLockTest, ALockThatIsNoPlainFileRefusesTheHomeAtOnce)
{
    TemporaryHome home;
    const std::string lock = home / "qxapp.lock";
    const struct {
        const char* name;
        std::function<bool()> plant;
        std::string error;
    } cases[] = {
        {"a named pipe", [&] { return ::mkfifo(lock.c_str(), 0600) == 0; }, lock + " is not a plain file"},
        {"a socket", [&] { return makeSocket(lock); }, lock + ": No such device or address"},
        {"a folder", [&] { return platform::FileManager::createDirectory(lock); }, lock + " is a folder"},
        {"a link", [&] { return ::symlink((home / "elsewhere").c_str(), lock.c_str()) == 0; }, lock + " is a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileManager::removeItem(lock);
        ASSERT_TRUE(c.plant());
        const auto taken = takeWithinBound(home.path());
        ASSERT_TRUE(taken) << "the lock's open() waited";
        EXPECT_TRUE(taken->inUse);
        EXPECT_FALSE(taken->held);
        EXPECT_EQ(taken->error, c.error);
        EXPECT_FALSE(platform::FileManager::fileExists(home / "elsewhere")) << "nothing made through a link";
    }

    // The line qxapp prints and ends with.
    platform::FileManager::removeItem(lock);
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    std::string message;
    EXPECT_FALSE(HomeLock::holdForThisProcess(message));
    EXPECT_EQ(message, "qxapp: the home " + home.path() + " is in use (its lock " + lock +
                           " is not a plain file); one home runs one app at a time");
}

TEST(HomeLockTest, APlainLockIsTakenOnceAndFreeAgainWhenLetGo)
{
    TemporaryHome home;
    {
        HomeLock first(home.path());
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(first.inUse());
        EXPECT_EQ(platform::FileManager::readFile(home / "qxapp.lock"), std::to_string(::getpid()) + "\n");

        HomeLock second(home.path());
        EXPECT_TRUE(second.inUse());
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.holder(), ::getpid());
    }
    HomeLock again(home.path());
    EXPECT_TRUE(again.held());
}

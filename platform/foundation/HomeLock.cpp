#include "platform/foundation/HomeLock.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StorageTrouble.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kLockFile = "qxapp.lock";

} // namespace

HomeLock::HomeLock(const std::string& home)
{
    const std::string path = FileManager::stringByAppendingPathComponent(home, kLockFile);
    // Close-on-exec: a program the app starts must not keep the home locked after the app ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = path + ": " + std::strerror(errno);
        StorageTrouble::reportErrno(errno, path);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            inUse_ = true;
            char text[32] = {};
            if (::pread(fd, text, sizeof text - 1, 0) > 0)
                holder_ = std::strtol(text, nullptr, 10);
        } else {
            error_ = path + ": " + std::strerror(errno);
        }
        ::close(fd);
        return;
    }
    fd_ = fd;
    // Who holds it, for the line a second start prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        StorageTrouble::reportErrno(errno, path);
        log("home lock: could not note the holder in " + path);
    }
}

HomeLock::~HomeLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool HomeLock::holdForThisProcess(std::string& message)
{
    const std::string home = Paths::home();
    // Kept until the process ends, when the kernel lets the lock go: nothing the app writes on its
    // way out can race a new start.
    static HomeLock* held = nullptr;
    auto* lock = new HomeLock(home);
    if (lock->inUse()) {
        message = "qxapp: the home " + home + " is in use by another qxapp" +
                  (lock->holder() > 0 ? " (process " + std::to_string(lock->holder()) + ")" : std::string()) +
                  "; one home runs one app at a time";
        delete lock;
        return false;
    }
    if (!lock->held())
        log("home lock: none taken, running unlocked (" + lock->error() + ")");
    delete held;
    held = lock;
    return true;
}

} // namespace platform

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
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kLockFile = "qxapp.lock";

} // namespace

HomeLock::HomeLock(const std::string& home)
{
    const std::string path = FileManager::stringByAppendingPathComponent(home, kLockFile);
    // Close-on-exec: a program the app starts must not keep the home locked after the app ends.
    // A link is never followed: the file it names would take the process id.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    int openErrno = errno;
    const bool writable = fd >= 0;
    if (fd < 0 && StorageTrouble::kindOfErrno(openErrno) == StorageTrouble::Kind::ReadOnly) {
        // A home turned read-only may still have the lock file of an earlier run: locking needs
        // no writing.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0 && errno != ENOENT)
            openErrno = errno;
    }
    if (fd < 0) {
        error_ = path + (openErrno == ELOOP    ? std::string(" is a link")
                         : openErrno == EISDIR ? std::string(" is a folder")
                                               : ": " + std::string(std::strerror(openErrno)));
        // Only a home where no file can be made runs unlocked; anything else in the lock's place
        // keeps the home from being shared.
        if (StorageTrouble::kindOfErrno(openErrno) || openErrno == ENOENT)
            StorageTrouble::reportErrno(openErrno, path);
        else
            inUse_ = true;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = path + " is not a plain file";
        inUse_ = true;
        ::close(fd);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            char text[32] = {};
            if (::pread(fd, text, sizeof text - 1, 0) > 0)
                holder_ = std::strtol(text, nullptr, 10);
        } else {
            error_ = path + ": " + std::strerror(errno);
        }
        inUse_ = true;
        ::close(fd);
        return;
    }
    fd_ = fd;
    if (!writable)
        return;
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
    if (const std::string problem = Paths::homeProblem(); !problem.empty()) {
        message = "qxapp: " + problem + "; set QX_HOME to a folder of your own";
        return false;
    }
    const std::string home = Paths::home();
    // Kept until the process ends, when the kernel lets the lock go: nothing the app writes on its
    // way out can race a new start.
    static HomeLock* held = nullptr;
    auto* lock = new HomeLock(home);
    if (lock->inUse()) {
        std::string by = " by another qxapp";
        if (lock->holder() > 0)
            by += " (process " + std::to_string(lock->holder()) + ")";
        else if (!lock->error().empty())
            by = " (its lock " + lock->error() + ")";
        message = "qxapp: the home " + home + " is in use" + by + "; one home runs one app at a time";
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

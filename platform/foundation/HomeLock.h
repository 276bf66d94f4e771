#pragma once

#include <string>

namespace platform {

// One home, one app: the running app holds a lock on a file in its home folder, so that a second
// start on the same home (a launcher clicked twice) learns that the home is in use instead of
// running beside the first and writing its user defaults over the other's. The lock is the
// kernel's (flock): it goes with the process, however that ends. The app takes it in main; tests
// that run the app in their own process take none.
class HomeLock {
public:
    // Takes the lock of the home folder, held while the object lives.
    explicit HomeLock(const std::string& home);
    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

    // Another process holds the home's lock, or the lock is something no app can take as its own
    // (a link, which is never followed, a folder): either way the home is not free to run in.
    bool inUse() const { return inUse_; }
    // The process id the holder wrote in the lock file; 0 when unknown.
    long holder() const { return holder_; }
    // This object holds the lock. Neither this nor inUse when no lock file could be made (a
    // read-only home): the app then runs unlocked.
    bool held() const { return fd_ >= 0; }
    // Why no lock file could be made, or why the one there cannot be taken; empty otherwise.
    const std::string& error() const { return error_; }

    // Takes the lock of the current home (Paths::home()) for the rest of the process's life.
    // False when the home cannot be the app's (none, or no folder) or is in use: the line saying
    // so is then in `message`. A home where no lock can be made runs without one, as the log says.
    static bool holdForThisProcess(std::string& message);

private:
    int fd_ = -1;
    bool inUse_ = false;
    long holder_ = 0;
    std::string error_;
};

} // namespace platform

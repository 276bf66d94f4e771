/*
 * Remembers the first time the app's data could not be written and tells a listener about it on
 * the main loop. The report may come before the listener or after it: both report() and
 * setOnFirstTrouble() end in tellLocked(), which posts once both are there. Statics under one
 * mutex hold this state until resetForTesting().
 */
#include "platform/foundation/StorageTrouble.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <mutex>
#include <optional>

namespace platform {

namespace {

std::mutex troubleMutex;
std::optional<StorageTrouble::Kind> firstTrouble;
bool told = false;
std::function<void(StorageTrouble::Kind)> onFirstTrouble;
// Bumped by a reset, so that a telling posted before it does not run after.
unsigned generation = 0;

// Runs the listener on the main loop when there is both a trouble and a listener, once a run.
// Called with the lock held.
void tellLocked()
{
    if (told || !firstTrouble || !onFirstTrouble)
        return;
    told = true;
    const StorageTrouble::Kind kind = *firstTrouble;
    const unsigned posted = generation;
    // Posted, not called: the lock is held here, and the reporting thread need not be the main
    // one.
    RunLoop::main().post([kind, posted] {
        std::function<void(StorageTrouble::Kind)> listener;
        {
            std::lock_guard lock(troubleMutex);
            if (posted != generation)
                return;
            // Copied out so that the listener runs without the lock and may itself report or set a
            // listener.
            listener = onFirstTrouble;
        }
        if (listener)
            listener(kind);
    });
}

bool underHome(const std::string& path)
{
    const std::string home = Paths::homePath();
    // The added slash keeps a home of /data/app from matching /data/apple; a home already ending
    // in one gets no second.
    return !home.empty() && (path == home || path.starts_with(home.back() == '/' ? home : home + "/"));
}

} // namespace

std::optional<StorageTrouble::Kind> StorageTrouble::kindOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Kind::Full;
    case EROFS:
    case EACCES:
    case EPERM:
        return Kind::ReadOnly;
    // Other errors, such as ENOENT, are not counted as storage trouble, so reportErrno() returns
    // false for them.
    default:
        return std::nullopt;
    }
}

bool StorageTrouble::reportErrno(int error, const std::string& path)
{
    const auto kind = kindOfErrno(error);
    return kind && report(*kind, path);
}

bool StorageTrouble::report(Kind kind, const std::string& path)
{
    if (!underHome(path))
        return false;
    std::lock_guard lock(troubleMutex);
    // Only the first kind is kept and logged; a later report under home still returns true.
    if (!firstTrouble) {
        firstTrouble = kind;
        log(std::string(kind == Kind::Full ? "storage full" : "storage read-only") + ", the app's data cannot be saved: " + path);
    }
    tellLocked();
    return true;
}

void StorageTrouble::setOnFirstTrouble(std::function<void(Kind)> listener)
{
    std::lock_guard lock(troubleMutex);
    onFirstTrouble = std::move(listener);
    tellLocked();
}

void StorageTrouble::resetForTesting()
{
    std::lock_guard lock(troubleMutex);
    firstTrouble.reset();
    told = false;
    onFirstTrouble = nullptr;
    ++generation;
}

} // namespace platform

#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The disk under the app's home refusing its writes: full (or past a size limit), or read-only
// (or not the user's to write). The layers that write (files, user defaults, stores) report each
// refusal here; the app hears of the first of a run once, on the main loop, and tells the user,
// as a phone tells of a full disk, instead of leaving it to the log.
class StorageTrouble {
public:
    enum class Kind { Full, ReadOnly };

    // The kind of trouble an errno of a failed write names; none for errors that are not the disk's.
    static std::optional<Kind> kindOfErrno(int error);
    // From any thread: a write at the path met the trouble. Only writes under the home count (a
    // store or a file elsewhere is not the app's data); true when this one did.
    static bool report(Kind kind, const std::string& path);
    // The same for a write that failed with the errno: only the disk's refusals count.
    static bool reportErrno(int error, const std::string& path);

    // The app's listener, run on the main loop for the first trouble of the run, and for no other;
    // at once (on the loop's next turn) when that trouble came before it was set.
    static void setOnFirstTrouble(std::function<void(Kind)> listener);
    // Tests: forgets the trouble of the run and the listener.
    static void resetForTesting();
};

} // namespace platform

#pragma once

namespace platform {

// Where a share or a user-info request stands. The kit reports only the final states
// (Success, Fail, Cancel) to the app: a sheet that closes on any report must not close on Begin.
enum class ShareResponseState : int { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

} // namespace platform

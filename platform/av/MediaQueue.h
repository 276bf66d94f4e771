#pragma once

namespace platform {
class DispatchQueue;
}

namespace platform::av {

// The background queue where recorded movies are written and compositions exported, one job at
// a time in the order asked; results go back to the main loop.
DispatchQueue& mediaQueue();

} // namespace platform::av

/*
 * Spreads a phone call event to the live centres. Each centre enters a shared list when
 * constructed and leaves it when destroyed; ring walks the list under its lock and queues the
 * event on each centre's own queue, where the handler runs.
 */
#include "platform/services/CallCenter.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>

namespace platform {

namespace {

struct LiveCentres {
    std::mutex mutex;
    std::vector<CallCenter*> centres;
    unsigned nextCall = 1;
};

LiveCentres& liveCentres()
{
    static LiveCentres live;
    return live;
}

} // namespace

std::shared_ptr<CallCenter> CallCenter::create() { return std::make_shared<CallCenter>(); }

CallCenter::CallCenter() : queue_(std::make_unique<DispatchQueue>("telephony.callcenter"))
{
    auto& live = liveCentres();
    std::lock_guard lock(live.mutex);
    live.centres.push_back(this);
}

CallCenter::~CallCenter()
{
    {
        // Off the list first, so that ring can hand this queue nothing more while it finishes.
        auto& live = liveCentres();
        std::lock_guard lock(live.mutex);
        std::erase(live.centres, this);
    }
    // The queue finishes what it holds before the handler goes.
    queue_.reset();
}

void CallCenter::setCallEventHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void CallCenter::ring(const std::string& callState)
{
    auto& live = liveCentres();
    std::lock_guard lock(live.mutex);
    const CellularCall call{"cellular-" + std::to_string(live.nextCall++), callState};
    for (CallCenter* centre : live.centres) {
        // The handler is looked up when the event runs, not when the phone rings. It is copied and
        // called without the lock, so it may itself call setCallEventHandler.
        centre->queue_->async([centre, call] {
            Handler handler;
            {
                std::lock_guard held(centre->mutex_);
                handler = centre->handler_;
            }
            if (handler)
                handler(call);
        });
    }
}

void CallCenter::waitUntilIdle()
{
    std::vector<CallCenter*> centres;
    {
        auto& live = liveCentres();
        std::lock_guard lock(live.mutex);
        // Copied so that the lock is free during the waits: a handler that rings or makes a centre
        // needs it.
        centres = live.centres;
    }
    for (CallCenter* centre : centres)
        centre->queue_->waitUntilIdle();
}

} // namespace platform

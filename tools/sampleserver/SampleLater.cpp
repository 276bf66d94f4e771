/*
 * Pairs one reply with one delivery function, whichever comes first: under one mutex the first
 * comer leaves its half behind, and the second takes it and delivers on its own thread.
 */
#include "tools/sampleserver/SampleLater.h"

namespace sampleserver {

bool SampleLater::answer(SampleReply reply)
{
    std::function<void(SampleReply)> deliver;
    {
        std::lock_guard lock(mutex_);
        if (answered_)
            return false;
        answered_ = true;
        if (!deliver_) {
            waiting_ = std::move(reply);
            return true;
        }
        deliver = std::move(deliver_);
        deliver_ = nullptr;
    }
    // Outside the lock: delivering hands the reply to the server, which takes locks of its own.
    deliver(std::move(reply));
    return true;
}

bool SampleLater::isAnswered() const
{
    std::lock_guard lock(mutex_);
    return answered_;
}

void SampleLater::whenAnswered(std::function<void(SampleReply)> deliver)
{
    std::optional<SampleReply> reply;
    {
        std::lock_guard lock(mutex_);
        if (!waiting_) {
            deliver_ = std::move(deliver);
            return;
        }
        reply = std::move(waiting_);
        // A moved-from optional still holds a value, so without the reset a second call would
        // deliver an emptied reply.
        waiting_.reset();
    }
    deliver(std::move(*reply));
}

} // namespace sampleserver

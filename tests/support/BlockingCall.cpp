/*
 * Starts a blocking call on its own thread, steps the main loop's manual clock around the call's
 * time limit, and leaves stopping the server and joining to the destructor.
 */
#include "tests/support/BlockingCall.h"

#include "platform/foundation/RunLoop.h"

// thread_ is declared after server_ and done_, so both are ready before the call starts.
BlockingCall::BlockingCall(std::optional<MediaServer>& server, std::function<void()> call)
    : server_(server), thread_([this, call = std::move(call)] {
          call();
          done_ = true;
      })
{
}

void BlockingCall::end()
{
    // A server that goes away ends the call whatever happened.
    server_.reset();
    if (thread_.joinable())
        thread_.join();
}

TrickledCallEnd endTrickledCall(std::optional<MediaServer>& server, const std::string& path, uint64_t startedAfter, double bound,
                                double endsWithin, std::function<void()> call)
{
    auto& loop = platform::RunLoop::main();
    TrickledCallEnd end;
    BlockingCall caller(server, std::move(call));
    end.started = loop.runUntil([&] { return server->bytesSent(path) > startedAfter; }, 10);
    if (!end.started)
        return end;
    // A bound of 30 puts the clock 29.9 seconds on, then 30.1.
    loop.advance(bound - 0.1);
    end.endedEarly = loop.runUntil([&] { return caller.done(); }, 0.1);
    loop.advance(0.2);
    end.endedAtBound = loop.runUntil([&] { return caller.done(); }, endsWithin);
    return end;
}

#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <memory>

// The main loop started afresh on a manual clock for as long as the object lives, moved by the
// test with RunLoop::advance. The loop is reset to the machine's clock when it goes, however the
// test leaves (a failed ASSERT included), so the next test finds it as the harness leaves it.
class ManualLoopClock {
public:
    ManualLoopClock()
    {
        platform::RunLoop::main().reset();
        platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>());
    }
    ~ManualLoopClock() { platform::RunLoop::main().reset(); }
    ManualLoopClock(const ManualLoopClock&) = delete;
    ManualLoopClock& operator=(const ManualLoopClock&) = delete;
};

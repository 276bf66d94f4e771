#pragma once

#include "net/HttpRequestClass.h"
#include "tests/support/SampleServerHarness.h"

#include "platform/foundation/RunLoop.h"

#include <optional>
#include <string>

// What shows nothing (a refusal, a request that should not have been sent) can only be waited for
// indirectly: a probe of our own, sent after the screen's requests, reaches the server after them
// and, in practice, comes back after their replies. False when the probe never came back.
inline bool settle(SampleServerHarness& server)
{
    bool probed = false;
    HttpRequestClass::initWithURlStringAndParam(server.url("/wapi/probe/probe"), std::nullopt)
        ->setBlock([&probed](const std::string&, float) { probed = true; });
    return platform::RunLoop::main().runUntil([&] { return probed; }, 5.0);
}

#pragma once

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A qx-sampleserver in a process of its own, as the README's chat set-up starts one. Its first
// line names the address it serves at. The test binaries that run it define QX_SAMPLESERVER_PATH.
struct SampleServerProcess {
    std::unique_ptr<ChildProcess> process;
    std::string url;
    int port = 0;

    // Starts it on the port (0: a free one) with the environment; a test failure, and an empty
    // url, when it names no address within the bound.
    void start(int onPort, const ChildProcess::Environment& environment, double bound)
    {
        process = std::make_unique<ChildProcess>(std::vector<std::string>{QX_SAMPLESERVER_PATH, "--port", std::to_string(onPort)},
                                                 environment);
        url.clear();
        port = 0;
        auto first = process->readLine(bound);
        ASSERT_TRUE(first) << "the sample server did not start";
        url = first->substr(0, first->find(' '));
        port = std::stoi(url.substr(url.rfind(':') + 1));
    }
};

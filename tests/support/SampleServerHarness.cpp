#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

SampleServerHarness::SampleServerHarness(std::string dataDir)
    : server_(std::make_unique<sampleserver::SampleServer>(std::move(dataDir)))
{
    if (!server_->start())
        ADD_FAILURE() << "the sample server could not bind a loopback port";
}

SampleServerHarness::~SampleServerHarness() { server_->stop(); }

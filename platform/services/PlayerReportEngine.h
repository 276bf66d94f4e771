#pragma once

namespace platform {

// The player core's usage reports. The app only chooses the environment (0 is production).
class PlayerReportEngine {
public:
    static PlayerReportEngine& shared();

    void setEnvironment(int environment) { environment_ = environment; }
    int environment() const { return environment_; }

    // Tests: back to production.
    void resetForTesting() { environment_ = 0; }

private:
    PlayerReportEngine() = default;

    int environment_ = 0;
};

} // namespace platform

#pragma once

#include <string>

namespace platform {

// The device the app runs on: its system version (the app branches on it) and its idiom.
class Device {
public:
    enum class Idiom { Phone, Pad };

    static Device& current();

    // A recent system, so the app's branches for old systems stay unused unless a test asks.
    const std::string& systemVersion() const { return systemVersion_; }
    double systemVersionNumber() const;
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    Idiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(Idiom idiom) { idiom_ = idiom; }
    void resetForTesting();

private:
    std::string systemVersion_ = "9.3";
    Idiom idiom_ = Idiom::Phone;
};

} // namespace platform

#pragma once

#include <string>

namespace platform {

// The lesson video cloud's delivery service, simulated: started once at launch; the players
// ask it whether it runs. Main thread only.
class VideoCloudService {
public:
    static VideoCloudService& sharedService();

    void start() { started_ = true; }
    bool isStarted() const { return started_; }

    // The identifier of the cloud kit's sample app (setting "video_cloud_sample_bundle_id"). A
    // build still carrying it has not been set up for the cloud.
    static std::string sampleBundleIdentifier();
    // Whether the identifier is the sample's; never with no sample identifier set.
    static bool isSampleBundleIdentifier(const std::string& bundleIdentifier);

    // Tests: back to not started.
    void resetForTesting() { started_ = false; }

private:
    VideoCloudService() = default;

    bool started_ = false;
};

} // namespace platform

/*
 * Keeps one service object for the whole process and compares bundle identifiers with the
 * sample's, which is read from the settings on each call.
 */
#include "platform/services/VideoCloudService.h"

#include "platform/foundation/Settings.h"

namespace platform {

VideoCloudService& VideoCloudService::sharedService()
{
    static VideoCloudService service;
    return service;
}

std::string VideoCloudService::sampleBundleIdentifier()
{
    return Settings::get("video_cloud_sample_bundle_id");
}

bool VideoCloudService::isSampleBundleIdentifier(const std::string& bundleIdentifier)
{
    const std::string sample = sampleBundleIdentifier();
    // Without the first test, an empty bundle identifier would match an unset sample.
    return !sample.empty() && bundleIdentifier == sample;
}

} // namespace platform

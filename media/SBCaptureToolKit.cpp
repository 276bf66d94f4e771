#include "media/SBCaptureToolKit.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"

std::string SBCaptureToolKit::getVideoSaveFolderPathString()
{
    return platform::FileManager::stringByAppendingPathComponent(platform::Paths::documents(), "videos");
}

#include "chat/IMCDDeviceManager.h"

#include "platform/av/SystemSound.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"

IMCDDeviceManager& IMCDDeviceManager::sharedInstance()
{
    static IMCDDeviceManager manager;
    return manager;
}

void IMCDDeviceManager::playNewMessageSound()
{
    const std::string bundle = platform::FileManager::stringByAppendingPathComponent(
        platform::Paths::bundle(), platform::Settings::get("chat_resource_bundle", "chatclient.bundle"));
    const auto sound = platform::SystemSound::createWithURL(platform::FileManager::stringByAppendingPathComponent(bundle, "in.caf"));
    if (!sound)
        return;
    platform::SystemSound::addCompletion(*sound, [](platform::SystemSoundID played) { platform::SystemSound::dispose(played); });
    platform::SystemSound::play(*sound);
}

void IMCDDeviceManager::playVibration() { platform::SystemSound::play(platform::kSystemSoundID_Vibrate); }

#include "platform/av/AudioSession.h"

namespace platform {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setActive(bool active, std::string* error)
{
    active_ = active;
    if (error)
        error->clear();
    return true;
}

bool AudioSession::setCategory(const std::string& category, std::string* error)
{
    category_ = category;
    if (error)
        error->clear();
    return true;
}

void AudioSession::resetForTesting()
{
    active_ = false;
    category_ = CategorySoloAmbient;
}

} // namespace platform

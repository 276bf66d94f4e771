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

bool AudioSession::overrideOutputAudioPort(PortOverride port, std::string* error)
{
    portOverride_ = port;
    if (error)
        error->clear();
    return true;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> response)
{
    if (!response)
        return;
    if (recordPermission_ == RecordPermission::Undetermined)
        pendingPermissionAnswers_.push_back(std::move(response));
    else
        response(recordPermission_ == RecordPermission::Granted);
}

void AudioSession::setRecordPermission(RecordPermission permission)
{
    recordPermission_ = permission;
    if (permission == RecordPermission::Undetermined)
        return;
    auto waiting = std::move(pendingPermissionAnswers_);
    pendingPermissionAnswers_.clear();
    for (auto& answer : waiting)
        answer(permission == RecordPermission::Granted);
}

void AudioSession::resetForTesting()
{
    active_ = false;
    category_ = CategorySoloAmbient;
    portOverride_ = PortOverride::None;
    recordPermission_ = RecordPermission::Granted;
    pendingPermissionAnswers_.clear();
}

} // namespace platform

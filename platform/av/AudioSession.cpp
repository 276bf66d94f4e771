/*
 * Keeps the app's audio session as plain settings in a single object, and reads the microphone
 * permission from CaptureAuthorization, where the answer itself is stored. A request made while
 * the answer is open is parked in pending_ until answerRecordPermission() sends it the answer over
 * the main loop. Calls that succeed clear the caller's error text; only activation can be refused.
 */
#include "platform/av/AudioSession.h"

#include "platform/av/CaptureAuthorization.h"
#include "platform/foundation/RunLoop.h"

#include <utility>

namespace platform {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setActive(bool active, std::string* error) { return setActiveWithOptions(active, 0, error); }

bool AudioSession::setActiveWithOptions(bool active, unsigned options, std::string* error)
{
    // Deactivation goes through even while a refusal is set.
    if (active && !refusal_.empty()) {
        if (error)
            *error = refusal_;
        return false;
    }
    active_ = active;
    if (!active)
        lastDeactivationOptions_ = options;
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

AudioSession::RecordPermission AudioSession::recordPermission() const
{
    using av::CaptureAuthorization;
    switch (CaptureAuthorization::authorizationStatusForMediaType(CaptureAuthorization::MediaType::Audio)) {
    case AuthorizationStatus::NotDetermined:
        return RecordPermission::Undetermined;
    case AuthorizationStatus::Authorized:
        return RecordPermission::Granted;
    // Any status but the two above counts as denied.
    default:
        return RecordPermission::Denied;
    }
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
    const RecordPermission permission = recordPermission();
    if (permission == RecordPermission::Undetermined) {
        pending_.push_back(std::move(response));
        return;
    }
    response(permission == RecordPermission::Granted);
}

void AudioSession::answerRecordPermission(bool granted)
{
    using av::CaptureAuthorization;
    // Stored before the responses are posted, so a response that reads recordPermission() sees the
    // new answer.
    CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio,
                                                 granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
    // The list is emptied as it is taken, so each request is answered once.
    for (auto& response : std::exchange(pending_, {}))
        RunLoop::main().post([response = std::move(response), granted] { response(granted); });
}

void AudioSession::resetForTesting()
{
    active_ = false;
    category_ = CategorySoloAmbient;
    lastDeactivationOptions_ = 0;
    refusal_.clear();
    // Waiting requests are dropped unanswered. The stored permission stays; CaptureAuthorization
    // has its own reset.
    pending_.clear();
    portOverride_ = PortOverride::None;
}

} // namespace platform

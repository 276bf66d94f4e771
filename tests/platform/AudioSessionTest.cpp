/*
 * Checks how the shared audio session is switched on and off, and how it asks for the microphone.
 * Activation can be refused by the system while deactivation goes through. Permission is read from
 * CaptureAuthorization: a settled status answers a request at once, while an undecided one queues
 * requests until an answer is given and the main loop runs.
 */
#include "platform/av/AudioSession.h"

#include "platform/av/CaptureAuthorization.h"
#include "tests/support/AppTest.h"

using platform::AudioSession;
using platform::AuthorizationStatus;
using platform::av::CaptureAuthorization;

namespace {

class AudioSessionTest : public AppTest {
protected:
    // One instance serves the whole process, so each step of a test starts from the state the step
    // before it left.
    AudioSession& session = AudioSession::sharedInstance();
};

TEST_F(AudioSessionTest, ActivationFailsWhileTheSystemRefusesIt)
{
    std::string error;
    ASSERT_TRUE(session.setActive(true, &error));
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(session.setActiveWithOptions(false, AudioSession::SetActiveOptionNotifyOthersOnDeactivation, &error));
    EXPECT_EQ(session.lastDeactivationOptions(), AudioSession::SetActiveOptionNotifyOthersOnDeactivation);

    session.setActivationRefusal("a call holds the audio");
    // The session was switched off just above, so isActive() being false afterwards shows that the
    // refused call changed nothing. The refusal's text comes back as the error.
    EXPECT_FALSE(session.setActive(true, &error));
    EXPECT_EQ(error, "a call holds the audio");
    EXPECT_FALSE(session.isActive()) << "the session stays as it was";
    EXPECT_TRUE(session.setActive(false, &error)) << "letting go is never refused";

    session.setActivationRefusal("");
    EXPECT_TRUE(session.setActive(true, &error));
    EXPECT_TRUE(session.isActive());
}

TEST_F(AudioSessionTest, TheMicrophoneAnswerComesLaterAndIsKept)
{
    struct Case {
        AuthorizationStatus status;
        AudioSession::RecordPermission permission;
        bool granted;
    };
    // Restricted has no permission of its own and reads as Denied, so a caller of
    // recordPermission() cannot tell the two apart.
    const Case cases[] = {
        {AuthorizationStatus::Authorized, AudioSession::RecordPermission::Granted, true},
        {AuthorizationStatus::Denied, AudioSession::RecordPermission::Denied, false},
        {AuthorizationStatus::Restricted, AudioSession::RecordPermission::Denied, false},
    };
    for (const Case& c : cases) {
        CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, c.status);
        EXPECT_EQ(session.recordPermission(), c.permission);
        std::vector<bool> answers;
        // The callback runs before the call returns, so no loop is drained here and a local vector
        // can be captured by reference.
        session.requestRecordPermission([&answers](bool granted) { answers.push_back(granted); });
        EXPECT_EQ(answers, std::vector<bool>{c.granted}) << "answered before: at once";
    }

    CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, AuthorizationStatus::NotDetermined);
    EXPECT_EQ(session.recordPermission(), AudioSession::RecordPermission::Undetermined);
    std::vector<bool> answers;
    // Two requests wait on the same prompt; neither replaces the other, and time alone answers
    // neither of them.
    session.requestRecordPermission([&answers](bool granted) { answers.push_back(granted); });
    session.requestRecordPermission([&answers](bool granted) { answers.push_back(granted); });
    advance(30);
    EXPECT_TRUE(answers.empty()) << "the prompt waits for the user";
    EXPECT_EQ(session.pendingRecordPermissionRequests(), 2u);

    // One answer settles both waiting requests, but their callbacks run only when the main loop is
    // drained.
    session.answerRecordPermission(false);
    EXPECT_TRUE(answers.empty()) << "the answer reaches the app on the main loop";
    platform::RunLoop::main().drain();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    // The answer is also written back to CaptureAuthorization, which is why the next request is
    // answered at once, without a prompt or a drain.
    EXPECT_EQ(CaptureAuthorization::authorizationStatusForMediaType(CaptureAuthorization::MediaType::Audio),
              AuthorizationStatus::Denied);
    session.requestRecordPermission([&answers](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false})) << "the answer given is kept";
}

} // namespace

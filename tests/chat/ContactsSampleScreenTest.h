/*
 * Gives the contact screen tests a common start and the helpers to set up and read those screens.
 * Each test begins and ends with a reset Applications screen and an empty profile store, because
 * both are shared by the whole process and would carry over into the next test. The helpers fall
 * into two groups: some build profiles and applications to show, the others read a table's rows,
 * press the back button or fetch the alert in front.
 */
#pragma once

#include "tests/chat/SampleChatScreenTest.h"

#include "chat/UserProfileManager.h"
#include "chat/contacts/ApplyViewController.h"
#include "chat/contacts/InvitationManager.h"
#include "platform/services/BackendObject.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"

#include <string>
#include <vector>

// The sample contact screens over the simulated chat service, logged in as 10001, with the
// chat profiles a test caches and a fresh Applications screen.
class ContactsSampleScreenTest : public SampleChatScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the shared state is reset, and TearDown goes the other
        // way round, so both resets run while the base is set up.
        SampleChatScreenTest::SetUp();
        ApplyViewController::resetForTesting();
        UserProfileManager::sharedInstance().clearProfileStore();
    }
    void TearDown() override
    {
        ApplyViewController::resetForTesting();
        UserProfileManager::sharedInstance().clearProfileStore();
        SampleChatScreenTest::TearDown();
    }

    static void cacheProfile(const std::string& username, const std::string& nickname)
    {
        // Kept in memory under the username, so a screen can show the nickname without a fetch.
        // Call it before opening the screen whose rows should use the name.
        auto record = platform::BackendObject::objectWithClassName("chatuser");
        record->setObject("username", username);
        record->setObject("nickname", nickname);
        UserProfileManager::sharedInstance().saveProfileInMemory(*record);
    }
    // A stored application to the logged-in user.
    static ApplyEntity application(const std::string& applicant, ApplyStyle style, const std::string& reason,
                                   const std::string& groupId = "")
    {
        ApplyEntity entity;
        entity.applicantUsername = applicant;
        entity.style = static_cast<long long>(style);
        entity.reason = reason;
        entity.receiverUsername = "10001";
        entity.groupId = groupId;
        // A group subject is set only when a group id is given; otherwise both stay empty.
        entity.groupSubject = groupId.empty() ? "" : "咏春群";
        return entity;
    }
    // The texts of a table's rows, section by section ("A:abc").
    static std::vector<std::string> rowsOf(platform::TableView& table, const std::vector<std::string>& titles = {})
    {
        std::vector<std::string> rows;
        for (int s = 0; s < table.numberOfSections(); ++s) {
            for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
                // Each row is scrolled to first so that its cell can be had; one that still has
                // none is reported as "?".
                table.scrollToRowAtIndexPath({s, r}, platform::TableViewScrollPosition::None, false);
                auto cell = table.cellForRowAtIndexPath({s, r});
                // A section past the end of the titles falls back to its number: with titles
                // {"A"}, a row bob in section 1 reads "1:bob".
                const std::string title = s < int(titles.size()) ? titles[size_t(s)] + ":" : std::to_string(s) + ":";
                rows.push_back(title + (cell ? cell->textLabel()->text() : "?"));
            }
        }
        // Back to the top, so reading the rows does not change where a later tap or offset check
        // starts.
        table.setContentOffset({0, 0});
        return rows;
    }
    // The screen's own back button (the bar's left item), tapped.
    bool tapBackButton()
    {
        window().layoutIfNeeded();
        for (const auto& button : platform::finger::findViewsOfType<platform::Button>(*stack()->navigationBar(), platform::finger::Search::Reachable)) {
            // The left item is told from the others by its place: its frame starts within the
            // first 50 points of the bar.
            if (button->frame().x() < 50) {
                platform::finger::tap(*button);
                // Runs the work the tap queued, so the caller can look at the stack at once.
                platform::RunLoop::main().drain();
                return true;
            }
        }
        return false;
    }
    static std::shared_ptr<platform::AlertView> frontAlert()
    {
        // The last visible alert counts as the front one; null means that none is showing.
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
};

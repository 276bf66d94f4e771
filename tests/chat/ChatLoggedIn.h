#pragma once

#include "tests/support/AppTest.h"

#include "platform/services/ChatClient.h"

#include <string>

// The chat client of the simulated service (no relay), logged in as a user.
class ChatLoggedIn : public AppTest {
protected:
    void logInToChat(const std::string& user)
    {
        auto& chat = platform::ChatClient::shared();
        chat.registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
        bool done = false;
        chat.asyncLoginWithUsernamePassword(user, "x", [&](const platform::Json&, const auto&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        ASSERT_TRUE(chat.isLoggedIn());
    }
};

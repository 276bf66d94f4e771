#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "chat/ChatViewController.h"
#include "chat/DXMessageToolBar.h"
#include "chat/IMChatBaseBubbleView.h"
#include "chat/IMChatViewCell.h"
#include "chat/MessageModel.h"

#include "platform/foundation/Bundle.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/SlimeRefreshHeader.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The app launched with the person (10001) logged in, to the app server and to the chat client of
// the simulated service; the chat with the coach 李师傅 (10002) pushed on the home tab as his home
// page's 发消息 opens it.
class ChatScreenTest : public LaunchedAppTest {
protected:
    static constexpr const char* kPartner = "10002";
    // A picture address that fails at once: a made-up host name waits on the resolver for as long
    // as it likes.
    static constexpr const char* kPartnerHead = "http://127.0.0.1:9/10002.png";

    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        logInAs(SampleUser::Person);
        launch();
        client().registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
        client().asyncLoginWithUsernamePassword("10001", "x", nullptr);
        ASSERT_TRUE(runUntil([] { return client().isLoggedIn(); }));
        settle();
    }

    static platform::ChatClient& client() { return platform::ChatClient::shared(); }
    static platform::ChatClientControl control() { return client().control(); }
    static long long nowMs() { return std::llround(platform::RunLoop::main().now() * 1000); }

    // A message from the partner, at the time (ms; 0: now).
    static void receive(const std::string& text, long long time = 0, const std::string& from = kPartner)
    {
        platform::ChatMessage message;
        message.from = from;
        message.conversationChatter = from;
        message.timestamp = time;
        message.bodies = {platform::ChatMessageBody::textBody(text)};
        ASSERT_TRUE(control().receiveMessage(std::move(message)));
    }
    static void receiveBody(platform::ChatMessageBody body, long long time = 0)
    {
        platform::ChatMessage message;
        message.from = kPartner;
        message.conversationChatter = kPartner;
        message.timestamp = time;
        message.bodies = {std::move(body)};
        ASSERT_TRUE(control().receiveMessage(std::move(message)));
    }

    // The chat pushed and its first page in.
    std::shared_ptr<ChatViewController> open(const std::string& appointment = {})
    {
        chat = ChatViewController::withPartner(kPartner, "李师傅", kPartnerHead, 1);
        chat->setAppointment(appointment);
        stack(0)->pushViewController(chat, false);
        settle();
        delegate->window()->layoutIfNeeded();
        return chat;
    }

    // The rows as a reader sees them: "time" for a time row, "me:" or "him:" and the text.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> shown;
        for (const auto& row : chat->dataSource()) {
            if (std::holds_alternative<std::string>(row)) {
                shown.push_back("time");
                continue;
            }
            const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
            shown.push_back((model->isSender ? "me:" : "him:") + model->content);
        }
        return shown;
    }
    // The cell of the row once the list shows it.
    template <class Cell = IMChatViewCell>
    std::shared_ptr<Cell> cell(int row)
    {
        delegate->window()->layoutIfNeeded();
        chat->tableView()->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Middle, false);
        delegate->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(chat->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Typing into the input bar as a finger does, then its return key.
    void send(const std::string& text)
    {
        ASSERT_TRUE(platform::finger::type(*chat->chatToolBar()->inputTextView(), text));
        ASSERT_TRUE(platform::finger::pressReturnKey());
        settle();
    }
    // The hints shown so far, in order.
    static std::vector<std::string> hints()
    {
        std::vector<std::string> texts;
        for (const auto& hud : platform::ProgressHUD::history()) {
            if (hud->mode() == platform::ProgressHUDMode::Text)
                texts.push_back(hud->labelText());
        }
        return texts;
    }
    int unread() const { return chat->conversation() ? chat->conversation()->unreadMessagesCount() : -1; }

    std::shared_ptr<ChatViewController> chat;
};

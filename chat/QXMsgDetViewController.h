#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ChatConversation;
}

// "聊天详情" of a one-to-one chat: 清空聊天记录 empties the conversation's history after a
// confirmation, 举报 reports the partner to the app server at once (one report at a time); either
// done, the screen goes back to the chat.
class QXMsgDetViewController : public QXLogViewController, public QXChooseDelegate {
public:
    static constexpr int kClearTag = 10;
    static constexpr int kReportTag = 11;
    static constexpr int kClearChooser = 120;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;

    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    const std::shared_ptr<platform::ChatConversation>& Conversation() const { return conversation_; }
    void setConversation(std::shared_ptr<platform::ChatConversation> conversation) { conversation_ = std::move(conversation); }

    // Told once the history is gone.
    std::function<void()> onCleared;

private:
    void tieRows();
    void report();
    void pop();

    std::string userId_;
    std::shared_ptr<platform::ChatConversation> conversation_;
    bool reporting_ = false;
};

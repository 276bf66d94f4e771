#pragma once

#include "chat/DXChatBarMoreViewDelegate.h"

#include "platform/ui/View.h"

#include <memory>

// The input bar's more panel, under its row: type 0 for a one-to-one chat, 1 for a group. It
// holds no buttons yet.
class DXChatBarMoreView : public platform::View {
public:
    DXChatBarMoreView(platform::Rect frame, int type) : View(frame), type_(type) {}

    int type() const { return type_; }
    std::shared_ptr<DXChatBarMoreViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DXChatBarMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string typeName() const override { return "DXChatBarMoreView"; }

private:
    int type_;
    std::weak_ptr<DXChatBarMoreViewDelegate> delegate_;
};

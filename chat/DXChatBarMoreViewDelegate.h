#pragma once

class DXChatBarMoreView;

// What the input bar's more panel tells the chat screen; its buttons come with the panel.
class DXChatBarMoreViewDelegate {
public:
    virtual ~DXChatBarMoreViewDelegate() = default;
};

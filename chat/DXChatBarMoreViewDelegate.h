#pragma once

class DXChatBarMoreView;

// What the input bar's more panel tells the chat screen. Every call is optional: the panel asks,
// by the responds... query, whether the screen takes it. The panel has no keys for the calls.
class DXChatBarMoreViewDelegate {
public:
    virtual ~DXChatBarMoreViewDelegate() = default;

    virtual bool respondsToMoreViewTakePicAction() const { return false; }
    virtual void moreViewTakePicAction(DXChatBarMoreView&) {}
    virtual bool respondsToMoreViewPhotoAction() const { return false; }
    virtual void moreViewPhotoAction(DXChatBarMoreView&) {}
    virtual bool respondsToMoreViewLocationAction() const { return false; }
    virtual void moreViewLocationAction(DXChatBarMoreView&) {}
    virtual bool respondsToMoreViewAudioCallAction() const { return false; }
    virtual void moreViewAudioCallAction(DXChatBarMoreView&) {}
    virtual bool respondsToMoreViewVideoCallAction() const { return false; }
    virtual void moreViewVideoCallAction(DXChatBarMoreView&) {}
};

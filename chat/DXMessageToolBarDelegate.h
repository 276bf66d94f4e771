#pragma once

#include <string>

class XHMessageTextView;

namespace platform {
class View;
}

// What the chat's input bar tells its owner. Only the height is required; the bar asks, by the
// responds... query, whether the owner takes each of the others. The recording calls hand over
// the bar's recording overlay.
class DXMessageToolBarDelegate {
public:
    virtual ~DXMessageToolBarDelegate() = default;

    // The bar's new height, after each change of it.
    virtual void didChangeFrameToHeight(double toHeight) = 0;

    // After the voice toggle: true in voice mode.
    virtual bool respondsToDidStyleChangeToRecord() const { return false; }
    virtual void didStyleChangeToRecord(bool) {}
    virtual bool respondsToInputTextViewDidBeginEditing() const { return false; }
    virtual void inputTextViewDidBeginEditing(XHMessageTextView&) {}
    virtual bool respondsToInputTextViewWillBeginEditing() const { return false; }
    virtual void inputTextViewWillBeginEditing(XHMessageTextView&) {}
    // The return key, or the emoji panel's send key: the field's whole text.
    virtual bool respondsToDidSendText() const { return false; }
    virtual void didSendText(const std::string&) {}
    // Never called by the bar.
    virtual bool respondsToDidSendFace() const { return false; }
    virtual void didSendFace(const std::string&) {}
    // The hold-to-talk button: touched down, released outside (cancel), released inside
    // (finish), dragged out and back in.
    virtual bool respondsToDidStartRecordingVoiceAction() const { return false; }
    virtual void didStartRecordingVoiceAction(platform::View&) {}
    virtual bool respondsToDidCancelRecordingVoiceAction() const { return false; }
    virtual void didCancelRecordingVoiceAction(platform::View&) {}
    virtual bool respondsToDidFinishRecoingVoiceAction() const { return false; }
    virtual void didFinishRecoingVoiceAction(platform::View&) {}
    virtual bool respondsToDidDragOutsideAction() const { return false; }
    virtual void didDragOutsideAction(platform::View&) {}
    virtual bool respondsToDidDragInsideAction() const { return false; }
    virtual void didDragInsideAction(platform::View&) {}
};

#pragma once

#include <string>

class XHMessageTextView;

// What the chat's input bar tells its owner. Only the height is required; the bar asks, by the
// responds... query, whether the owner takes the others.
class DXMessageToolBarDelegate {
public:
    virtual ~DXMessageToolBarDelegate() = default;

    // The bar's new height, after each change of it.
    virtual void didChangeFrameToHeight(double toHeight) = 0;

    virtual bool respondsToInputTextViewWillBeginEditing() const { return false; }
    virtual void inputTextViewWillBeginEditing(XHMessageTextView&) {}
    virtual bool respondsToInputTextViewDidBeginEditing() const { return false; }
    virtual void inputTextViewDidBeginEditing(XHMessageTextView&) {}
    // The return key: the field's whole text.
    virtual bool respondsToDidSendText() const { return false; }
    virtual void didSendText(const std::string&) {}
};

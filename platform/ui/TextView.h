#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Range.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A multi-line text editor. Like the text field it takes the keyboard model's typing while it
// is the first responder, but "\n" is a line break it types in (unless the delegate refuses).
// As on the platform, its content offset is its bounds origin: a text taller than the view
// scrolls, and every edit (and the start of editing) brings the caret's line into view. It keeps
// its text's lines at its width from edit to edit, so a key typed lays out only what it reaches.
class TextView : public View, public TapTarget {
public:
    explicit TextView(Rect frame = {});

    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Setting the text from code asks and tells no one; the caret goes to the end.
    const std::string& text() const { return editor_.text(); }
    void setText(const std::string& text);
    Font font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool value) { enablesReturnKeyAutomatically_ = value; }

    // What the view shows in place of an empty text (a chat input's placeholder): none here. While
    // the view is empty a reader takes it for the view's text, the dump and the finger alike.
    virtual std::string placeholderShown() const { return {}; }

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // The text's height at the view's width, with the insets.
    Size contentSize() const;
    // Where the caret stands, in content coordinates: no wider than a point, as tall as its line.
    Rect caretRect() const;

    bool editing() const { return editor_.editing(); }
    // Whether the blinking caret is lit now (only while editing).
    bool caretShown() const { return editor_.caretShown(); }
    Range selectedRange() const;
    void setSelectedRange(Range range) { editor_.setSelectedRange(range); }

    bool canBecomeFirstResponder() const override { return editable_; }
    // A tap on an editable text view brings up its keyboard.
    bool takeTap(Point locationInWindow, View& touchedView) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The keyboard, for the finger: the whole text is offered to should-change as one
    // replacement of the selection (as a paste is), then applied and did-change told.
    void insertText(const std::string& text);
    void deleteBackward();

    // The height the text needs at the width asked (rounded up), with the platform's insets:
    // 8 points above and below the text, 5 at either side.
    Size sizeThatFits(Size size) const override;

    std::string typeName() const override { return "TextView"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void firstResponderChanged(bool isFirst) override;

private:
    std::shared_ptr<TextViewDelegate> liveDelegate() const { return delegate_.lock(); }
    bool replace(Range range, const std::string& replacement);
    void keepCaretInView();
    double maximumOffset() const;
    // The width the text wraps at: the bounds' less the insets.
    double textWidth() const;
    // The text's lines at that width, laid out anew only when what they were made from changed.
    const TextMeasure::Layout& layout() const;
    // Whether the lines kept are of the text at this revision, in the font, width and measure now.
    bool layoutHolds(unsigned long revision) const;

    std::weak_ptr<TextViewDelegate> delegate_;
    TextEditing editor_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    bool scrollEnabled_ = true;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool enablesReturnKeyAutomatically_ = false;
    struct KeptLayout {
        TextMeasure::Layout layout;
        Font font;
        double width = -1;
        unsigned long measure = 0;
        unsigned long revision = 0;
    };
    mutable KeptLayout kept_;
};

} // namespace platform

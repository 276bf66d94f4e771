#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Control.h"
#include "platform/ui/Range.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInputTraits.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
// When the clear button or a side view shows.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line text input. The keyboard is a model: the first-responder field takes what
// insertText and deleteBackward type, whether or not it is visible.
class TextField : public Control {
public:
    explicit TextField(Rect frame = {});

    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // Setting the text from code asks and tells no one; the caret goes to the end.
    const std::string& text() const { return editor_.text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    // The colour of an attributed placeholder; unset is the platform's light grey.
    Color placeholderColor() const;
    void setPlaceholderColor(std::optional<Color> color) { placeholderColor_ = color; }
    Font font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }

    // What the field shows of its text: the text itself, or for secure entry one dot per composed
    // character. The dump and a finger looking for a text read this, never the secret.
    std::string shownText() const;
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    // The return key does nothing while the field is empty.
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool value) { enablesReturnKeyAutomatically_ = value; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }

    // Views at the ends of the field (blank spacers, icons), subviews shown per their mode.
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    bool editing() const { return editor_.editing(); }
    // Whether the blinking caret is lit now (only while editing).
    bool caretShown() const { return editor_.caretShown(); }
    // UTF-16 units; a caret is an empty range. Without one set, the caret follows the end.
    Range selectedRange() const;
    void setSelectedRange(Range range);

    // Focus: asks should-begin (NO leaves the field unfocused), then sends EditingDidBegin
    // and tells did-begin. Resigning asks should-end, sends EditingDidEnd, tells did-end.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The keyboard, for the finger. Typed text is offered to should-change over the selection;
    // once accepted it replaces it and EditingChanged is sent. "\n" is the return key: offered
    // as "\n", never inserted, then should-return is asked and EditingDidEndOnExit sent. Text
    // holding line breaks is typed piece by piece. Nothing happens unless the field is editing.
    void insertText(const std::string& text);
    // Removes the composed character before the caret (an emoji is 2 units), or the selection.
    void deleteBackward();
    // The clear button: asks should-clear, then empties the field.
    void clearButtonTapped();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

    std::string typeName() const override { return "TextField"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void firstResponderChanged(bool isFirst) override;
    void stateChanged() override;
    void endTracking(Point local) override;

private:
    std::shared_ptr<TextFieldDelegate> liveDelegate() const { return delegate_.lock(); }
    void pressReturn();
    // Offers the change to the delegate and applies it when accepted.
    bool replace(Range range, const std::string& replacement);
    bool showsSideView(TextFieldViewMode mode) const;
    void setSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);

    std::weak_ptr<TextFieldDelegate> delegate_;
    TextEditing editor_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool enablesReturnKeyAutomatically_ = false;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
};

} // namespace platform

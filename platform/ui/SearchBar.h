#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/SearchBarBackground.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/SearchBarTextField.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The platform's search field: a grey plate, a rounded text field and, when asked to show it,
// a cancel button at the right end, all direct subviews of the bar. The finger taps the field to
// type; the delegate hears editing, each change of the text, the search key and the cancel
// button. A search display controller built on the bar hears the same as observer.
class SearchBar : public View {
public:
    static constexpr double kCancelWidth = 60;

    explicit SearchBar(Rect frame = {});

    std::string text() const;
    // From code: the delegate hears nothing.
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButtonAnimated(bool shows, bool animated);

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // The field's focus.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isEditingText() const;

    // The search display controller's side: the same events, after the delegate.
    struct Observer {
        std::function<void()> didBeginEditing;
        std::function<void(const std::string& text)> textDidChange;
        std::function<void()> cancelClicked;
    };
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    void layoutSubviews() override;
    std::string typeName() const override { return "SearchBar"; }

private:
    class FieldDelegate;
    void textChanged();
    void cancelTapped();

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<SearchBarBackground> background_;
    std::shared_ptr<SearchBarTextField> field_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    Observer observer_;
    bool showsCancelButton_ = false;
};

} // namespace platform

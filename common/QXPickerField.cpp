#include "common/QXPickerField.h"

#include "platform/ui/Window.h"

// The field's own delegate: it answers "no" to every begin, after running the action.
class QXPickerField::Refusal : public platform::TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(platform::TextField& textField) override
    {
        if (auto window = textField.window())
            window->endEditing(true);
        // A copy: the action may replace itself, or close the form that holds the field.
        if (auto action = action_)
            action();
        return false;
    }

    Action action_;
};

QXPickerField::QXPickerField(platform::Rect frame) : platform::TextField(frame), refusal_(std::make_shared<Refusal>())
{
    setDelegate(refusal_);
}

std::shared_ptr<QXPickerField> QXPickerField::create(platform::Rect frame, Action action)
{
    auto field = std::make_shared<QXPickerField>(frame);
    field->setAction(std::move(action));
    return field;
}

void QXPickerField::setAction(Action action) { refusal_->action_ = std::move(action); }

#pragma once

#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

// A form's picker row: a text field that never takes the keyboard. A tap ends whatever editing
// the window has going and runs the action (open a list, a sheet or an editor) instead.
class QXPickerField : public platform::TextField {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<QXPickerField> create(platform::Rect frame, Action action);
    explicit QXPickerField(platform::Rect frame);

    void setAction(Action action);

    std::string typeName() const override { return "QXPickerField"; }

private:
    class Refusal;
    std::shared_ptr<Refusal> refusal_;
};

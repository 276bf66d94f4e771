#pragma once

#include <string>

namespace platform {

class PickerView;

// What a picker shows on its rows and tells when the user has turned a wheel. Every method is
// optional.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;

    virtual std::string pickerViewTitleForRowForComponent(PickerView& pickerView, int row, int component) { return {}; }
    // The wheel came to rest on a row after the user turned it; selecting from code says nothing.
    virtual void pickerViewDidSelectRowInComponent(PickerView& pickerView, int row, int component) {}
};

} // namespace platform

#pragma once

#include "platform/ui/Button.h"

#include <memory>

// The recorder's delete button: the first tap arms it, the second deletes the last segment.
// Its style says which: armed, normal or disabled.
class DeleteButton : public platform::Button {
public:
    enum Style { Armed = 0, Normal = 1, Disabled = 2 };

    // 50 x 50, with the normal and the disabled image.
    static std::shared_ptr<DeleteButton> getInstance();

    // Stores the style and shows it; other values are only stored.
    void setButtonStyle(int style);
    // The stored value alone, without changing the look.
    int style() const { return style_; }
    void setStyle(int style) { style_ = style; }

    std::string typeName() const override { return "DeleteButton"; }

private:
    int style_ = Normal;
};

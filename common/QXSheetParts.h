#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// What the bottom sheets are built from: the white panel along the bottom of the shade, its
// hairlines and title, the "取消" / "确定" pair of the picker sheets and the wide button on the
// "log_but" picture. Button actions run only while the sheet that gave them lives.
namespace QXSheetParts {

// Full width, the height given, at the bottom of the screen; added to the shade.
std::shared_ptr<platform::View> panel(platform::View& shade, double height);
// A 0.5-point CCCCCC line across the parent at y.
void hairline(platform::View& parent, double y);
// The sheet's title over the top 30 points: 15 points, 777777, centred.
void title(platform::View& panel, const std::string& text);

// 60 x 40 with a 15-point title: "取消" in 555555 (half transparent while pressed), "确定" in
// 24C3BE (198985 while pressed).
std::shared_ptr<platform::Button> cancelButton(platform::Point origin, std::function<void()> action);
std::shared_ptr<platform::Button> confirmButton(platform::Point origin, std::function<void()> action);
// The "log_but" picture behind an 18-point white title (half transparent while pressed).
std::shared_ptr<platform::Button> wideButton(platform::Rect frame, const std::string& title, std::function<void()> action);

// An action that calls the member while the view lives, without keeping it alive.
template <class Sheet>
std::function<void()> action(Sheet& sheet, void (Sheet::*member)())
{
    std::weak_ptr<platform::View> weakSheet = sheet.weak_from_this();
    return [weakSheet, member] {
        if (auto self = std::static_pointer_cast<Sheet>(weakSheet.lock()))
            ((*self).*member)();
    };
}

} // namespace QXSheetParts

#pragma once

#include "common/QXPickerField.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
class ImagePickerController;
struct ImagePickerMediaInfo;
class TextView;
class ViewController;
} // namespace platform

// What the forms are built from, beside QXMakeView's boxes: section bands, boxed fields, the
// rows that open a picker, the cover row of the publish forms.
namespace QXFormParts {

// A band across the parent with white text 10 points in ("基本信息", "收费标准").
std::shared_ptr<platform::View> band(platform::Rect frame, const std::string& text, platform::Color color, double fontSize);

// A white box (3-point corners, 0.5-point CCCCCC border) holding a centred text field at the
// field frame inside it; the box goes into the parent, the field is returned.
std::shared_ptr<platform::TextField> boxedField(platform::View& parent, platform::Rect boxFrame, platform::Rect fieldFrame,
                                                double fontSize, const std::string& color, const std::string& placeholder);

// A clear button over the frame that darkens (black at 15%) while pressed and runs the action.
std::shared_ptr<platform::Button> rowButton(platform::Rect frame, std::function<void()> action);

// A boxed row that opens a picker: its name at the left, the chosen value right-aligned in a
// 200-point label that ends valueEnd points from the box's right edge, the arrow
// "next_profile_off" at the right, the whole row one button. The value label is returned; the
// button carries the tag.
struct ValueRowLook {
    double nameX = 5;
    double valueEnd = 30;
};
std::shared_ptr<platform::Label> valueRow(platform::View& parent, platform::Rect frame, const std::string& name, int tag,
                                          std::function<void()> action, ValueRowLook look = {});

// A boxed picker row of a publish form: a picker field that shows the row's name (16 points,
// 444444) and the arrow; with a value label (withValue), the chosen item's name right-aligned
// before the arrow. The box is returned (its frame set by the form's layout).
struct PickerRow {
    std::shared_ptr<platform::View> box;
    std::shared_ptr<QXPickerField> field;
    std::shared_ptr<platform::Label> value;
};
PickerRow pickerRow(platform::Rect frame, const std::string& name, int fieldTag, bool withValue, QXPickerField::Action action);

// The 60-point cover row at the top of a publish form: a 60 x 40 thumbnail ("qx_bj" until a
// cover is chosen), the title with the size hint under it, the arrow; one button over it all.
struct CoverRow {
    std::shared_ptr<platform::View> row;
    std::shared_ptr<platform::ImageView> thumbnail;
};
CoverRow coverRow(double width, const std::string& title, std::function<void()> action);

// The introduction of a publish form: its name (16 points, 444444) at (10, y), under it a
// 100-point box across the form holding the text view, which is returned.
std::shared_ptr<platform::TextView> introBox(platform::View& parent, double y, double width, const std::string& name);

// A cover the image picker brought (the edited picture when there is one), turned upright and
// shown in the thumbnail in place of any picture still loading; the picker is dismissed. None
// when the picker brought no picture.
std::shared_ptr<platform::Image> takeCover(platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info,
                                           platform::ImageView& thumbnail);

// A multi-line panel label (15 points, 555555) of a form's summary panel.
std::shared_ptr<platform::View> textPanel(double width, double height, std::shared_ptr<platform::Label>& text);

// The labels (index 1, at most 8), targets (2, at most 5) and audiences (3, at most 5) of the
// publish forms, one more picked from the server's list over the form, which is its delegate and
// holds the items chosen so far; with the most already chosen the form's toast says so and
// nothing opens.
void openChosenList(platform::ViewController& form, int index, const platform::Json& chosen);

// Closes the screen when it is still the top of its stack: a reply that comes late must not
// close whatever the user has opened since.
void popIfOnTop(platform::ViewController& screen);

} // namespace QXFormParts

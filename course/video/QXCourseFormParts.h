#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class Image;
class ImagePickerController;
struct ImagePickerMediaInfo;
class ImageView;
class TextField;
class TextFieldDelegate;
class TextView;
class TextViewDelegate;
class View;
} // namespace platform

// The rows the course and lesson forms are made of, each added to the form's scroll view at its
// height and as wide as the screen.
namespace QXCourseFormParts {

// The white 60-point cover row: the 60 x 40 thumbnail (aspect fill, clipped), the caption, the
// size hint and the disclosure arrow. The row is returned; the thumbnail through the reference.
std::shared_ptr<platform::View> coverRow(platform::View& form, double y, const std::string& caption,
                                         std::shared_ptr<platform::ImageView>& thumbnail);
// The grey bar naming a section.
void sectionBar(platform::View& form, double y, const std::string& title);
// A 40-point bordered box holding a text field with its text centred.
std::shared_ptr<platform::TextField> titleBox(platform::View& form, double y, const std::string& placeholder,
                                              std::weak_ptr<platform::TextFieldDelegate> delegate);
// The caption and, 25 points below it, the 100-point text box of an introduction.
std::shared_ptr<platform::TextView> introduction(platform::View& form, double y, const std::string& caption,
                                                 std::weak_ptr<platform::TextViewDelegate> delegate);

// What the photo picker hands over becomes the cover and the thumbnail's picture when the form
// asked for a cover (wanted): the edited square, else the original, turned upright. The picker
// goes either way.
void takeCover(platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info, bool wanted,
               std::shared_ptr<platform::Image>& cover, platform::ImageView& thumbnail);

} // namespace QXCourseFormParts

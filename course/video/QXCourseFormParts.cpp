/*
 * Builds the stacked pieces of a form, each attached to the form view it is given. Nothing here
 * keeps a running height: the caller supplies y and leaves room for the piece, and widths come
 * from the main screen, not from the form. The builders hand back only views that a form may need
 * again, while captions and bars stay reachable through the view tree alone. takeCover handles the
 * later step, writing a picked image into a thumbnail such as the one coverRow hands out.
 */
#include "course/video/QXCourseFormParts.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace QXCourseFormParts {

std::shared_ptr<platform::View> coverRow(platform::View& form, double y, const std::string& caption,
                                         std::shared_ptr<platform::ImageView>& thumbnail)
{
    // On a 320-point screen the texts run from 80 to 280, which leaves 15 points before the arrow
    // at 295.
    const double W = platform::Screen::main().bounds().width();
    auto row = std::make_shared<platform::View>(platform::Rect(0, y, W, 60));
    row->setBackgroundColor(platform::Color::whiteColor());
    thumbnail = std::make_shared<platform::ImageView>(platform::Rect(10, 10, 60, 40));
    thumbnail->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture spill past the 60 x 40 frame, so without clipping it could cover
    // the caption.
    thumbnail->setClipsToBounds(true);
    row->addSubview(thumbnail);
    auto title = QXMakeView::label(platform::Rect(80, 10, W - 120, 20), 15, QXData::readStr("444444"));
    title->setText(caption);
    row->addSubview(title);
    auto hint = QXMakeView::label(platform::Rect(80, 32, W - 120, 18), 12, QXData::readStr("999999"));
    hint->setText("建议大小500X500像素，1MB以内");
    row->addSubview(hint);
    row->addSubview(QXMakeView::image(platform::Rect(W - 25, 22, 10, 16), "next_profile_off"));
    form.addSubview(row);
    return row;
}

void sectionBar(platform::View& form, double y, const std::string& title)
{
    const double W = platform::Screen::main().bounds().width();
    auto bar = std::make_shared<platform::View>(platform::Rect(0, y, W, 30));
    bar->setBackgroundColor(QXData::readStr("E2E2E2"));
    auto label = QXMakeView::label(platform::Rect(10, 0, W - 20, 30), 14, QXData::readStr("777777"));
    label->setText(title);
    bar->addSubview(label);
    form.addSubview(bar);
}

std::shared_ptr<platform::TextField> titleBox(platform::View& form, double y, const std::string& placeholder,
                                              std::weak_ptr<platform::TextFieldDelegate> delegate)
{
    const double W = platform::Screen::main().bounds().width();
    auto box = QXMakeView::box(platform::Rect(10, y, W - 20, 40));
    // Placed in the box's coordinates, not the form's: the field is 20 points narrower than the
    // box and starts at 10, so 10 points stay free on both sides.
    auto field = std::make_shared<platform::TextField>(platform::Rect(10, 0, W - 40, 40));
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::systemFont(15));
    field->setTextColor(QXData::readStr("444444"));
    field->setTextAlignment(platform::TextAlignment::Center);
    field->setDelegate(std::move(delegate));
    box->addSubview(field);
    form.addSubview(box);
    return field;
}

std::shared_ptr<platform::TextView> introduction(platform::View& form, double y, const std::string& caption,
                                                 std::weak_ptr<platform::TextViewDelegate> delegate)
{
    const double W = platform::Screen::main().bounds().width();
    auto title = QXMakeView::label(platform::Rect(10, y, W - 20, 20), 15, QXData::readStr("444444"));
    title->setText(caption);
    form.addSubview(title);
    // The part takes 125 points in all: at y = 200 the caption ends at 220 and the text box runs
    // from 225 to 325.
    auto text = std::make_shared<platform::TextView>(platform::Rect(10, y + 25, W - 20, 100));
    text->setBackgroundColor(platform::Color::whiteColor());
    text->layer().cornerRadius = 3;
    text->layer().borderWidth = 0.5;
    text->layer().borderColor = QXData::readStr("CCCCCC");
    text->setFont(platform::Font::systemFont(15));
    text->setTextColor(QXData::readStr("444444"));
    text->setDelegate(std::move(delegate));
    form.addSubview(text);
    return text;
}

void takeCover(platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info, bool wanted,
               std::shared_ptr<platform::Image>& cover, platform::ImageView& thumbnail)
{
    auto image = QXData::fixOrientation(info.editedImage ? info.editedImage : info.originalImage);
    // Cover and thumbnail change together or not at all, so the form can't show one picture and
    // hold another; a null image leaves the earlier choice in place.
    if (wanted && image) {
        cover = image;
        thumbnail.setImage(image);
    }
    picker.dismissViewControllerAnimated(true);
}

} // namespace QXCourseFormParts

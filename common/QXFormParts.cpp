/*
 * Assembles the rows, boxes and panels that forms are laid out from, and handles the steps that
 * leave a form: taking a picked cover, opening a list of choices and popping the screen. The
 * builders place their pieces from the frame or width given and return the views the caller must
 * fill or read later. Some add their box to the parent themselves, while band, rowButton,
 * pickerRow, coverRow and textPanel leave that to the caller. Tappable rows share rowButton, laid
 * over their content.
 */
#include "common/QXFormParts.h"

#include "common/QXData.h"
#include "common/QXDtXzViewController.h"
#include "common/QXMakeView.h"
#include "net/QXServer.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace QXFormParts {

using platform::Rect;

std::shared_ptr<platform::View> band(Rect frame, const std::string& text, platform::Color color, double fontSize)
{
    auto band = std::make_shared<platform::View>(frame);
    band->setBackgroundColor(color);
    auto label = QXMakeView::label(Rect(10, 0, frame.width() - 20, frame.height()), fontSize, platform::Color::whiteColor());
    label->setText(text);
    band->addSubview(label);
    return band;
}

// fieldFrame is relative to the box, not to the parent. Only the field is returned; the box stays
// reachable through the parent.
std::shared_ptr<platform::TextField> boxedField(platform::View& parent, Rect boxFrame, Rect fieldFrame, double fontSize,
                                                const std::string& color, const std::string& placeholder)
{
    auto box = QXMakeView::box(boxFrame);
    parent.addSubview(box);
    auto field = std::make_shared<platform::TextField>(fieldFrame);
    field->setFont(platform::Font::systemFont(fontSize));
    field->setTextColor(QXData::readStr(color));
    field->setTextAlignment(platform::TextAlignment::Center);
    field->setPlaceholder(placeholder);
    box->addSubview(field);
    return field;
}

// Transparent until pressed, then a 15 percent black veil, so the row beneath stays visible. An
// empty action leaves the button without effect.
std::shared_ptr<platform::Button> rowButton(Rect frame, std::function<void()> action)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    button->addTarget(nullptr, [action = std::move(action)](platform::Control&) {
        if (action)
            action();
    }, platform::TouchUpInside);
    return button;
}

// Returns the value label still blank, for the caller to fill now and after each change. The tag
// goes on the button, not on the label, so a handler can tell rows apart by the tapped button.
std::shared_ptr<platform::Label> valueRow(platform::View& parent, Rect frame, const std::string& name, int tag,
                                          std::function<void()> action, ValueRowLook look)
{
    const double width = frame.width();
    const double height = frame.height();
    auto box = QXMakeView::box(frame);
    box->setClipsToBounds(true);
    parent.addSubview(box);

    auto nameLabel = QXMakeView::label(Rect(look.nameX, 0, 100, height), 15, QXData::readStr("444444"));
    nameLabel->setText(name);
    box->addSubview(nameLabel);
    box->addSubview(QXMakeView::image(Rect(width - 25, (height - 15) / 2, 15, 15), "next_profile_off"));
    // The label is 200 wide and ends valueEnd points before the right edge: with width 300 and
    // valueEnd 30 it spans 70 to 270, and right alignment makes the text end there.
    auto value = QXMakeView::label(Rect(width - look.valueEnd - 200, 0, 200, height), 15, QXData::readStr("333333"),
                                   platform::TextAlignment::Right);
    box->addSubview(value);

    // Added last so that it covers the name, arrow and value, and a tap anywhere in the row
    // reaches it.
    auto button = rowButton(Rect(0, 0, width, height), std::move(action));
    button->setTag(tag);
    box->addSubview(button);
    return value;
}

// The picker field itself shows the row's name as its text, so the choice has to be shown
// elsewhere: in row.value, which stays null when withValue is false. The contents are laid out for
// a height of 40, whatever the frame's height.
PickerRow pickerRow(Rect frame, const std::string& name, int fieldTag, bool withValue, QXPickerField::Action action)
{
    const double width = frame.width();
    PickerRow row;
    row.box = QXMakeView::box(frame);
    row.field = QXPickerField::create(Rect(10, 0, width - 20, 40), std::move(action));
    row.field->setTag(fieldTag);
    row.field->setText(name);
    row.field->setFont(platform::Font::systemFont(16));
    row.field->setTextColor(QXData::readStr("444444"));
    row.box->addSubview(row.field);
    if (withValue) {
        // At width 320 the value spans 80 to 280, ten points clear of the arrow at 290.
        row.value = QXMakeView::label(Rect(width - 240, 0, 200, 40), 16, QXData::readStr("444444"),
                                      platform::TextAlignment::Right);
        row.box->addSubview(row.value);
    }
    row.box->addSubview(QXMakeView::image(Rect(width - 30, 12.5, 15, 15), "next_profile_off"));
    return row;
}

CoverRow coverRow(double width, const std::string& title, std::function<void()> action)
{
    CoverRow cover;
    cover.row = std::make_shared<platform::View>(Rect(0, 0, width, 60));
    cover.row->setBackgroundColor(platform::Color::whiteColor());
    auto line = std::make_shared<platform::View>(Rect(0, 59.5, width, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    cover.row->addSubview(line);

    cover.thumbnail = QXMakeView::image(Rect(10, 10, 60, 40), "qx_bj");
    // Filling keeps the picture's proportions and overflows the frame, so clipping is needed: a
    // square picture scales to 60 by 60, and 10 points are cut off at the top and at the bottom.
    cover.thumbnail->setContentMode(platform::ContentMode::ScaleAspectFill);
    cover.thumbnail->setClipsToBounds(true);
    cover.row->addSubview(cover.thumbnail);
    auto name = QXMakeView::label(Rect(95, 10, 200, 20), 16, QXData::readStr("555555"));
    name->setText(title);
    cover.row->addSubview(name);
    auto hint = QXMakeView::label(Rect(95, 30, 200, 20), 12, QXData::readStr("666666"));
    hint->setText("建议大小500X500像素，1MB以内");
    cover.row->addSubview(hint);
    cover.row->addSubview(QXMakeView::image(Rect(width - 30, 22.5, 15, 15), "next_profile_off"));
    cover.row->addSubview(rowButton(Rect(0, 0, width, 60), std::move(action)));
    return cover;
}

// Hands the label back through text, replacing whatever the caller's pointer held, and returns the
// panel. The label wraps to as many lines as its height allows; the panel does not grow, so the
// caller must pass a height that fits the text.
std::shared_ptr<platform::View> textPanel(double width, double height, std::shared_ptr<platform::Label>& text)
{
    auto panel = std::make_shared<platform::View>(Rect(0, 0, width, height));
    text = QXMakeView::label(Rect(10, 5, width - 20, height - 10), 15, QXData::readStr("555555"));
    text->setNumberOfLines(0);
    panel->addSubview(text);
    return panel;
}

// Takes up 130 points from y: the title's 25, a gap of 5 and the box's 100. The text view's width
// is the box's width - 20 less 10 on each side, hence width - 40.
std::shared_ptr<platform::TextView> introBox(platform::View& parent, double y, double width, const std::string& name)
{
    auto title = QXMakeView::label(Rect(10, y, 120, 25), 16, QXData::readStr("444444"));
    title->setText(name);
    parent.addSubview(title);
    auto box = QXMakeView::box(Rect(10, y + 30, width - 20, 100));
    parent.addSubview(box);
    auto text = std::make_shared<platform::TextView>(Rect(10, 5, width - 40, 90));
    text->setFont(platform::Font::systemFont(16));
    text->setTextColor(QXData::readStr("444444"));
    box->addSubview(text);
    return text;
}

// Prefers the edited picture over the original and turns it upright. With neither, the thumbnail
// stays as it was and null is returned, so the caller must check before using the result. The
// picker is dismissed in both cases, and the light status bar is set once that has finished.
std::shared_ptr<platform::Image> takeCover(platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info,
                                           platform::ImageView& thumbnail)
{
    auto image = QXData::fixOrientation(info.editedImage ? info.editedImage : info.originalImage);
    if (image) {
        // A picked cover replaces the edited row's, also one still on its way.
        platform::ImageCache::setImageWithURL(thumbnail, "", image);
        thumbnail.setImage(image);
    }
    picker.dismissViewControllerAnimated(true, [] {
        platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    });
    return image;
}

// Index 1 is labels, 2 targets and 3 audiences; the same index travels with the picker and comes
// back with the pick, telling the form which list to extend. Any other index, or a form outside a
// navigation stack, does nothing.
void openChosenList(platform::ViewController& form, int index, const platform::Json& chosen)
{
    struct List {
        size_t limit;
        const char* limitToast;
        const char* title;
        const char* path;
    };
    static const List lists[] = {
        {8, "最多添加8个标签！", "选择标签", "/wapi/videoCourse/label"},
        {5, "最多添加5条目标数据！", "选择目标", "/wapi/videoCourse/target"},
        {5, "最多添加5条适应人群数据！", "选择适应人群", "/wapi/videoCourse/adapt"},
    };
    auto navigation = form.navigationController();
    if (index < 1 || index > 3 || !navigation)
        return;
    const List& list = lists[index - 1];
    // Checked before opening, because each visit adds one entry: with 7 labels the picker opens
    // and the pick makes 8, with 8 the toast appears instead.
    if (chosen.size() >= list.limit) {
        platform::Toast::show(list.limitToast, form.view().get());
        return;
    }
    auto picker = QXDtXzViewController::create();
    picker->setTitStr(list.title);
    picker->setIndex(index);
    picker->setUrl(QXServer::url(list.path));
    picker->setDArr(chosen);
    // The form must implement the delegate interface; otherwise this cast gives null and the
    // picker pops without reporting the pick.
    picker->setDelegate(std::dynamic_pointer_cast<QXDtXzViewControllerDelegate>(form.shared_from_this()));
    navigation->pushViewController(picker, true);
}

void popIfOnTop(platform::ViewController& screen)
{
    auto navigation = screen.navigationController();
    // A pop removes whatever is on top, so without this comparison a late call would close a
    // screen opened over this one, or the one below after this one has already left.
    if (navigation && navigation->topViewController().get() == &screen)
        navigation->popViewControllerAnimated(true);
}

} // namespace QXFormParts

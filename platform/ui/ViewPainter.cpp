/*
 * Draws what views show through cairo, and answers questions about that drawing without making it:
 * whether a view shows something at a point, and which state its picture depends on. paintContent,
 * showsContent and addDrawingState each pick a branch by the view's concrete type, so a change to
 * how a type is drawn has to be carried through all three. The paint helpers may leave a clip, a
 * translation or line settings behind, because paintContent saves the cairo state before them and
 * restores it afterwards. Table separators are handled apart from the content, in
 * paintOverSubviews.
 */
#include "platform/ui/ViewPainter.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/DrawingKey.h"
#include "platform/ui/ImagePainter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/TextView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {

namespace {

const Color kSystemTint = Color::rgb255(0, 122, 255);

void setColor(cairo_t* cairo, Color color) { cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha); }

void roundedRect(cairo_t* cairo, Rect rect, double radius)
{
    // The radius stops at half the shorter side, where the corners meet: a 51 by 31 rect asked for
    // 40 gets 15.5, a pill.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    // Without a new sub-path the first arc would be joined by a line to whatever point the path
    // last reached.
    cairo_new_sub_path(cairo);
    // The arcs run clockwise on screen from the top right corner. Cairo joins each arc to the end
    // of the one before, which makes the right, bottom and left sides, and closing the path adds
    // the top.
    cairo_arc(cairo, rect.maxX() - r, rect.minY() + r, r, -M_PI / 2, 0);
    cairo_arc(cairo, rect.maxX() - r, rect.maxY() - r, r, 0, M_PI / 2);
    cairo_arc(cairo, rect.minX() + r, rect.maxY() - r, r, M_PI / 2, M_PI);
    cairo_arc(cairo, rect.minX() + r, rect.minY() + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

// Wraps a string as a single run with neither colour nor font of its own, which leaves the styling
// to the TextBlock it is put in.
AttributedText plain(const std::string& text)
{
    AttributedText result;
    result.runs.push_back({text, {}, {}, false});
    return result;
}

void paintLabel(cairo_t* cairo, const Label& label)
{
    TextBlock block;
    block.text = label.attributedText();
    block.font = label.font();
    block.color = label.currentTextColor();
    block.alignment = label.textAlignment();
    block.numberOfLines = label.numberOfLines();
    block.lineBreakMode = label.lineBreakMode();
    TextPainter::draw(cairo, block, label.bounds());
}

void paintImageView(cairo_t* cairo, const ImageView& view)
{
    std::shared_ptr<Image> image = view.currentImage();
    // A valid animation frame takes the place of the current image; a negative or too large index
    // falls back to it. showsContent and addDrawingState make the same choice and must go on
    // agreeing with this one.
    if (const int frame = view.currentAnimationFrame(); frame >= 0 && size_t(frame) < view.animationImages().size())
        image = view.animationImages()[size_t(frame)];
    if (!image)
        return;
    ImagePainter::draw(cairo, *image, ImagePainter::placement(image->size(), view.bounds(), view.contentMode()));
}

// The add-contact glyph: a ring with a plus, in the tint.
void paintContactAdd(cairo_t* cairo, Rect bounds)
{
    // The ring stays one point inside the shorter side, which leaves room for the outer half of
    // its 1.5 line. In 22 by 22 bounds r is 10 and the ring's outer edge lies 10.75 from the
    // centre, within the 11 available.
    const double r = std::min(bounds.width(), bounds.height()) / 2 - 1;
    // At two points or less on the shorter side no ring is left to draw.
    if (r <= 0)
        return;
    setColor(cairo, kSystemTint);
    cairo_set_line_width(cairo, 1.5);
    cairo_new_path(cairo);
    cairo_arc(cairo, bounds.midX(), bounds.midY(), r, 0, 2 * M_PI);
    // Moving first starts a new sub-path for each bar, so one stroke draws ring and plus with no
    // line between them. Each bar is r long, half the ring's diameter.
    cairo_move_to(cairo, bounds.midX() - r / 2, bounds.midY());
    cairo_line_to(cairo, bounds.midX() + r / 2, bounds.midY());
    cairo_move_to(cairo, bounds.midX(), bounds.midY() - r / 2);
    cairo_line_to(cairo, bounds.midX(), bounds.midY() + r / 2);
    cairo_stroke(cairo);
}

void paintButton(cairo_t* cairo, const Button& button)
{
    // The background image fills the button; image and title are subviews drawn above it.
    if (auto background = button.currentBackgroundImage())
        ImagePainter::draw(cairo, *background, button.bounds());
    // Comes after the background, which would otherwise cover the glyph.
    if (button.buttonType() == ButtonType::ContactAdd)
        paintContactAdd(cairo, button.bounds());
}

// A secure field shows one dot per character typed.
std::string bullets(const std::string& text)
{
    std::string result;
    // Only the number of composed characters matters, so a character made of several code points
    // gets one dot.
    for (size_t i = composed::split(text).size(); i > 0; --i)
        result += "\xE2\x80\xA2";
    return result;
}

// Where the caret stands in the text as shown: the bytes before the selection's end, or the
// dots standing for them.
size_t caretOffset(const std::string& text, Range selection, bool secure)
{
    // The result counts bytes of the shown string, not of the stored one. A dot takes three bytes
    // in UTF-8, so with the caret after "ab" the offset is 2 in plain text and 6 in a secure
    // field.
    const std::string before = utf16Prefix(text, selection.end());
    return secure ? bullets(before).size() : before.size();
}

// The caret: a thin line in the tint at the insertion point, as tall as its line, kept within
// the text's left and right edges and set on whole device pixels so that it stays sharp.
constexpr double kCaretWidth = 2;

void paintCaret(cairo_t* cairo, Rect caret, double minX, double maxX)
{
    // The caret is centred on the insertion point and then moved inside the edges. With edges 7
    // and 93, a caret at 93 goes to 92 and is held at 91, where its two points still fit. The
    // inner max keeps the upper limit from falling below the lower one, which std::clamp requires,
    // when the text area is narrower than the caret.
    double x = std::clamp(caret.x() - kCaretWidth / 2, minX, std::max(minX, maxX - kCaretWidth));
    double y = caret.y();
    // Rounding has to happen in device units. At a scale of 2 with no offset, x 10.3 becomes 20.6,
    // rounds to 21 and comes back as 10.5. y goes along only because cairo converts points; the
    // rectangle below takes the caret's own y.
    cairo_user_to_device(cairo, &x, &y);
    x = std::round(x);
    cairo_device_to_user(cairo, &x, &y);
    setColor(cairo, kSystemTint);
    cairo_rectangle(cairo, x, caret.y(), kCaretWidth, caret.height());
    cairo_fill(cairo);
}

// Works from the outside in: the border sets an inset, the side views narrow what is left, and the
// text and caret share the resulting rect.
void paintTextField(cairo_t* cairo, const TextField& field)
{
    Rect bounds = field.bounds();
    double inset = 0;
    switch (field.borderStyle()) {
    case TextBorderStyle::RoundedRect:
        setColor(cairo, Color::whiteColor());
        // Moving the outline in by 0.25, half its line width, keeps the whole stroke inside the
        // bounds.
        roundedRect(cairo, Rect(bounds.x() + 0.25, bounds.y() + 0.25, bounds.width() - 0.5, bounds.height() - 0.5), 5);
        // The path is kept so that the stroke below follows the same outline; a plain fill would
        // clear it.
        cairo_fill_preserve(cairo);
        setColor(cairo, Color::white(0.8, 1));
        cairo_set_line_width(cairo, 0.5);
        cairo_stroke(cairo);
        inset = 7;
        break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        setColor(cairo, field.borderStyle() == TextBorderStyle::Line ? Color::blackColor() : Color::grayColor());
        cairo_set_line_width(cairo, 1);
        // A one point line is centred on its path, so a path half a point in covers exactly the
        // outermost point of the field.
        cairo_rectangle(cairo, bounds.x() + 0.5, bounds.y() + 0.5, bounds.width() - 1, bounds.height() - 1);
        cairo_stroke(cairo);
        inset = 2;
        break;
    case TextBorderStyle::None: break;
    }
    double left = bounds.x() + inset;
    double right = bounds.maxX() - inset;
    // A visible side view moves the text edge only when it reaches past the inset: in a rounded
    // field, one ending at 30 gives max(7, 30) = 30. A hidden one takes no room.
    if (auto view = field.leftView(); view && !view->isHidden())
        left = std::max(left, view->frame().maxX());
    if (auto view = field.rightView(); view && !view->isHidden())
        right = std::min(right, view->frame().x());
    // Side views that meet or overlap leave a width of zero rather than a negative one.
    const Rect textRect(left, bounds.y(), std::max(0.0, right - left), bounds.height());

    TextBlock block;
    block.font = field.font();
    block.alignment = field.textAlignment();
    block.numberOfLines = 1;
    if (!field.text().empty()) {
        // The dots replace the text before it is measured, so the width test below and the caret
        // both work on what is shown.
        block.text = plain(field.isSecureTextEntry() ? bullets(field.text()) : field.text());
        block.color = field.textColor();
        // While typing, the end of a long text stays in view.
        if (field.editing() && TextMeasure::current().width(block.text.text(), block.font) > textRect.width()) {
            // Right alignment lets the overflow run out on the left, where the beginning of the
            // text is. The caret is placed from this same block and so follows the switch.
            block.alignment = TextAlignment::Right;
            block.lineBreakMode = LineBreakMode::Clip;
        }
    } else {
        // The placeholder is shown as written even in a secure field.
        block.text = plain(field.placeholder());
        block.color = field.placeholderColor();
    }
    TextPainter::draw(cairo, block, textRect);
    if (field.caretShown()) {
        // Over a placeholder the caret stands where typing starts.
        if (field.text().empty())
            block.text = {};
        // The offset has to match the string in the block, hence the secure flag: byte positions
        // in the typed text would be wrong among the dots.
        const size_t offset = caretOffset(field.text(), field.selectedRange(), field.isSecureTextEntry());
        paintCaret(cairo, TextPainter::caretRect(block, textRect, offset), textRect.minX(), textRect.maxX());
    }
}

void paintTextView(cairo_t* cairo, const TextView& view)
{
    // The platform's insets: 8 points above the text, 5 at either side. The text lies in the
    // content, which the bounds show from the content offset on.
    const Rect bounds = view.bounds();
    // The width gives up 5 points at each side, so bounds 320 wide leave 310. The huge height
    // means that the rect never limits how far the text runs down.
    const Rect textRect(5, 8, std::max(0.0, bounds.width() - 10), 1e9);
    TextBlock block;
    block.text = plain(view.text());
    block.font = view.font();
    block.color = view.textColor();
    block.alignment = view.textAlignment();
    block.numberOfLines = 0;
    block.lineBreakMode = LineBreakMode::WordWrap;
    // Centred in a rect 1e9 high, the text would land about half a billion points down.
    block.centerVertically = false;
    cairo_save(cairo);
    cairo_rectangle(cairo, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    // The text rect is far taller than the view, so the clip is what keeps scrolled text from
    // showing outside the bounds.
    cairo_clip(cairo);
    TextPainter::draw(cairo, block, textRect);
    if (view.caretShown()) {
        // Text here is shown as typed, so the offset is never counted in dots.
        const size_t offset = caretOffset(view.text(), view.selectedRange(), false);
        paintCaret(cairo, TextPainter::caretRect(block, textRect, offset), textRect.minX(), textRect.maxX());
    }
    cairo_restore(cairo);
}

void paintSwitch(cairo_t* cairo, const Switch& control)
{
    // From here on the switch is drawn from (0, 0) at its fixed size, whatever size the bounds
    // have. The translation stays until paintContent restores the state.
    cairo_translate(cairo, control.bounds().x(), control.bounds().y());
    const Rect track(0, 0, Switch::kSize.width, Switch::kSize.height);
    const double radius = track.height() / 2;
    if (control.isOn()) {
        setColor(cairo, control.onTintColor().value_or(Color::rgb255(76, 217, 100)));
        roundedRect(cairo, track, radius);
        cairo_fill(cairo);
    } else {
        setColor(cairo, Color::rgb255(229, 229, 229));
        roundedRect(cairo, track, radius);
        cairo_fill(cairo);
        setColor(cairo, Color::whiteColor());
        // A white pill 1.5 points inside the grey one leaves a grey rim. Its radius shrinks by the
        // same amount, so the rim is equally wide round the ends.
        roundedRect(cairo, Rect(1.5, 1.5, track.width() - 3, track.height() - 3), radius - 1.5);
        cairo_fill(cairo);
    }
    // The thumb keeps two points of track around it. On a 51 by 31 track it is 27 across and
    // starts at x 2 when off and at 51 - 2 - 27 = 22 when on.
    const double thumb = track.height() - 4;
    const double x = control.isOn() ? track.maxX() - 2 - thumb : 2;
    setColor(cairo, Color::white(0, 0.15));
    cairo_new_path(cairo);
    // The shadow is half a point larger and half a point lower than the thumb, so its top edges
    // coincide and it shows one point below. It must be drawn first, or it would darken the thumb.
    cairo_arc(cairo, x + thumb / 2, 2 + thumb / 2 + 0.5, thumb / 2 + 0.5, 0, 2 * M_PI);
    cairo_fill(cairo);
    setColor(cairo, control.thumbTintColor().value_or(Color::whiteColor()));
    // The fill above has cleared the path, so this arc starts afresh.
    cairo_arc(cairo, x + thumb / 2, 2 + thumb / 2, thumb / 2, 0, 2 * M_PI);
    cairo_fill(cairo);
}

void paintProgressView(cairo_t* cairo, const ProgressView& view)
{
    const Rect bounds = view.bounds();
    // Without a tint of its own, a Bar style view gets an invisible track and the other styles a
    // grey one.
    const Color track = view.trackTintColor().value_or(
        view.style() == ProgressViewStyle::Bar ? Color::clear() : Color::rgb255(182, 182, 182));
    setColor(cairo, track);
    cairo_rectangle(cairo, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_fill(cairo);
    setColor(cairo, view.progressTintColor().value_or(kSystemTint));
    // The filled part lies over the left end of the track: progress 0.25 on a width of 200 covers
    // 50.
    cairo_rectangle(cairo, bounds.x(), bounds.y(), bounds.width() * view.progress(), bounds.height());
    cairo_fill(cairo);
}

// Twelve spokes fading round the wheel, as a still frame of the spinner.
void paintActivityIndicator(cairo_t* cairo, const ActivityIndicatorView& view)
{
    const Rect bounds = view.bounds();
    const Color color = view.color().value_or(
        view.style() == ActivityIndicatorViewStyle::Gray ? Color::grayColor() : Color::whiteColor());
    const double r = std::min(bounds.width(), bounds.height()) / 2;
    // Round caps add half the line width to each end of a spoke. With r 10 the line is 1.6 wide,
    // so a spoke ending at 9 reaches 9.8 and stays within the radius.
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cairo, r * 0.16);
    for (int i = 0; i < 12; ++i) {
        // The first spoke points straight up and the others follow clockwise in steps of 30
        // degrees.
        const double angle = -M_PI / 2 + i * M_PI / 6;
        // Dividing by 14 rather than 12 keeps the last spoke visible: at i = 11 it still has 3/14
        // of the colour's alpha, about 0.21.
        setColor(cairo, color.withAlpha(color.alpha * (1 - i / 14.0)));
        cairo_move_to(cairo, bounds.midX() + std::cos(angle) * r * 0.5, bounds.midY() + std::sin(angle) * r * 0.5);
        cairo_line_to(cairo, bounds.midX() + std::cos(angle) * r * 0.9, bounds.midY() + std::sin(angle) * r * 0.9);
        cairo_stroke(cairo);
    }
}

void paintPageControl(cairo_t* cairo, const PageControl& control)
{
    const int pages = control.numberOfPages();
    // showsContent applies the same rule for a lone page, so a control that draws no dots does not
    // count as showing content.
    if (pages <= 0 || (pages == 1 && control.hidesForSinglePage()))
        return;
    const Rect bounds = control.bounds();
    const double width = PageControl::sizeForNumberOfPages(pages).width;
    // The row of dots is centred on the bounds and may stand out at both sides when there are many
    // pages.
    const double x0 = bounds.midX() - width / 2;
    for (int i = 0; i < pages; ++i) {
        const Color color = i == control.currentPage()
                                ? control.currentPageIndicatorTintColor().value_or(Color::whiteColor())
                                : control.pageIndicatorTintColor().value_or(Color::white(1, 0.3));
        setColor(cairo, color);
        cairo_new_path(cairo);
        // Dots are 7 across with centres 16 apart, which leaves gaps of 9. With x0 at 100 the
        // first two centres are at 103.5 and 119.5.
        cairo_arc(cairo, x0 + 16 * i + 3.5, bounds.midY(), 3.5, 0, 2 * M_PI);
        cairo_fill(cairo);
    }
}

// One wheel of a still frame: the titles of the rows in sight, top to bottom, and which of them
// the wheel rests on.
struct Wheel {
    std::vector<std::string> titles;
    // An index into titles, not a row number of the picker.
    size_t middle = 0;
};

// Wheels side by side in equal columns: the row each rests on between two hairlines in the
// middle, its neighbours fading as they turn away above and below.
void paintWheels(cairo_t* cairo, Rect bounds, double rowHeight, const std::vector<Wheel>& wheels)
{
    // Also guards the division by the number of wheels further down.
    if (wheels.empty())
        return;
    cairo_rectangle(cairo, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    // Rows at the ends usually reach past the picker's edge and are cut here. The clip is not
    // undone in this function; paintContent's restore ends it.
    cairo_clip(cairo);
    // The top of the resting row, and so the upper hairline; each other row is placed a whole
    // number of row heights from it.
    const double middle = bounds.midY() - rowHeight / 2;
    setColor(cairo, Color::white(0.78, 1));
    cairo_set_line_width(cairo, 0.5);
    for (double y : {middle, middle + rowHeight}) {
        cairo_move_to(cairo, bounds.x(), y);
        cairo_line_to(cairo, bounds.maxX(), y);
    }
    cairo_stroke(cairo);

    const double width = bounds.width() / static_cast<double>(wheels.size());
    for (size_t column = 0; column < wheels.size(); ++column) {
        const Wheel& wheel = wheels[column];
        for (size_t row = 0; row < wheel.titles.size(); ++row) {
            // Converted before subtracting, because rows above the middle give a negative step and
            // size_t would wrap round.
            const double step = static_cast<double>(row) - static_cast<double>(wheel.middle);
            const double away = std::abs(step);
            TextBlock block;
            block.text = plain(wheel.titles[row]);
            block.font = Font::systemFont(away == 0 ? 21 : 19);
            // The resting row is solid black. The others fade by 0.1 a row from 0.45 next to it,
            // and stay at 0.15 from the fourth row on.
            block.color = Color::white(0, away == 0 ? 1 : std::max(0.15, 0.55 - 0.1 * away));
            block.alignment = TextAlignment::Center;
            block.numberOfLines = 1;
            TextPainter::draw(cairo, block, Rect(bounds.x() + width * static_cast<double>(column), middle + step * rowHeight, width, rowHeight));
        }
    }
}

// As far as the wheels reach into the picker's height.
void paintPickerView(cairo_t* cairo, const PickerView& picker)
{
    const Rect bounds = picker.bounds();
    // Rows needed on each side of the selected one. Half a height of 108 with rows of 44 gives
    // 2.45, rounded up to 3 so that a partly visible row is drawn as well.
    const int reach = int(std::ceil(bounds.height() / 2 / PickerView::kRowHeight));
    std::vector<Wheel> wheels;
    for (int component = 0; component < picker.numberOfComponents(); ++component) {
        Wheel wheel;
        const int selected = picker.selectedRowInComponent(component);
        const int first = std::max(0, selected - reach);
        // Rows outside the component's range are left out. A negative selection adds no titles,
        // yet its empty wheel is still pushed below and keeps its column, so the other columns
        // stay in place.
        for (int row = first; selected >= 0 && row < picker.numberOfRowsInComponent(component) && row <= selected + reach; ++row)
            wheel.titles.push_back(picker.titleForRow(row, component));
        // Near the top fewer rows lie above the selection. With a reach of 3, row 10 starts the
        // list at 7 and has middle 3, while row 1 starts it at 0 and has middle 1.
        wheel.middle = static_cast<size_t>(std::max(0, selected - first));
        wheels.push_back(std::move(wheel));
    }
    paintWheels(cairo, bounds, PickerView::kRowHeight, wheels);
}

// Every wheel as far as it reaches into the picker's height, on the rows a finger taps.
void paintDatePicker(cairo_t* cairo, const DatePicker& picker)
{
    const int reach = int(std::ceil(picker.bounds().height() / 2 / DatePicker::kRowHeight));
    std::vector<Wheel> wheels;
    for (int index = 0; index < picker.numberOfWheels(); ++index) {
        Wheel wheel;
        // Titles are asked for by distance from the resting row and are not cut off at either end.
        // A reach of 3 gives seven titles with the resting one at index 3, which is why middle
        // equals reach.
        for (int step = -reach; step <= reach; ++step)
            wheel.titles.push_back(picker.wheelTitle(index, step));
        wheel.middle = static_cast<size_t>(reach);
        wheels.push_back(std::move(wheel));
    }
    paintWheels(cairo, picker.bounds(), DatePicker::kRowHeight, wheels);
}

// An image whose every pixel is transparent (a clear button's background) shows nothing.
bool showsPixels(const std::shared_ptr<Image>& image)
{
    if (!image)
        return false;
    const auto& pixels = image->pixels();
    // Pixels are four bytes with alpha last, so the scan reads bytes 3, 7, 11 and so on. It stops
    // at the first pixel that is not fully transparent; only a wholly clear image is read to the
    // end.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
        if (pixels[alpha] != 0)
            return true;
    }
    return false;
}

// Answers for the view as a whole, not for a point: a label with text counts even between its
// letters. A type without a branch here has no content of its own and gives false.
bool showsContent(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return !label->text().empty();
    if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        const int frame = imageView->currentAnimationFrame();
        const auto& frames = imageView->animationImages();
        return showsPixels(frame >= 0 && size_t(frame) < frames.size() ? frames[size_t(frame)] : imageView->currentImage());
    }
    // The button's title and image are subviews and are not considered here, so a button with a
    // clear background gives false unless it draws the contact glyph.
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->buttonType() == ButtonType::ContactAdd || showsPixels(button->currentBackgroundImage());
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->borderStyle() != TextBorderStyle::None || !field->text().empty() || !field->placeholder().empty();
    if (auto* textView = dynamic_cast<const TextView*>(&view))
        return !textView->text().empty();
    if (auto* dots = dynamic_cast<const PageControl*>(&view))
        return dots->numberOfPages() > 1 || (dots->numberOfPages() == 1 && !dots->hidesForSinglePage());
    return dynamic_cast<const Switch*>(&view) || dynamic_cast<const ProgressView*>(&view) ||
           dynamic_cast<const ActivityIndicatorView*>(&view) || dynamic_cast<const PickerView*>(&view) ||
           dynamic_cast<const DatePicker*>(&view);
}

} // namespace

// Tests run from cheap to costly, leaving content, which may scan an image's pixels, for last. A
// point outside the bounds is refused at once, even where drawing may stand out of them.
bool ViewPainter::showsAt(const View& view, Point point)
{
    const Rect bounds = view.bounds();
    if (!bounds.contains(point))
        return false;
    const Layer& layer = view.layer();
    // A background or a sublayer counts for the whole bounds; where the sublayers lie is not
    // looked at.
    if (!view.backgroundColor().isClear() || !layer.sublayers.empty())
        return true;
    if (layer.borderWidth > 0 && !layer.borderColor.isClear()) {
        const double w = layer.borderWidth;
        // The border counts only where it is drawn. In a 100 by 40 view with a border of 2, the
        // point (1, 20) is on it, while (50, 20) lies in the inner rect and goes on to the content
        // test. An empty inner rect means the border fills the view.
        const Rect inner(bounds.x() + w, bounds.y() + w, bounds.width() - 2 * w, bounds.height() - 2 * w);
        if (inner.isEmpty() || !inner.contains(point))
            return true;
    }
    return showsContent(view);
}

// The first matching cast wins, and a cast also accepts subclasses, so a class derived from Label
// is painted as a Label. A type that should be drawn differently from its base needs its branch
// ahead of the base's.
void ViewPainter::paintContent(cairo_t* cairo, const View& view)
{
    cairo_save(cairo);
    if (auto* label = dynamic_cast<const Label*>(&view))
        paintLabel(cairo, *label);
    else if (auto* imageView = dynamic_cast<const ImageView*>(&view))
        paintImageView(cairo, *imageView);
    else if (auto* button = dynamic_cast<const Button*>(&view))
        paintButton(cairo, *button);
    else if (auto* field = dynamic_cast<const TextField*>(&view))
        paintTextField(cairo, *field);
    else if (auto* textView = dynamic_cast<const TextView*>(&view))
        paintTextView(cairo, *textView);
    else if (auto* control = dynamic_cast<const Switch*>(&view))
        paintSwitch(cairo, *control);
    else if (auto* progress = dynamic_cast<const ProgressView*>(&view))
        paintProgressView(cairo, *progress);
    else if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view))
        paintActivityIndicator(cairo, *spinner);
    else if (auto* dots = dynamic_cast<const PageControl*>(&view))
        paintPageControl(cairo, *dots);
    else if (auto* picker = dynamic_cast<const PickerView*>(&view))
        paintPickerView(cairo, *picker);
    else if (auto* wheels = dynamic_cast<const DatePicker*>(&view))
        paintDatePicker(cairo, *wheels);
    cairo_restore(cairo);
}

void ViewPainter::paintOverSubviews(cairo_t* cairo, const View& view)
{
    auto* cell = dynamic_cast<const TableViewCell*>(&view);
    // Only a cell placed directly in a table gets a separator; with another superview the cast
    // gives null.
    auto table = cell ? std::dynamic_pointer_cast<const TableView>(cell->superview()) : nullptr;
    const auto line = table ? table->separatorRectForCell(*cell) : std::nullopt;
    // A line exists only if there is a table, so testing it first makes the use of table after it
    // valid.
    if (!line || table->separatorColor().isClear())
        return;
    cairo_save(cairo);
    setColor(cairo, table->separatorColor());
    cairo_rectangle(cairo, line->x(), line->y(), line->width(), line->height());
    cairo_fill(cairo);
    cairo_restore(cairo);
}

namespace {

// Adds each run with its styling. The caller sets largest to the label's own font size, and any
// bigger run font raises it, so that the reach allows for the tallest text.
void addText(DrawingKey& key, const AttributedText& text, double& largest)
{
    key.add(text.lineSpacing);
    for (const auto& run : text.runs) {
        key.add(std::string_view(run.text));
        // Whether there is a colour goes in before the colour itself, so a run without one differs
        // from a run that has one. Optional values further down are added the same way.
        key.add(run.color.has_value());
        if (run.color)
            key.add(*run.color);
        key.add(run.font.has_value());
        if (run.font) {
            key.add(*run.font);
            largest = std::max(largest, run.font->pointSize);
        }
        key.add(run.underline);
    }
}

void addImage(DrawingKey& key, const std::shared_ptr<Image>& image, std::vector<std::shared_ptr<const void>>& keep)
{
    key.add(image != nullptr);
    if (!image)
        return;
    // The pixels are known by the address of their store, not by their contents, which keeps the
    // key cheap for large images.
    key.add(static_cast<const void*>(image->pixelStore().get()));
    key.add(int(image->orientation()));
    key.add(image->scale());
    const EdgeInsets caps = image->capInsets();
    for (double v : {caps.top, caps.left, caps.bottom, caps.right})
        key.add(v);
    // Holding the store keeps its address from being given to another one. The key can be trusted
    // to mean these pixels only as long as keep is held.
    keep.push_back(image->pixelStore());
}

// Text may stand out of its rect by up to a line's height (a line taller than a short label).
Rect aroundText(Rect bounds, double pointSize)
{
    // A 20 point font gives a margin of 34, so a label of 100 by 44 reaches over 168 by 112.
    const double margin = 4 + 1.5 * pointSize;
    return Rect(bounds.x() - margin, bounds.y() - margin, bounds.width() + 2 * margin, bounds.height() + 2 * margin);
}

Rect unite(Rect a, Rect b)
{
    // An empty rect adds nothing; otherwise an empty reach at the origin would stretch the result
    // to (0, 0).
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return Rect(x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0);
}

} // namespace

// Adds to key the state that the view's painter reads, widens reach by the area the drawing may
// touch, and puts into keep the pixel stores the key refers to. The result is false when the key
// cannot stand for the picture. A painter that starts to read another property needs it added
// here, or two different pictures would share a key.
bool ViewPainter::addDrawingState(const View& view, DrawingKey& key, Rect& reach, std::vector<std::shared_ptr<const void>>& keep)
{
    const Rect bounds = view.bounds();
    bool known = true;
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        double largest = label->font().pointSize;
        // Each kind of view opens with its own number, so equal values that follow cannot make two
        // kinds look the same.
        key.add(1);
        addText(key, label->attributedText(), largest);
        key.add(label->font());
        key.add(label->currentTextColor());
        key.add(int(label->textAlignment()));
        key.add(label->numberOfLines());
        key.add(int(label->lineBreakMode()));
        reach = unite(reach, aroundText(bounds, largest));
    } else if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        std::shared_ptr<Image> image = imageView->currentImage();
        if (const int frame = imageView->currentAnimationFrame(); frame >= 0 && size_t(frame) < imageView->animationImages().size())
            image = imageView->animationImages()[size_t(frame)];
        key.add(2);
        addImage(key, image, keep);
        key.add(int(imageView->contentMode()));
        // The reach is where paintImageView places the image, which need not be the bounds.
        // Without an image nothing is drawn and the reach stays as it was.
        if (image)
            reach = unite(reach, ImagePainter::placement(image->size(), bounds, imageView->contentMode()));
    } else if (auto* button = dynamic_cast<const Button*>(&view)) {
        key.add(3);
        addImage(key, button->currentBackgroundImage(), keep);
        key.add(int(button->buttonType()));
        reach = unite(reach, bounds);
    } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
        key.add(4);
        key.add(int(field->borderStyle()));
        key.add(std::string_view(field->text()));
        // The text above goes in as typed, so this flag is what tells dots from readable text.
        key.add(field->isSecureTextEntry());
        key.add(std::string_view(field->placeholder()));
        key.add(field->textColor());
        key.add(field->placeholderColor());
        key.add(field->font());
        key.add(int(field->textAlignment()));
        key.add(field->editing());
        // Each blink of the caret, and each move, draws the field again.
        key.add(field->caretShown());
        // The selection affects the picture only through the caret, which stands at its end. With
        // no caret shown, moving the selection leaves the key unchanged.
        if (field->caretShown())
            key.add(std::uint64_t(field->selectedRange().end()));
        for (const auto& side : {field->leftView(), field->rightView()}) {
            // A hidden side view is treated like a missing one, just as paintTextField does when
            // it narrows the text.
            key.add(side && !side->isHidden());
            if (side && !side->isHidden())
                key.add(side->frame());
        }
        reach = unite(reach, aroundText(bounds, field->font().pointSize));
    } else if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        key.add(5);
        key.add(std::string_view(textView->text()));
        key.add(textView->font());
        key.add(textView->textColor());
        key.add(int(textView->textAlignment()));
        key.add(textView->caretShown());
        if (textView->caretShown())
            key.add(std::uint64_t(textView->selectedRange().end()));
        // paintTextView clips to the bounds, so no margin for tall text is needed here.
        reach = unite(reach, bounds);
    } else if (auto* control = dynamic_cast<const Switch*>(&view)) {
        key.add(6);
        key.add(control->isOn());
        for (const auto& tint : {control->onTintColor(), control->thumbTintColor()}) {
            key.add(tint.has_value());
            if (tint)
                key.add(*tint);
        }
        // Follows the fixed size the switch is drawn at rather than the size of its bounds, with
        // two points to spare on each side.
        reach = unite(reach, Rect(bounds.x() - 2, bounds.y() - 2, Switch::kSize.width + 4, Switch::kSize.height + 4));
    } else if (auto* progress = dynamic_cast<const ProgressView*>(&view)) {
        key.add(7);
        key.add(int(progress->style()));
        key.add(progress->progress());
        for (const auto& tint : {progress->progressTintColor(), progress->trackTintColor()}) {
            key.add(tint.has_value());
            if (tint)
                key.add(*tint);
        }
        reach = unite(reach, bounds);
    } else if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        key.add(8);
        key.add(int(spinner->style()));
        key.add(spinner->color().has_value());
        if (spinner->color())
            key.add(*spinner->color());
        reach = unite(reach, bounds);
    } else if (auto* dots = dynamic_cast<const PageControl*>(&view)) {
        key.add(9);
        key.add(dots->numberOfPages());
        key.add(dots->currentPage());
        key.add(dots->hidesForSinglePage());
        for (const auto& tint : {dots->pageIndicatorTintColor(), dots->currentPageIndicatorTintColor()}) {
            key.add(tint.has_value());
            if (tint)
                key.add(*tint);
        }
        const double width = PageControl::sizeForNumberOfPages(dots->numberOfPages()).width;
        // Many pages can make the row wider than the bounds, so both areas are joined. The row's
        // rect is 16 high round the middle line, enough for dots of radius 3.5.
        reach = unite(reach, unite(bounds, Rect(bounds.midX() - width / 2 - 4, bounds.midY() - 8, width + 8, 16)));
    } else if (dynamic_cast<const PickerView*>(&view) || dynamic_cast<const DatePicker*>(&view)) {
        // The wheels' titles come from their data source at drawing time.
        known = false;
        // The reach is exact all the same, since paintWheels clips to the bounds.
        reach = unite(reach, bounds);
    }

    // Stands outside the chain above because the separator comes from paintOverSubviews and not
    // from the content. The line's rect goes into the key, so a separator that moves or changes
    // its inset counts as a change.
    auto* cell = dynamic_cast<const TableViewCell*>(&view);
    auto table = cell ? std::dynamic_pointer_cast<const TableView>(cell->superview()) : nullptr;
    if (const auto line = table ? table->separatorRectForCell(*cell) : std::nullopt) {
        key.add(10);
        key.add(*line);
        key.add(table->separatorColor());
        reach = unite(reach, *line);
    }
    return known;
}

} // namespace platform

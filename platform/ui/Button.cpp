/*
 * Keeps a button's titles, colours and images per control state and shows the current ones through
 * a label and an image view made on first need. Changing a value or the state goes through
 * refresh, which copies the current values into those two views and then lays them out; a new
 * frame or new insets only lay out again. Layout treats image and title as one group inside the
 * content insets, aligns the group, then shifts each part by its own insets.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Describe.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {

// The platform draws the add-contact button as a fixed 22-point glyph.
constexpr double kContactAddSide = 22;

// Where a part of `length` goes along an axis of `available` starting at `start`; its own
// insets move it by their full amount at the edges and by half when centred.
double place(double start, double available, double length, int alignment, double leading, double trailing)
{
    // With 100 available, a length of 40, leading 10 and trailing 0, the offset from start is 10
    // for -1, 60 for 1, and 30 + 5 = 35 when centred.
    switch (alignment) {
    case -1: return start + leading;
    case 1: return start + available - length - trailing;
    default: return start + (available - length) / 2 + (leading - trailing) / 2;
    }
}

} // namespace

Button::Button(Rect frame, ButtonType type) : Control(frame), type_(type) {}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    // The other types start with an empty frame, to be sized by the caller.
    const double side = type == ButtonType::ContactAdd ? kContactAddSide : 0;
    return std::make_shared<Button>(Rect(0, 0, side, side), type);
}

// Tries the exact state mask, then Normal. A combined mask is one key of its own and isn't split
// into its flags. An entry that holds a null image or an empty title still counts as found, so it
// hides the Normal one instead of falling back to it.
template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    if (auto it = values.find(ControlStateNormal); it != values.end())
        return it->second;
    return std::nullopt;
}

void Button::setTitle(const std::string& title, unsigned state)
{
    titles_[state] = title;
    refresh();
}

std::string Button::titleForState(unsigned state) const { return lookup(titles_, state).value_or(std::string()); }

void Button::setTitleColor(Color color, unsigned state)
{
    titleColors_[state] = color;
    refresh();
}

// The type's default applies only when neither this state nor Normal has a colour.
Color Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state).value_or(defaultTitleColor()); }

void Button::setImage(std::shared_ptr<Image> image, unsigned state)
{
    images_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state)
{
    backgroundImages_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const
{
    return lookup(backgroundImages_, state).value_or(nullptr);
}

Color Button::defaultTitleColor() const
{
    if (type_ == ButtonType::Custom)
        return Color::whiteColor();
    // The system tint.
    return Color::rgb255(0, 122, 255);
}

std::shared_ptr<Label> Button::titleLabel()
{
    if (!titleLabel_) {
        // The member must be set before refresh runs: refresh calls this method again while there
        // is a title and no label, and would otherwise recurse without end.
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(Font::systemFont(15));
        addSubview(titleLabel_);
        refresh();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView()
{
    if (!imageView_) {
        // Set before refresh for the same reason as the label.
        imageView_ = std::make_shared<ImageView>();
        addSubview(imageView_);
        refresh();
    }
    return imageView_;
}

void Button::setContentEdgeInsets(EdgeInsets insets)
{
    contentInsets_ = insets;
    layoutSubviews();
}

void Button::setTitleEdgeInsets(EdgeInsets insets)
{
    titleInsets_ = insets;
    layoutSubviews();
}

void Button::setImageEdgeInsets(EdgeInsets insets)
{
    imageInsets_ = insets;
    layoutSubviews();
}

void Button::stateChanged() { refresh(); }

// Text and image go into the subviews before the layout, because titleSize measures what the label
// holds at that moment.
void Button::refresh()
{
    const std::string title = currentTitle();
    if (!title.empty() && !titleLabel_)
        titleLabel(); // makes the label, which refreshes again
    if (titleLabel_) {
        titleLabel_->setText(title);
        titleLabel_->setTextColor(currentTitleColor());
        // A label once made stays a subview; an empty title only hides it, so pointers handed out
        // by titleLabel remain the button's label.
        titleLabel_->setHidden(title.empty());
    }
    auto image = currentImage();
    if (image && !imageView_)
        imageView(); // likewise
    if (imageView_) {
        imageView_->setImage(image);
        imageView_->setHidden(!image);
    }
    layoutSubviews();
}

Size Button::titleSize() const
{
    if (!titleLabel_ || titleLabel_->text().empty())
        return {};
    return titleLabel_->sizeThatFits({0, 0});
}

void Button::setFrame(Rect frame)
{
    // The base class takes the frame first, since the layout reads bounds().
    Control::setFrame(frame);
    layoutSubviews();
}

void Button::layoutSubviews()
{
    // Insets larger than the button leave a content of zero size, never a negative one.
    const Rect content(contentInsets_.left, contentInsets_.top,
                       std::max(0.0, bounds().width() - contentInsets_.left - contentInsets_.right),
                       std::max(0.0, bounds().height() - contentInsets_.top - contentInsets_.bottom));
    const auto image = currentImage();
    // An image larger than the content is shrunk to it, as the platform does.
    const Size imageSize = image ? Size{std::min(image->size().width, content.width()), std::min(image->size().height, content.height())}
                                 : Size{};
    Size title = titleSize();
    // The image takes its width first and the title gets what is left: in a content 100 wide, a
    // 30-wide image cuts a 90-wide title to 70. The title's height isn't limited.
    title.width = std::min(title.width, std::max(0.0, content.width() - imageSize.width));

    // -1, 0 and 1 are the alignments place expects; a value without a case of its own is laid out
    // as centred.
    int horizontal = 0;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left: horizontal = -1; break;
    case ContentHorizontalAlignment::Right: horizontal = 1; break;
    default: break;
    }
    int vertical = 0;
    switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Top: vertical = -1; break;
    case ContentVerticalAlignment::Bottom: vertical = 1; break;
    default: break;
    }

    // Image and title sit side by side as one group; each part then moves by its own insets.
    const double group = imageSize.width + title.width;
    const double groupX = place(content.x(), content.width(), group, horizontal, 0, 0);
    if (imageView_) {
        // With zero lengths place returns just the shift the insets cause. For left 10 and right 4
        // that is 10 when aligned left, -4 when aligned right and 3 when centred.
        const double x = groupX + place(0, 0, 0, horizontal, imageInsets_.left, imageInsets_.right);
        const double y = place(content.y(), content.height(), imageSize.height, vertical, imageInsets_.top, imageInsets_.bottom);
        imageView_->setFrame(Rect(x, y, imageSize.width, imageSize.height));
    }
    if (titleLabel_) {
        // Counted from the image's place before its insets, so moving the image doesn't push the
        // title along.
        const double x = groupX + imageSize.width + place(0, 0, 0, horizontal, titleInsets_.left, titleInsets_.right);
        const double y = place(content.y(), content.height(), title.height, vertical, titleInsets_.top, titleInsets_.bottom);
        titleLabel_->setFrame(Rect(x, y, title.width, title.height));
    }
}

// The offered size is ignored. The image counts at its full size, not shrunk as in layoutSubviews,
// and the title and image insets add nothing; only the content insets do.
Size Button::sizeThatFits(Size) const
{
    if (type_ == ButtonType::ContactAdd)
        return {kContactAddSide, kContactAddSide};
    const auto image = currentImage();
    const Size imageSize = image ? image->size() : Size{};
    const Size title = titleSize();
    return {imageSize.width + title.width + contentInsets_.left + contentInsets_.right,
            std::max(imageSize.height, title.height) + contentInsets_.top + contentInsets_.bottom};
}

void Button::describe(std::vector<std::string>& properties) const
{
    // A custom button adds no type entry. Title, colour and images are likewise listed only when
    // present, and the base class's properties come last.
    if (type_ == ButtonType::System)
        properties.push_back("type=system");
    else if (type_ == ButtonType::ContactAdd)
        properties.push_back("type=contactAdd");
    const std::string title = currentTitle();
    if (!title.empty()) {
        properties.push_back("title=" + describe::quoted(title));
        properties.push_back("titleColor=" + currentTitleColor().hexDescription());
    }
    if (auto image = currentImage())
        properties.push_back("image=" + image->describeName());
    if (auto background = currentBackgroundImage())
        properties.push_back("background=" + background->describeName());
    Control::describe(properties);
}

} // namespace platform

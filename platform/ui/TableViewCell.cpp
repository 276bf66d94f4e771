/*
 * Builds one table row from a content view that holds an optional title, detail text and image,
 * with backgrounds beneath it and room for an accessory, a tick circle or a sliding delete button.
 * The labels and image view are made on first request, so code that places or highlights them has
 * to allow for null. Changes that affect geometry ask for layout, where layoutSubviews sizes the
 * outer views before layoutLabels divides the content area by style. Selection and highlight go
 * through updateLooks instead, while drawRect paints the built-in accessory and the tick circle
 * directly on the cell.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Describe.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>

namespace platform {

namespace {

// The platform's cell metrics.
constexpr double margin = 15;
constexpr double builtInAccessoryWidth = 33;
constexpr double deleteButtonWidth = 82;
constexpr double deleteSlideDuration = 0.25;
constexpr double value2TitleWidth = 67;
// The tick circle of multi-select editing, and how far it pushes the content right.
constexpr double tickCircleX = 10;
constexpr double tickCircleSide = 22;
constexpr double tickCircleIndent = 38;

Color detailGrey() { return Color::rgb255(142, 142, 147); }
Color tintBlue() { return Color::rgb255(0, 122, 255); }

// An empty label counts as zero in both directions, so in layoutLabels it takes no room and brings
// no gap with it.
Size naturalSize(const Label& label)
{
    return label.text().empty() ? Size{} : label.sizeThatFits({0, 0});
}

// Null stands for no built-in accessory; describe relies on that to leave the property out.
const char* accessoryName(TableViewCellAccessoryType type)
{
    switch (type) {
    case TableViewCellAccessoryType::DisclosureIndicator: return "disclosure";
    case TableViewCellAccessoryType::DetailDisclosureButton: return "detailDisclosure";
    case TableViewCellAccessoryType::Checkmark: return "checkmark";
    case TableViewCellAccessoryType::DetailButton: return "detailButton";
    default: return nullptr;
    }
}

} // namespace

// The cell and its content view start at the same size, so the flexible mask keeps the content
// filling the cell until the first layout gives it an exact frame.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect(0, 0, 320, 44)))
{
    setBackgroundColor(Color::whiteColor());
    contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

// Attaches before returning, so subviews added by the caller land inside the cell. If the cell has
// no shared owner yet, the view comes back detached and joins the cell on a later call, on
// didMoveToSuperview or at layout.
std::shared_ptr<View> TableViewCell::contentView()
{
    attachContentView();
    return contentView_;
}

void TableViewCell::didMoveToSuperview()
{
    attachContentView();
}

void TableViewCell::attachContentView()
{
    // A view gets subviews only once it has a shared owner, so not from the constructor.
    if (contentView_->superview().get() == this || weak_from_this().expired())
        return;
    // Counts the backgrounds already in the cell so that the content goes in above them: index 0
    // with none, 2 with both. A background that is set but not yet inserted must not count, or the
    // index would be too high.
    size_t index = 0;
    for (auto& v : {backgroundView_, selectedBackgroundView_}) {
        if (v && v->superview().get() == this)
            ++index;
    }
    insertSubviewAtIndex(contentView_, index);
}

std::shared_ptr<Label> TableViewCell::textLabel()
{
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setFont(Font::boldSystemFont(12));
            textLabel_->setTextColor(tintBlue());
            textLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// Null for the Default style, which has no detail text, so callers must check the result.
std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (style_ == TableViewCellStyle::Default)
        return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        switch (style_) {
        case TableViewCellStyle::Value1: detailTextLabel_->setTextColor(detailGrey()); break;
        case TableViewCellStyle::Value2: detailTextLabel_->setFont(Font::systemFont(15)); break;
        case TableViewCellStyle::Subtitle: detailTextLabel_->setFont(Font::systemFont(12)); break;
        default: break;
        }
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView()->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (accessoryType_ == type)
        return;
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    // The old view has to leave the cell before its pointer is overwritten, or it would stay on
    // screen with nothing here to remove it. Passing null brings back the built-in accessory
    // chosen by the type.
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

// The new view is not added here: layoutSubviews inserts it at the bottom and sizes it, and
// layoutIfNeeded asks for that at once rather than on the next pass.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (selectedBackgroundView_)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Adds the new view only if the cell is lit now; otherwise it waits outside the cell until a
    // selection or highlight.
    updateLooks();
}

// The state applies at once and the animated flag has no effect, as in setHighlighted and
// setEditing.
void TableViewCell::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    updateLooks();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    highlighted_ = highlighted;
    updateLooks();
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    editing_ = editing;
    // Entering editing takes away a swiped row's delete button; leaving it does not touch the
    // button.
    if (editing)
        hideDeleteConfirmation();
    setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style)
{
    if (editingStyle_ == style)
        return;
    editingStyle_ = style;
    setNeedsLayout();
}

void TableViewCell::drawRect(Rect) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    drawAccessory(*context);
    if (!showsTickCircle())
        return;
    // Centred vertically: in a cell 44 high the circle starts at y 11 and covers x 10 to 32, which
    // leaves 6 before the content that begins at 38.
    const Rect circle(tickCircleX, (bounds().height() - tickCircleSide) / 2, tickCircleSide, tickCircleSide);
    if (selected_) {
        context->setFillColor(Color::rgb255(0, 122, 255));
        context->fillEllipseInRect(circle);
        context->setStrokeColor(Color::whiteColor());
        context->setLineWidth(2);
        context->beginPath();
        // The tick's corners are offsets from the circle's left edge and middle. In a cell 44 high
        // they are (16, 22), (20, 26) and (26, 18).
        context->moveTo({circle.minX() + 6, circle.midY()});
        context->addLineTo({circle.minX() + 10, circle.midY() + 4});
        context->addLineTo({circle.minX() + 16, circle.midY() - 4});
        context->strokePath();
    } else {
        context->setStrokeColor(Color::rgb255(199, 199, 204));
        context->setLineWidth(1);
        context->beginPath();
        context->addEllipseInRect(circle);
        context->strokePath();
    }
}

// The built-in accessory in the strip at the right edge that layout keeps free for it: a tick
// for the chosen row, a chevron for a row that opens more, a ring for a detail button.
void TableViewCell::drawAccessory(GraphicsContext& context) const
{
    // An accessory view set by the app replaces the built-in one, and editing hides the built-in
    // one.
    if (accessoryView_ || accessoryType_ == TableViewCellAccessoryType::None || isEditing())
        return;
    // Each shape is measured leftwards from this line. In a cell 320 wide it lies at 305, so the
    // checkmark covers 291 to 305, clear of the content that ends at 287.
    const double right = bounds().width() - margin;
    const double middle = bounds().height() / 2;
    // Saved and restored so that the round caps and joins do not carry over to what is drawn next
    // in the same context.
    context.saveGState();
    context.setLineWidth(2);
    context.setLineCap(GraphicsContext::LineCap::Round);
    context.setLineJoin(GraphicsContext::LineJoin::Round);
    switch (accessoryType_) {
    case TableViewCellAccessoryType::Checkmark:
        context.setStrokeColor(tintBlue());
        context.beginPath();
        context.moveTo({right - 14, middle});
        context.addLineTo({right - 9, middle + 5});
        context.addLineTo({right, middle - 6});
        context.strokePath();
        break;
    case TableViewCellAccessoryType::DisclosureIndicator:
        context.setStrokeColor(Color::rgb255(199, 199, 204));
        context.beginPath();
        context.moveTo({right - 7, middle - 6});
        context.addLineTo({right - 1, middle});
        context.addLineTo({right - 7, middle + 6});
        context.strokePath();
        break;
    case TableViewCellAccessoryType::DetailDisclosureButton:
    case TableViewCellAccessoryType::DetailButton:
        context.setStrokeColor(tintBlue());
        context.setLineWidth(1);
        context.beginPath();
        context.addEllipseInRect(Rect(right - 22, middle - 11, 22, 22));
        context.strokePath();
        break;
    case TableViewCellAccessoryType::None: break;
    }
    context.restoreGState();
}

// Clears only state: texts, image, accessory and backgrounds stay as they were, so whoever refills
// the cell must set them again.
void TableViewCell::prepareForReuse()
{
    // Written directly, without the setter's layout request, because setEditing below makes that
    // request anyway.
    editingStyle_ = TableViewCellEditingStyle::None;
    setSelected(false, false);
    setHighlighted(false, false);
    setEditing(false, false);
    // Needed as a separate step, since setEditing removes the button only when editing begins.
    hideDeleteConfirmation();
}

void TableViewCell::updateLooks()
{
    // With selection style None the cell still records being selected or highlighted but does not
    // change its looks.
    const bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (textLabel_)
        textLabel_->setHighlighted(lit);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(lit);
    if (imageView_)
        imageView_->setHighlighted(lit);
    if (!selectedBackgroundView_)
        return;
    if (lit) {
        selectedBackgroundView_->setFrame(bounds());
        // Above the plain background, under the content.
        size_t index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
        insertSubviewAtIndex(selectedBackgroundView_, index);
    } else {
        selectedBackgroundView_->removeFromSuperview();
    }
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onConfirm)
{
    // Removes an earlier button first, so a cell never shows two.
    hideDeleteConfirmation();
    // It slides in from the right edge.
    deleteButton_ = std::make_shared<Button>(Rect(bounds().width(), 0, deleteButtonWidth, bounds().height()));
    deleteButton_->setTitle(title);
    deleteButton_->setTitleColor(Color::whiteColor());
    deleteButton_->setBackgroundColor(Color::rgb255(255, 59, 48));
    deleteButton_->setAutoresizingMask(FlexibleLeftMargin | FlexibleHeight);
    // The callback is copied to a local before it runs, because confirming may remove the row and
    // this button with it. That could destroy the closure and its captured function in the middle
    // of the call; the copy lives until it returns.
    deleteButton_->addTarget(this, [onConfirm = std::move(onConfirm)](Control&) {
        auto confirm = onConfirm;
        if (confirm)
            confirm();
    }, TouchUpInside);
    addSubview(deleteButton_);
    // In a cell 320 wide the button slides from x 320 to x 238. Its flexible left margin then
    // holds it to the right edge if the width changes.
    const Rect shown(bounds().width() - deleteButtonWidth, 0, deleteButtonWidth, bounds().height());
    View::animate(deleteSlideDuration, [button = deleteButton_, shown] { button->setFrame(shown); });
}

void TableViewCell::hideDeleteConfirmation()
{
    if (!deleteButton_)
        return;
    // The member is emptied before the view is removed, so code reached during the removal already
    // finds no button, while the local keeps the button alive until the end.
    auto button = std::move(deleteButton_);
    deleteButton_.reset();
    button->removeFromSuperview();
}

// The width layout takes from the content on the right. A custom view 50 wide takes 65, so in a
// cell 320 wide the content ends at 255, just where layoutSubviews places that view.
double TableViewCell::accessoryWidth() const
{
    if (accessoryView_)
        return accessoryView_->frame().width() + margin;
    return accessoryType_ == TableViewCellAccessoryType::None ? 0 : builtInAccessoryWidth;
}

// The order matters: the plain background goes in at the bottom before attachContentView counts
// what lies beneath the content, and the labels come last because they are laid out in the content
// view's new size.
void TableViewCell::layoutSubviews()
{
    const Rect b = bounds();
    if (backgroundView_) {
        backgroundView_->setFrame(b);
        if (backgroundView_->superview().get() != this)
            insertSubviewAtIndex(backgroundView_, 0);
    }
    attachContentView();
    const double indent = showsTickCircle() ? tickCircleIndent : 0;
    // A cell 320 wide with a chevron and a tick circle leaves 320 - 33 - 38 = 249 for the content.
    // The floor of zero keeps a very narrow cell from getting a negative width.
    const double width = std::max(0.0, b.width() - accessoryWidth() - indent);
    contentView_->setFrame(Rect(indent, 0, width, b.height()));
    if (accessoryView_) {
        const Rect f = accessoryView_->frame();
        accessoryView_->setFrame(Rect(b.width() - margin - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()));
    }
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(b);
    layoutLabels(contentView_->bounds().size);
}

// All frames here are in the content view's coordinates, so the tick indent and the accessory
// strip are already taken off.
void TableViewCell::layoutLabels(Size content)
{
    double textX = margin;
    // An image view without an image does not shift the text. Only the height is limited: an image
    // 30 wide and 60 high in content 44 high gets a 30 by 44 frame, and the text starts at 15 + 30
    // + 15 = 60.
    if (imageView_ && imageView_->image()) {
        Size image = imageView_->image()->size();
        image.height = std::min(image.height, content.height);
        imageView_->setFrame(Rect(margin, (content.height - image.height) / 2, image.width, image.height));
        textX = margin + image.width + margin;
    }
    const double available = std::max(0.0, content.width - textX - margin);
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_)
            textLabel_->setFrame(Rect(textX, 0, available, content.height));
        break;
    case TableViewCellStyle::Value1: {
        // The title keeps the room its text needs; a long detail gives way and is cut.
        const double titleWidth = textLabel_ ? std::min(naturalSize(*textLabel_).width, available) : 0;
        // The gap of 10 is charged only when there is a title. With content 320 wide, 290 is
        // available; a title of 100 leaves 180 for the detail, so a detail of 250 is cut to 180
        // and starts at 125, and the title ends at 115.
        const double detailRoom = std::max(0.0, available - (titleWidth > 0 ? titleWidth + 10 : 0));
        const double detailWidth = detailTextLabel_ ? std::min(naturalSize(*detailTextLabel_).width, detailRoom) : 0;
        if (detailTextLabel_)
            detailTextLabel_->setFrame(Rect(content.width - margin - detailWidth, 0, detailWidth, content.height));
        // The title gets all that the detail leaves, not just its natural width: beside a detail
        // of 50 it is 290 - 60 = 230 wide.
        if (textLabel_)
            textLabel_->setFrame(Rect(textX, 0, std::max(0.0, available - (detailWidth > 0 ? detailWidth + 10 : 0)), content.height));
        break;
    }
    case TableViewCellStyle::Value2:
        if (textLabel_)
            textLabel_->setFrame(Rect(margin, 0, value2TitleWidth, content.height));
        if (detailTextLabel_) {
            // The title column has a fixed width, so details line up from row to row: they start
            // at 15 + 67 + 6 = 88.
            const double x = margin + value2TitleWidth + 6;
            detailTextLabel_->setFrame(Rect(x, 0, std::max(0.0, content.width - x - margin), content.height));
        }
        break;
    case TableViewCellStyle::Subtitle: {
        const double titleHeight = textLabel_ ? naturalSize(*textLabel_).height : 0;
        const double detailHeight = detailTextLabel_ ? naturalSize(*detailTextLabel_).height : 0;
        // Centres the two lines as one block. Heights of 20 and 14 in content 44 high give a top
        // of 5 and put the detail at 25; if one is missing or empty, the other is centred alone.
        const double top = (content.height - titleHeight - detailHeight) / 2;
        if (textLabel_)
            textLabel_->setFrame(Rect(textX, top, available, titleHeight));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(Rect(textX, top + titleHeight, available, detailHeight));
        break;
    }
    }
}

void TableViewCell::describe(std::vector<std::string>& properties) const
{
    if (!reuseIdentifier_.empty())
        properties.push_back("reuse=" + describe::quoted(reuseIdentifier_));
    if (selected_)
        properties.push_back("selected");
    if (highlighted_)
        properties.push_back("highlighted");
    if (editing_)
        properties.push_back("editing");
    if (showsTickCircle())
        properties.push_back(selected_ ? "ticked" : "tick-circle");
    // Reported only when no custom view replaces the built-in accessory, the same preference
    // drawAccessory follows.
    if (const char* accessory = accessoryName(accessoryType_); accessory && !accessoryView_)
        properties.push_back(std::string("accessory=") + accessory);
}

} // namespace platform

#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class GraphicsContext;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
// MultipleSelection is Delete | Insert: the tick circles of a multi-select editing table.
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2, MultipleSelection = 3 };

// A row of a table. The app puts its own views into contentView or uses the built-in labels and
// image view, which are made when first asked for and laid out by the style: Default has no
// detail label (null, as on the platform), Value1 puts the detail on the right, Value2 a small
// title before the detail, Subtitle the detail under the title. A cell keeps everything the app
// set on it when the table reuses it for another row; prepareForReuse clears only selection,
// highlight, editing and a shown delete button.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    template <class T = TableViewCell>
    static std::shared_ptr<T> initWithStyleReuseIdentifier(TableViewCellStyle style, std::string reuseIdentifier)
    {
        return std::make_shared<T>(style, std::move(reuseIdentifier));
    }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // Where the app puts its views; a subview of the cell from the first access on.
    std::shared_ptr<View> contentView();
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown behind the content while selected or highlighted (unless the selection style is None).
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    // The style the table gives the row while editing: with MultipleSelection the row shows a
    // tick circle at its left (ticked while selected) and its content moves right to make room.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(TableViewCellEditingStyle style);
    bool showsTickCircle() const { return editing_ && editingStyle_ == TableViewCellEditingStyle::MultipleSelection; }
    virtual void prepareForReuse();

    // The red button a swipe to delete shows at the right end, on top of the content.
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
    // The table's side: the button with the title; a tap on it runs onConfirm.
    void showDeleteConfirmation(const std::string& title, std::function<void()> onConfirm);
    void hideDeleteConfirmation();

    void layoutSubviews() override;
    void drawRect(Rect rect) const override;

    std::string typeName() const override { return "TableViewCell"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void didMoveToSuperview() override;

private:
    void drawAccessory(GraphicsContext& context) const;
    void attachContentView();
    double accessoryWidth() const;
    void layoutLabels(Size content);
    void updateLooks();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<Button> deleteButton_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
};

} // namespace platform

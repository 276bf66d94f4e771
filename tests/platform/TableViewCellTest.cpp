/*
 * Checks the frames a cell gives its built-in views in each style, what selection and reuse
 * change, and how a table makes cells of a registered class. The layout tests set a frame and
 * contents, call layoutIfNeeded and then read frames, because these are settled only by that pass.
 * A subclass that writes down the selection calls serves both the reuse test and the registration
 * test.
 */
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

TEST(TableViewCellTest, TheBuiltInViewsAreLaidOutByTheStyle)
{
    // A width or height of zero in title means that the size depends on the text and is not
    // compared.
    struct Case {
        TableViewCellStyle style;
        bool hasDetail;
        Rect title;
    };
    // With an image 25 wide the title starts at 15 + 25 + 15 = 55, and up to the right margin of
    // 15 it gets 375 - 55 - 15 = 305. Value2 keeps its title column at 15, image or not.
    const Case cases[] = {
        {TableViewCellStyle::Default, false, Rect(55, 0, 305, 60)},
        {TableViewCellStyle::Value1, true, Rect(55, 0, 0, 60)}, // width: what the detail leaves
        {TableViewCellStyle::Value2, true, Rect(15, 0, 67, 60)},
        {TableViewCellStyle::Subtitle, true, Rect(55, 0, 305, 0)}, // height: the text's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        auto cell = TableViewCell::initWithStyleReuseIdentifier(c.style, "cell");
        cell->setFrame(Rect(0, 0, 375, 60));
        cell->imageView()->setImage(Image::solidColor(Color::redColor(), {25, 25}));
        cell->textLabel()->setText("昵称");
        ASSERT_EQ(cell->detailTextLabel() != nullptr, c.hasDetail);
        if (c.hasDetail)
            cell->detailTextLabel()->setText("小明");
        cell->layoutIfNeeded();

        EXPECT_EQ(cell->subviews(), (std::vector<std::shared_ptr<View>>{cell->contentView()}));
        EXPECT_EQ(cell->textLabel()->superview(), cell->contentView());
        // Centred in the row: (60 - 25) / 2 = 17.5.
        EXPECT_EQ(cell->imageView()->frame(), Rect(15, 17.5, 25, 25));
        const Rect title = cell->textLabel()->frame();
        EXPECT_EQ(title.x(), c.title.x());
        if (c.title.width() > 0) {
            EXPECT_EQ(title.width(), c.title.width());
        }
        if (c.title.height() > 0) {
            EXPECT_EQ(title.height(), c.title.height());
        }
    }
}

TEST(TableViewCellTest, Value1PutsTheDetailAtTheRightAndSubtitleUnderTheTitle)
{
    auto value1 = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, "");
    value1->setFrame(Rect(0, 0, 375, 44));
    value1->textLabel()->setText("余额");
    value1->detailTextLabel()->setText("12.00元");
    value1->layoutIfNeeded();
    const Rect detail = value1->detailTextLabel()->frame();
    EXPECT_GT(detail.width(), 0);
    // The row's width of 375 less the right margin of 15.
    EXPECT_EQ(detail.maxX(), 360);
    EXPECT_LE(value1->textLabel()->frame().maxX(), detail.x());

    // An accessory takes its room from the content view.
    value1->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    value1->layoutIfNeeded();
    // The accessory takes 33, leaving 342 for the content, so the detail now ends at 327.
    EXPECT_EQ(value1->contentView()->frame().width(), 375 - 33);
    EXPECT_EQ(value1->detailTextLabel()->frame().maxX(), 375 - 33 - 15);

    // A detail too long for the row gives way: the title keeps the room its text needs.
    value1->setAccessoryType(TableViewCellAccessoryType::None);
    value1->textLabel()->setText("群简介");
    value1->detailTextLabel()->setText("八极爱好者的交流群，一起切磋八极，每周六下午在公园练拳。");
    value1->layoutIfNeeded();
    // Measured with the label's own font, so the expectation holds whatever font metrics are in
    // use.
    const double titleText = TextMeasure::current().boundingSize("群简介", value1->textLabel()->font()).width;
    EXPECT_GE(value1->textLabel()->frame().width(), titleText);
    EXPECT_EQ(value1->textLabel()->frame().x(), 15);
    EXPECT_EQ(value1->detailTextLabel()->frame().maxX(), 360);
    // The left margin of 15, the title's text, then a gap of 10.
    EXPECT_DOUBLE_EQ(value1->detailTextLabel()->frame().x(), 15 + titleText + 10) << "the detail takes what is left";

    auto subtitle = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Subtitle, "");
    subtitle->setFrame(Rect(0, 0, 375, 60));
    subtitle->textLabel()->setText("标题");
    subtitle->detailTextLabel()->setText("说明");
    subtitle->layoutIfNeeded();
    const Rect top = subtitle->textLabel()->frame();
    const Rect bottom = subtitle->detailTextLabel()->frame();
    EXPECT_EQ(bottom.y(), top.maxY());
    // The space above the title equals the space below the detail.
    EXPECT_DOUBLE_EQ(top.y(), 60 - bottom.maxY()); // centred as a pair
}

// A cell that re-colours a badge whenever the platform selects or highlights it.
class BadgeCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void setSelected(bool selected, bool animated) override
    {
        // The base class goes first, so the looks have already changed when the call is written
        // down.
        TableViewCell::setSelected(selected, animated);
        calls.push_back(selected ? "selected" : "unselected");
    }
    void setHighlighted(bool highlighted, bool animated) override
    {
        TableViewCell::setHighlighted(highlighted, animated);
        calls.push_back(highlighted ? "highlighted" : "unhighlighted");
    }
    std::vector<std::string> calls;
};

TEST(TableViewCellTest, ReuseClearsSelectionButKeepsContent)
{
    // Made through the inherited constructor so that the object really is a BadgeCell.
    auto cell = std::make_shared<BadgeCell>(TableViewCellStyle::Default, "badge");
    auto selectedBackground = std::make_shared<View>();
    cell->setSelectedBackgroundView(selectedBackground);
    cell->textLabel()->setText("旧内容");
    cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    cell->setSelected(true, false);
    // Selecting highlights the label and brings in the background view, sized to the whole cell.
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(selectedBackground->superview(), cell);
    EXPECT_EQ(selectedBackground->frame(), cell->bounds());

    cell->calls.clear();
    cell->prepareForReuse();
    // Both calls are expected, although the test never highlighted the cell itself.
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"unselected", "unhighlighted"}));
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(selectedBackground->superview(), nullptr);
    // Text and accessory survive reuse, so a data source has to set again whatever differs between
    // its rows.
    EXPECT_EQ(cell->textLabel()->text(), "旧内容");
    EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::Checkmark);

    // With selection style None the looks stay, though the cell still hears the calls.
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelected(true, false);
    EXPECT_TRUE(cell->isSelected());
    // The selected state and the looks are separate: isSelected is true while the label and the
    // background stay as they were.
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(selectedBackground->superview(), nullptr);
}

// A list whose cells are registered once and made by the table.
class Registered : public TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        // This form takes the index path and makes a cell from the registered class when none is
        // waiting, so there is no null case to handle here.
        return table.dequeueReusableCellWithIdentifier("chatListCell", p);
    }
};

TEST(TableViewCellTest, ARegisteredClassIsMadeWhenTheQueueIsEmpty)
{
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 300));
    auto source = std::make_shared<Registered>();
    // Has to come before the reload, which is when the data source first asks for this identifier.
    table->registerClass<BadgeCell>("chatListCell");
    table->setDataSource(source);
    table->reloadData();
    auto cells = table->visibleCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<BadgeCell>(cells[0]), nullptr);
    EXPECT_EQ(cells[0]->reuseIdentifier(), "chatListCell");
    // A cell that is on display is not handed out a second time.
    EXPECT_NE(cells[0], cells[1]);
    table->reloadData();
    // The reload puts the same two cells back into the same rows instead of making new ones.
    EXPECT_EQ(table->visibleCells(), cells);
}

} // namespace

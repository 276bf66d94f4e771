/*
 * Shows the chat library's version in a one-row table with a footer button under it. The style
 * given to the factory is kept until loadView builds the table with it; viewDidLoad then needs
 * that table, makes the controller its data source and delegate, and adds the bar's back button
 * and the footer. The table asks back for its cells, and the two buttons reach the controller
 * through weak references.
 */
#include "chat/contacts/DebugViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

// Stores the style without touching the view, so the table is not built before style_ holds the
// caller's value.
std::shared_ptr<DebugViewController> DebugViewController::initWithStyle(platform::TableViewStyle style)
{
    auto screen = std::make_shared<DebugViewController>();
    screen->style_ = style;
    return screen;
}

void DebugViewController::loadView()
{
    // The table is itself the screen's root view, so the footer set later sits under the row and
    // scrolls with it.
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), style_);
    setView(tableView_);
}

void DebugViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The rows start below the navigation bar.
    setEdgesForExtendedLayout(0);
    setTitle(platform::Bundle::localizedStringForKey("title.debug"));
    auto self = std::static_pointer_cast<DebugViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    // The controller owns the buttons through its view, so a handler that held it strongly would
    // form a cycle and keep both alive.
    std::weak_ptr<DebugViewController> weak = self;

    auto backButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    backButton->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    backButton->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->back();
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(backButton);

    const double width = view()->frame().width();
    auto footer = std::make_shared<platform::View>(platform::Rect(0, 0, width, 80));
    footer->setBackgroundColor(platform::Color::clear());
    // On a view 320 wide the line runs from 10 to the right edge at 320, and the button is 240
    // wide with 40 free on either side.
    auto line = std::make_shared<platform::View>(platform::Rect(10, 0, width - 10, 0.5));
    line->setBackgroundColor(platform::Color::lightGrayColor());
    footer->addSubview(line);
    auto upload = std::make_shared<platform::Button>(platform::Rect(40, 20, width - 80, 40));
    upload->setBackgroundColor(platform::Color::rgb255(87, 186, 205));
    upload->setTitle(platform::Bundle::localizedStringForKey("setting.uploadLog"), platform::ControlStateNormal);
    upload->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    upload->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->uploadLogAction();
    }, platform::Control::TouchUpInside);
    footer->addSubview(upload);
    tableView_->setTableFooterView(footer);
}

void DebugViewController::back()
{
    if (auto stack = navigationController())
        stack->popViewControllerAnimated(true);
}

std::shared_ptr<platform::TableViewCell> DebugViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                            const platform::IndexPath&)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Value1, "Cell");
    // Both texts are set on a reused cell as well as on a new one, so the result does not depend
    // on where the cell came from.
    cell->textLabel()->setText(platform::Bundle::localizedStringForKey("setting.sdkVersion"));
    cell->detailTextLabel()->setText(platform::ChatClient::sdkVersion());
    return cell;
}

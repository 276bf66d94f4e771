/*
 * Builds the shared pieces of a searchable list screen and answers two of the search bar's events.
 * Each view builder adds its view to the parent it is given and also returns it, so the caller can
 * keep the pointer. Sizes are taken from the parent's bounds at the time of the call, so the
 * parent needs its size first. Delegates and the data source come in as weak pointers and are
 * handed on that way.
 */
#include "chat/contacts/SearchListParts.h"

#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<IMSearchBar> SearchListParts::searchBar(platform::View& root, std::weak_ptr<platform::SearchBarDelegate> delegate)
{
    auto bar = IMSearchBar::initWithFrame(platform::Rect(0, 0, root.bounds().width(), kSearchBarHeight));
    bar->setDelegate(std::move(delegate));
    bar->setPlaceholder(platform::Bundle::localizedStringForKey("search"));
    bar->setBackgroundColor(platform::Color::rgb(0.747, 0.756, 0.751));
    root.addSubview(bar);
    return bar;
}

std::shared_ptr<platform::TableView> SearchListParts::table(platform::View& root, platform::TableViewStyle style,
                                                            std::weak_ptr<platform::TableViewDataSource> dataSource,
                                                            std::weak_ptr<platform::TableViewDelegate> delegate)
{
    const platform::Rect bounds = root.bounds();
    // Bar and table share out the root's height: in a root 320 by 568 the table starts at y 44 and
    // is 568 - 44 = 524 high. The flexible height then lets it follow the root when that is
    // resized.
    auto table = std::make_shared<platform::TableView>(
        platform::Rect(0, kSearchBarHeight, bounds.width(), bounds.height() - kSearchBarHeight), style);
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(platform::Color::whiteColor());
    table->setAutoresizingMask(platform::FlexibleHeight);
    table->setTableFooterView(std::make_shared<platform::View>());
    table->setDataSource(std::move(dataSource));
    table->setDelegate(std::move(delegate));
    root.addSubview(table);
    return table;
}

std::shared_ptr<platform::PullToRefreshHeader> SearchListParts::pullHeader(platform::TableView& table,
                                                                           std::weak_ptr<platform::PullToRefreshHeaderDelegate> delegate)
{
    // The header sits just above the first row: y -65 plus its height of 65 ends at 0, so it stays
    // out of sight until the table is pulled down.
    auto header = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -65, table.bounds().width(), 65));
    header->setBackgroundColor(platform::Color::whiteColor());
    header->setTextColor(platform::Color::grayColor());
    header->setDelegate(std::move(delegate));
    table.addSubview(header);
    return header;
}

void SearchListParts::addBackButton(platform::ViewController& screen)
{
    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    // The screen's navigation item keeps the button, and the button keeps this handler, so a
    // strong pointer to the screen here would form a cycle.
    std::weak_ptr<platform::ViewController> weak = screen.shared_from_this();
    back->addTarget(&screen, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    screen.navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);
}

bool SearchListParts::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    searchBar.setShowsCancelButtonAnimated(true, true);
    return true;
}

void SearchListParts::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    searchBar.setText("");
    // The search runs in the shared utility and not in the bar, so it has to be stopped separately
    // from emptying the text.
    RealtimeSearchUtil::currentUtil().realtimeSearchStop();
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButtonAnimated(false, true);
}

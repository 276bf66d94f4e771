#pragma once

#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/ui/Image.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMSearchBar;

// What the searchable room lists (public groups, chat rooms, the once-joined rooms) build alike:
// the grey search bar over the table, the table without separators, the pull header, the back
// button, and the search bar's begin and cancel answers.
class SearchListParts {
public:
    static constexpr double kSearchBarHeight = 44;

    static std::shared_ptr<IMSearchBar> searchBar(platform::View& root, std::weak_ptr<platform::SearchBarDelegate> delegate);
    // Below the search bar, to the foot of the root view.
    static std::shared_ptr<platform::TableView> table(platform::View& root, platform::TableViewStyle style,
                                                      std::weak_ptr<platform::TableViewDataSource> dataSource,
                                                      std::weak_ptr<platform::TableViewDelegate> delegate);
    static std::shared_ptr<platform::PullToRefreshHeader> pullHeader(platform::TableView& table,
                                                                     std::weak_ptr<platform::PullToRefreshHeaderDelegate> delegate);
    // A 44 by 44 "back.png" in the bar that pops the screen.
    static void addBackButton(platform::ViewController& screen);

    static bool searchBarShouldBeginEditing(platform::SearchBar& searchBar);
    // Empties the text, stops the realtime search, closes the keyboard and the cancel button.
    static void searchBarCancelButtonClicked(platform::SearchBar& searchBar);
    // The realtime search of the rows by the text each is shown by; what it finds fills the search
    // controller's results table, while the screen is there.
    // The results list of that search: 50-high rows of a head and the row's text; a tap puts the
    // keyboard away and opens the row.
    template <class Row>
    static std::shared_ptr<IMSearchDisplayController> searchController(const std::shared_ptr<platform::SearchBar>& searchBar,
                                                                       const std::shared_ptr<platform::ViewController>& screen,
                                                                       std::string Row::*shownBy,
                                                                       std::function<const char*(const Row*)> headOf,
                                                                       std::function<void(const Row&)> open);
    template <class Row>
    static void searchRows(const std::vector<Row>& rows, std::string Row::*shownBy, const std::string& searchText,
                           std::weak_ptr<platform::ViewController> screen, std::weak_ptr<IMSearchDisplayController> results);
};

template <class Row>
void SearchListParts::searchRows(const std::vector<Row>& rows, std::string Row::*shownBy, const std::string& searchText,
                                 std::weak_ptr<platform::ViewController> screen, std::weak_ptr<IMSearchDisplayController> results)
{
    auto source = std::make_shared<RealtimeSearchUtil::Source>(rows.begin(), rows.end());
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(
        source, searchText,
        [shownBy](const std::any& element) -> std::optional<std::string> {
            const auto* row = std::any_cast<Row>(&element);
            return row ? std::optional<std::string>(row->*shownBy) : std::nullopt;
        },
        [screen, results](const std::shared_ptr<const RealtimeSearchUtil::Source>& found) {
            if (!found)
                return;
            platform::RunLoop::main().post([screen, results, found] {
                auto shown = results.lock();
                if (screen.lock() && shown) {
                    shown->setResultsSource(*found);
                    shown->searchResultsTableView()->reloadData();
                }
            });
        });
}

template <class Row>
std::shared_ptr<IMSearchDisplayController> SearchListParts::searchController(const std::shared_ptr<platform::SearchBar>& searchBar,
                                                                             const std::shared_ptr<platform::ViewController>& screen,
                                                                             std::string Row::*shownBy,
                                                                             std::function<const char*(const Row*)> headOf,
                                                                             std::function<void(const Row&)> open)
{
    auto controller = IMSearchDisplayController::initWithSearchBarContentsController<IMSearchDisplayController>(searchBar, screen);
    controller->searchResultsTableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    std::weak_ptr<IMSearchDisplayController> weak = controller;
    auto rowAt = [weak](const platform::IndexPath& indexPath) -> const Row* {
        auto results = weak.lock();
        if (!results || indexPath.row < 0 || indexPath.row >= int(results->resultsSource().size()))
            return nullptr;
        return std::any_cast<Row>(&results->resultsSource()[size_t(indexPath.row)]);
    };
    controller->cellForRowAtIndexPathCompletion = [rowAt, shownBy, headOf](platform::TableView& table, const platform::IndexPath& indexPath) {
        static const std::string kIdentifier = "ContactListCell";
        auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(kIdentifier));
        if (!cell)
            cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
        const Row* row = rowAt(indexPath);
        cell->imageView()->setImage(platform::Image::named(headOf(row)));
        cell->textLabel()->setText(row ? row->*shownBy : std::string());
        return std::static_pointer_cast<platform::TableViewCell>(cell);
    };
    controller->heightForRowAtIndexPathCompletion = [](platform::TableView&, const platform::IndexPath&) { return 50.0; };
    std::weak_ptr<platform::SearchBar> bar = searchBar;
    controller->didSelectRowAtIndexPathCompletion = [rowAt, bar, open](platform::TableView& table, const platform::IndexPath& indexPath) {
        table.deselectRowAtIndexPath(indexPath, true);
        const Row* row = rowAt(indexPath);
        if (!row)
            return;
        const Row chosen = *row; // opening may change the results
        if (auto shown = bar.lock())
            shown->resignFirstResponder();
        open(chosen);
    };
    return controller;
}

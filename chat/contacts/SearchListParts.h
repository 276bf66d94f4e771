#pragma once

#include "platform/kits/PullToRefreshHeader.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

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
};

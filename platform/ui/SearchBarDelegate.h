#pragma once

#include <string>

namespace platform {

class SearchBar;

// What a search bar tells the screen that owns it. Every method is optional.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;

    // NO keeps the field from taking the keyboard.
    virtual bool searchBarShouldBeginEditing(SearchBar& searchBar) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) {}
    virtual bool searchBarShouldEndEditing(SearchBar& searchBar) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& searchBar) {}
    // The user changed the text (typing, deleting); setting it from code tells nothing.
    virtual void searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText) {}
    // The keyboard's search (return) key.
    virtual void searchBarSearchButtonClicked(SearchBar& searchBar) {}
    virtual void searchBarCancelButtonClicked(SearchBar& searchBar) {}
};

} // namespace platform

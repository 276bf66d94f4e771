#pragma once

#include "platform/ui/SearchBar.h"

#include <memory>
#include <string>

// The sample lists' search bar: no grey plate, a white field with rounded corners inset by 8.
class IMSearchBar : public platform::SearchBar {
public:
    using SearchBar::SearchBar;
    static std::shared_ptr<IMSearchBar> initWithFrame(platform::Rect frame);

    // The title of the bar's cancel button (its first button); nothing without one.
    void setCancelButtonTitle(const std::string& title);

private:
    void restyle();
};

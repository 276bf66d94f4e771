#pragma once

#include "platform/ui/View.h"

namespace platform {

// The grey plate a search bar draws behind its field: a direct subview of the bar, which a
// screen that restyles the bar may take away.
class SearchBarBackground : public View {
public:
    using View::View;
    std::string typeName() const override { return "SearchBarBackground"; }
};

} // namespace platform

#pragma once

#include "platform/ui/TextField.h"

namespace platform {

// The text field of a search bar: a direct subview of the bar, rounded and white unless the
// screen restyles it.
class SearchBarTextField : public TextField {
public:
    using TextField::TextField;
    std::string typeName() const override { return "SearchBarTextField"; }
};

} // namespace platform

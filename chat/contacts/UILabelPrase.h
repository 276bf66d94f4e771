#pragma once

#include <string>

namespace platform {
class Label;
}

// A chat user's name in a label: the cached profile's nickname when it has one, else the user
// name itself. Nothing is fetched here.
class UILabelPrase {
public:
    static void setTextWithUsername(platform::Label& label, const std::string& username);
};

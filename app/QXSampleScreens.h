#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

// The chat service's sample screens that no screen of the app opens, by their class names, for
// the driver's open command: each made as its openers make it, with the id where it takes one.
class QXSampleScreens {
public:
    // Null for a name not known.
    static std::shared_ptr<platform::ViewController> make(const std::string& name, const std::string& id);
    static std::vector<std::string> names();
};

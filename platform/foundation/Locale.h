#pragma once

#include <string>

namespace platform {

// The device's locale, which the app's texts follow: zh_CN (the app speaks Chinese) unless a test
// sets another. Date formatters take it as their default; the platform's own words (a row's
// delete button) are said in its language. Any thread.
class Locale {
public:
    // "zh_CN", "en_US".
    static std::string currentIdentifier();
    // Empty goes back to zh_CN.
    static void setCurrentIdentifier(const std::string& identifier);
    // The language part of the identifier: "zh", "en".
    static std::string languageCode();
};

} // namespace platform

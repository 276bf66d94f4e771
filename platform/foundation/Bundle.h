#pragma once

#include <string>

namespace platform {

// What the app reads of its own bundle's info. Both are settings, so a build can change them.
class Bundle {
public:
    // "bundle_short_version", "1.0" by default.
    static std::string shortVersionString();
    // "bundle_identifier".
    static std::string bundleIdentifier();
    // Where the store keeps the app's receipt: home/StoreKit/receipt. The file may be missing.
    static std::string appStoreReceiptURL();
    // The app's text for a key, from the bundle's Localizable.json; a key without a text (or a
    // bundle without the table) gives the key itself.
    static std::string localizedStringForKey(const std::string& key);
};

} // namespace platform

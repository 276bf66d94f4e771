#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <string>

class QXScreen;
namespace platform {
class ViewController;
}

// The server's coded choices of the profile forms (GET /wapi/config/index): named lists of
// {"value", "name"} items. A form shows an item's name and sends its value; a stored code shows as
// the name of the last item whose value reads as that code, or as nothing.
class QXConfigChoices {
public:
    static constexpr const char* kCertificateTypes = "user_certcard_type";
    static constexpr const char* kSchooling = "user_schooling";
    static constexpr const char* kTeachingAge = "user_tech_age";
    static constexpr const char* kIdentity = "user_identity";

    using Loaded = std::function<void(QXScreen& screen, const QXConfigChoices& choices)>;
    // Asks for the lists under the screen's progress overlay. onLoaded gets them with the overlay
    // still up, for the form's next load; a failure takes the overlay away and toasts the reply's
    // message, and the form goes no further. A screen that is gone hears nothing.
    static void load(QXScreen& screen, Loaded onLoaded);

    QXConfigChoices() = default;
    explicit QXConfigChoices(platform::Json data);

    const platform::Json& data() const { return data_; }
    // An empty list when the list is missing or is no list.
    const platform::Json& list(const std::string& name) const;
    std::string nameForValue(const std::string& listName, int value) const;
    // "选择学历" and the others: the title of a list's chooser.
    static std::string chooserTitle(const std::string& listName);
    // Pushes the list's chooser over the screen, which hears the item picked with the index
    // (choose:toTag:).
    void openChooser(platform::ViewController& screen, const std::string& listName, int index) const;

private:
    platform::Json data_ = platform::Json::object();
};

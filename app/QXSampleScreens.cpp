/*
 * Keeps one table that pairs a class name with a function making that screen. Looking a name up
 * runs its function with the given id, and the list of names is read from the same table, so an
 * entry added there can be opened and is listed without any other change. The table holds
 * functions rather than screens, so nothing is built until a name is asked for.
 */
#include "app/QXSampleScreens.h"

#include "chat/ChatListViewController.h"
#include "chat/contacts/AddFriendViewController.h"
#include "chat/contacts/ApplyViewController.h"
#include "chat/contacts/BlackListViewController.h"
#include "chat/contacts/ChatGroupDetailViewController.h"
#include "chat/contacts/ChatroomDetailViewController.h"
#include "chat/contacts/CreateGroupViewController.h"
#include "chat/contacts/ChatroomListViewController.h"
#include "chat/contacts/ContactSelectionViewController.h"
#include "chat/contacts/ContactsViewController.h"
#include "chat/contacts/DebugViewController.h"
#include "chat/contacts/EditNicknameViewController.h"
#include "chat/contacts/GroupListViewController.h"
#include "chat/contacts/MainViewController.h"
#include "chat/contacts/MyChatroomListViewController.h"
#include "chat/contacts/PublicGroupDetailViewController.h"
#include "chat/contacts/PublicGroupListViewController.h"
#include "chat/contacts/PushNotificationViewController.h"
#include "chat/contacts/RobotListViewController.h"
#include "chat/contacts/SettingsViewController.h"
#include "chat/contacts/UserProfileEditViewController.h"
#include "chat/contacts/UserProfileViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"

#include <functional>
#include <utility>

namespace {

using Factory = std::function<std::shared_ptr<platform::ViewController>(const std::string& id)>;

// The conversations and the contacts are tabs of the sample main screen, whose bar shows the tab's
// title over them; opened alone, each shows that title itself.
std::shared_ptr<platform::ViewController> titledAsItsTab(std::shared_ptr<platform::ViewController> screen, const char* key)
{
    // The title is looked up by its key when the screen is made, and the same pointer is handed
    // back, so a table entry can wrap the construction in this call.
    screen->setTitle(platform::Bundle::localizedStringForKey(key));
    return screen;
}

// The lambdas return pointers to their own screen classes; Factory converts each to the base
// controller pointer, which lets such different makers share one list. A vector of pairs, unlike a
// map, keeps the entries in the order written, and that is the order in which the names are
// listed.
const std::vector<std::pair<std::string, Factory>>& factories()
{
    // Built on the first call and kept for the rest of the run, so the references handed out stay
    // valid. An entry that leaves its parameter unnamed ignores the id. The two group details and
    // the chat room detail pass it on as given, even when empty; only the user profile puts
    // something in place of an empty one.
    static const std::vector<std::pair<std::string, Factory>> list = {
        {"ChatListViewController",
         [](const std::string&) { return titledAsItsTab(std::make_shared<ChatListViewController>(), "title.conversation"); }},
        {"RobotListViewController",
         [](const std::string&) { return RobotListViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        // Without an id, the logged-in chat user's own.
        {"UserProfileViewController",
         [](const std::string& id) {
             // An id of "bob" is used as it is; an empty one is replaced by the username field of
             // the login information, read each time the screen is made, so a change of login is
             // followed.
             const std::string username =
                 id.empty() ? platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username")) : id;
             return UserProfileViewController::initWithUsername(username);
         }},
        {"UserProfileEditViewController",
         [](const std::string&) { return UserProfileEditViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        {"ContactsViewController",
         [](const std::string&) { return titledAsItsTab(ContactsViewController::initWithNibNameBundle(), "title.addressbook"); }},
        {"ApplyViewController", [](const std::string&) { return ApplyViewController::shareController(); }},
        {"AddFriendViewController",
         [](const std::string&) { return AddFriendViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        {"BlackListViewController", [](const std::string&) { return BlackListViewController::initWithNibNameBundle(); }},
        {"ContactSelectionViewController", [](const std::string&) { return ContactSelectionViewController::init(); }},
        {"GroupListViewController",
         [](const std::string&) { return GroupListViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        {"ChatroomListViewController",
         [](const std::string&) { return ChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        // The sample chat root: its tabs, badges and call paths. It keeps one-to-one chats with
        // buddies and robots only, so a buddy list that grows deletes the chats with anyone else.
        {"MainViewController", [](const std::string&) { return std::make_shared<MainViewController>(); }},
        {"SettingsViewController", [](const std::string&) { return SettingsViewController::init(); }},
        {"PushNotificationViewController",
         [](const std::string&) { return PushNotificationViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        {"EditNicknameViewController",
         [](const std::string&) { return platform::ViewController::initWithNibNameBundle<EditNicknameViewController>("", ""); }},
        {"DebugViewController", [](const std::string&) { return DebugViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        // ---- public groups and chat rooms
        {"PublicGroupListViewController",
         [](const std::string&) { return PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        {"PublicGroupDetailViewController", [](const std::string& id) { return PublicGroupDetailViewController::initWithGroupId(id); }},
        {"MyChatroomListViewController",
         [](const std::string&) { return MyChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain); }},
        {"ChatroomDetailViewController", [](const std::string& id) { return ChatroomDetailViewController::initWithChatroomId(id); }},
        // ---- end public groups and chat rooms
        // ---- groups
        {"CreateGroupViewController", [](const std::string&) { return CreateGroupViewController::init(); }},
        {"ChatGroupDetailViewController", [](const std::string& id) { return ChatGroupDetailViewController::initWithGroupId(id); }},
        // ---- end groups
    };
    return list;
}

} // namespace

// The name must match an entry exactly, including case. The id is not checked here but goes
// straight to the entry's function.
std::shared_ptr<platform::ViewController> QXSampleScreens::make(const std::string& name, const std::string& id)
{
    // The binding is by reference, so no function is copied. The first match wins: a second entry
    // under the same name would be listed but could not be reached.
    for (const auto& [known, factory] : factories()) {
        if (known == name)
            return factory(id);
    }
    return nullptr;
}

// Returns copies in table order, so a caller may sort or change its list without touching the
// table.
std::vector<std::string> QXSampleScreens::names()
{
    std::vector<std::string> list;
    for (const auto& entry : factories())
        list.push_back(entry.first);
    return list;
}

#pragma once

#include "common/QXPagedList.h"

#include <string>

namespace platform {
class ViewController;
}

// What the lists of users (popular coaches and venues, students) do with their rows.
namespace QXUserListRows {

// Opens the tapped user's home page (the user's id under the key, "userType") over the list's
// screen.
QXPagedList::Select homePageOpener(platform::ViewController& screen, std::string idKey);
// The row a cell's button names, or null when the list no longer has it.
const platform::Json& rowAt(const QXPagedList& list, const platform::IndexPath& indexPath);

} // namespace QXUserListRows

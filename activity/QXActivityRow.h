#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The activity rows of the activity lists ("id", "imgUrl", "name", "day", "time", "address",
// "remainingPlaces", "isCharge", "price"): shown in a QXPopActivitiesCell ("NQX", 110 points), and
// a tap opens the activity's details with "%@" of the row's "id".
namespace QXActivityRow {

constexpr double kHeight = 110;

std::string activityId(const platform::Json& row);
std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, const platform::Json& row);
// What a list's row tap does: pushes the row's details, animated, while the screen lives.
std::function<void(const platform::Json& row)> opener(platform::ViewController& screen);

} // namespace QXActivityRow

#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The course rows of every course list, video and offline mixed: "isVideo" decides both the row
// (QXMostPopCell "NQX", else QXOfflineCell "NQX1", 110 points, filled by setDic then setXs) and
// the details a tap opens (the video course details, else the offline course details), which get
// "%@" of the row's "id". A row without "isVideo" is an offline course.
namespace QXCourseRow {

bool isVideo(const platform::Json& row);
std::string courseId(const platform::Json& row);

std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, const platform::Json& row);
// The details screen of the row's kind, given its course id, ready to push.
std::shared_ptr<platform::ViewController> details(const platform::Json& row);
// What a list's row tap does: pushes the row's details, animated, on the screen's stack (while the
// screen lives).
std::function<void(const platform::Json& row)> opener(platform::ViewController& screen);

} // namespace QXCourseRow

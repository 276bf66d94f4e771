/*
 * Turns the collected answers into a paged request for recommended courses. viewDidLoad() creates
 * the list and hands it a callback; the callback builds the page's query through query(), so the
 * paging comes from the list and the answers from this step.
 */
#include "course/plan/QXRecommendedCourseViewController.h"

#include "course/video/QXCourseRow.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXRecommendedCourseViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("推荐课程");
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    addShareButton();

    // The screen owns the list and the list holds the callback, so a strong pointer in it would
    // keep the two alive together.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, W, screen.height() - 64),
                                QXServer::url("/wapi/privateCustom/CourseDataList"),
                                [weakSelf](const QXPage::Request& request) {
                                    auto self = std::dynamic_pointer_cast<QXRecommendedCourseViewController>(weakSelf.lock());
                                    return self ? self->query(request) : std::string();
                                });
    // The row height, cell and tap handler are in place before the first page is asked for.
    list_->setRows(110, QXCourseRow::cell, QXCourseRow::opener(*this));
    list_->downData();
}

std::string QXRecommendedCourseViewController::query(const QXPage::Request& request) const
{
    platform::Json answered = platform::Json::array();
    // Stored indexes start at 0, the sent ones at 1: "0", "2", "1" go out as [1,3,2].
    for (const std::string& answer : answers())
        answered.push_back(platform::intValue(std::string_view(answer)) + 1);
    // "%f" writes six decimals, so 60 kg is sent as 60.000000.
    return QXPage::pageQuery(request) + "&" +
           QXQuery()
               .add("sex", isNan() ? "1" : "2")
               .add("age", age())
               .add("height", platform::format("%f", height()))
               .add("weight", platform::format("%f", weight()))
               .add("interestId", interesId())
               .add("qu_And_wer", platform::replaceAll(platform::toJsonString(answered), "\n", ""))
               .str();
}


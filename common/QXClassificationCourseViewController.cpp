/*
 * Fetches the course types as soon as the view loads and leaves showing them to the base list,
 * which reports back through didChooseRow or listDidFail; both of these end in goBack, as does the
 * button tagged 1.
 */
#include "common/QXClassificationCourseViewController.h"

#include "net/QXServer.h"
#include "platform/ui/NavigationController.h"

#include <optional>

std::shared_ptr<QXClassificationCourseViewController> QXClassificationCourseViewController::create()
{
    return std::make_shared<QXClassificationCourseViewController>();
}

void QXClassificationCourseViewController::viewDidLoad()
{
    QXNameListViewController::viewDidLoad();
    setTitle("选择分类");
    downData();
}

void QXClassificationCourseViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1)
        goBack();
}

void QXClassificationCourseViewController::downData()
{
    fetchList(QXServer::url("/wapi/videoCourse/courseType"), std::nullopt);
}

void QXClassificationCourseViewController::didChooseRow(const platform::Json& row)
{
    // delegate() locks the weak pointer, so the receiver stays alive through the call. Without a
    // receiver the pick is dropped and the screen still pops.
    if (auto receiver = delegate(); receiver && receiver->respondsToGetClassificationCourse())
        receiver->getClassificationCourse(row);
    goBack();
}

void QXClassificationCourseViewController::listDidFail(const QXReply& reply)
{
    // The form cannot go on without a type: the user is back on it at once.
    toastOnWindow(reply.message);
    goBack();
}

void QXClassificationCourseViewController::goBack()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

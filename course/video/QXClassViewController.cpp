/*
 * Shows the lessons of one course in a list and routes taps to playing, deleting and adding. Both
 * menus answer later through onClickTagOnChoose, which tells them apart by the tag of the sheet; a
 * tapped row is kept in chosenRow_ until then. Recording and picking from the album meet in
 * publish, which opens the form with the movie and courseId_. The course id has to be set before
 * the view loads, since viewDidLoad starts the first request.
 */
#include "course/video/QXClassViewController.h"

#include "common/QXChoose.h"
#include "common/QXVideoSource.h"
#include "course/video/QXClassCell.h"
#include "course/video/QXLookVideoViewController.h"
#include "course/video/QXReleasedVideoViewController.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Read from the defaults for each request instead of being kept, so a token that has changed in
// the meantime is picked up.
std::string lessonOwnerToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

} // namespace

void QXClassViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("课时管理");
    addNavRightButton("添加", kAddTag);
    // Creates list_, so it has to come before the load on the next line.
    tieList();
    list_->downData();
}

void QXClassViewController::tieList()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    // The controller owns list_, and the list is given the closures below. A strong pointer in
    // them would form a cycle and keep the screen alive after it closes.
    std::weak_ptr<QXClassViewController> weakSelf = std::dynamic_pointer_cast<QXClassViewController>(shared_from_this());
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/videoCourse/MyClassList"), [weakSelf](const QXPage::Request&) {
                                    // Runs when the list asks for its parameters, so the token and
                                    // course id are those of that moment.
                                    auto self = weakSelf.lock();
                                    return QXQuery().add("accessToken", lessonOwnerToken()).add("courseId", self ? self->courseId_ : "").str();
                                });
    // Matches the parameter builder above, which ignores the page request and sends no page
    // fields.
    list_->setUnpaged(true);
    list_->setRows(
        60,
        [](platform::TableView& tableView, const platform::Json& lesson) {
            auto cell = dequeueCell<QXClassCell>(tableView, "NQX");
            cell->setDic(lesson);
            return cell;
        },
        [weakSelf](const platform::Json& lesson) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // Kept as a copy, because the sheet answers later and the choice must still refer to
            // the lesson that was tapped.
            self->chosenRow_ = lesson;
            QXChoose::share()->addTitleAndToIndex({"播放", "删除"}, std::static_pointer_cast<QXChooseDelegate>(self), kRowSheet);
        });
}

void QXClassViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kAddTag:
        QXChoose::share()->addTitleAndToIndex({"录制视频", "相册选取"},
                                              std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kAddSheet);
        break;
    default: break;
    }
}

void QXClassViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // Option tags count from 1 in the order of the titles: on the row sheet 1 is 播放 and 2 is 删除.
    // Changing the order of the titles means changing these branches too. Other tags do nothing.
    if (choose.tag() == kRowSheet && tag == 1)
        play();
    else if (choose.tag() == kRowSheet && tag == 2)
        deleteLesson(chosenRow_);
    else if (choose.tag() == kAddSheet && tag == 1)
        record();
    else if (choose.tag() == kAddSheet && tag == 2)
        pickMovie();
}

void QXClassViewController::play()
{
    auto player = std::make_shared<QXLookVideoViewController>();
    player->setType(1);
    player->setUv(platform::stringValue(platform::valueForKey(chosenRow_, "videoVu")));
    presentViewController(player, false);
}

void QXClassViewController::deleteLesson(const platform::Json& lesson)
{
    const platform::Json id = platform::valueForKey(lesson, "id");
    std::weak_ptr<QXClassViewController> weakSelf = std::dynamic_pointer_cast<QXClassViewController>(shared_from_this());
    list_->deleteRow(QXServer::url("/wapi/videoCourse/remClass"),
                     QXQuery().add("accessToken", lessonOwnerToken()).add("classId", platform::stringValue(id)).str(), id,
                     [weakSelf](const QXReply& reply) {
                         auto self = weakSelf.lock();
                         // Only a failure is reported here, and only while the screen still
                         // exists.
                         if (self && !reply.ok())
                             platform::Toast::show(reply.message, self->view().get());
                     });
}

void QXClassViewController::record() { QXVideoSource::record(*this); }

void QXClassViewController::pickMovie() { QXVideoSource::pickMovie(*this); }

void QXClassViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                               const platform::ImagePickerMediaInfo& info)
{
    // Without an accepted movie the method ends here and does not dismiss the picker itself.
    const auto movie = QXVideoSource::acceptPicked(picker, info);
    if (!movie)
        return;
    std::weak_ptr<QXClassViewController> weakSelf = std::dynamic_pointer_cast<QXClassViewController>(shared_from_this());
    // The form is pushed from the completion of the dismissal, so the two transitions do not
    // overlap. The movie is captured by value because this method has returned by then.
    picker.dismissViewControllerAnimated(true, [weakSelf, movie] {
        if (auto self = weakSelf.lock())
            self->publish(movie->path, movie->seconds);
    });
}

void QXClassViewController::sendVideoPathAndzTime(const std::string& path, int seconds) { publish(path, seconds); }

void QXClassViewController::publish(const std::string& path, int seconds)
{
    auto form = std::make_shared<QXReleasedVideoViewController>();
    form->setVideoUrl(path);
    form->setTimeNum(seconds);
    form->setClassIdStr(courseId_);
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"
#include "common/QXPagedList.h"
#include "media/CaptureViewControllerDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"

#include <memory>
#include <string>

// "课时管理": the lessons of one published video course, for its owner. A row offers 播放 and 删除;
// "添加" records a new lesson (up to 300 seconds) or picks a movie of 5 to 300 seconds from the
// album, and either goes on to the lesson's publishing screen. The lessons load once and again on
// a pull-down.
class QXClassViewController : public QXLogViewController,
                              public QXChooseDelegate,
                              public CaptureViewControllerDelegate,
                              public platform::ImagePickerControllerDelegate {
public:
    static constexpr int kAddTag = 4;
    static constexpr int kRowSheet = 1023;
    static constexpr int kAddSheet = 1024;

    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string courseId) { courseId_ = std::move(courseId); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    // The lesson whose menu was opened last, as it was then.
    const platform::Json& chosenRow() const { return chosenRow_; }

    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void sendVideoPathAndzTime(const std::string& path, int seconds) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;

private:
    void tieList();
    void play();
    void deleteLesson(const platform::Json& lesson);
    void record();
    void pickMovie();
    void publish(const std::string& path, int seconds);

    std::string courseId_;
    std::shared_ptr<QXPagedList> list_;
    platform::Json chosenRow_;
};

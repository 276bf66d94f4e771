#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"
#include "common/QXPagedList.h"
#include "course/video/QXMostPopCellDelegate.h"

#include <memory>

// "视频课程设置": the video courses the coach or venue has published, paged, and the hub of course
// publishing. "添加课程" (or, while there is no course, the red square) opens the empty course
// form; a row, or its menu button, offers 查看, 编辑 and 课时管理; a swipe deletes the course. Page 1
// loads again whenever the screen shows, so what was added or edited is there at once. type is
// the owner's user type (1 coach, 2 venue), handed on to the course form.
class QXVideoCourseViewController : public QXLogViewController, public QXMostPopCellDelegate, public QXChooseDelegate {
public:
    static constexpr int kAddTag = 4;
    static constexpr int kEmptyButtonTag = 33412;
    static constexpr int kMenuSheet = 1024;

    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    // The row whose menu was opened last, as it was then.
    const platform::Json& chosenRow() const { return chosenRow_; }

    void choosePath(const platform::IndexPath& indexPath) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;

private:
    void tieNav();
    void tieList();
    void openMenu(const platform::Json& row);
    void addCourse();
    void deleteCourse(const platform::Json& row);

    int type_ = 0;
    std::shared_ptr<QXPagedList> list_;
    platform::Json chosenRow_;
};

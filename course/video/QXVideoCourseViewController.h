#pragma once

#include "common/QXPublishedListViewController.h"
#include "course/video/QXMostPopCellDelegate.h"

// "视频课程设置": the video courses the coach or venue has published, and the hub of course
// publishing: a row, or its menu button, also offers 课时管理 (the course's lessons). type is the
// owner's user type (1 coach, 2 venue), handed on to the course form.
class QXVideoCourseViewController : public QXPublishedListViewController, public QXMostPopCellDelegate {
public:
    static constexpr int kEmptyButtonTag = kEmptyTag;
    static constexpr int kMenuSheet = kMenuTag;

    QXVideoCourseViewController();

    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    void choosePath(const platform::IndexPath& indexPath) override;

protected:
    std::shared_ptr<platform::TableViewCell> cellFor(platform::TableView& tableView, const platform::Json& row,
                                                     const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::ViewController> form(const platform::Json* row) const override;
    std::shared_ptr<platform::ViewController> details(const platform::Json& row) const override;
    std::shared_ptr<platform::ViewController> more(std::int64_t tag, const platform::Json& row) const override;

private:
    int type_ = 0;
};

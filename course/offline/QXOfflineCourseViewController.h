#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"
#include "common/QXPagedList.h"
#include "platform/foundation/Json.h"

#include <memory>

// "线下课程设置": the offline courses the coach or venue has published, reloaded from page 1
// each time the screen shows, so that a course added or edited in the form is there on return.
// "添加课程" (or the red square of an empty list) opens the form; a row offers 查看 (the
// details) and 编辑 (the form in edit mode); a swipe deletes the course once the server agrees.
class QXOfflineCourseViewController : public QXLogViewController, public QXChooseDelegate {
public:
    static constexpr int kAddTag = 4;
    static constexpr int kEmptyTag = QXPagedList::kEmptyTag;
    static constexpr int kMenuTag = 1024;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    // The row whose menu is open.
    const platform::Json& xzRow() const { return xzRow_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // 1 back, 4 add a course.
    void onClick(platform::Button& sender) override;

    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;

    void downData() { list_->downData(); }
    void addC();

private:
    void openMenu(const platform::Json& row);

    std::shared_ptr<QXPagedList> list_;
    platform::Json xzRow_;
};

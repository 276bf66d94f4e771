#pragma once

#include "common/QXClassificationCourseViewControllerDelegate.h"
#include "common/QXNameListViewController.h"

#include <memory>

// The course-type chooser of the video and offline course forms ("选择分类"), pushed: the picked
// type goes back before it pops, and a refused fetch shows the message and pops at once.
class QXClassificationCourseViewController : public QXNameListViewController {
public:
    static std::shared_ptr<QXClassificationCourseViewController> create();
    QXClassificationCourseViewController() : QXNameListViewController(44) {}

    std::shared_ptr<QXClassificationCourseViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXClassificationCourseViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void downData();

protected:
    void didChooseRow(const platform::Json& row) override;
    void listDidFail(const QXReply& reply) override;

private:
    void goBack();

    std::weak_ptr<QXClassificationCourseViewControllerDelegate> delegate_;
};

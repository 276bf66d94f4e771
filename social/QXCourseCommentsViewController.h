#pragma once

#include "app/QXLogViewController.h"
#include "social/QXCourseCommentsViewControllerDelegate.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>

// "评论课程": the user's review of a course, sent with "发表" together with whether to praise the
// course and its coach too (both ticked at first). Once the server has taken it, the delegate
// hears of it and the form goes.
class QXCourseCommentsViewController : public QXLogViewController, public platform::TextViewDelegate {
public:
    static constexpr int kPublishTag = 4;
    static constexpr int kCoursePraiseTag = 10;
    static constexpr int kCoachPraiseTag = 11;

    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string value) { courseId_ = std::move(value); }
    std::shared_ptr<QXCourseCommentsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXCourseCommentsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool coursepraise() const { return coursepraise_; }
    bool coachpraise() const { return coachpraise_; }

    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Label>& playLabel() const { return playLabel_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    bool textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range, const std::string& replacement) override;

private:
    void addToggle(double y, int tag, const std::string& text);
    void choose(platform::Button& toggle);
    void publish();
    void replyDidArrive(const std::string& body);

    std::string courseId_;
    std::weak_ptr<QXCourseCommentsViewControllerDelegate> delegate_;
    bool coursepraise_ = true;
    bool coachpraise_ = true;
    bool sending_ = false;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> playLabel_;
};

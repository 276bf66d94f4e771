#pragma once

#include "common/QXClassificationCourseViewControllerDelegate.h"
#include "common/QXPublishForm.h"
#include "common/QXXzViewControllerDelegate.h"
#include "course/offline/QXDayWeekTime.h"

#include <optional>
#include <string>

// "添加线下课程": a coach or venue publishes an offline course. Cover, category, level and
// serial state, title and introduction, free or paid (a price and a free trial), the place, the
// schedule, the participant limit and up to 8 labels, 5 targets and 5 audiences; "提交" checks
// them in order and posts the form. In edit mode ("编辑线下课程") it starts from what the course
// row holds and the post names the course ("courseId"), so the server changes it in place.
class QXAddOfflineViewController : public QXPublishForm,
                                   public QXClassificationCourseViewControllerDelegate,
                                   public QXXzViewControllerDelegate {
public:
    // The category, level and serial rows above the title; the title and the introduction.
    static constexpr int kCategoryTag = 200;
    static constexpr int kLevelTag = 201;
    static constexpr int kSerialTag = 202;
    static constexpr int kScheduleTag = kTimeTag;
    static constexpr int kTitleTag = 210;
    static constexpr int kIntroTag = 211;
    // The free trial's marks and buttons.
    static constexpr int kTrialMarkTag = 150;
    static constexpr int kTrialButtonTag = 152;

    QXAddOfflineViewController();

    int classificationCourseId() const { return classificationCourseId_; }
    int courseLevel() const { return courseLevel_; }
    int courseSerial() const { return courseSerial_; }
    int isExperience() const { return isExperience_; }
    const std::optional<QXDayWeekTime>& schedule() const { return schedule_; }
    int maxNumber() const { return number_; }
    const std::shared_ptr<platform::View>& priceV() const { return priceV_; }

    void getClassificationCourse(const platform::Json& row) override;
    void chooseToTag(const platform::Json& dic, int index) override;
    void getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time) override;

private:
    void tieTop(double W) override;
    void tieChoices(double W);
    void tieTrial(double W);
    void fillFromRow() override;
    void openPicker(int tag) override;
    bool hasTime() const override { return schedule_.has_value(); }
    std::string timeSummary() const override;
    std::string firstFailure() const override;
    void fillPost(QXFormPost& form) const override;

    int classificationCourseId_ = -1;
    int courseLevel_ = 1;
    int courseSerial_ = 1;
    int isExperience_ = 1;
    std::optional<QXDayWeekTime> schedule_;

    std::shared_ptr<QXOptionMarks> trialMarks_;
    std::shared_ptr<platform::Label> categoryValue_;
    std::shared_ptr<platform::Label> levelValue_;
    std::shared_ptr<platform::Label> serialValue_;
};

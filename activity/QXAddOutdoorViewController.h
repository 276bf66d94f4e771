#pragma once

#include "common/QXPublishForm.h"

#include <optional>
#include <string>

// "创建活动": a venue publishes an activity. Cover, title and introduction, free or paid (a
// price), the place, the day with its start and end time, the people limit and up to 8 labels, 5
// targets and 5 audiences; "提交" checks them in order and posts the form. In edit mode
// ("编辑活动") it starts from what the activity's row holds and the post names the activity
// ("activityId"), so the server changes it in place.
class QXAddOutdoorViewController : public QXPublishForm {
public:
    QXAddOutdoorViewController();

    const std::optional<std::string>& activityDay() const { return activityDay_; }
    const std::optional<std::string>& activityTime() const { return activityTime_; }
    int peopleNum() const { return number_; }
    const std::shared_ptr<platform::View>& jiaV() const { return priceV_; }

    void getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time) override;

private:
    void tieTop(double W) override;
    void fillFromRow() override;
    bool singleDay() const override { return true; }
    bool hasTime() const override { return activityDay_.has_value(); }
    std::string timeSummary() const override;
    std::string firstFailure() const override;
    void fillPost(QXFormPost& form) const override;

    std::optional<std::string> activityDay_;
    std::optional<std::string> activityTime_;
};

#pragma once

#include "app/QXLogViewController.h"
#include "common/QXDayChooseDelegate.h"
#include "course/offline/QXChooseTimeViewControllerDelegate.h"
#include "course/offline/QXDayWeekTime.h"
#include "course/offline/QXTimeChooseDelegate.h"
#include "course/offline/QXWeekChooseDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// "编辑时间": where a schedule is set. In course mode (isHd off) a date range, weekdays and a
// daily time range, with a preview of the lessons they give; in single-day mode one date and a
// time range, worded for an activity or, with isSr, for an appointment. It always opens empty,
// reports the schedule once on a valid "确定" and pops; back reports nothing.
//
// An end never lies before its start: it can only be picked from the start on, and a start
// moved past the end already chosen clears that end, so that "确定" asks for it again.
class QXChooseTimeViewController : public QXLogViewController,
                                   public QXDayChooseDelegate,
                                   public QXTimeChooseDelegate,
                                   public QXWeekChooseDelegate {
public:
    static constexpr int kConfirmTag = 4;
    // The row at position i carries the tag kFirstRowTag + i.
    static constexpr int kFirstRowTag = 100;

    bool isHd() const { return isHd_; }
    void setIsHd(bool value) { isHd_ = value; }
    bool isSr() const { return isSr_; }
    void setIsSr(bool value) { isSr_ = value; }
    std::shared_ptr<QXChooseTimeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXChooseTimeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    // 1 back, 4 confirm.
    void onClick(platform::Button& sender) override;
    // A row of single-day mode, and of course mode.
    void hdBut(platform::Button& sender);
    void kcBut(platform::Button& sender);

    bool respondsToGetDayAnd() const override { return true; }
    void getDayAnd(const std::string& day, std::int32_t index) override;
    void getTimeAnd(const std::string& time, std::int32_t index) override;
    void getWeek(const std::string& week) override;

    // What a row shows as chosen, by position; empty when nothing is.
    std::string valueAt(size_t position) const;

private:
    void tieRows();
    void addRow(size_t position, const std::string& name, bool withValue);
    void fill(std::optional<size_t> position, const std::string& value);
    // The schedule of the values chosen; none, after the toast of the first one missing.
    std::optional<QXDayWeekTime> schedule();
    void confirm();
    void preview();
    void openDay(std::int32_t index, const std::string& minimum);
    void openTime(std::int32_t index, const std::string& minimum);
    void toast(const std::string& text);

    bool isHd_ = false;
    bool isSr_ = false;
    std::weak_ptr<QXChooseTimeViewControllerDelegate> delegate_;
    std::vector<std::shared_ptr<platform::Label>> values_;
};

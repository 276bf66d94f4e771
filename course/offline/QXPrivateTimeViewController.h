#pragma once

#include "app/QXLogViewController.h"
#include "course/offline/QXPrivateTimeViewControllerDelegate.h"
#include "course/offline/QXTimeChooseDelegate.h"
#include "course/offline/QXWeekChooseDelegate.h"

#include <memory>
#include <string>

namespace platform {
class Label;
}

// "添加空闲时间": one free time of a coach's appointment terms, from weekdays, a start and an
// end time. "确定" hands the item ("星期%@     %@至%@") to the delegate and pops; back hands
// nothing. An end is picked from the start on, and a later start clears it.
class QXPrivateTimeViewController : public QXLogViewController, public QXWeekChooseDelegate, public QXTimeChooseDelegate {
public:
    static constexpr int kConfirmTag = 4;
    // The rows 选取星期, 空闲开始时间, 空闲结束时间.
    static constexpr int kFirstRowTag = 100;

    std::shared_ptr<QXPrivateTimeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXPrivateTimeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    // 1 back, 4 confirm.
    void onClick(platform::Button& sender) override;

    void getWeek(const std::string& week) override;
    void getTimeAnd(const std::string& time, std::int32_t index) override;

    std::string week() const;
    std::string start() const;
    std::string end() const;

private:
    void tieRows();
    void row(int position);
    void confirm();
    void toast(const std::string& text);

    std::weak_ptr<QXPrivateTimeViewControllerDelegate> delegate_;
    std::shared_ptr<platform::Label> weekLab_;
    std::shared_ptr<platform::Label> startLab_;
    std::shared_ptr<platform::Label> endLab_;
};

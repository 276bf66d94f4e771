#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"

#include <memory>
#include <string>

// The orders a coach or venue has received, paged, under the title its opener gives it
// ("我的订单" or "场馆订单"). A refused page changes nothing and shows nothing.
class QXOrderViewController : public QXLogViewController {
public:
    static constexpr double kRowHeight = 80;

    const std::string& titStr() const { return titStr_; }
    void setTitStr(const std::string& titStr) { titStr_ = titStr; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // Follow and unbind actions that no control of this screen sends.
    void gzBut(platform::Button&) {}
    void remCoach(platform::Button&) {}

    const std::shared_ptr<QXPagedList>& list() const { return list_; }

private:
    std::string titStr_;
    std::shared_ptr<QXPagedList> list_;
};

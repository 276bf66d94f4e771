#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"
#include "course/offline/QXPrivateCellDelegate.h"

#include <memory>
#include <string>

// "私人预约": the private appointments users have booked with the coach, paged, refreshed by a
// pull-down. A row opens the booker's home page, "发消息" the chat with them, "打电话" dials the
// number they gave.
class QXPrivateViewController : public QXLogViewController, public QXPrivateCellDelegate {
public:
    const std::shared_ptr<QXPagedList>& list() const { return list_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void clickMsg(const platform::IndexPath& indexPath) override;
    void clickPhone(const platform::IndexPath& indexPath) override;

    // The "tel://" address of a number as typed: its digits, after a "+" when it starts with one;
    // empty when it has no digit.
    static std::string telURL(const std::string& phone);

private:
    const platform::Json& rowAt(const platform::IndexPath& indexPath) const;
    void openHomePage(const platform::Json& row);

    std::shared_ptr<QXPagedList> list_;
};

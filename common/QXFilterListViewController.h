#pragma once

#include "common/QXNameListViewController.h"

#include <memory>
#include <string>

// The three lists behind the columns of the filter bar: presented over the opener, they ask one
// path with the opener's type code ("1" courses, "2" coaches, "3" venues, "4" activities, "5"
// event classification) and close themselves before the tapped row reaches the opener. A refused
// fetch leaves them open and empty.
class QXFilterListViewController : public QXNameListViewController {
public:
    const std::string& idStr() const { return idStr_; }
    void setIdStr(std::string code) { idStr_ = std::move(code); }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string title) { titStr_ = std::move(title); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void downData();

protected:
    explicit QXFilterListViewController(std::string path) : QXNameListViewController(50), path_(std::move(path)) {}

    // The header's title.
    virtual std::string listTitle() const = 0;
    // The row to the opener's delegate, when it answers.
    virtual void handBack(const platform::Json& row) = 0;

    void didChooseRow(const platform::Json& row) override;
    void listDidFail(const QXReply& reply) override;

private:
    std::string path_;
    std::string idStr_;
    std::string titStr_;
};

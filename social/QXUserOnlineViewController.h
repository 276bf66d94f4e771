#pragma once

#include "social/QXUserListViewController.h"

// All video courses or all offline courses of one user, as the opener chooses by the address
// (the server's userOnline or userOffline list) and the title it hands over. Each row shows and
// opens its own kind of course.
class QXUserOnlineViewController : public QXUserListViewController {
public:
    const std::string& urlStr() const { return urlStr_; }
    void setUrlStr(std::string value) { urlStr_ = std::move(value); }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string value) { titStr_ = std::move(value); }

protected:
    std::string listTitle() const override { return titStr_; }
    std::string listUrl() const override { return urlStr_; }
    void tieRows(QXPagedList& list) override;

private:
    std::string urlStr_;
    std::string titStr_;
};

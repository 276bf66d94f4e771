#pragma once

#include "common/QXDtXzViewControllerDelegate.h"
#include "common/QXNameListViewController.h"

#include <memory>
#include <string>

// A pushed picker over a list fetched from the opener's URL (labels, targets, audiences of the
// course and activity forms), less the entries the opener has already chosen; the picked entry
// goes back whole with the opener's index, then it pops. A refused fetch pops at once.
class QXDtXzViewController : public QXNameListViewController {
public:
    static std::shared_ptr<QXDtXzViewController> create();
    QXDtXzViewController() : QXNameListViewController(44) {}

    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    // The full app-server address of the list; it is asked with no query.
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string title) { titStr_ = std::move(title); }
    // The entries already chosen: fetched entries equal to one of them are not offered.
    const platform::Json& dArr() const { return dArr_; }
    void setDArr(platform::Json chosen) { dArr_ = std::move(chosen); }
    std::shared_ptr<QXDtXzViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXDtXzViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void downData();

    // Same keys and values, whatever their order; a number 1 is not the text "1".
    static bool isSameEntry(const platform::Json& a, const platform::Json& b);

protected:
    void didChooseRow(const platform::Json& row) override;
    void listDidArrive(platform::Json rows) override;
    void listDidFail(const QXReply& reply) override;

private:
    void goBack();

    int index_ = 0;
    std::string url_;
    std::string titStr_;
    platform::Json dArr_ = platform::Json::array();
    std::weak_ptr<QXDtXzViewControllerDelegate> delegate_;
};

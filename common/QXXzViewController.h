#pragma once

#include "common/QXNameListViewController.h"
#include "common/QXXzViewControllerDelegate.h"

#include <memory>
#include <string>

// A pushed picker over a list its opener already holds (configuration choices, a course level,
// a trial length); the picked entry goes back whole with the opener's index, then it pops.
class QXXzViewController : public QXNameListViewController {
public:
    static std::shared_ptr<QXXzViewController> create();
    QXXzViewController() : QXNameListViewController(44) {}

    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string title) { titStr_ = std::move(title); }
    std::shared_ptr<QXXzViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXXzViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

protected:
    void didChooseRow(const platform::Json& row) override;

private:
    int index_ = 0;
    std::string titStr_;
    std::weak_ptr<QXXzViewControllerDelegate> delegate_;
};

#pragma once

#include "common/QXFilterListViewController.h"
#include "common/QXScreeningViewControllerDelegate.h"

#include <memory>
#include <string>

// The list behind the first column of the filter bar ("筛选"); its title is fixed, whatever the opener sets.
class QXScreeningViewController : public QXFilterListViewController {
public:
    static std::shared_ptr<QXScreeningViewController> create();
    QXScreeningViewController() : QXFilterListViewController("/wapi/hot/screening") {}

    std::shared_ptr<QXScreeningViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXScreeningViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

protected:
    std::string listTitle() const override;
    void handBack(const platform::Json& row) override;

private:
    std::weak_ptr<QXScreeningViewControllerDelegate> delegate_;
};

#pragma once

#include "common/QXCategoryViewControllerDelegate.h"
#include "common/QXFilterListViewController.h"

#include <memory>
#include <string>

// The list behind the second column of the filter bar ("类别"); its title is fixed, whatever the opener sets.
class QXCategoryViewController : public QXFilterListViewController {
public:
    static std::shared_ptr<QXCategoryViewController> create();
    QXCategoryViewController() : QXFilterListViewController("/wapi/hot/category") {}

    std::shared_ptr<QXCategoryViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXCategoryViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

protected:
    std::string listTitle() const override;
    void handBack(const platform::Json& row) override;

private:
    std::weak_ptr<QXCategoryViewControllerDelegate> delegate_;
};

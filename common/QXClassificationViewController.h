/*
 * Declares a filter list that differs from its base in the path it passes to it, the source of its
 * title and the delegate that receives the row.
 */
#pragma once

#include "common/QXClassificationViewControllerDelegate.h"
#include "common/QXFilterListViewController.h"

#include <memory>
#include <string>

// The list behind the third column of the filter bar, titled by the opener ("课程分类", "教练分类", ...).
class QXClassificationViewController : public QXFilterListViewController {
public:
    static std::shared_ptr<QXClassificationViewController> create();
    QXClassificationViewController() : QXFilterListViewController("/wapi/hot/classification") {}

    std::shared_ptr<QXClassificationViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXClassificationViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

protected:
    std::string listTitle() const override;
    void handBack(const platform::Json& row) override;

private:
    // Weak, so the list does not keep its opener alive; delegate() gives null once the opener has
    // gone.
    std::weak_ptr<QXClassificationViewControllerDelegate> delegate_;
};

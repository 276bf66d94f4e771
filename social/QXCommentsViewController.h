#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"
#include "social/QXCommentsViewControllerDelegate.h"

#include "platform/foundation/Json.h"

#include <memory>

// A show's counts and comments, built with the show's detail; callers hand over the show row and
// themselves, to be handed the show back.
class QXCommentsViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXCommentsViewController() : QXPlainScreen("所有评论") {}

    const platform::Json& dataDic() const { return dataDic_; }
    void setDataDic(platform::Json show) { dataDic_ = std::move(show); }
    std::shared_ptr<QXCommentsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXCommentsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    platform::Json dataDic_ = platform::Json::object();
    std::weak_ptr<QXCommentsViewControllerDelegate> delegate_;
};

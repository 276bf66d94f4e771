#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <string>

// The home page of a user, coach or venue, built with the shows' screens. type (a user type)
// picks its layout; userId is whose page it is.
class QXPersonalHomePageViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXPersonalHomePageViewController() : QXPlainScreen("主页") {}

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::string& userId() const { return userId_; }
    void setUserId(const std::string& userId) { userId_ = userId; }

private:
    int type_ = 0;
    std::string userId_;
};

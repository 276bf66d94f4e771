#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <string>

// The competition event details, built with the event screens; callers hand over the event id.
class QXEventDetailsViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXEventDetailsViewController() : QXPlainScreen("赛事详情") {}

    const std::string& eventId() const { return eventId_; }
    void setEventId(std::string value) { eventId_ = std::move(value); }

private:
    std::string eventId_;
};

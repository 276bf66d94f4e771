#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"

#include <memory>

// "我的视频" of a coach or venue: the server's paged list of the user's lesson videos in lesson
// rows, refreshed by a pull-down. A row does nothing when tapped.
class QXMyVideoViewController : public QXLogViewController {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }

private:
    std::shared_ptr<QXPagedList> list_;
};

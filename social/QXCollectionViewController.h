#pragma once

#include "social/QXOwnShowsViewController.h"

// "我的收藏": the shows the user has collected. The more button offers 取消收藏, which takes the
// show off the list once the server agrees, and 举报; both show the server's message.
class QXCollectionViewController : public QXOwnShowsViewController {
public:
    QXCollectionViewController();

private:
    void chooseOption(std::int64_t option, const platform::Json& showId) override;
};

#pragma once

#include "social/QXOwnShowsViewController.h"

// "我的展示": the user's own shows. The more button offers 删除; the header's right button offers to
// publish a new one (recorded, photographed or from the album), which shows after a pull-down.
class QXMyShowViewController : public QXOwnShowsViewController {
public:
    static constexpr int kPublishTag = 3;
    static constexpr int kPublishChooser = 1023;

    QXMyShowViewController();

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;

private:
    void tieNav();
    void chooseOption(std::int64_t option, const platform::Json& showId) override;
};

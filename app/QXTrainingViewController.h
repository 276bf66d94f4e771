#pragma once

#include "app/QXViewController.h"

// The root of the training tab, titled "训练". Its cards, list request and search button are
// built by the training hub's own work; for now it is the bare tab root.
class QXTrainingViewController : public QXViewController {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
};

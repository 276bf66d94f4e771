#pragma once

#include "app/QXLogViewController.h"

// A set-and-confirm form for a six-digit pay password, which nothing opens: its "完成" has no
// action and nothing reads the fields.
class QXSetPasswordViewController : public QXLogViewController {
public:
    static constexpr int kNewFieldTag = 100;
    static constexpr int kConfirmFieldTag = 101;
    static constexpr int kDoneTag = 10;

    void viewDidLoad() override;
    // Only back (1) acts.
    void onClick(platform::Button& sender) override;
};

#pragma once

#include "app/QXViewController.h"

#include <memory>

// The root of the home tab. Its banners, categories and shows feed are built with the shows'
// screens; the first-start guide is shown from here once per app version.
class QXHomePageViewController : public QXViewController {
public:
    // The instance that loaded last; none before the home tab was first shown.
    static std::shared_ptr<QXHomePageViewController> share();

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // Switches to the shows segment and asks for its first page again.
    void moveTotheShow();

    int segment() const { return segment_; }
    int showsReloads() const { return showsReloads_; }

private:
    int segment_ = 0;
    int showsReloads_ = 0;
};

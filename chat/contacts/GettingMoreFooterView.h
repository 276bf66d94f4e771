#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

// The public group list's load-more footer: 0 at rest, 1 more to come, 2 fetching (the
// spinner), 3 "noMore", 4 "loadDataFailed". Other states are kept but change nothing shown.
class GettingMoreFooterView : public platform::View {
public:
    explicit GettingMoreFooterView(platform::Rect frame);

    int64_t state() const { return state_; }
    void setState(int64_t state);
    const std::shared_ptr<platform::ActivityIndicatorView>& activity() const { return activity_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }

    void layoutSubviews() override;

private:
    int64_t state_ = 0;
    std::shared_ptr<platform::ActivityIndicatorView> activity_;
    std::shared_ptr<platform::Label> label_;
};

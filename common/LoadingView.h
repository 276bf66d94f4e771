#pragma once

#include "platform/ui/View.h"

#include <memory>

// A waiting overlay over a whole view: a rounded dark panel, a waiting text and a spinner,
// kept centred when the view is resized.
class LoadingView : public platform::View {
public:
    static constexpr const char* kWaitingText = "加载中...";

    static std::shared_ptr<LoadingView> loadingViewInView(platform::View& view);
    void removeView();

    using platform::View::View;
    void drawRect(platform::Rect rect) const override;
    std::string typeName() const override { return "LoadingView"; }
};

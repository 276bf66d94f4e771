#pragma once

#include "chat/FacialViewDelegate.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
}

// The emoji panel's one page: the 35 emoji on a grid of 8 columns and 5 rows, the delete key in
// the grid's last cell and the send key "发送", placed by the screen's width.
class FacialView : public platform::View {
public:
    static constexpr int kDeleteTag = 10000;

    // Takes its emoji from the shared list; the keys come with loadFacialView.
    explicit FacialView(platform::Rect frame);

    // Builds the keys once; the page number and key size are not used.
    void loadFacialView(int page, platform::Size size);
    const std::vector<std::string>& faces() const { return faces_; }
    void setDelegate(std::weak_ptr<FacialViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string typeName() const override { return "FacialView"; }

private:
    void selected(const platform::Button& key);
    void sendAction();

    std::vector<std::string> faces_;
    std::weak_ptr<FacialViewDelegate> delegate_;
};

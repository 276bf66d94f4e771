#pragma once

#include "chat/DXFaceDelegate.h"
#include "chat/FacialViewDelegate.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>

class FacialView;

// The emoji panel under the input bar's row: one page of emoji, inset 5 points, whose picks,
// deletes and sends go on to the panel's delegate (the input bar).
class DXFaceView : public platform::View, public FacialViewDelegate {
public:
    static std::shared_ptr<DXFaceView> initWithFrame(platform::Rect frame);
    explicit DXFaceView(platform::Rect frame) : View(frame) {}

    std::shared_ptr<DXFaceDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DXFaceDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<FacialView>& facialView() const { return facialView_; }

    void selectedFacialView(const std::string& face) override;
    void deleteSelected(const std::string& face) override;
    void sendFace() override;
    // Whether the string is exactly one of the page's emoji.
    bool stringIsFace(const std::string& string) const;

    std::string typeName() const override { return "DXFaceView"; }

private:
    std::shared_ptr<FacialView> facialView_;
    std::weak_ptr<DXFaceDelegate> delegate_;
};

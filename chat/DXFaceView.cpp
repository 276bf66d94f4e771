/*
 * Hands what happens on the emoji page to the panel's delegate, folding a pick and a delete into
 * one call that a flag tells apart. With no live delegate the event is dropped.
 */
#include "chat/DXFaceView.h"

#include "chat/FacialView.h"

#include <algorithm>

std::shared_ptr<DXFaceView> DXFaceView::initWithFrame(platform::Rect frame)
{
    auto panel = std::make_shared<DXFaceView>(frame);
    panel->facialView_ = std::make_shared<FacialView>(platform::Rect(5, 5, frame.width() - 10, frame.height() - 10));
    panel->facialView_->loadFacialView(1, platform::Size(30, 30));
    // The panel owns the page, so the page gets a weak pointer back; a strong one would keep both
    // alive.
    panel->facialView_->setDelegate(std::weak_ptr<FacialViewDelegate>(panel));
    panel->addSubview(panel->facialView_);
    return panel;
}

void DXFaceView::selectedFacialView(const std::string& face)
{
    if (auto d = delegate())
        d->selectedFacialViewIsDelete(face, false);
}

void DXFaceView::deleteSelected(const std::string& face)
{
    if (auto d = delegate())
        d->selectedFacialViewIsDelete(face, true);
}

void DXFaceView::sendFace()
{
    if (auto d = delegate())
        d->sendFace();
}

bool DXFaceView::stringIsFace(const std::string& string) const
{
    const auto& faces = facialView_->faces();
    return std::find(faces.begin(), faces.end(), string) != faces.end();
}

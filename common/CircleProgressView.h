#pragma once

#include "common/CircleShapeLayer.h"

#include "platform/ui/AttributedText.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The circular progress control behind the cards' and detail screens' progress badges: a thin
// light-grey ring with a red arc from twelve o'clock clockwise to elapsedTime ÷ timeLimit,
// animated over a second on every change. Callers put their own labels over it.
class CircleProgressView : public platform::Control {
public:
    static std::shared_ptr<CircleProgressView> initWithFrame(platform::Rect frame);
    explicit CircleProgressView(platform::Rect frame = {});

    // A view made from an interface file is set up here instead of in initWithFrame.
    void awakeFromNib();
    void layoutSubviews() override;

    double timeLimit() const { return progressLayer_->timeLimit(); }
    void setTimeLimit(double timeLimit) { progressLayer_->setTimeLimit(timeLimit); }
    double elapsedTime() const { return elapsedTime_; }
    void setElapsedTime(double elapsedTime);
    double percent() const { return progressLayer_->percent(); }
    // The arc's colour and the centre label's text colour.
    void setTintColor(platform::Color color);

    const std::shared_ptr<CircleShapeLayer>& progressLayer() const { return progressLayer_; }
    // Created on first use (the first layout creates it); nothing writes text into it.
    std::shared_ptr<platform::Label> progressLabel();
    const std::shared_ptr<platform::Label>& captionLabel() const { return captionLabel_; }

    const std::string& status() const { return status_; }
    void setStatus(const std::string& status) { status_ = status; }
    const std::string& captionText() const { return captionText_; }
    void setCaptionText(const std::string& captionText) { captionText_ = captionText; }

    // Carried over from the control's origin; no screen shows them.
    std::string stringFromTimeIntervalShortDate(double interval, bool shortDate) const;
    platform::AttributedText formatProgressStringFromTimeInterval(double interval) const;

    std::string typeName() const override { return "CircleProgressView"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    void setupViews();

    double elapsedTime_ = 0;
    std::string status_;
    std::string captionText_;
    std::shared_ptr<CircleShapeLayer> progressLayer_;
    std::shared_ptr<platform::Label> progressLabel_;
    std::shared_ptr<platform::Label> captionLabel_;
};

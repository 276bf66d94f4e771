/*
 * Stores a coordinate and two strings and returns copies of them through the Annotation interface.
 */
#pragma once

#include "platform/services/Annotation.h"

namespace platform {

// A plain pin: a coordinate with an optional title and subtitle.
class PointAnnotation : public Annotation {
public:
    LocationCoordinate2D coordinate() const override { return coordinate_; }
    // The setters only store the value and notify nobody, so whoever shows the pin has to read it
    // again.
    void setCoordinate(LocationCoordinate2D coordinate) { coordinate_ = coordinate; }
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::string subtitle() const override { return subtitle_; }
    void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }

private:
    LocationCoordinate2D coordinate_;
    std::string title_;
    std::string subtitle_;
};

} // namespace platform

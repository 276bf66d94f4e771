/*
 * Holds a coordinate and two strings which the setters replace and the Annotation overrides hand
 * out by value, so a map can read the pin through the base interface; the setters just store and
 * notify nobody.
 */
#pragma once

#include "platform/services/Annotation.h"

#include <string>

// The pin of the address screen: where, and the callout's two lines.
class KCAnnotation : public platform::Annotation {
public:
    platform::LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(platform::LocationCoordinate2D coordinate) { coordinate_ = coordinate; }
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::string subtitle() const override { return subtitle_; }
    void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }

private:
    platform::LocationCoordinate2D coordinate_;
    std::string title_;
    std::string subtitle_;
};

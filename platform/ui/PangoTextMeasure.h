#pragma once

#include "platform/ui/TextMeasure.h"

#include <string>
#include <unordered_map>

namespace platform {

// Text metrics from the fonts the renderer draws with: install it with TextMeasure::setMeasurer
// and layout sizes follow the real glyphs. Line breaking stays the measure's own; only advances
// and line heights come from the fonts. Unit tests keep the fixed model, whose numbers do not
// depend on which fonts a machine has.
class PangoTextMeasure : public TextMeasure {
public:
    double width(std::string_view text, const Font& font) const override;
    // The font's line box with its descenders, in whole points.
    double lineHeight(const Font& font) const override;

private:
    // Line breaking asks for every character's advance; those short pieces are remembered.
    mutable std::unordered_map<std::string, double> pieceWidths_;
};

} // namespace platform

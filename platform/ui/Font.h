#pragma once

#include <string>

namespace platform {

// A font as the app asks for one: the system font at a size, its bold face, or a named face
// ("HelveticaNeue-Bold", "AppleColorEmoji").
struct Font {
    std::string name = "System";
    double pointSize = 17;
    bool bold = false;

    static Font systemFont(double size) { return {"System", size, false}; }
    static Font boldSystemFont(double size) { return {"System-Bold", size, true}; }
    static Font named(std::string name, double size);
    // The label font size of the platform, for views that use it.
    static double labelFontSize() { return 17; }

    bool operator==(const Font&) const = default;
};

} // namespace platform

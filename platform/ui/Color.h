#pragma once

#include <string>

namespace platform {

// RGBA with components from 0 to 1. The default colour is clear, as a view without a background.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    static Color white(double w, double a) { return {w, w, w, a}; }
    static Color clear() { return {}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }
    static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color groupTableViewBackgroundColor() { return rgb255(239, 239, 244); }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0; }
    // Components compared at 8-bit precision, the way a colour is seen on screen.
    bool operator==(const Color& o) const;
    // "RRGGBB" (plus "@alpha" when not opaque), for dumps and test messages.
    std::string hexDescription() const;
};

} // namespace platform

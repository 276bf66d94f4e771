#pragma once

#include "platform/ui/Font.h"

#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace platform {

// The fonts the platform's faces map to, shared by the measurer and the renderer so that both
// set text with the same metrics: unhinted, unrounded positions, sizes in points.
class PangoFonts {
public:
    // The CJK-capable family the system font stands for, then fallbacks.
    static constexpr const char* kSystemFamilies = "WenQuanYi Micro Hei,Noto Sans CJK SC,Droid Sans Fallback,sans-serif";

    // One context per thread (Pango objects are not shared between threads).
    static PangoContext* context();
    // A new description for the font; the caller frees it with pango_font_description_free.
    static PangoFontDescription* describe(const Font& font);
    // A one-line layout of the text in the font (no wrapping); the caller unrefs it.
    static PangoLayout* layout(std::string_view text, const Font& font);
    // The layout's logical size in points.
    static double width(PangoLayout* layout);
    static double height(PangoLayout* layout);
};

} // namespace platform

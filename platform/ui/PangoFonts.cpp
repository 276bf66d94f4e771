/*
 * Turns a platform font into Pango objects and reads sizes back from them. layout joins the
 * thread's shared context with a description built by describe, and width and height convert the
 * result from Pango units to points.
 */
#include "platform/ui/PangoFonts.h"

#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace platform {

namespace {

struct ContextDeleter {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};

bool contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

} // namespace

PangoContext* PangoFonts::context()
{
    // Built on the thread's first call and unreferenced when the thread ends; callers borrow the
    // pointer and must not unref it.
    thread_local std::unique_ptr<PangoContext, ContextDeleter> shared;
    if (!shared) {
        shared.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        // Metrics independent of the device scale, so that what the measurer reports at layout
        // time is what the renderer gets at 1, 2 or 3 pixels per point.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        // The context takes its own copy of the options, so they are destroyed right after.
        pango_cairo_context_set_font_options(shared.get(), options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(shared.get(), FALSE);
        // Han characters share code points across languages; the language tag steers the choice
        // towards simplified Chinese forms.
        pango_context_set_language(shared.get(), pango_language_from_string("zh-cn"));
    }
    return shared.get();
}

PangoFontDescription* PangoFonts::describe(const Font& font)
{
    PangoFontDescription* description = pango_font_description_new();
    const std::string& name = font.name;
    std::string families = kSystemFamilies;
    // Named faces the app asks for are not installed here; their weight and style carry over.
    if (contains(name, "Emoji"))
        families = std::string("Noto Color Emoji,") + kSystemFamilies;
    else if (contains(name, "Courier") || contains(name, "Menlo"))
        families = std::string("DejaVu Sans Mono,") + kSystemFamilies;
    pango_font_description_set_family(description, families.c_str());

    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    // The first match wins, so the order matters: "UltraLight" also contains "Light" and has to be
    // tested before it, and "SemiBold" counts as bold.
    if (font.bold || contains(name, "Bold") || contains(name, "Heavy") || contains(name, "Black"))
        weight = PANGO_WEIGHT_BOLD;
    else if (contains(name, "Medium"))
        weight = PANGO_WEIGHT_MEDIUM;
    else if (contains(name, "UltraLight") || contains(name, "Thin"))
        weight = PANGO_WEIGHT_THIN;
    else if (contains(name, "Light"))
        weight = PANGO_WEIGHT_LIGHT;
    pango_font_description_set_weight(description, weight);
    if (contains(name, "Italic") || contains(name, "Oblique"))
        pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    // An absolute size is not scaled by the screen's resolution: 17 points become 17 * 1024 =
    // 17408 units.
    pango_font_description_set_absolute_size(description, font.pointSize * PANGO_SCALE);
    return description;
}

PangoLayout* PangoFonts::layout(std::string_view text, const Font& font)
{
    PangoLayout* layout = pango_layout_new(context());
    PangoFontDescription* description = describe(font);
    pango_layout_set_font_description(layout, description);
    // The layout has copied the description, so this one can go.
    pango_font_description_free(description);
    // The length is in bytes and passed explicitly, because a string_view need not end in a null.
    pango_layout_set_text(layout, text.data(), int(text.size()));
    return layout;
}

double PangoFonts::width(PangoLayout* layout)
{
    PangoRectangle logical;
    // The logical box covers the advances, spaces included, rather than just the ink.
    pango_layout_get_extents(layout, nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
}

double PangoFonts::height(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return double(logical.height) / PANGO_SCALE;
}

} // namespace platform

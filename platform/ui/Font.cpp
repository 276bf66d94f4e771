/*
 * Makes a named font, bold when the name contains "Bold", matching case.
 */
#include "platform/ui/Font.h"

namespace platform {

Font Font::named(std::string name, double size)
{
    const bool bold = name.find("Bold") != std::string::npos;
    return {std::move(name), size, bold};
}

} // namespace platform

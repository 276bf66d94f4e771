/*
 * Holds the one shared screen, built when main() is first called.
 */
#include "platform/ui/Screen.h"

namespace platform {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

void Screen::resetForTesting()
{
    size_ = {375, 667};
    scale_ = 2;
}

} // namespace platform

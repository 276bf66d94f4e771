/*
 * Provides the single board shared by the whole process, built on the first call.
 */
#include "platform/ui/Pasteboard.h"

namespace platform {

Pasteboard& Pasteboard::general()
{
    static Pasteboard board;
    return board;
}

} // namespace platform

/*
 * Creates the one report engine on first use.
 */
#include "platform/services/PlayerReportEngine.h"

namespace platform {

PlayerReportEngine& PlayerReportEngine::shared()
{
    static PlayerReportEngine engine;
    return engine;
}

} // namespace platform

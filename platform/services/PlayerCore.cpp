/*
 * Keeps one process-wide pair of registrations, each a type name with a factory, and builds views
 * from them on request. PlayerCoreView asks for its bar and control view once, while it is set up,
 * so a later registration reaches just the players created after it.
 */
#include "platform/services/PlayerCore.h"

#include "platform/ui/View.h"

namespace platform {

PlayerCore& PlayerCore::shared()
{
    static PlayerCore core;
    return core;
}

void PlayerCore::setBottomBarClass(std::string typeName, ViewFactory factory)
{
    bottomBarClassName_ = std::move(typeName);
    bottomBarFactory_ = std::move(factory);
}

void PlayerCore::setControlViewClass(std::string typeName, ViewFactory factory)
{
    controlViewClassName_ = std::move(typeName);
    controlViewFactory_ = std::move(factory);
}

std::shared_ptr<View> PlayerCore::makeBottomBar() const
{
    // Calling an empty std::function throws, so an unset factory is turned into null here.
    return bottomBarFactory_ ? bottomBarFactory_() : nullptr;
}

std::shared_ptr<View> PlayerCore::makeControlView() const
{
    return controlViewFactory_ ? controlViewFactory_() : nullptr;
}

void PlayerCore::resetForTesting()
{
    bottomBarClassName_.clear();
    bottomBarFactory_ = nullptr;
    controlViewClassName_.clear();
    controlViewFactory_ = nullptr;
}

} // namespace platform

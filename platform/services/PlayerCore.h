#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;

// The cloud player core's registrations: which view types make the control view and the bottom
// bar of every player view (PlayerCoreView). C++ has no class objects, so a type is its name
// plus a factory. Main thread only.
class PlayerCore {
public:
    using ViewFactory = std::function<std::shared_ptr<View>()>;

    static PlayerCore& shared();

    void setBottomBarClass(std::string typeName, ViewFactory factory);
    void setControlViewClass(std::string typeName, ViewFactory factory);

    // Empty until set.
    const std::string& bottomBarClassName() const { return bottomBarClassName_; }
    const std::string& controlViewClassName() const { return controlViewClassName_; }
    // A new view of the registered type; null when none is registered.
    std::shared_ptr<View> makeBottomBar() const;
    std::shared_ptr<View> makeControlView() const;

    // Tests: forgets the registrations.
    void resetForTesting();

private:
    PlayerCore() = default;

    std::string bottomBarClassName_;
    ViewFactory bottomBarFactory_;
    std::string controlViewClassName_;
    ViewFactory controlViewFactory_;
};

} // namespace platform

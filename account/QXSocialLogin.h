#pragma once

#include "net/QXReply.h"

#include <functional>
#include <memory>
#include <optional>

class QXScreen;

namespace platform {
class View;
}

// The social-platform login that the login and the registration screens both offer at their
// foot: the area of five platform buttons (QQ, Weibo, WeChat, Facebook, Twitter; tags 20 to 24,
// sent to the screen's onClick), and the road from a tap to the app server's answer. Each
// screen keeps its own navigation after an accepted login.
class QXSocialLogin {
public:
    static constexpr int kFirstTag = 20;
    static constexpr int kLastTag = 24;
    static constexpr double kAreaHeight = 105;

    // The kit's answer was not a user (failed, cancelled): nothing. Otherwise the app server's
    // reply, decoded.
    using Done = std::function<void(const std::optional<QXReply>& reply)>;

    // The area, "dsf_dlView": clear, the screen's full width, 105 high, at y.
    static std::shared_ptr<platform::View> makeArea(QXScreen& screen, double y);
    static bool isPlatformTag(int tag) { return tag >= kFirstTag && tag <= kLastTag; }

    // Asks the kit for the user of the button's platform, then sends that user with the user
    // type to the app server. A kit answer that is not a user shows "登录失败！" on the view
    // (while it is on screen) and sends nothing. Done runs once, on the main loop.
    static void start(int tag, int typeNum, std::weak_ptr<platform::View> toastOn, Done done);
};

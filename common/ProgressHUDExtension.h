#pragma once

#include "platform/kits/ProgressHUD.h"

#include <memory>
#include <string>

// Shortcuts on the progress overlay: a message with an icon that hides itself, and a dimmed
// message that stays. A missing view means the key window.
class ProgressHUDExtension {
public:
    static void showIconView(const std::string& text, const std::string& icon, platform::View* view);
    static void showErrorToView(const std::string& error, platform::View* view);
    static void showSuccessToView(const std::string& success, platform::View* view);
    static std::shared_ptr<platform::ProgressHUD> showMessagToView(const std::string& message, platform::View* view);
};

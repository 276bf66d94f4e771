#pragma once

#include "platform/ui/Label.h"

#include <string>

namespace platform {

// What a player says over its picture (the lesson cloud's player and the player core alike):
// white centred text, hidden while there is nothing to say.
class PlayerMessageLabel : public Label {
public:
    PlayerMessageLabel();

    // Empty hides it.
    void showMessage(const std::string& message);
    // "视频加载失败 (<code>)": the source cannot be played.
    static std::string failureText(int code);
};

} // namespace platform

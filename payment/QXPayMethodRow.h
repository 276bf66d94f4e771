#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A row of the payment methods: the provider's icon, its title (and a line under it, when given), a check
// at the right end that shows "choose_img" while highlighted, and a button over the whole row.
namespace QXPayMethodRow {

constexpr double kHeight = 50;

std::shared_ptr<platform::View> make(platform::Rect frame, const std::string& icon, const std::string& title,
                                     const std::string& titleColor, const std::string& subtitle, int checkTag, int buttonTag,
                                     const void* target, platform::Control::Action action);
// Highlights the check of the tag among the checks of the tags, the others not.
void highlight(platform::View& root, std::initializer_list<int> checkTags, int chosen);

} // namespace QXPayMethodRow

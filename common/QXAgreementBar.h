#pragma once

#include <memory>

class QXScreen;

namespace platform {
class Button;
}

// The bar at the foot of the forms that ask the user to agree to the service terms: the box
// (selected means not agreed), "已同意", a wider transparent button over the box that toggles it,
// and the terms' title that opens them. Every button lands in the screen's onClick by its tag.
namespace QXAgreementBar {

// Adds the bar to the screen's view and returns its box.
std::shared_ptr<platform::Button> add(QXScreen& screen, int boxTag, int toggleTag, int titleTag);
// Pushes the page of the terms, "Vellin者用户服务协议".
void openAgreement(QXScreen& screen);

} // namespace QXAgreementBar

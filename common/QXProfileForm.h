#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>

class QXFormPost;
class QXScreen;
namespace platform {
class ViewController;
}

// What the profile forms (a person's, a coach's) share: loading the user's detailed profile, the
// way out of the form, the head picture header, the skill-label card and the bottom 保存.
namespace QXProfileForm {

using Loaded = std::function<void(QXScreen& screen, const platform::Json& profile)>;
// GET /wapi/user/detuserInfo with the user's token; the progress overlay goes when it answers.
// A refusal shows its message on the window and leaves the form; a screen that is gone hears
// nothing.
void loadProfile(QXScreen& screen, bool onboarding, Loaded onLoaded);
// Back, or, in onboarding, to the root of the stack.
void leave(platform::ViewController& screen, bool onboarding);

// The white 100-point header: the head picture (from the address, "qx_head" until it loads) in
// its 24C3BE ring, "更改头像" with the size hint, the arrow; one button over it all.
std::shared_ptr<platform::View> headerRow(double width, const std::string& headUrl,
                                          std::shared_ptr<platform::ImageView>& headImage, std::function<void()> action,
                                          const std::string& title = "更改头像");
// The card that opens the label editor: a 24C3BE strip "┼添加新的技能标签" of the strip's height
// over "已添加的标签" and the arrow, 80 points high in all.
std::shared_ptr<platform::View> labelsCard(platform::Rect frame, double stripHeight, std::function<void()> action);
// The form's bottom 保存 ("log_but", an 18-point white title).
std::shared_ptr<platform::Button> saveButton(platform::Rect frame, std::function<void()> action);
// A button of the bottom kind with another title.
std::shared_ptr<platform::Button> bottomButton(platform::Rect frame, const std::string& title, std::function<void()> action);
// The 100 x 100 black poster of a form's video with the play icon, one button over it (black at
// 0.15 while pressed) that plays.
std::shared_ptr<platform::ImageView> posterView(platform::Rect frame, std::function<void()> play);
// The certificate block, as wide as the form and 100 high: the photo (120 x 100 at x 10, "qx_bj"
// until there is one) and the sample's hint beside it.
std::shared_ptr<platform::View> certificateBlock(double width, std::shared_ptr<platform::ImageView>& photo);

// Sends a profile form under the screen's progress overlay, which goes when it answers. On the
// server's "errcode" 0 accepted runs; the reply's message shows either way, over the screen
// below when the screen leaves on acceptance; failure is shown when the form did not get through.
void sendUnderOverlay(QXScreen& screen, QXFormPost& post, const std::string& failure, bool leavesOnAccept,
                      std::function<void(QXScreen& screen)> accepted);
// Posts one picture of the profile the moment it is picked (the token, then the picture under
// its key); the screen keeps the post. Once the server has it, accepted runs; its message, or
// "上传失败！" when the post did not get through, shows on the screen either way.
std::shared_ptr<QXFormPost> uploadPicture(QXScreen& screen, const std::string& key, const platform::Image& picture,
                                          std::function<void(QXScreen& screen)> accepted);

} // namespace QXProfileForm

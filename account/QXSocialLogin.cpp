/*
 * Draws the row of social platform buttons and logs in through the one tapped. A button only
 * passes itself to the screen's onClick; the screen then calls start with the tag. start asks the
 * share kit for the platform's user and sendToServer hands that identity to the app server. The
 * caller's done receives the decoded reply, or no value when the platform gave no user.
 */
#include "account/QXSocialLogin.h"

#include "app/QXScreen.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/kits/Toast.h"
#include "platform/services/ShareKit.h"
#include "platform/services/SharePlatformType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <string>

namespace {

// The kit code is used only towards the share kit; the server is told the platform by
// platformType.
struct SocialPlatform {
    int kitCode;
    const char* platformType; // as the app server names it
};

// By button, left to right from tag 20; the button shows "dsf_but_<position>".
constexpr SocialPlatform kPlatforms[] = {
    {platform::SharePlatformTypeQQ, "qq"},
    {platform::SharePlatformTypeSinaWeibo, "weibo"},
    {platform::SharePlatformTypeWechat, "weixin"},
    {platform::SharePlatformTypeFacebook, "facebook"},
    {platform::SharePlatformTypeTwitter, "twitter"},
};

// done is called with the decoded reply whether the server accepted or refused, so the caller has
// to check the verdict itself.
void sendToServer(const SocialPlatform& social, int typeNum, const platform::ShareUser& user, QXSocialLogin::Done done)
{
    const std::string query = QXQuery()
                                  .add("type", typeNum)
                                  .add("userName", user.nickname)
                                  .add("headUrl", user.icon)
                                  .add("openId", user.uid)
                                  .add("token", user.credentialToken)
                                  .add("PlatformType", social.platformType)
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/user/third_partyLogin"), query);
    request->setBlock([done = std::move(done)](const std::string& data, float) { done(QXReply::decode(data)); });
}

} // namespace

std::shared_ptr<platform::View> QXSocialLogin::makeArea(QXScreen& screen, double y)
{
    const double width = platform::Screen::main().bounds().width();
    auto area = std::make_shared<platform::View>(platform::Rect(0, y, width, kAreaHeight));
    area->setBackgroundColor(platform::Color::clear());

    auto title = std::make_shared<platform::Label>(platform::Rect((width - 120) / 2, 0, 120, 20));
    title->setText("第三方授权登录");
    title->setFont(platform::Font::systemFont(12));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setTextColor(platform::Color::rgb255(120, 120, 120));
    area->addSubview(title);

    // The lines flank the centred title: at a width of 320 they run from 50 to 110 and from 210 to
    // 270.
    for (double x : {(width - 220) / 2, (width - 220) / 2 + 160}) {
        auto line = std::make_shared<platform::View>(platform::Rect(x, 10, 60, 0.5));
        line->setBackgroundColor(platform::Color::rgb255(190, 190, 190, 0.8));
        area->addSubview(line);
    }

    // The buttons keep their action, so a strong pointer here would let the area keep alive the
    // screen that shows it.
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    // The position i sets the tag, the image name and, in start, the entry of kPlatforms, so the
    // three must stay in the same order.
    for (int i = 0; i <= kLastTag - kFirstTag; ++i) {
        // The step of 53.75 is a button of 43.75 plus a gap of 10. At a width of 320 the first
        // button starts at 35.625 and the fifth ends at 294.375.
        auto button = std::make_shared<platform::Button>(
            platform::Rect(i * 53.75 + (width - 30 - 218.75) / 2, 35, 43.75, 45.85));
        button->setTag(kFirstTag + i);
        button->setBackgroundImage(platform::Image::named("dsf_but_" + std::to_string(i)), platform::ControlStateNormal);
        button->addTarget(&screen, [weakScreen](platform::Control& sender) {
            if (auto target = std::dynamic_pointer_cast<QXScreen>(weakScreen.lock()))
                target->onClick(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        area->addSubview(button);
    }
    return area;
}

// A tag that is not a platform's returns without calling done, so a caller that marks itself busy
// should check the tag beforehand.
void QXSocialLogin::start(int tag, int typeNum, std::weak_ptr<platform::View> toastOn, Done done)
{
    if (!isPlatformTag(tag))
        return;
    // Tag 22 gives index 2, the "weixin" entry. The entry is copied so the callback can carry it
    // until the platform answers.
    const SocialPlatform social = kPlatforms[tag - kFirstTag];
    platform::ShareKit::shared().getUserInfo(
        social.kitCode, [social, typeNum, toastOn, done = std::move(done)](platform::ShareResponseState state,
                                                                          const std::optional<platform::ShareUser>& user,
                                                                          const std::optional<platform::ShareError>&) {
            // Any state but success ends here, as does a success without a user; the server is not
            // contacted, and done still runs so the caller can end its wait.
            if (state != platform::ShareResponseState::Success || !user) {
                auto view = toastOn.lock();
                platform::Toast::show("登录失败！", view.get());
                done(std::nullopt);
                return;
            }
            // done is copied, not moved, because a lambda's captures are const unless it is
            // declared mutable.
            sendToServer(social, typeNum, *user, done);
        });
}

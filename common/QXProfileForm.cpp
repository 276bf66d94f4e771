/*
 * Supplies the profile forms with their server calls and their ready-made views. The calls hold
 * the screen weakly, so a reply that comes after the screen has gone is dropped, and they report
 * through callbacks that receive the live screen. The view builders lay out fixed rows and wire
 * one action into each button; headerRow and certificateBlock also hand back their image view
 * through a reference, so that the form can change the picture later. No state is kept here
 * between calls: posts, views and overlays belong to the screen or its caller.
 */
#include "common/QXProfileForm.h"

#include "app/QXScreen.h"
#include "common/QXData.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"

namespace QXProfileForm {

using platform::Rect;

// The overlay is taken down here but not put up, so showing it is left to the caller. onLoaded is
// called without a test for empty and must therefore hold a function.
void loadProfile(QXScreen& screen, bool onboarding, Loaded onLoaded)
{
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/user/detuserInfo"),
                                                               QXQuery().add("accessToken", token).str());
    request->setBlock([weakScreen, onboarding, onLoaded = std::move(onLoaded)](const std::string& data, float) {
        auto screen = std::dynamic_pointer_cast<QXScreen>(weakScreen.lock());
        if (!screen)
            return;
        platform::ProgressHUD::hideHUDForView(screen->view().get(), true);
        const QXReply reply = QXReply::decode(data);
        platform::logDetail(reply.logText);
        if (!reply.ok()) {
            // Shown on the window because the next line takes the screen, and its view with it,
            // off the stack.
            screen->toastOnWindow(reply.message);
            leave(*screen, onboarding);
            return;
        }
        // Data that is not an object, such as null or an array, is replaced by an empty object, so
        // onLoaded can look up keys without checking the type first.
        onLoaded(*screen, reply.data.is_object() ? reply.data : platform::Json::object());
    });
}

void leave(platform::ViewController& screen, bool onboarding)
{
    // A screen outside a navigation stack has nothing to pop, so it stays where it is.
    auto navigation = screen.navigationController();
    if (!navigation)
        return;
    if (onboarding)
        navigation->popToRootViewControllerAnimated(true);
    else
        navigation->popViewControllerAnimated(true);
}

std::shared_ptr<platform::View> headerRow(double width, const std::string& headUrl,
                                          std::shared_ptr<platform::ImageView>& headImage, std::function<void()> action,
                                          const std::string& titleText)
{
    auto header = std::make_shared<platform::View>(Rect(0, 0, width, 100));
    header->setBackgroundColor(platform::Color::whiteColor());
    // Half a point high at y 99.5, so the line ends exactly at the header's bottom edge, 100.
    auto line = std::make_shared<platform::View>(Rect(0, 99.5, width, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    header->addSubview(line);
    // Half of 62 as the radius makes the ring a circle. The picture, 60 wide at 16, shares its
    // centre at (46, 46), which leaves one point of ring visible all round.
    auto ring = std::make_shared<platform::View>(Rect(15, 15, 62, 62));
    ring->layer().cornerRadius = 31;
    ring->layer().borderWidth = 1;
    ring->layer().borderColor = QXData::readStr("24C3BE");
    header->addSubview(ring);
    headImage = std::make_shared<platform::ImageView>(Rect(16, 16, 60, 60));
    headImage->layer().cornerRadius = 30;
    headImage->layer().borderWidth = 1;
    headImage->layer().borderColor = platform::Color::whiteColor();
    // Without clipping, the picture's square corners would show outside the rounded border.
    headImage->setClipsToBounds(true);
    platform::ImageCache::setImageWithURL(*headImage, headUrl, platform::Image::named("qx_head"));
    header->addSubview(headImage);
    auto title = QXMakeView::label(Rect(95, 30, 200, 20), 16, QXData::readStr("555555"));
    title->setText(titleText);
    header->addSubview(title);
    auto hint = QXMakeView::label(Rect(95, 50, 200, 15), 12, QXData::readStr("666666"));
    hint->setText("建议大小500X500像素，1MB以内");
    header->addSubview(hint);
    header->addSubview(QXMakeView::image(Rect(width - 30, 42.5, 15, 15), "next_profile_off"));
    // Added last so that it lies over the labels and pictures and the whole row takes the tap.
    header->addSubview(QXFormParts::rowButton(Rect(0, 0, width, 100), std::move(action)));
    return header;
}

// The contents are laid out for a height of 80 and the card clips, so a lower frame would cut them
// off. stripHeight has to stay well under 80 to leave room for the lower row.
std::shared_ptr<platform::View> labelsCard(Rect frame, double stripHeight, std::function<void()> action)
{
    const double width = frame.width();
    auto card = QXMakeView::box(frame);
    card->setClipsToBounds(true);
    auto strip = QXMakeView::label(Rect(0, 0, width, stripHeight), 16, platform::Color::whiteColor(), platform::TextAlignment::Center);
    strip->setText("┼添加新的技能标签");
    strip->setBackgroundColor(QXData::readStr("24C3BE"));
    card->addSubview(strip);
    auto added = QXMakeView::label(Rect(10, stripHeight, 120, 80 - stripHeight), 16, QXData::readStr("444444"));
    added->setText("已添加的标签");
    card->addSubview(added);
    // Centres the arrow in the space below the strip: with a strip of 30 the space is 50, so y is
    // 30 + (50 - 15) / 2 = 47.5 and the arrow's middle is at 55, halfway between 30 and 80.
    card->addSubview(QXMakeView::image(Rect(width - 30, stripHeight + (80 - stripHeight - 15) / 2, 15, 15), "next_profile_off"));
    card->addSubview(QXFormParts::rowButton(Rect(0, 0, width, 80), std::move(action)));
    return card;
}

std::shared_ptr<platform::Button> saveButton(Rect frame, std::function<void()> action)
{
    return bottomButton(frame, "保存", std::move(action));
}

std::shared_ptr<platform::Button> bottomButton(Rect frame, const std::string& title, std::function<void()> action)
{
    auto save = std::make_shared<platform::Button>(frame);
    save->setBackgroundImage(platform::Image::named("log_but"));
    save->setTitle(title);
    save->titleLabel()->setFont(platform::Font::systemFont(18));
    save->setTitleColor(platform::Color::whiteColor());
    save->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    // An empty action is allowed; the button then does nothing when tapped.
    save->addTarget(nullptr, [action = std::move(action)](platform::Control&) {
        if (action)
            action();
    }, platform::TouchUpInside);
    return save;
}

// The post is only borrowed, so its owner is the caller. The overlay goes up before the send and
// comes down in both callbacks, ahead of any message.
void sendUnderOverlay(QXScreen& screen, QXFormPost& post, const std::string& failure, bool leavesOnAccept,
                      std::function<void(QXScreen& screen)> accepted)
{
    platform::ProgressHUD::showHUDAddedTo(screen.view().get(), true);
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    post.send(
        [weakScreen, leavesOnAccept, accepted = std::move(accepted)](const QXReply& reply) {
            auto screen = std::dynamic_pointer_cast<QXScreen>(weakScreen.lock());
            if (!screen)
                return;
            platform::ProgressHUD::hideHUDForView(screen->view().get(), true);
            // A refusal stays on the form, whatever leavesOnAccept says, and accepted does not
            // run.
            if (!reply.ok()) {
                platform::Toast::show(reply.message, screen->view().get());
                return;
            }
            // When accepting closes the screen, the message goes to the window before accepted
            // runs, since a toast on the screen's own view would leave with it. Otherwise it is
            // shown on the screen after accepted has finished.
            if (leavesOnAccept)
                screen->toastOnWindow(reply.message);
            if (accepted)
                accepted(*screen);
            if (!leavesOnAccept)
                platform::Toast::show(reply.message, screen->view().get());
        },
        [weakScreen, failure] {
            auto screen = std::dynamic_pointer_cast<QXScreen>(weakScreen.lock());
            if (!screen)
                return;
            platform::ProgressHUD::hideHUDForView(screen->view().get(), true);
            platform::Toast::show(failure, screen->view().get());
        });
}

std::shared_ptr<QXFormPost> uploadPicture(QXScreen& screen, const std::string& key, const platform::Image& picture,
                                          std::function<void(QXScreen& screen)> accepted)
{
    auto post = QXFormPost::create("/wapi/user/updateUserInfo");
    post->add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
    post->addImage(key, picture);
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    post->send(
        [weakScreen, accepted = std::move(accepted)](const QXReply& reply) {
            auto screen = std::dynamic_pointer_cast<QXScreen>(weakScreen.lock());
            if (!screen)
                return;
            // accepted runs before the toast and only for an accepted picture, while the message
            // is shown for a refusal too.
            if (reply.ok() && accepted)
                accepted(*screen);
            platform::Toast::show(reply.message, screen->view().get());
        },
        [weakScreen] {
            // The base pointer is enough here, since only the view is needed.
            if (auto screen = weakScreen.lock())
                platform::Toast::show("上传失败！", screen->view().get());
        });
    // The caller gets the post although the send has already started, so that it can hold on to
    // it.
    return post;
}

std::shared_ptr<platform::ImageView> posterView(Rect frame, std::function<void()> play)
{
    auto poster = std::make_shared<platform::ImageView>(frame);
    poster->setBackgroundColor(platform::Color::blackColor());
    // The offsets centre the icon only in a 100 x 100 frame: 40 + 20 + 40.
    poster->addSubview(QXMakeView::image(Rect(40, 40, 20, 20), "video_play"));
    // As in UIKit, where image views ignore touches by default, this has to be on for the button
    // inside to receive taps.
    poster->setUserInteractionEnabled(true);
    auto button = QXMakeView::shadeButton(poster->bounds());
    button->addTarget(nullptr, [play = std::move(play)](platform::Control&) {
        if (play)
            play();
    }, platform::TouchUpInside);
    poster->addSubview(button);
    return poster;
}

std::shared_ptr<platform::View> certificateBlock(double width, std::shared_ptr<platform::ImageView>& photo)
{
    auto block = std::make_shared<platform::View>(Rect(0, 0, width, 100));
    photo = QXMakeView::image(Rect(10, 0, 120, 100), "qx_bj");
    block->addSubview(photo);
    // Starts 10 points right of the photo, which ends at 130, and stops 20 short of the block's
    // edge: for a width of 320 it runs from 140 to 300.
    auto hint = QXMakeView::label(Rect(140, 0, width - 160, 100), 10, QXData::readStr("777777"));
    hint->setText("参考示例：\n证件上的所有信息都清晰可见，必须能看清证件号。\n照片需免冠，建议未化妆，手持证件人的五官清晰可见。\n"
                  "照片内容真实有效，不得做任何修改。\n支持jpg、jpeg、png格式照片，大小不超过2M。");
    // Zero means no limit on lines, which the hint needs for its line breaks and wrapping.
    hint->setNumberOfLines(0);
    block->addSubview(hint);
    return block;
}

} // namespace QXProfileForm

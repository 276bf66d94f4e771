/*
 * Shows a sheet at the bottom of the screen that shares a title, text, image and link to one of
 * seven targets, in one variant with a row of further actions. share puts a screen-sized view into
 * shareSlot, and one of the two addV methods then stores the content and builds the panel;
 * shareApp does both for the app's own link. Taps come back by tag, from 100 for targets and from
 * 200 for actions. Every way of closing ends in cancel, which closes whatever sheet the slot
 * holds.
 */
#include "common/QXShare.h"

#include "common/QXData.h"
#include "common/QXSheetSlot.h"
#include "net/QXServer.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kits/Toast.h"
#include "platform/services/ShareKit.h"
#include "platform/services/SharePlatformType.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace {

QXSheetSlot shareSlot;

struct Target {
    const char* label;
    const char* image;
    int platformType;
};

// The position in this table sets both the place on the sheet and the tag, 100 + index, by which
// onClick finds the entry again. The entries can change places freely, but their number, 7, is
// also written into both layout loops and the range check in onClick.
const Target kTargets[] = {
    {"微信好友", "weixin1", platform::SharePlatformSubTypeWechatSession},
    {"朋友圈", "weixin2", platform::SharePlatformSubTypeWechatTimeline},
    {"QQ好友", "qq1", platform::SharePlatformSubTypeQQFriend},
    {"QQ空间", "qq2", platform::SharePlatformSubTypeQZone},
    {"微博", "weibo", platform::SharePlatformTypeSinaWeibo},
    {"FaceBook", "FaceBook", platform::SharePlatformTypeFacebook},
    {"Twitter", "Twitter", platform::SharePlatformTypeTwitter},
};

struct Action {
    const char* label;
    const char* image;
};

// Here the order matters: onBut knows the actions by fixed tags, so the first must stay at 200 and
// the last at 203.
const Action kActions[] = {{"复制链接", "54_copy_link"}, {"收藏", "55_collect"}, {"举报", "56_report"}, {"返回首页", "57_backtohome"}};

// Four buttons fill the width: two margins of 20 and three gaps of 30 make the 130. On a screen
// 320 wide a button measures (320 - 130) / 4 = 47.5.
double side() { return (platform::Screen::main().bounds().width() - 130) / 4; }

} // namespace

QXShare::QXShare(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXShare> QXShare::share()
{
    auto sheet = std::make_shared<QXShare>(platform::Screen::main().bounds());
    shareSlot.open(sheet);
    return sheet;
}

std::shared_ptr<QXShare> QXShare::current() { return shareSlot.current<QXShare>(); }

std::shared_ptr<QXShare> QXShare::shareApp()
{
    auto sheet = share();
    sheet->addVTitleContentImgUrl("Vellin者", "精选课程，满足你的学习兴趣。", platform::Image::named("shareImg"),
                                  QXServer::url("/wapi/shareData/downApplication"));
    return sheet;
}

void QXShare::store(const std::string& title, const std::string& content, std::shared_ptr<platform::Image> img, const std::string& url)
{
    titleStr_ = title;
    contentStr_ = content;
    shareImg_ = std::move(img);
    urlStr_ = url;
}

std::shared_ptr<platform::View> QXShare::makeSheet()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    // Both layouts end their second row of labels at 2 * side + 85, and the cancel button starts
    // at 2 * side + 105. At a width of 320 the panel is 255 high, with the labels ending at 180
    // and the button running from 200 to 245.
    const double height = 2 * side() + 160;
    // addAction and addCancel use sheet_ unchecked, so the panel has to be made before either is
    // called.
    sheet_ = std::make_shared<platform::View>(platform::Rect(0, screen.height() - height, screen.width(), height));
    sheet_->setBackgroundColor(platform::Color::rgb255(239, 239, 239));
    addSubview(sheet_);
    return sheet_;
}

std::shared_ptr<platform::Button> QXShare::makeButton(platform::View& parent, int tag, const std::string& image, double x, double y,
                                                      double labelY, const std::string& title,
                                                      void (QXShare::*action)(platform::Button&))
{
    const double s = side();
    auto button = std::make_shared<platform::Button>(platform::Rect(x, y, s, s));
    button->setTag(tag);
    button->setBackgroundImage(platform::Image::named(image), platform::ControlStateNormal);
    // The button belongs to the sheet, so its handler holds the sheet weakly and does nothing once
    // it is gone. This needs a sheet owned by a shared_ptr, as share makes it.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf, action](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<QXShare>(weakSelf.lock()))
            ((*self).*action)(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    parent.addSubview(button);

    // The label reaches 10 beyond the button on either side; with gaps of 30 between buttons,
    // neighbouring labels still stay 10 apart.
    auto label = std::make_shared<platform::Label>(platform::Rect(x - 10, labelY, s + 20, 20));
    label->setText(title);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(QXData::readStr("555555"));
    parent.addSubview(label);
    return button;
}

void QXShare::addTarget(platform::View& parent, int index, double x, double y, double labelY)
{
    // The parent varies because the targets lie on the panel itself in one layout and in a
    // scrolling strip in the other.
    makeButton(parent, 100 + index, kTargets[index].image, x, y, labelY, kTargets[index].label, &QXShare::onClick);
}

void QXShare::addAction(int index, double x, double y, double labelY)
{
    makeButton(*sheet_, 200 + index, kActions[index].image, x, y, labelY, kActions[index].label, &QXShare::onBut);
}

void QXShare::addCancel()
{
    const double W = platform::Screen::main().bounds().width();
    auto cancelButton = std::make_shared<platform::Button>(platform::Rect(20, sheet_->frame().height() - 55, W - 40, 45));
    cancelButton->setTag(kCancelTag);
    cancelButton->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    cancelButton->setTitle("取消");
    cancelButton->titleLabel()->setFont(platform::Font::systemFont(18));
    cancelButton->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    cancelButton->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    // The handler goes straight to cancel, so kCancelTag plays no part in handling the tap.
    cancelButton->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXShare>(weakSelf.lock()))
            self->cancel();
    }, platform::TouchUpInside);
    sheet_->addSubview(cancelButton);
}

void QXShare::addVTitleContentImgUrl(const std::string& title, const std::string& content, std::shared_ptr<platform::Image> img,
                                     const std::string& url)
{
    store(title, content, std::move(img), url);
    makeSheet();
    const double s = side();
    for (int i = 0; i < 7; ++i) {
        // Four to a row: at a width of 320, i = 5 lands in column 1 of row 1, at x = 20 + 77.5 =
        // 97.5 and y = 20 + 87.5 = 107.5.
        const double x = 20 + (i % 4) * (s + 30);
        const double y = 20 + (i / 4) * (s + 40);
        addTarget(*sheet_, i, x, y, y + s + 5);
    }
    addCancel();
}

void QXShare::addVCourseTitleContentImgUrlViewController(const std::string& title, const std::string& content,
                                                         std::shared_ptr<platform::Image> img, const std::string& url,
                                                         std::shared_ptr<platform::ViewController> viewController)
{
    store(title, content, std::move(img), url);
    // Needed by the last action, which returns to the root through this controller; the plain
    // sheet neither sets it nor offers that action.
    toController_ = std::move(viewController);
    makeSheet();
    const double W = platform::Screen::main().bounds().width();
    const double s = side();
    auto strip = std::make_shared<platform::ScrollView>(platform::Rect(0, 0, W, s + 60));
    // Seven buttons in one row need more than the screen's width. At 320 the content is 560 wide
    // and the last button ends at 20 + 6 * 77.5 + 47.5 = 532.5.
    strip->setContentSize({1.75 * W, s + 60});
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    sheet_->addSubview(strip);
    for (int i = 0; i < 7; ++i)
        addTarget(*strip, i, 20 + i * (s + 30), 20, s + 25);
    // The actions go on the panel below the strip, at the height of the grid's second row in the
    // other layout, so makeSheet's height suits both.
    for (int i = 0; i < 4; ++i)
        addAction(i, 20 + i * (s + 30), s + 60, 2 * s + 65);
    addCancel();
}

void QXShare::onClick(platform::Button& sender)
{
    const int index = sender.tag() - 100;
    // Keeps a tag outside 100 to 106 from reading past the table.
    if (index < 0 || index >= 7)
        return;
    const int platformType = kTargets[index].platformType;

    // Only these two targets depend on the system version; from version 9 on they take the same
    // path as the others.
    const bool systemSheet = platformType == platform::SharePlatformTypeFacebook || platformType == platform::SharePlatformTypeTwitter;
    if (systemSheet && platform::Device::current().systemVersionNumber() < 9) {
        // Old systems share to Facebook and Twitter through the system's accounts, and there
        // are none here.
        cancel();
        const char* message = platformType == platform::SharePlatformTypeFacebook ? "您还未绑定Facebook,请到手机设置里面绑定"
                                                                                 : "您还未绑定Twitter,请到手机设置里面绑定";
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("温馨提示", message, {}, "确定", {})->show();
        return;
    }

    platform::ShareContent content;
    content.text = contentStr_;
    if (shareImg_)
        content.images.push_back(shareImg_);
    // A link that is not a URL goes without a link.
    if (platform::URLConnection::canHandleURL(urlStr_))
        content.url = urlStr_;
    content.title = titleStr_;
    // The sheet stays open until the result arrives. The handler captures nothing and asks for the
    // current sheet at that moment, so one closed in the meantime does no harm. Any state but
    // Success shows the failure message.
    platform::ShareKit::shared().share(platformType, content,
                                       [](platform::ShareResponseState state, const platform::Json&,
                                          const std::optional<platform::ShareContent>&, const std::optional<platform::ShareError>&) {
                                           platform::Toast::show(state == platform::ShareResponseState::Success ? "分享成功" : "分享失败");
                                           if (auto sheet = QXShare::current())
                                               sheet->cancel();
                                       });
}

void QXShare::onBut(platform::Button& sender)
{
    // cancel may let go of the last other reference to the sheet; this one keeps the object alive
    // until the method has returned.
    auto keep = std::static_pointer_cast<QXShare>(shared_from_this());
    switch (sender.tag()) {
    case 200:
        platform::Pasteboard::general().setString(urlStr_);
        platform::Toast::show("复制成功！");
        break;
    case 203:
        // Without a controller, or with one outside a navigation stack, the tap just closes the
        // sheet.
        if (toController_ && toController_->navigationController())
            toController_->navigationController()->popToRootViewControllerAnimated(true);
        break;
    default: break;
    }
    cancel();
}

// Closes the sheet in the slot, which need not be the object this is called on.
void QXShare::cancel() { shareSlot.close(); }

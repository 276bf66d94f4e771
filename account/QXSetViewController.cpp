/*
 * Builds the settings screen from two white panels and carries out what their rows ask for. The
 * row and logout buttons all report to butB, which picks the action by tag, while the message
 * switch reports to sw. Opening the screen and clearing the cache both take the displayed size
 * from fancun. Logout passes from the button through a confirming sheet to the chat service, and
 * its answer empties the stored token and returns to the root screen. Callbacks hold the screen
 * weakly, so a pending one does not keep it alive.
 */
#include "account/QXSetViewController.h"

#include "account/QXFeedbackViewController.h"
#include "account/QXUpdatePasswordViewController.h"
#include "account/QXUpdatePhoneViewController.h"
#include "common/QXData.h"
#include "media/SBCaptureToolKit.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/URLCache.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Five rows of this height make 5 x 44 = 220, the fixed height of the settings panel, so a sixth
// row needs a taller panel and a lower logout panel.
constexpr double kRowHeight = 44;

// The frame alone decides the thickness. Rows place it at y 43.5 with height 0.5, so it ends
// exactly on the row's lower edge at 44.
std::shared_ptr<platform::View> line(platform::Rect frame)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(QXData::readStr("CCCCCC"));
    return view;
}

// Centred in a row by its numbers: 12 above, 20 of text, 12 below make 44.
std::shared_ptr<platform::Label> rowText(const std::string& text)
{
    auto label = std::make_shared<platform::Label>(platform::Rect(10, 12, 100, 20));
    label->setText(text);
    label->setTextColor(QXData::readStr("333333"));
    label->setFont(platform::Font::systemFont(15));
    return label;
}

// The left edge is 30 from the right side and the image is 15 wide, which leaves a margin of 15;
// 14.5 + 15 + 14.5 centres it in 44.
std::shared_ptr<platform::ImageView> arrow(double width)
{
    auto image = std::make_shared<platform::ImageView>(platform::Rect(width - 30, 14.5, 15, 15));
    image->setImage(platform::Image::named("next_profile_off"));
    return image;
}

} // namespace

void QXSetViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("设置");
    addSettingsPanel();
    addLogoutPanel();
}

// The row number sets the position and the tag sets the action, so rows can be reordered here
// without touching butB.
void QXSetViewController::addSettingsPanel()
{
    const double W = platform::Screen::main().bounds().width();
    auto panel = std::make_shared<platform::View>(platform::Rect(0, 70, W, 220));
    panel->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(panel);
    panel->addSubview(line(platform::Rect(0, 0, W, 0.5)));

    addRow(*panel, 0, "登录密码", kPasswordRowTag);
    addRow(*panel, 1, "清理缓存", kCacheRowTag);
    // Tag 0 belongs to no button; addRow takes it as the request for the switch row.
    addRow(*panel, 2, "消息提醒", 0);
    addRow(*panel, 3, "意见反馈", kFeedbackRowTag);
    addRow(*panel, 4, "更换手机", kPhoneRowTag);
}

void QXSetViewController::addRow(platform::View& panel, int row, const std::string& text, int buttonTag)
{
    const double W = platform::Screen::main().bounds().width();
    auto rowView = std::make_shared<platform::View>(platform::Rect(0, kRowHeight * row, W, kRowHeight));
    panel.addSubview(rowView);
    rowView->addSubview(rowText(text));
    rowView->addSubview(line(platform::Rect(0, 43.5, W, 0.5)));

    if (buttonTag == 0) {
        // The message row holds the switch instead of an arrow and a row button.
        messageSwitch_ = std::make_shared<platform::Switch>(platform::Rect(W - 66, 6.5, 51, 31));
        messageSwitch_->setBackgroundColor(platform::Color::clear());
        // Reads the key that sw writes, so the switch opens in the position last stored.
        messageSwitch_->setOn(platform::UserDefaults::standardUserDefaults().boolForKey("MSG_g"));
        // weak_from_this yields the base controller type, hence the cast back inside the callback.
        // A strong pointer would form a cycle: the screen owns the switch, and the switch would
        // own the screen through its action.
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        messageSwitch_->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::dynamic_pointer_cast<QXSetViewController>(weakSelf.lock()))
                self->sw(static_cast<platform::Switch&>(sender));
        }, platform::ValueChanged);
        rowView->addSubview(messageSwitch_);
        return;
    }
    rowView->addSubview(arrow(W));
    if (buttonTag == kCacheRowTag) {
        cacheLabel_ = std::make_shared<platform::Label>(platform::Rect(W - 115, 12, 80, 20));
        cacheLabel_->setTag(kCacheLabelTag);
        cacheLabel_->setTextColor(QXData::readStr("111111"));
        cacheLabel_->setFont(platform::Font::systemFont(15));
        cacheLabel_->setTextAlignment(platform::TextAlignment::Right);
        // The size is measured while the row is being built, so the label has its text before it
        // is added.
        cacheLabel_->setText(fancun());
        rowView->addSubview(cacheLabel_);
    }
    // Added last so that it lies over the text, arrow and cache label, and a tap anywhere in the
    // row reaches it.
    rowView->addSubview(rowButton(platform::Rect(0, 0, W, kRowHeight), buttonTag));
}

// The settings panel ends at 70 + 220 = 290, so starting at 308 leaves a gap of 18.
void QXSetViewController::addLogoutPanel()
{
    const double W = platform::Screen::main().bounds().width();
    auto panel = std::make_shared<platform::View>(platform::Rect(0, 308, W, kRowHeight));
    panel->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(panel);
    panel->addSubview(line(platform::Rect(0, 0, W, 0.5)));
    panel->addSubview(line(platform::Rect(0, 43.5, W, 0.5)));
    panel->addSubview(rowText("退出登录"));
    panel->addSubview(arrow(W));
    panel->addSubview(rowButton(platform::Rect(0, 0, W, kRowHeight), kLogoutTag));
}

// The button is clear so that the row beneath shows through; only while pressed does it lay a 15%
// black shade over the row. Its tag is what butB later switches on.
std::shared_ptr<platform::Button> QXSetViewController::rowButton(platform::Rect frame, int tag)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    button->setBackgroundColor(platform::Color::clear());
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::dynamic_pointer_cast<QXSetViewController>(weakSelf.lock()))
            self->butB(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    return button;
}

// Handles only tag 1, which leaves the screen. The rows' buttons are wired to butB and do not
// arrive here.
void QXSetViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// Without a navigation controller the three pushing rows do nothing, while clearing the cache and
// asking to log out still work.
void QXSetViewController::butB(platform::Button& sender)
{
    auto navigation = navigationController();
    switch (sender.tag()) {
    case kPasswordRowTag:
        if (navigation)
            navigation->pushViewController(std::make_shared<QXUpdatePasswordViewController>(), true);
        break;
    case kCacheRowTag: clearCache(); break;
    case kLogoutTag: askToLogOut(); break;
    case kFeedbackRowTag:
        if (navigation)
            navigation->pushViewController(std::make_shared<QXFeedbackViewController>(), true);
        break;
    case kPhoneRowTag:
        if (navigation)
            navigation->pushViewController(std::make_shared<QXUpdatePhoneViewController>(), true);
        break;
    default: break;
    }
}

// The existence check makes a missing folder count as 0 bytes, which is the state after remWen has
// removed it.
uint64_t QXSetViewController::folderSizeAtPath(const std::string& path)
{
    if (!platform::FileManager::directoryExists(path))
        return 0;
    return platform::FileManager::folderSize(path);
}

// Converting to double before dividing keeps the fraction: 1572864 bytes give "1.50M", where
// whole-number division would give 1.
std::string QXSetViewController::fancun()
{
    const uint64_t bytes = platform::ImageCache::sharedImageCache().diskSize()
        + folderSizeAtPath(SBCaptureToolKit::getVideoSaveFolderPathString());
    return platform::format("%.2fM", static_cast<double>(bytes) / 1024 / 1024);
}

void QXSetViewController::clearCache()
{
    // Each step that fails leaves its part behind; the user is told it is done all the same.
    auto& images = platform::ImageCache::sharedImageCache();
    images.clearDisk();
    images.clearMemory();
    remWen();
    // These responses are not part of fancun's sum, so dropping them does not change the displayed
    // size.
    platform::URLCache::sharedURLCache().removeAllCachedResponses();
    platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("提示", "缓存已清理完成！", {},
                                                                                      "确定", {})
        ->show();
    // Measured again after the removals rather than set to zero, so anything still on disk shows
    // in the figure. addRow creates the label before the button whose tap leads here.
    cacheLabel_->setText(fancun());
}

// Removes the folder itself, not just the files in it.
void QXSetViewController::remWen()
{
    platform::FileManager::removeItem(SBCaptureToolKit::getVideoSaveFolderPathString());
}

void QXSetViewController::sw(platform::Switch& sender)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool("MSG_g", sender.isOn());
    defaults.synchronize();
}

// Nothing is logged out here; the sheet reports the choice to actionSheetClickedButtonAtIndex,
// which recognises it by its tag.
void QXSetViewController::askToLogOut()
{
    auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "确定是否退出当前登录？", std::dynamic_pointer_cast<platform::ActionSheetDelegate>(shared_from_this()), "取消",
        "确定", {});
    sheet->setTag(kLogoutSheetTag);
    sheet->showInView(*view());
}

// Index 0 is the confirming button; any other index leaves the login as it is.
void QXSetViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex)
{
    if (actionSheet.tag() == kLogoutSheetTag && buttonIndex == 0)
        logOut();
}

// The flag is set before the call goes out and cleared only in the answer, so a second
// confirmation meanwhile does not start another logout.
void QXSetViewController::logOut()
{
    if (loggingOut_)
        return;
    loggingOut_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(
        true, [weakSelf](const platform::Json&, const std::optional<platform::ChatError>&) {
            // Whatever the chat service answers, the app is logged out: an empty token means
            // logged out everywhere, and the other login keys wait for the next login.
            auto& defaults = platform::UserDefaults::standardUserDefaults();
            // Done before the screen is looked up, so the token is emptied even if the screen has
            // gone by the time the answer comes.
            defaults.setString("accessToken", "");
            defaults.synchronize();
            auto self = std::dynamic_pointer_cast<QXSetViewController>(weakSelf.lock());
            if (!self)
                return;
            self->loggingOut_ = false;
            platform::ProgressHUD::hideHUDForView(self->view().get(), true);
            if (auto navigation = self->navigationController())
                navigation->popToRootViewControllerAnimated(true);
        });
}

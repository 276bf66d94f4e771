/*
 * Builds the compose screen in code and carries what the user enters to the upload helper. Button
 * taps arrive in onClick and are told apart by tag, while text edits, the chosen place and the
 * sheet's answer come back through delegate methods. videoUrl_ decides between photo and video
 * throughout: the thumbnail, the preview and the upload call all follow it, so the opener has to
 * set it before the view loads. sent_ turns true once the show is handed over and blocks a second
 * publish.
 */
#include "social/QXAddShowViewController.h"

#include "common/Location2ViewController.h"
#include "common/QXData.h"
#include "common/QXDetailsPage.h"
#include "common/QXLookView.h"
#include "common/QXMakeView.h"
#include "common/QXUploadVideo.h"
#include "common/QXVideoSource.h"
#include "media/QXPlay.h"
#include "net/QXReply.h"
#include "net/QXServer.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using platform::Rect;

// The panel ends at 70 + 140 = 210, which leaves 10 points above the thumbnail at 220. This 140 is
// a height and has nothing to do with kMaxLength.
constexpr double kTextPanelTop = 70;
constexpr double kTextPanelHeight = 140;
constexpr double kAddressBar = 40;

} // namespace

QXAddShowViewController::~QXAddShowViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The order sets the stacking: the place bar is added after the thumbnail, and the photo viewer
// after both, so it covers them when shown. Focus goes to textView_ last, as tieText has to have
// made it.
void QXAddShowViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("添加展示");
    tieNav();
    tieText();
    tieThumbnail();
    tieAddress();
    addTapGestureRecognizer();
    if (!isVideoShow())
        lookImg();
    // The keyboard's first rise brings the place bar down onto it.
    textView_->becomeFirstResponder();
}

void QXAddShowViewController::tieNav()
{
    fhBut()->setHidden(true);
    // The frame at x 0 puts 取消 at the left edge although the helper adds right-hand buttons; 发布
    // keeps the frame it is given.
    addNavRightButton("取消", kCancelTag)->setFrame(Rect(0, 20, 60, 44));
    addNavRightButton("发布", kPublishTag);
}

void QXAddShowViewController::tieText()
{
    const double W = QXMakeView::screenWidth();
    auto panel = QXMakeView::card(Rect(0, kTextPanelTop, W, kTextPanelHeight));
    view()->addSubview(panel);

    // The placeholder lies under the text view and shows through its clear background, so it must
    // be added first.
    playLabel_ = QXMakeView::label(Rect(10, 6, W - 20, 20), 14, QXData::readStr("999999"));
    playLabel_->setText("请写点什么吧...");
    panel->addSubview(playLabel_);

    textView_ = std::make_shared<platform::TextView>(Rect(5, 0, W - 10, 100));
    textView_->setFont(platform::Font::boldSystemFont(14));
    textView_->setTextColor(QXData::readStr("333333"));
    textView_->setBackgroundColor(platform::Color::clear());
    textView_->setDelegate(std::dynamic_pointer_cast<platform::TextViewDelegate>(shared_from_this()));
    panel->addSubview(textView_);

    numLabel_ = QXMakeView::label(Rect(W - 115, 110, 100, 20), 11, QXData::readStr("999999"), platform::TextAlignment::Right);
    panel->addSubview(numLabel_);
    // Needs both labels made: it writes the first "0/140" and shows the placeholder.
    setCount(0);
}

void QXAddShowViewController::tieThumbnail()
{
    const Rect frame(10, 220, 100, 100);
    auto thumbnail = std::make_shared<platform::ImageView>(frame);
    thumbnail->setTag(kThumbnailTag);
    thumbnail->setImage(isVideoShow() ? cover() : showImg_);
    thumbnail->setContentMode(platform::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    // The play mark is centred on the thumbnail: (100 - 40) / 2 = 30 on each axis.
    if (isVideoShow())
        thumbnail->addSubview(QXMakeView::image(Rect(30, 30, 40, 40), "video_play"));
    view()->addSubview(thumbnail);

    // The image view only shows the picture; this button with the same frame lies over it and
    // takes the tap.
    auto preview = QXMakeView::shadeButton(frame);
    preview->setTag(kPreviewTag);
    preview->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(preview);
}

void QXAddShowViewController::tieAddress()
{
    const double W = QXMakeView::screenWidth();
    addressView_ = std::make_shared<platform::View>(Rect(0, 0, W, kAddressBar));
    addressView_->setBackgroundColor(platform::Color::rgb255(228, 228, 228));
    addressView_->addSubview(QXDetailsPage::line(Rect(0, 0, W, 0.5)));
    addressView_->addSubview(QXMakeView::image(Rect(10, (kAddressBar - 15.75) / 2, 11.9, 15.75), "hot_location"));
    addressLab_ = QXMakeView::label(Rect(25, 0, W - 40, kAddressBar), 13, QXData::readStr("666666"));
    addressLab_->setText("显示位置");
    addressView_->addSubview(addressLab_);
    // Only the bar's left 100 points open the place picker. The button is added last so that it
    // lies above the icon and the label.
    auto choose = std::make_shared<platform::Button>(Rect(0, 0, 100, kAddressBar));
    choose->setTag(kPlaceTag);
    choose->addTarget(this, onClickAction(), platform::TouchUpInside);
    addressView_->addSubview(choose);
    view()->addSubview(addressView_);
    // The place bar sits right on the keyboard, or on the screen's bottom edge without one.
    platform::Keyboard::carry(this, addressView_, kAddressBar);
}

void QXAddShowViewController::lookImg()
{
    lookV_ = QXLookView::create(showImg_);
    view()->addSubview(lookV_);
}

std::shared_ptr<platform::Image> QXAddShowViewController::cover() const
{
    // Integer division: a 25 second video gives 2, and one shorter than 10 seconds gives 0, its
    // start.
    auto frame = QXVideoSource::poster(videoUrl_, timeNum_ / 10);
    return frame ? frame : platform::Image::named("qx_bj");
}

// Every change is judged by the length it would leave, in the platform's units: nothing may
// take the text past 140 (a paste neither), and the counter always tells the real length.
bool QXAddShowViewController::textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range,
                                                              const std::string& replacement)
{
    const size_t length = platform::utf16Length(textView.text());
    // Capped at the present length, so the unsigned subtraction below cannot wrap round to a huge
    // number.
    const size_t removed = std::min<size_t>(range.length, length);
    const size_t after = length - removed + platform::utf16Length(replacement);
    // With 138 units, replacing 5 by 8 leaves 141 and is refused, so the counter stays at 138;
    // replacing 5 by 7 leaves 140 and passes. A deletion is refused only when there is no text to
    // delete.
    const bool refused = replacement.empty() ? length == 0 : after > kMaxLength;
    // This runs before the text view changes, so an accepted edit is counted by its coming length,
    // not by what the view holds now.
    setCount(refused ? length : after);
    return !refused;
}

void QXAddShowViewController::setCount(size_t length)
{
    numLabel_->setText(platform::format("%d/140", static_cast<int>(length)));
    playLabel_->setHidden(length != 0);
}

// Puts the keyboard and the photo viewer away. Looking, cancelling and publishing all start with
// it.
void QXAddShowViewController::dotap()
{
    textView_->resignFirstResponder();
    if (lookV_)
        lookV_->setHidden(true);
}

void QXAddShowViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case kPublishTag: publish(); break;
    case kCancelTag: cancel(); break;
    case kPreviewTag: look(); break;
    case kPlaceTag: chooseAddress(); break;
    default: break;
    }
}

void QXAddShowViewController::look()
{
    // Must come before the viewer is shown, since dotap hides it.
    dotap();
    if (isVideoShow()) {
        QXPlay::addSuper()->play(videoUrl_);
        return;
    }
    // Null for a video show, as viewDidLoad makes the viewer for photos only.
    if (lookV_)
        lookV_->setHidden(false);
}

void QXAddShowViewController::chooseAddress()
{
    auto picker = std::make_shared<Location2ViewController>();
    picker->setDelegate(std::dynamic_pointer_cast<LocationViewDelegate>(shared_from_this()));
    if (auto navigation = navigationController())
        navigation->pushViewController(picker, true);
}

// The picker's answer. An empty address is still stored and shown in the bar, but publish then
// leaves the place out.
void QXAddShowViewController::sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address)
{
    addressLab_->setText(address);
    addressName_ = address;
    addressX_ = static_cast<float>(latitude);
    addressY_ = static_cast<float>(longitude);
}

void QXAddShowViewController::cancel()
{
    dotap();
    auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "确定放弃此次编辑？", std::dynamic_pointer_cast<platform::ActionSheetDelegate>(shared_from_this()), "取消", "确定", {});
    // Shown in the window when there is one; a view that is not in a window shows the sheet
    // itself.
    sheet->showInView(view()->window() ? *view()->window() : *view());
}

void QXAddShowViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex)
{
    // Only 确定, the destructive button, leaves the screen; any other answer returns to the
    // unchanged show.
    if (buttonIndex != actionSheet.destructiveButtonIndex())
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// The checks run from cheapest to last resort: already sent, no text, helper busy. Each returns
// before sent_ is set, so an empty text or a busy helper leaves the button working for another
// try.
void QXAddShowViewController::publish()
{
    dotap();
    if (sent_)
        return;
    const std::string content = textView_->text();
    if (content.empty()) {
        platform::Toast::show("请输入展示内容在点击发表！", view().get());
        return;
    }
    // Busy with an earlier upload: the helper says so, and the show stays here for another try.
    auto helper = QXUploadVideo::upload();
    if (!helper)
        return;
    QXUploadVideo::Fields fields{{"accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken")},
                                 {"type", std::string(isVideoShow() ? "1" : "0")},
                                 {"content", content}};
    // A place without an address is no place to show.
    if (addressName_ && !addressName_->empty()) {
        // The three place fields go together or not at all, so coordinates are never sent without
        // a name.
        fields.emplace_back("addressName", *addressName_);
        fields.emplace_back("addressX", platform::format("%f", static_cast<double>(addressX_)));
        fields.emplace_back("addressY", platform::format("%f", static_cast<double>(addressY_)));
    }
    // Set before the hand-over and the animated pop, so a second tap on 发布 while the screen slides
    // away sends nothing.
    sent_ = true;
    const std::string url = QXServer::url("/wapi/show/addShow");
    auto self = std::dynamic_pointer_cast<QXUploadVideoDelegate>(shared_from_this());
    if (isVideoShow())
        helper->setVideoToUrlsAndFmDelegate(videoUrl_, fields, url, cover(), self);
    else
        helper->setImgToUrlsDelegate(showImg_, fields, url, self);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// The reply is only logged. The screen was already popped when the upload was handed over, so
// nothing on it changes with the result.
void QXAddShowViewController::getUploadData(const std::optional<std::string>& data)
{
    platform::logDetail("addShow: " + (data ? QXReply::decode(*data).logText : std::string("(none)")));
}

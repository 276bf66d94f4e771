/*
 * Lets the user edit one text and saves it by itself as the "sign" field of the user's profile.
 * The text given through setSign fills the text view when the view loads, with a label behind it
 * acting as placeholder. The confirm button leads to baocun, which refuses an empty text and posts
 * the rest. On success the delegate hears the text and the screen pops; the back button pops
 * without saving.
 */
#include "coach/QXEnterpriseBriefViewController.h"

#include "common/QXData.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXProfileForm.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

void QXEnterpriseBriefViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("编辑简介");
    addNavRightButton("确定", kConfirmTag);
    // Reads sign_, so setSign has to be called before the view loads; a later call does not reach
    // the text view.
    tieUI();
}

void QXEnterpriseBriefViewController::tieUI()
{
    const double W = platform::Screen::main().bounds().width();
    auto panel = QXMakeView::card(platform::Rect(0, 70, W, 170));
    // At this point the card holds only its own lines. The loop recolours every subview, so it
    // must run before the label and the text view are added.
    for (const auto& line : panel->subviews())
        line->setBackgroundColor(platform::Color::rgb255(218, 219, 220));
    view()->addSubview(panel);
    playLabel_ = QXMakeView::label(platform::Rect(10, 6, W - 40, 20), 14, QXData::readStr("777777"));
    playLabel_->setText("请输入简介...");
    panel->addSubview(playLabel_);
    textView_ = std::make_shared<platform::TextView>(platform::Rect(5, 0, W - 10, 130));
    // The text view lies over the placeholder label, which shows only because this background is
    // clear.
    textView_->setBackgroundColor(platform::Color::clear());
    textView_->setFont(platform::Font::boldSystemFont(14));
    textView_->setTextColor(QXData::readStr("333333"));
    textView_->setDelegate(std::dynamic_pointer_cast<platform::TextViewDelegate>(shared_from_this()));
    panel->addSubview(textView_);
    textView_->setText(sign_);
    playLabel_->setHidden(!sign_.empty());
}

bool QXEnterpriseBriefViewController::textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range,
                                                                      const std::string& replacement)
{
    // Shown exactly while the text is empty, judged by what the edit leaves.
    const size_t length = platform::utf16Length(textView.text());
    // The edit is not applied yet, so the remaining length is worked out. Deleting the only
    // character leaves 1 - 1 = 0 with an empty replacement, and the placeholder returns. The min
    // keeps the unsigned subtraction from wrapping around when the range is longer than the text.
    const size_t removed = std::min(range.length, length);
    playLabel_->setHidden(!replacement.empty() || length - removed > 0);
    return true;
}

void QXEnterpriseBriefViewController::onClick(platform::Button& sender)
{
    dotap();
    if (sender.tag() == 1) {
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
    } else if (sender.tag() == kConfirmTag) {
        baocun();
    }
}

void QXEnterpriseBriefViewController::baocun()
{
    const std::string text = textView_->text();
    if (text.empty()) {
        platform::Toast::show("请输入简介在点击保存！", view().get());
        return;
    }
    // A second tap during a running save is ignored, so save_ is not replaced under it.
    if (save_ && save_->isRunning())
        return;
    save_ = QXFormPost::create("/wapi/user/updateUserInfo");
    save_->add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
    save_->add("sign", text);
    // The text is captured by value: the delegate gets what was sent, even if the text view has
    // changed since. The pop comes last, after everything that still needs the screen.
    QXProfileForm::sendUnderOverlay(*this, *save_, "保存失败！", true, [text](QXScreen& screen) {
        auto& self = static_cast<QXEnterpriseBriefViewController&>(screen);
        QXData::getUserInfo();
        if (auto delegate = self.delegate_.lock())
            delegate->setSign(text);
        if (auto navigation = self.navigationController())
            navigation->popViewControllerAnimated(true);
    });
}

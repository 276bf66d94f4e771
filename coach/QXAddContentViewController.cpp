/*
 * Takes a title and a content in two text fields and passes them to the delegate with the opener's
 * index. A tap on the confirm button comes back through onClick by its tag and ends in confirm().
 * The opener sets the screen title before viewDidLoad, which reads it once.
 */
#include "coach/QXAddContentViewController.h"

#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

void QXAddContentViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(titStr_);
    tieNav();
    tieUI();
    addTapGestureRecognizer();
}

void QXAddContentViewController::tieNav() { addNavRightButton("确定", kConfirmTag); }

void QXAddContentViewController::tieUI()
{
    const double W = platform::Screen::main().bounds().width();
    auto self = std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this());
    // The boxes are 40 high and 10 apart: the first spans 84 to 124, the second starts at 134. On
    // a screen 320 wide they are 300 wide.
    titleField_ = QXFormParts::boxedField(*view(), platform::Rect(10, 84, W - 20, 40), platform::Rect(20, 0, W - 60, 40), 16,
                                          "444444", "标题");
    titleField_->setDelegate(self);
    contentField_ = QXFormParts::boxedField(*view(), platform::Rect(10, 134, W - 20, 40), platform::Rect(20, 0, W - 60, 40), 16,
                                            "444444", "内容");
    contentField_->setDelegate(self);
}

void QXAddContentViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kConfirmTag:
        confirm();
        break;
    default:
        break;
    }
}

void QXAddContentViewController::confirm()
{
    // Each pair holds a condition that must be true and the message for when it is not. The title
    // stands first, so its message is the one shown when both are empty.
    const std::string failure = QXFormChecks::firstFailure({
        {!titleField_->text().empty(), "请先输入标题！"},
        {!contentField_->text().empty(), "请先输入内容！"},
    });
    if (!failure.empty()) {
        platform::Toast::show(failure, view().get());
        return;
    }
    // The delegate is held weakly: if the opener is gone nobody is told, but the screen still
    // pops.
    if (auto delegate = delegate_.lock())
        delegate->titleTextContentAndIndex(titleField_->text(), contentField_->text(), index_);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

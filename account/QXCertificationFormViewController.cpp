/*
 * Takes one certification from picking a photo to the server's answer, driven by the Form passed
 * at construction and by hooks that subclasses override. viewDidLoad builds the views and tags
 * them, and later steps find them again by tag. A tap on the photo row goes through
 * textFieldShouldBeginEditing, xuanZe and the chooser's answer to the picker, whose callback
 * stores the image in zhengjian_ and shows it in the thumbnail and the viewer. submit checks the
 * photo and fields, posts them, and keeps the request in pending_, which blocks a second
 * submission until requestFinished or requestFailed clears it.
 */
#include "account/QXCertificationFormViewController.h"

#include "common/QXChoose.h"
#include "common/QXData.h"
#include "common/QXLookView.h"
#include "common/QXPickerOpening.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

using platform::GestureRecognizer;

void QXCertificationFormViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(form_.title);
    tieNav();
    tieUI();
    addTapGestureRecognizer();
    // Comes after tieUI so that the viewer is added last and lies above the rows and the
    // thumbnail.
    lookImg();
}

void QXCertificationFormViewController::tieNav()
{
    const double W = platform::Screen::main().bounds().width();
    auto submit = std::make_shared<platform::Button>(platform::Rect(W - 60, 20, 60, 44));
    submit->setTag(kSubmitTag);
    submit->titleLabel()->setFont(platform::Font::systemFont(15));
    submit->setTitle("提交");
    submit->setTitleColor(QXData::readStr("198985"));
    submit->setTitleColor(QXData::readBStr("198985"), platform::ControlStateHighlighted);
    submit->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(submit);
}

void QXCertificationFormViewController::tieUI()
{
    const double W = platform::Screen::main().bounds().width();
    auto self = std::dynamic_pointer_cast<QXCertificationFormViewController>(shared_from_this());
    const int rows = int(form_.placeholders.size());
    // Rows are 40 high and start 50 apart, leaving gaps of 10: with firstTop 94 they begin at 94,
    // 144, 194.
    for (int i = 0; i < rows; ++i) {
        auto box = std::make_shared<platform::View>(platform::Rect(10, form_.firstTop + 50 * i, W - 20, 40));
        box->setBackgroundColor(platform::Color::whiteColor());
        box->layer().cornerRadius = 3;
        box->layer().borderColor = QXData::readStr("CCCCCC");
        box->layer().borderWidth = 0.5;
        // With firstBoxTag 151 and three rows, the boxes take 151 to 153 and the fields 161 to
        // 163. Beyond ten rows the two ranges would overlap and a lookup by tag could find the
        // wrong view.
        box->setTag(form_.firstBoxTag + i);
        view()->addSubview(box);

        auto field = std::make_shared<platform::TextField>(platform::Rect(20, 0, W - 60, 40));
        field->setPlaceholder(form_.placeholders[i]);
        field->setFont(platform::Font::systemFont(16));
        field->setTextColor(QXData::readStr("444444"));
        field->setTextAlignment(platform::TextAlignment::Center);
        field->setDelegate(self);
        field->setTag(form_.firstBoxTag + 10 + i);
        box->addSubview(field);

        // Only the photo row gets the arrow, since it opens a chooser instead of the keyboard. At
        // 26/3 high, about 8.67, it starts about 15.67 down, which centres it in the 40-high box.
        if (i == rows - 1) {
            const double arrowHeight = 26.0 / 3;
            auto arrow = std::make_shared<platform::ImageView>(platform::Rect(W - 40, (40 - arrowHeight) / 2, 10, arrowHeight));
            arrow->setImage(platform::Image::named("countries_down"));
            box->addSubview(arrow);
        }
    }

    // Sits one row step below the last row: a single-row form starting at 94 puts it at 144.
    const platform::Rect thumbFrame(10, form_.firstTop + 50 * rows, 100, 100);
    auto thumbnail = std::make_shared<platform::ImageView>(thumbFrame);
    thumbnail->setTag(kThumbnailTag);
    thumbnail->setImage(QXData::colorImage(QXData::readStr("555555")));
    thumbnail->setContentMode(platform::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->setHidden(true);
    view()->addSubview(thumbnail);

    // A clear button over the same frame takes the tap and darkens while pressed. It stays hidden
    // along with the thumbnail until a photo is picked, so the viewer cannot be opened empty from
    // here.
    auto thumbButton = std::make_shared<platform::Button>(thumbFrame);
    thumbButton->setTag(kThumbnailButtonTag);
    thumbButton->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    thumbButton->setBackgroundImage(QXData::colorImage(platform::Color::rgb(0, 0, 0, 0.15)), platform::ControlStateHighlighted);
    thumbButton->setHidden(true);
    // The button lives in this controller's own view, so a strong capture would form a cycle and
    // neither would be freed.
    std::weak_ptr<QXCertificationFormViewController> weakSelf = self;
    thumbButton->addTarget(this, [weakSelf](platform::Control&) {
        if (auto screen = weakSelf.lock())
            screen->look();
    }, platform::TouchUpInside);
    view()->addSubview(thumbButton);
}

void QXCertificationFormViewController::lookImg()
{
    // No photo has been picked at first load, so the viewer starts without one; the picker
    // callback fills it later through kViewerImageTag.
    lookV_ = QXLookView::create(zhengjian_, kViewerImageTag);
    view()->addSubview(lookV_);
}

void QXCertificationFormViewController::addTapGestureRecognizer()
{
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    tap->addTarget(this, [weakSelf](GestureRecognizer&) {
        if (auto self = std::dynamic_pointer_cast<QXCertificationFormViewController>(weakSelf.lock()))
            self->dotap();
    });
    view()->addGestureRecognizer(tap);
}

void QXCertificationFormViewController::dotap()
{
    // Stops before the photo row, which never begins editing. Writing i + 1 < size() avoids the
    // wrap of size() - 1 when there are no rows.
    for (size_t i = 0; i + 1 < form_.placeholders.size(); ++i) {
        if (auto text = field(int(i)))
            text->resignFirstResponder();
    }
    if (lookV_)
        lookV_->setHidden(true);
}

void QXCertificationFormViewController::look()
{
    if (lookV_)
        lookV_->setHidden(false);
}

// Gives null before the view is loaded or when no text field has the tag, so callers must check.
// The pointer is not owning and is valid only while the field stays in the view.
platform::TextField* QXCertificationFormViewController::field(int row)
{
    if (!isViewLoaded())
        return nullptr;
    return dynamic_cast<platform::TextField*>(view()->viewWithTag(form_.firstBoxTag + 10 + row).get());
}

// Refusing the photo field keeps the keyboard away and turns its tap into the start of the photo
// flow; the other fields edit normally.
bool QXCertificationFormViewController::textFieldShouldBeginEditing(platform::TextField& textField)
{
    if (textField.tag() != photoFieldTag())
        return true;
    // Closes a keyboard left open by another row before the chooser appears.
    dotap();
    // Tells the picker callback that the coming image is the document photo; with another value it
    // would drop the image.
    imgNum_ = 1;
    xuanZe();
    return false;
}

void QXCertificationFormViewController::xuanZe()
{
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"},
                                          std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kChooserTag);
}

void QXCertificationFormViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // The chooser is a shared object, so an answer carrying another tag belongs to someone else's
    // question. Choices count from 1 in the order of the titles given in xuanZe.
    if (choose.tag() != kChooserTag)
        return;
    if (tag == 1)
        photo();
    else if (tag == 2)
        camera();
}

void QXCertificationFormViewController::photo()
{
    QXPickerOpening::photoLibrary(*this);
}

void QXCertificationFormViewController::camera()
{
    QXPickerOpening::camera(*this);
}

void QXCertificationFormViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info)
{
    // Turned upright before it is stored, so the thumbnail, the viewer and the upload all use the
    // same picture. If no image comes back, the earlier one stays.
    auto image = QXData::fixOrientation(info.originalImage);
    if (imgNum_ == 1 && image) {
        zhengjian_ = image;
        if (auto thumbnail = std::dynamic_pointer_cast<platform::ImageView>(view()->viewWithTag(kThumbnailTag))) {
            thumbnail->setImage(image);
            thumbnail->setHidden(false);
        }
        if (auto button = view()->viewWithTag(kThumbnailButtonTag))
            button->setHidden(false);
        if (auto viewer = std::dynamic_pointer_cast<platform::ImageView>(lookV_->viewWithTag(kViewerImageTag)))
            viewer->setImage(image);
    }
    // Runs whether or not an image was taken, so the picker closes in either case; the status bar
    // style is set once the dismissal is done.
    picker.dismissViewControllerAnimated(true, [] {
        platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    });
}

void QXCertificationFormViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kSubmitTag:
        if (!form_.type.empty())
            submit();
        break;
    default:
        break;
    }
}

void QXCertificationFormViewController::submit()
{
    // Runs ahead of the pending check, so an override is called even for a tap that is then
    // ignored.
    beforeSubmit();
    // A second tap while the form is on its way would file the certification twice.
    if (!pending_.expired())
        return;
    // The photo is checked first, and missingField is asked only once there is one. Empty text
    // means everything passed, so a form that submits needs a non-empty noPhotoToast: zhengjian_
    // is dereferenced below.
    std::string missing = zhengjian_ ? missingField() : form_.noPhotoToast;
    if (!missing.empty()) {
        platform::Toast::show(missing, view().get());
        return;
    }
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = platform::FormDataRequest::requestWithURL(QXServer::url("/wapi/me/myCertification"));
    request->addPostValue("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
    request->addPostValue("type", form_.type);
    addFields(*request);
    request->addPostValue("img", " ");
    request->addData(zhengjian_->jpegData(0.5), "img.jpeg", "image/jpeg", "img");
    request->setDelegate(std::dynamic_pointer_cast<platform::FormDataRequestDelegate>(shared_from_this()));
    // Set before the start, so a callback's reset cannot be overwritten afterwards. Being weak, it
    // does not keep the request alive, and the block on new submissions ends by itself if the
    // request is released.
    pending_ = request;
    request->startAsynchronous();
}

void QXCertificationFormViewController::requestFinished(platform::FormDataRequest& request)
{
    // The request still exists during this callback, so the weak pointer would not have expired
    // yet; the reset lets the user submit again after a refusal.
    pending_.reset();
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    // Anything but a JSON envelope reads as the failure reply, so it never passes as a submission.
    const QXReply reply = QXReply::decode(request.responseData());
    // Shown on the window because a success pops this screen, which would take a toast in its own
    // view along with it.
    toastOnWindow(reply.message);
    if (!reply.ok())
        return;
    QXData::getUserInfo();
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// The screen stays open with its photo and fields untouched, so the user can press "提交" again.
void QXCertificationFormViewController::requestFailed(platform::FormDataRequest& request)
{
    pending_.reset();
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    platform::Toast::show("提交失败！", view().get());
}

/*
 * Builds a scrolling lesson form and hands what was entered to the upload helper. The video path,
 * length and course id must be set before the view loads, because the first cover is cut from the
 * video while the form is built. Button taps meet in onClick and are told apart by tag; both
 * action sheets come back through one handler in the same way. The cover, from the video or from
 * the picker, lives in headImage_, which tijiao checks along with the title before it asks for an
 * uploader.
 */
#include "course/video/QXReleasedVideoViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXPickerOpening.h"
#include "common/QXUploadVideo.h"
#include "common/QXVideoSource.h"
#include "course/video/QXCourseFormParts.h"
#include "media/QXPlay.h"
#include "media/SBCaptureToolKit.h"
#include "net/QXServer.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <filesystem>

namespace {

// A clear button over part of the cover row, a little dark while pressed.
std::shared_ptr<platform::Button> coverRowButton(platform::Rect frame, int tag)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    button->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
    button->setBackgroundImage(QXData::colorImage(platform::Color::rgb(0, 0, 0, 0.15)), platform::ControlStateHighlighted);
    return button;
}

} // namespace

void QXReleasedVideoViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("发布课时");
    addNavRightButton("提交", kSubmitTag);
    tieUI();
    addTapGestureRecognizer();
}

void QXReleasedVideoViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // Everything below is placed inside this view, so it has to exist before tieCoverRow and the
    // form parts are called.
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, W, screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    scrollView_->setContentSize(platform::Size{W, 500});
    view()->addSubview(scrollView_);

    tieCoverRow();
    QXCourseFormParts::sectionBar(*scrollView_, 80, "基本信息");
    // The fields take this screen as their delegate. shared_from_this works only while a
    // shared_ptr owns the controller, so it must be created as one.
    auto self = std::dynamic_pointer_cast<QXReleasedVideoViewController>(shared_from_this());
    nameField_ = QXCourseFormParts::titleBox(*scrollView_, 120, "课时标题", self);
    nameField_->setTag(kNameTag);
    contentTextView_ = QXCourseFormParts::introduction(*scrollView_, 170, "课时简介", self);
    contentTextView_->setTag(kContentTag);

    auto submit = std::make_shared<platform::Button>(platform::Rect(10, 340, W - 20, 40));
    // It has its own tag, apart from the navigation bar's button, but onClick sends both to
    // tijiao.
    submit->setTag(kWideSubmitTag);
    submit->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    submit->setTitle("提交");
    submit->titleLabel()->setFont(platform::Font::systemFont(18));
    submit->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    submit->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    submit->addTarget(this, onClickAction(), platform::TouchUpInside);
    scrollView_->addSubview(submit);
}

void QXReleasedVideoViewController::tieCoverRow()
{
    const double W = platform::Screen::main().bounds().width();
    // coverRow fills thumbnail_ through its last argument; the play mark and the first cover are
    // put into it right after, so this call comes first.
    auto row = QXCourseFormParts::coverRow(*scrollView_, 10, "课时图片", thumbnail_);
    thumbnail_->addSubview(QXMakeView::image(platform::Rect(20, 10, 20, 20), "video_play"));
    thumbnailImageRequest();
    // The two buttons split the row at x = 80: on a screen 320 wide the first covers 0 to 80 and
    // previews, the second covers 80 to 320 and changes the cover.
    for (auto button : {coverRowButton(platform::Rect(0, 0, 80, 60), kPreviewTag), coverRowButton(platform::Rect(80, 0, W - 80, 60), kCoverTag)}) {
        button->addTarget(this, onClickAction(), platform::TouchUpInside);
        row->addSubview(button);
    }
}

void QXReleasedVideoViewController::thumbnailImageRequest()
{
    // Integer division drops the remainder: 47 seconds takes the frame at second 4, and a video
    // under 10 seconds takes the one at 0. If no picture comes back, headImage_ is empty and
    // tijiao asks for a cover.
    headImage_ = QXVideoSource::poster(videoUrl_, timeNum_ / 10);
    thumbnail_->setImage(headImage_);
}

void QXReleasedVideoViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: askToLeave(); break;
    case kSubmitTag:
    case kWideSubmitTag: tijiao(); break;
    case kPreviewTag: boF(); break;
    case kCoverTag: chooseHead(); break;
    default: break;
    }
}

void QXReleasedVideoViewController::dotap()
{
    // Either field may hold the keyboard, so both give it up, and the form slides back to its top.
    nameField_->resignFirstResponder();
    contentTextView_->resignFirstResponder();
    platform::View::animate(0.2, [this] { scrollView_->setContentOffset(platform::Point{0, 0}); });
}

void QXReleasedVideoViewController::askToLeave()
{
    // Leaving loses what was entered, so the back button only asks; the pop happens in the sheet's
    // handler, on index 0.
    auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "确定放弃这次编辑？", std::dynamic_pointer_cast<platform::ActionSheetDelegate>(shared_from_this()), "取消", "确定", {});
    sheet->setTag(kLeaveSheet);
    sheet->showInView(*view());
}

void QXReleasedVideoViewController::boF() { QXPlay::addSuper()->play(videoUrl_); }

void QXReleasedVideoViewController::chooseHead()
{
    dotap();
    // Stays 1 from here on; the picker's handler passes it to takeCover as a true flag.
    imgNum_ = 1;
    auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "更改课时封面", std::dynamic_pointer_cast<platform::ActionSheetDelegate>(shared_from_this()), "取消", "相册照片", {"拍照"});
    sheet->setTag(kCoverSheet);
    sheet->showInView(*view());
}

void QXReleasedVideoViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex)
{
    // Index 0 is the destructive button of either sheet and index 1 the first of the others. So 0
    // leaves the screen or opens the album, depending on the tag, and 1 on the cover sheet opens
    // the camera. Cancelling matches no branch.
    if (actionSheet.tag() == kLeaveSheet && buttonIndex == 0 && navigationController())
        navigationController()->popViewControllerAnimated(true);
    else if (actionSheet.tag() == kCoverSheet && buttonIndex == 0)
        QXPickerOpening::photoLibrary(*this, true);
    else if (actionSheet.tag() == kCoverSheet && buttonIndex == 1)
        QXPickerOpening::camera(*this, true);
}

void QXReleasedVideoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                       const platform::ImagePickerMediaInfo& info)
{
    QXCourseFormParts::takeCover(picker, info, imgNum_ == 1, headImage_, *thumbnail_);
}

bool QXReleasedVideoViewController::isRecording(const std::string& path)
{
    // Both paths are made canonical so that links or dots in one spelling do not hide a match. The
    // second call resets the error code, so a failure of the first is caught by the empty folder
    // it returns. Only a file directly in the folder counts, not one in a subfolder.
    std::error_code failed;
    const auto folder = std::filesystem::weakly_canonical(SBCaptureToolKit::getVideoSaveFolderPathString(), failed);
    const auto file = std::filesystem::weakly_canonical(path, failed);
    return !failed && !folder.empty() && file.parent_path() == folder;
}

void QXReleasedVideoViewController::tijiao()
{
    dotap();
    if (!headImage_) {
        platform::Toast::show("请先选择封面！", view().get());
        return;
    }
    // Trimming serves only this check, so a title of blanks is refused; the form below sends the
    // title as typed.
    if (platform::trimWhitespaceAndNewlines(nameField_->text()).empty()) {
        platform::Toast::show("请先输入课时标题！", view().get());
        return;
    }
    const QXUploadVideo::Fields form = {
        {"accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken")},
        {"img", headImage_},
        {"className", nameField_->text()},
        {"content", contentTextView_->text()},
        {"courseId", classIdStr_},
        {"time", std::to_string(timeNum_)},
    };
    // While another upload runs the helper says so and gives none: everything entered stays.
    auto uploader = QXUploadVideo::upload();
    if (!uploader)
        return;
    if (isRecording(videoUrl_)) {
        // The path is captured by value, not through this, because the screen is popped before the
        // server answers. The hook is set before the upload starts, and only for the recorder's
        // own files.
        uploader->setOnAccepted([path = videoUrl_] { platform::FileManager::removeItem(path); });
    }
    // An upload that did not start ends on its own with "发布失败！"; what was entered stays.
    if (!uploader->updatePathAndUrls(videoUrl_, form, QXServer::url("/wapi/videoCourse/addClass")))
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

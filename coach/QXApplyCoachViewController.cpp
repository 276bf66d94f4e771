/*
 * Collects a coach application and sends it with its video through the upload helper. The form is
 * built when the choice lists arrive; after that each pick, from the camera, the album, the
 * recorder or a chooser, comes back through a delegate method and is stored in a member. A new
 * video or photo runs shuaxinScroll, which lays out the form from those members. xuanZ_ links an
 * opened picker to its result, since photos and videos share one callback. Both submit buttons end
 * in baocun, which checks the form before it sends.
 */
#include "coach/QXApplyCoachViewController.h"

#include "common/QXAgreementBar.h"
#include "common/QXChoose.h"
#include "common/QXData.h"
#include "common/QXFormParts.h"
#include "common/QXMakeView.h"
#include "common/QXPickerField.h"
#include "common/QXPickerOpening.h"
#include "common/QXProfileForm.h"
#include "common/QXUploadVideo.h"
#include "common/QXVideoSource.h"
#include "media/QXPlay.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace {

using platform::Rect;

// The applicant's four fields by their place on the form.
constexpr int kApplyFieldCount = 4;

} // namespace

void QXApplyCoachViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("申请成为教练");
    addNavRightButton("提交", kSubmitTag);
    checkBox_ = QXAgreementBar::add(*this, kCheckBoxTag, kCheckToggleTag, kAgreementTag);
    addTapGestureRecognizer();
    // The form waits for the lists, and until then scrollView_ is null. The submit button in the
    // bar is there earlier; baocun then stops at the empty video path.
    QXConfigChoices::load(*this, [](QXScreen& screen, const QXConfigChoices& choices) {
        auto& self = static_cast<QXApplyCoachViewController&>(screen);
        platform::ProgressHUD::hideHUDForView(self.view().get(), true);
        self.chooseDic_ = choices;
        self.addScrollV();
        self.shuaxinScroll();
    });
}

// Finds a field by its tag. The result is null before the form is built and for a view that is not
// a text field, so callers check it.
platform::TextField* QXApplyCoachViewController::field(int tag) const
{
    if (!scrollView_)
        return nullptr;
    return dynamic_cast<platform::TextField*>(scrollView_->viewWithTag(tag).get());
}

void QXApplyCoachViewController::addScrollV()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // Starts at 64 and is 104 shorter than the screen, which leaves 40 free at the bottom: with a
    // height of 568 it runs from 64 to 528.
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 104));
    scrollView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(scrollView_);
    scrollView_->addSubview(QXFormParts::band(Rect(0, 0, W, 20), "审核材料", QXData::readStr("878787"), 12));
    // The index sets both tags and the place: index 2 gets field tag 782, box tag 902 and a top
    // edge of 140. The order must match the tag constants, because openField picks its action by
    // tag.
    addField(0, "教练视频");
    addField(1, "证件类型");
    addField(2, "证件号码");
    addField(3, "证件照片");

    // The tap handlers are kept by views this screen owns, so they hold it weakly; a strong
    // pointer would form a cycle.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    posterV_ = QXProfileForm::posterView(Rect(10, 90, 100, 100), [weakSelf] {
        auto self = std::static_pointer_cast<QXApplyCoachViewController>(weakSelf.lock());
        if (self && !self->videoPath_.empty())
            QXPlay::addSuper()->play(self->videoPath_);
    });
    posterV_->setTag(kPosterTag);
    posterV_->setHidden(true);
    scrollView_->addSubview(posterV_);

    // samplePhoto_ is passed in for the block to fill, so its tag can be set only after this call.
    sampleBlock_ = QXProfileForm::certificateBlock(W, samplePhoto_);
    sampleBlock_->setTag(kSampleTag);
    samplePhoto_->setTag(kSamplePhotoTag);
    scrollView_->addSubview(sampleBlock_);

    // The top edge of 0 is provisional: shuaxinScroll sets the real one.
    submit_ = QXProfileForm::bottomButton(Rect(10, 0, W - 20, 40), "提交", [weakSelf] {
        if (auto self = std::static_pointer_cast<QXApplyCoachViewController>(weakSelf.lock()))
            self->baocun();
    });
    submit_->setTag(kFormSubmitTag);
    scrollView_->addSubview(submit_);
}

void QXApplyCoachViewController::addField(int index, const std::string& placeholder)
{
    const double W = platform::Screen::main().bounds().width();
    const int tag = kVideoTag + index;
    auto box = QXMakeView::box(Rect(10, 40 + 50.0 * index, W - 20, 40));
    box->setTag(kFirstBoxTag + index);
    std::shared_ptr<platform::TextField> made;
    // The number is the one value typed in; the other rows get a picker field whose tap goes to
    // openField with the row's tag.
    if (tag == kNumberTag) {
        made = std::make_shared<platform::TextField>(Rect(20, 0, W - 60, 40));
    } else {
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        made = QXPickerField::create(Rect(20, 0, W - 60, 40), [weakSelf, tag] {
            if (auto self = std::static_pointer_cast<QXApplyCoachViewController>(weakSelf.lock()))
                self->openField(tag);
        });
    }
    made->setTag(tag);
    made->setPlaceholder(placeholder);
    made->setFont(platform::Font::systemFont(16));
    made->setTextColor(QXData::readStr("444444"));
    made->setTextAlignment(platform::TextAlignment::Center);
    box->addSubview(made);
    if (tag == kVideoTag || tag == kPhotoTag)
        box->addSubview(QXMakeView::image(Rect(W - 40, 12.5, 15, 15), "next_profile_off"));
    else if (tag == kTypeTag)
        box->addSubview(QXMakeView::image(Rect(W - 40, 15.67, 10, 8.67), "countries_down"));
    scrollView_->addSubview(box);
}

// Lays the form out again from the stored video, poster and photo. A video shows the poster from
// 90 to 190 and pushes what is below down by 110, its height plus a gap of 10. Without a video the
// rows sit at 90, 140 and 190, the sample block at 240, the button at 395, and the content ends at
// 455; with one the figures are 200, 250, 300, 350, 505 and 565.
void QXApplyCoachViewController::shuaxinScroll()
{
    if (!scrollView_)
        return;
    const double W = platform::Screen::main().bounds().width();
    const bool video = !videoPath_.empty();
    const double shift = video ? 110 : 0;
    posterV_->setHidden(!video);
    posterV_->setImage(shiP_);
    // Starts at 1 because the video row stays in place above the poster.
    for (int i = 1; i < kApplyFieldCount; ++i)
        scrollView_->viewWithTag(kFirstBoxTag + i)->setFrame(Rect(10, 40 + 50.0 * i + shift, W - 20, 40));
    sampleBlock_->setFrame(Rect(0, 240 + shift, W, 100));
    // Until a photo is chosen the block keeps the picture it was made with.
    if (zhengjian_)
        samplePhoto_->setImage(zhengjian_);
    submit_->setFrame(Rect(10, 395 + shift, W - 20, 40));
    scrollView_->setContentSize({W, submit_->frame().maxY() + 20});
}

void QXApplyCoachViewController::openField(int tag)
{
    dotap();
    auto delegate = std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this());
    // The video and photo sheets have the same titles, so the sheet tag is what tells their
    // answers apart in onClickTagOnChoose. The 1 given to the certificate chooser is the index
    // that chooseToTag accepts.
    if (tag == kVideoTag)
        QXChoose::share()->addTitleAndToIndex({"拍摄", "相册选取"}, delegate, kVideoSheet);
    else if (tag == kPhotoTag)
        QXChoose::share()->addTitleAndToIndex({"拍摄", "相册选取"}, delegate, kPhotoSheet);
    else if (tag == kTypeTag)
        chooseDic_.openChooser(*this, QXConfigChoices::kCertificateTypes, 1);
}

void QXApplyCoachViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // 1 and 2 stand for the two titles in their order, record and album; another tag changes
    // nothing.
    if (tag != 1 && tag != 2)
        return;
    if (choose.tag() == kPhotoSheet) {
        // Noted before the picker opens, so that its callback knows to treat the result as the
        // certificate photo; 2 below marks a video.
        xuanZ_ = 1;
        if (tag == 1)
            QXPickerOpening::camera(*this, true);
        else
            QXPickerOpening::photoLibrary(*this, true);
    } else if (choose.tag() == kVideoSheet) {
        xuanZ_ = 2;
        if (tag == 1)
            QXVideoSource::record(*this);
        else
            QXVideoSource::pickMovie(*this);
    }
}

void QXApplyCoachViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                    const platform::ImagePickerMediaInfo& info)
{
    if (xuanZ_ == 2) {
        const bool isMovie = info.mediaType == platform::kUTTypeMovie || info.mediaType == platform::kUTTypeVideo;
        const auto movie = QXVideoSource::acceptPicked(picker, info);
        // A movie out of bounds has closed the picker already, and the earlier video stays.
        if (!movie && isMovie)
            return;
        // An accepted movie is stored first, then the picker is closed at the end of the method.
        if (movie)
            takeVideo(movie->path, movie->seconds);
    } else if (xuanZ_ == 1) {
        // The edited picture is preferred, the original is used when there is none. A null result
        // leaves the earlier photo in place.
        if (auto image = QXData::fixOrientation(info.editedImage ? info.editedImage : info.originalImage)) {
            zhengjian_ = image;
            shuaxinScroll();
        }
    }
    picker.dismissViewControllerAnimated(true);
}

// The recorder's result takes the same path as a movie from the picker.
void QXApplyCoachViewController::sendVideoPathAndzTime(const std::string& path, int seconds) { takeVideo(path, seconds); }

void QXApplyCoachViewController::takeVideo(const std::string& path, int seconds)
{
    videoPath_ = path;
    // A tenth of the length, divided as a double: 5 seconds give 0.5, where whole-number division
    // would give 0.
    shiP_ = QXVideoSource::poster(path, seconds / 10.0);
    shuaxinScroll();
}

void QXApplyCoachViewController::chooseToTag(const platform::Json& dic, int index)
{
    if (index != 1)
        return;
    // The name marks that a choice was made: baocun tests it and not the id, which is 0 from the
    // start.
    certificateId_ = platform::intValue(platform::valueForKey(dic, "value"));
    certificateName_ = platform::stringValue(platform::valueForKey(dic, "name"));
    if (auto shown = field(kTypeTag))
        shown->setText(*certificateName_);
}

void QXApplyCoachViewController::onClick(platform::Button& sender)
{
    dotap();
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    // Selected means not agreed, since isAgreed() negates it: toggling the box to selected makes
    // baocun refuse.
    case kCheckToggleTag: checkBox_->setSelected(!checkBox_->isSelected()); break;
    case kSubmitTag: baocun(); break;
    case kAgreementTag: QXAgreementBar::openAgreement(*this); break;
    default: break;
    }
}

void QXApplyCoachViewController::baocun()
{
    dotap();
    // The first gap found is the one reported. Passing the whole chain also means that the name,
    // the number field and the photo exist, which the dereferences below rely on.
    const char* missing = nullptr;
    if (videoPath_.empty())
        missing = "请先选择或者拍摄教练视频！";
    else if (!certificateName_)
        missing = "请先选择证件类型！";
    else if (!field(kNumberTag) || field(kNumberTag)->text().empty())
        missing = "请先填写证件号码！";
    else if (!zhengjian_)
        missing = "请先选择证件照片！";
    else if (!isAgreed())
        missing = "先同意协议再提交！";
    if (missing) {
        platform::Toast::show(missing, view().get());
        return;
    }
    auto helper = QXUploadVideo::upload();
    if (!helper)
        return;
    QXUploadVideo::Fields fields{{"accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken")}};
    // A poster that could not be taken is left out; the application still goes.
    if (shiP_)
        fields.emplace_back("videoImg", shiP_);
    // These names, with their certilicate spelling, are the keys of the request; correcting them
    // here would change what is sent.
    fields.insert(fields.end(), {{"certilicateName", *certificateName_},
                                 {"certilicateId", std::to_string(certificateId_)},
                                 {"certilicateNum", field(kNumberTag)->text()},
                                 {"certilicateImg", zhengjian_}});
    // The video is handed over as a path, apart from the other fields.
    helper->updatePathAndUrls(videoPath_, fields, QXServer::url("/wapi/me/ApplyToBeAcoach"));
}

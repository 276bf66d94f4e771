/*
 * Runs the form for entering an event: it builds the fields, lets the user pick a birthday, a
 * country code and a video, checks the entries and hands them to the upload helper. Views are
 * found again by tag, so tags connect the builders, the delegates and onClick. Pickers and other
 * screens answer through delegate calls, and both routes for a video end in setVideo, which keeps
 * the path and poster that submit sends. getUploadData closes the form once the server accepts it.
 * submit sends eventId_ as it stands, so it has to be set before then.
 */
#include "activity/QXTakePartViewController.h"

#include "common/QXAgreementBar.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXSelectDate.h"
#include "common/QXUploadVideo.h"
#include "common/QXVideoSource.h"
#include "media/QXPlay.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace {

using platform::Rect;
using QXMakeView::image;
using QXMakeView::label;

// The three tables run in step, one entry per 40-point box with 10 points between boxes. Tag 0
// marks the fourth box, which holds the sex choice in place of a text field, so its placeholder is
// empty.
constexpr double kBoxTops[] = {20, 70, 120, 170, 220, 270};
constexpr int kFieldTags[] = {QXTakePartViewController::kNameTag, QXTakePartViewController::kProjectTag,
                              QXTakePartViewController::kBirthdayTag, 0, QXTakePartViewController::kPhoneTag,
                              QXTakePartViewController::kEmailTag};
constexpr const char* kPlaceholders[] = {"真实姓名", "参赛项目名称", "生日", "", "输入手机号码", "电子邮件"};
constexpr double kTextViewTop = 345;
constexpr double kVideoRowTop = 435;
constexpr double kPosterTop = 500;

std::shared_ptr<platform::TextField> formField(Rect frame, int tag)
{
    auto field = std::make_shared<platform::TextField>(frame);
    field->setTag(tag);
    field->setTextAlignment(platform::TextAlignment::Center);
    field->setFont(platform::Font::systemFont(16));
    field->setTextColor(QXData::readStr("444444"));
    return field;
}

std::shared_ptr<platform::Label> formLabel(Rect frame, const std::string& text, double size, const std::string& color)
{
    auto view = label(frame, size, QXData::readStr(color));
    view->setText(text);
    return view;
}

} // namespace

void QXTakePartViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("参加赛事");
    agreementBox_ = QXAgreementBar::add(*this, kAgreementBoxTag, kAgreementToggleTag, kAgreementTag);
    tieNav();
    tieUI();
    addTapGestureRecognizer();
}

void QXTakePartViewController::tieNav()
{
    auto join = addNavRightButton("加入大赛", kSubmitTag);
    join->setFrame(Rect(QXMakeView::screenWidth() - 80, 20, 80, 44));
}

void QXTakePartViewController::tieUI()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 104));
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scrollView_);

    auto self = std::dynamic_pointer_cast<QXTakePartViewController>(shared_from_this());
    for (size_t i = 0; i < std::size(kBoxTops); ++i) {
        auto box = QXMakeView::box(Rect(10, kBoxTops[i], W - 20, 40));
        // The box joins the scroll view before its contents are made, because tieSex and tiePhone
        // look views up by tag from the scroll view down.
        scrollView_->addSubview(box);
        if (kFieldTags[i] == 0) {
            tieSex(*box);
            continue;
        }
        auto field = formField(Rect(20, 0, W - 60, 40), kFieldTags[i]);
        field->setPlaceholder(kPlaceholders[i]);
        field->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
        box->addSubview(field);
        if (kFieldTags[i] == kBirthdayTag)
            box->addSubview(image(Rect(W - 48, 10, 20, 20), "58_date_70x70"));
        if (kFieldTags[i] == kPhoneTag)
            tiePhone(*box);
        if (kFieldTags[i] == kEmailTag)
            field->setKeyboardType(platform::KeyboardType::EmailAddress);
    }

    scrollView_->addSubview(formLabel(Rect(10, 320, 100, 20), "自我介绍", 14, "444444"));
    textView_ = std::make_shared<platform::TextView>(Rect(10, kTextViewTop, W - 20, 80));
    textView_->layer().cornerRadius = 3;
    textView_->layer().borderWidth = 0.5;
    textView_->layer().borderColor = QXData::readStr("CCCCCC");
    textView_->setFont(platform::Font::systemFont(16));
    textView_->setTextColor(QXData::readStr("444444"));
    textView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self));
    scrollView_->addSubview(textView_);
    // tieVideo has to run before st, which reads the hidden state of the videoImg_ made there.
    tieVideo();
    st();
}

// Makes two options, each a round mark, a caption and a clear button over both that takes the tap.
// The tags go up with i, so the mark and the button of an option have the same offset from their
// base tags, which chooseSex relies on.
void QXTakePartViewController::tieSex(platform::View& box)
{
    box.setBackgroundColor(platform::Color::clear());
    box.layer().borderWidth = 0;
    box.addSubview(formLabel(Rect(10, 0, 80, 40), "性别", 16, "444444"));
    const char* options[] = {"男", "女"};
    for (int i = 0; i < 2; ++i) {
        const double x = 100 + 100 * i;
        auto mark = std::make_shared<platform::View>(Rect(x, 16, 8, 8));
        mark->setTag(kMaleMarkTag + i);
        mark->layer().cornerRadius = 4;
        mark->layer().borderWidth = 0.5;
        mark->layer().borderColor = QXData::readStr("777777");
        box.addSubview(mark);
        box.addSubview(formLabel(Rect(x + 20, 10, 30, 20), options[i], 16, "444444"));
        auto button = std::make_shared<platform::Button>(Rect(x, 0, 60, 40));
        button->setTag(kMaleTag + i);
        button->setBackgroundColor(platform::Color::clear());
        button->addTarget(this, onClickAction(), platform::TouchUpInside);
        box.addSubview(button);
    }
    // The form starts with the first option; both marks must exist by now, since chooseSex
    // recolours them.
    chooseSex(kMaleTag);
}

void QXTakePartViewController::tiePhone(platform::View& box)
{
    const double W = QXMakeView::screenWidth();
    // The field, already in the box, gives up its left part to the 80-point country code area.
    field(kPhoneTag)->setFrame(Rect(80, 0, W - 120, 40));
    field(kPhoneTag)->setKeyboardType(platform::KeyboardType::PhonePad);
    countriesLabel_ = label(Rect(0, 10, 60, 20), 15, QXData::readStr("505050"), platform::TextAlignment::Center);
    countriesLabel_->setText("+86");
    box.addSubview(countriesLabel_);
    box.addSubview(image(Rect(60, 15.67, 10, 8.67), "countries_down"));
    auto divider = std::make_shared<platform::View>(Rect(80, 0, 0.5, 40));
    divider->setBackgroundColor(QXData::readStr("D4D4D4"));
    box.addSubview(divider);
    // The clear button goes in last, so it lies over the code and the arrow and takes taps on
    // either.
    auto country = std::make_shared<platform::Button>(Rect(0, 0, 80, 40));
    country->setTag(kCountryTag);
    country->setBackgroundColor(platform::Color::clear());
    country->layer().cornerRadius = 5;
    country->addTarget(this, onClickAction(), platform::TouchUpInside);
    box.addSubview(country);
}

void QXTakePartViewController::tieVideo()
{
    const double W = QXMakeView::screenWidth();
    auto row = QXMakeView::box(Rect(10, kVideoRowTop, W - 20, 40));
    row->layer().borderWidth = 0;
    // This field serves as a button: textFieldShouldBeginEditing refuses the edit and opens the
    // source sheet, so its text stays as set here.
    auto videoField = formField(Rect(20, 0, W - 60, 40), kVideoTag);
    videoField->setText("添加参赛视频");
    videoField->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
    row->addSubview(videoField);
    row->addSubview(image(Rect(W - 40, 12.5, 15, 15), "next_profile_off"));
    scrollView_->addSubview(row);
    scrollView_->addSubview(formLabel(Rect(10, 480, W - 20, 15), "文件大小300MB以内", 10, "777777"));

    videoImg_ = image(Rect(10, kPosterTop, 100, 100), "qx_bj");
    videoImg_->setHidden(true);
    // The play button is a child of this image view, so the image view must take touches for the
    // button to get them.
    videoImg_->setUserInteractionEnabled(true);
    videoImg_->addSubview(image(Rect(40, 40, 20, 20), "video_play"));
    auto play = std::make_shared<platform::Button>(Rect(0, 0, 100, 100));
    play->setTag(kPlayTag);
    play->setBackgroundColor(platform::Color::clear());
    play->addTarget(this, onClickAction(), platform::TouchUpInside);
    videoImg_->addSubview(play);
    scrollView_->addSubview(videoImg_);
}

// With the poster shown the content is 620 high, 20 more than the poster's lower edge at 500 +
// 100. While it is hidden, a visible height of 464 gives 520, and one of 563 gives 564, one point
// more than fits, so the form still scrolls. The zero width leaves no sideways scrolling.
void QXTakePartViewController::st()
{
    double height = 620;
    if (videoImg_->isHidden()) {
        const double own = scrollView_->frame().height();
        height = own >= 520 ? own + 1 : 520;
    }
    scrollView_->setContentSize(platform::Size{0, height});
}

// Gives null when no view in the scroll view has the tag, or when the view found is not a text
// field.
std::shared_ptr<platform::TextField> QXTakePartViewController::field(int tag) const
{
    return std::dynamic_pointer_cast<platform::TextField>(scrollView_->viewWithTag(tag));
}

void QXTakePartViewController::dotap()
{
    // Unused tags and views of another kind come back null from field() and are passed over. A
    // text field tagged outside 120 to 139 would not be reached here.
    for (int tag = 120; tag < 140; ++tag) {
        if (auto found = field(tag))
            found->resignFirstResponder();
    }
    textView_->resignFirstResponder();
}

void QXTakePartViewController::scrollTo(double y)
{
    // The callback holds its own shared_ptr to the scroll view, so the view lives as long as the
    // callback does.
    platform::View::animate(0.25, [scroll = scrollView_, y] { scroll->setContentOffset(platform::Point{0, y}); });
}

void QXTakePartViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kAgreementToggleTag: agreementBox_->setSelected(!agreementBox_->isSelected()); break;
    case kAgreementTag: QXAgreementBar::openAgreement(*this); break;
    case kSubmitTag: submit(); break;
    // The play button lies in videoImg_, which stays hidden until setVideo has stored a path.
    case kPlayTag: QXPlay::addSuper()->play(videoPath_); break;
    case kCountryTag: {
        auto chooser = std::make_shared<QXChooseCountryViewController>();
        chooser->setDelegate(std::dynamic_pointer_cast<QXChooseCountryViewControllerDelegate>(shared_from_this()));
        chooser->setChooseNum(CountryNum_);
        if (auto navigation = navigationController())
            navigation->pushViewController(chooser, true);
        break;
    }
    case kMaleTag:
    case kMaleTag + 1: chooseSex(sender.tag()); break;
    default: break;
    }
}

// Clears both marks, then colours the one with the same offset as the button: kMaleTag + 1 colours
// kMaleMarkTag + 1 and makes sex_ false.
void QXTakePartViewController::chooseSex(int tag)
{
    scrollTo(0);
    for (int mark : {kMaleMarkTag, kMaleMarkTag + 1})
        scrollView_->viewWithTag(mark)->setBackgroundColor(platform::Color::clear());
    scrollView_->viewWithTag(kMaleMarkTag + (tag - kMaleTag))->setBackgroundColor(QXData::readStr("24C3BE"));
    sex_ = tag == kMaleTag;
}

// Answering false keeps the keyboard away from the two fields that are filled by pickers. dotap
// first closes a keyboard that another field may have left open.
bool QXTakePartViewController::textFieldShouldBeginEditing(platform::TextField& textField)
{
    if (textField.tag() == kBirthdayTag) {
        dotap();
        QXSelectDate::share()->addVto(std::dynamic_pointer_cast<QXSelectDateDelegate>(shared_from_this()));
        scrollTo(0);
        return false;
    }
    if (textField.tag() == kVideoTag) {
        dotap();
        chooseVideo();
        return false;
    }
    return true;
}

void QXTakePartViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    // The field's own y is 0 inside its box, so the position comes from the box: the phone box at
    // 220 scrolls to 120, the email box at 270 to 170.
    if (textField.tag() == kPhoneTag || textField.tag() == kEmailTag)
        scrollTo(textField.superview()->frame().y() - 100);
}

void QXTakePartViewController::textViewDidBeginEditing(platform::TextView& textView) { scrollTo(kTextViewTop - 100); }

void QXTakePartViewController::selectDate(const std::string& date) { field(kBirthdayTag)->setText(date); }

// The id goes to the chooser when it is next opened; the number is both shown and used by
// phoneToSend, so the label and CountryStr_ change together.
void QXTakePartViewController::getCountry(const platform::Json& country)
{
    CountryNum_ = platform::intValue(platform::valueForKey(country, "id"));
    CountryStr_ = platform::stringValue(platform::valueForKey(country, "number"));
    countriesLabel_->setText(CountryStr_);
}

void QXTakePartViewController::chooseVideo()
{
    auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "选择视频来源", std::dynamic_pointer_cast<platform::ActionSheetDelegate>(shared_from_this()), "取消", "录制视频",
        {"相册选取"});
    sheet->setTag(kVideoSheetTag);
    sheet->showInView(*view());
}

void QXTakePartViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex)
{
    if (actionSheet.tag() != kVideoSheetTag)
        return;
    // Index 0 is the record button and 1 the album button; any other index, such as cancel, does
    // nothing.
    if (buttonIndex == 0)
        QXVideoSource::record(*this);
    else if (buttonIndex == 1)
        QXVideoSource::pickMovie(*this);
}

void QXTakePartViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                   const platform::ImagePickerMediaInfo& info)
{
    const auto movie = QXVideoSource::acceptPicked(picker, info);
    if (!movie)
        return;
    setVideo(movie->path, movie->seconds);
    picker.dismissViewControllerAnimated(true);
}

void QXTakePartViewController::sendVideoPathAndzTime(const std::string& path, int seconds) { setVideo(path, seconds); }

void QXTakePartViewController::setVideo(const std::string& path, int seconds)
{
    videoPath_ = path;
    // The poster is asked for at a tenth of the length: 45 seconds give 4.5. Dividing by 10.0
    // keeps the fraction.
    poster_ = QXVideoSource::poster(path, seconds / 10.0);
    // Without a poster the default picture is shown, but poster_ stays null, so submit sends no
    // image.
    videoImg_->setImage(poster_ ? poster_ : platform::Image::named("qx_bj"));
    videoImg_->setHidden(false);
    st();
}

// "+86" goes unmarked, as the form always sent it; another code goes before the number as the
// login writes phone numbers.
std::string QXTakePartViewController::phoneToSend() const
{
    // With the number 7000, a code of "+44" gives "44-7000", while "+86" or an empty code gives
    // "7000".
    std::string code = CountryStr_;
    std::erase(code, '+');
    const std::string phone = field(kPhoneTag)->text();
    return code.empty() || code == "86" ? phone : code + "-" + phone;
}

void QXTakePartViewController::submit()
{
    dotap();
    const struct {
        bool missing;
        const char* message;
    } checks[] = {
        {agreementBox_->isSelected(), "先同意协议再提交！"},
        {textView_->text().empty(), "请输入自我介绍！"},
        {videoPath_.empty(), "请选择参赛视频！"},
        {field(kNameTag)->text().empty(), "请输入真实姓名！"},
        {field(kProjectTag)->text().empty(), "请输入参赛项目名称！"},
        {field(kBirthdayTag)->text().empty(), "请选择生日！"},
        {field(kEmailTag)->text().empty(), "请输入电子邮件！"},
        {field(kPhoneTag)->text().empty(), "请输入电话号码！"},
    };
    // The first row that applies ends the attempt with its message, so the order of the table
    // decides which message the user sees.
    for (const auto& check : checks) {
        if (check.missing) {
            platform::Toast::show(check.message, view().get());
            return;
        }
    }
    // Busy with another upload: the helper says so, and the form stays for another try.
    auto helper = QXUploadVideo::upload();
    if (!helper)
        return;
    QXUploadVideo::Fields fields{{"accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken")},
                                 {"eventId", eventId_}};
    // A video whose poster cannot be taken goes without one.
    if (poster_)
        fields.emplace_back("img", poster_);
    // These come after the optional image; sex goes out as 1 for the first option and 2 for the
    // second.
    fields.insert(fields.end(), {{"name", field(kNameTag)->text()},
                                 {"projectName", field(kProjectTag)->text()},
                                 {"birthday", field(kBirthdayTag)->text()},
                                 {"sex", std::string(sex_ ? "1" : "2")},
                                 {"phone", phoneToSend()},
                                 {"email", field(kEmailTag)->text()},
                                 {"content", textView_->text()}});
    helper->updatePathAndUrls(videoPath_, fields, QXServer::url("/wapi/event/participateEventDetails"),
                              std::dynamic_pointer_cast<QXUploadVideoDelegate>(shared_from_this()));
}

// The helper has shown the outcome; only a form the server took closes.
void QXTakePartViewController::getUploadData(const std::optional<std::string>& data)
{
    if (!data || !QXReply::decode(*data).ok())
        return;
    // The answer may come when another screen lies on top; popping then would close that screen in
    // place of the form.
    auto navigation = navigationController();
    if (navigation && navigation->topViewController() == shared_from_this())
        navigation->popViewControllerAnimated(true);
}

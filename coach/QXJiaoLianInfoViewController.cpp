/*
 * Shows a coach's profile as one long scrolling form and sends the changes to the server. The
 * choice lists load first, then the profile, and only then is the form built from dataDic_. Typed
 * text stays in its fields, while codes, entry lists and labels sit in members that pickers and
 * pushed screens write to through delegate calls. shuaxinScroll lays out what moves with the
 * poster or the entries. Pictures and the video go up as soon as they are picked; text, codes and
 * entry lists wait for baocun, which compares them with dataDic_.
 */
#include "coach/QXJiaoLianInfoViewController.h"

#include "account/QXLabelViewController.h"
#include "coach/QXAddContentViewController.h"
#include "common/QXAgreementBar.h"
#include "common/QXChoose.h"
#include "common/QXData.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXOptionMarks.h"
#include "common/QXProfileForm.h"
#include "common/QXPickerField.h"
#include "common/QXPickerOpening.h"
#include "common/QXSelectDate.h"
#include "common/QXUploadVideo.h"
#include "common/QXVideoSource.h"
#include "course/video/QXLookVideoViewController.h"
#include "media/QXPlay.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace {

using platform::Json;
using platform::Rect;

// Where the review rows start without the coach video's poster, and how far the poster moves
// them and everything below.
constexpr double kReviewTop = 900;
// The poster takes 950 to 1050, right under the video row, and 10 more keep the next row clear of
// it: that row moves from 950 to 1060.
constexpr double kPosterShift = 110;
// The save button ends at 200 inside the section, so 30 points stay free below it at the end of
// the form.
constexpr double kLabelsSectionHeight = 230;

// Read at each call rather than kept, so a request carries the token stored at that moment.
std::string profileToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

std::string profileText(const Json& profile, const char* key) { return platform::stringValue(platform::valueForKey(profile, key)); }

// A list of the profile as the form keeps it: anything but a list reads empty.
Json profileList(const Json& profile, const char* key)
{
    const Json& list = platform::valueForKey(profile, key);
    // The result is a copy. addEntry's answers and deleteEntry can therefore change jiaoXArr_ and
    // chengGArr_ while dataDic_ keeps the loaded lists that baocun compares them with.
    return list.is_array() ? list : Json::array();
}

std::shared_ptr<platform::Label> formLabel(Rect frame, const std::string& text, double size, const char* colour)
{
    auto label = QXMakeView::label(frame, size, QXData::readStr(colour));
    label->setText(text);
    return label;
}

// A button of 16-point white text on 24C3BE (198985 while pressed), as the entry lists add with.
std::shared_ptr<platform::Button> stripButton(Rect frame, const std::string& title, std::function<void()> action)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundImage(QXData::colorImage(QXData::readStr("24C3BE")));
    button->setBackgroundImage(QXData::colorImage(QXData::readStr("198985")), platform::ControlStateHighlighted);
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(16));
    button->setTitleColor(platform::Color::whiteColor());
    button->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    button->addTarget(nullptr, [action = std::move(action)](platform::Control&) { action(); }, platform::TouchUpInside);
    return button;
}

} // namespace

// Sets up the navigation button and the agreement bar at once but leaves the form to the callbacks
// of downData. scrollView_ stays null until both loads have answered, which is why methods that
// can run earlier test it first.
void QXJiaoLianInfoViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(isLog_ ? "资料填写" : "教练个人资料");
    jiaoXArr_ = Json::array();
    chengGArr_ = Json::array();
    labelsArr_.clear();
    tieNav();
    addD();
    downData();
    addTapGestureRecognizer();
}

void QXJiaoLianInfoViewController::tieNav()
{
    // Both titles share one tag, so onClick has to look at isLog_ again to tell "later" from
    // "save".
    addNavRightButton(isLog_ ? "下次再说" : "保存", kHeaderButtonTag, isLog_ ? 80 : 60);
}

void QXJiaoLianInfoViewController::addD()
{
    // The bar's tags come back in onClick, which toggles checkBox_ or opens the agreement.
    checkBox_ = QXAgreementBar::add(*this, kCheckBoxTag, kCheckToggleTag, kAgreementTag);
}

// The choices must be there before the profile is asked for: the profile holds schooling, teaching
// age, identity and certificate type as codes, and addRows and addReview need chooseDic_ to turn
// them into names.
void QXJiaoLianInfoViewController::downData()
{
    QXConfigChoices::load(*this, [](QXScreen& screen, const QXConfigChoices& choices) {
        auto& self = static_cast<QXJiaoLianInfoViewController&>(screen);
        self.chooseDic_ = choices;
        self.loadProfile();
    });
}

void QXJiaoLianInfoViewController::loadProfile()
{
    QXProfileForm::loadProfile(*this, isLog_, [](QXScreen& screen, const Json& profile) {
        // The callback gets a plain QXScreen; the cast holds because this controller is the screen
        // handed to the load.
        auto& self = static_cast<QXJiaoLianInfoViewController&>(screen);
        self.dataDic_ = profile;
        self.addScrollV();
    });
}

void QXJiaoLianInfoViewController::leave() { QXProfileForm::leave(*this, isLog_); }

// Finds a row's text field by its tag, kFirstFieldTag plus the row. Gives null while there is no
// form, or when the tagged view is no text field, so callers that do not know the form exists must
// test the result.
platform::TextField* QXJiaoLianInfoViewController::field(Row row) const
{
    if (!scrollView_)
        return nullptr;
    return dynamic_cast<platform::TextField*>(scrollView_->viewWithTag(kFirstFieldTag + row).get());
}

// Builds the whole form from dataDic_. An earlier form is taken off first and the members are read
// anew, so a second run starts from the profile and drops what was edited. The add methods create
// the views, and shuaxinScroll must follow them because several are created without their final
// position.
void QXJiaoLianInfoViewController::addScrollV()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    if (scrollView_)
        scrollView_->removeFromSuperview();
    jiaoXArr_ = profileList(dataDic_, "experience");
    chengGArr_ = profileList(dataDic_, "results");
    labelsArr_.clear();
    for (const Json& name : profileList(dataDic_, "labels"))
        labelsArr_.push_back(platform::stringValue(name));
    // The picker fields show only names, so the codes behind them are kept here; chooseToTag and
    // the sex marks change them and baocun sends them.
    sex_ = platform::intValue(platform::valueForKey(dataDic_, "sex"));
    schooling_ = platform::intValue(platform::valueForKey(dataDic_, "schooling"));
    First_ = platform::intValue(platform::valueForKey(dataDic_, "First"));
    identity_ = platform::intValue(platform::valueForKey(dataDic_, "identity"));
    certificateId_ = platform::intValue(platform::valueForKey(dataDic_, "certificateId"));

    // The form starts 64 below the top and its height is the screen's less 104, which leaves the
    // lowest 40 points outside it.
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 104));
    scrollView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(scrollView_);
    // Has to be made for the new scroll view before addRows and addReview register their fields
    // with it.
    scrollOnEdit_ = QXScrollOnEdit(scrollView_, 0.2);
    addHeader(W);
    addRows(W);
    addSummary(W);
    addReview(W);
    addEntryList(experiences_, "教学经历", "┼添加新的经历", kExperienceDeleteTag, 1);
    addEntryList(results_, "教学成果", "┼添加新的成果", kResultDeleteTag, 2);
    addLabelsSection(W);
    // Needs the boxes, the poster, the certificate block, both entry lists and the labels section,
    // so it comes after the methods that create them.
    shuaxinScroll();
    // The phone number is shown but cannot be edited here. field() finds it only once addRows has
    // run, which is why it is not tested for null.
    field(kPhone)->setUserInteractionEnabled(false);
    field(kPhone)->setTextColor(QXData::readStr("777777"));
}

void QXJiaoLianInfoViewController::addHeader(double W)
{
    // The view keeps this closure and the screen keeps the view, so a strong pointer would form a
    // cycle and neither would be freed. The other closures of the form take a weak pointer for the
    // same reason.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    scrollView_->addSubview(QXProfileForm::headerRow(W, profileText(dataDic_, "headUrl"), headImgV_, [weakSelf] {
        if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock()))
            self->chooseImage(kHeadSlot);
    }));
}

// Makes one boxed row and adds it to the form. Rows answered by a picker get a QXPickerField that
// calls openPicker with the row; the others get an ordinary text field with this screen as
// delegate. The tag set here is what field() looks for, and the box is kept in boxes_ so the row
// can be moved later.
std::shared_ptr<platform::TextField> QXJiaoLianInfoViewController::addRow(Row row, double y, const std::string& placeholder,
                                                                        const std::string& text)
{
    const double W = platform::Screen::main().bounds().width();
    std::shared_ptr<platform::TextField> made;
    const bool opensPicker = row == kBirthday || row == kSchooling || row == kTeachingAge || row == kIdentity ||
                             row == kCertificateType || row == kVideo || row == kCertificatePhoto;
    const bool labelled = row == kTeachingAge || row == kIdentity;
    // A labelled row gives up 60 points on the left for its caption. With W = 320 its box is 240
    // wide instead of 300, and the field 200 instead of 260, so 20 points stay free on either side
    // of the field in both cases.
    const Rect boxFrame = labelled ? Rect(70, y, W - 80, 40) : Rect(10, y, W - 20, 40);
    const Rect fieldFrame = labelled ? Rect(20, 0, W - 120, 40) : Rect(20, 0, W - 60, 40);
    auto box = QXMakeView::box(boxFrame);
    if (opensPicker) {
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        made = QXPickerField::create(fieldFrame, [weakSelf, row] {
            if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock()))
                self->openPicker(row);
        });
    } else {
        made = std::make_shared<platform::TextField>(fieldFrame);
        made->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
    }
    made->setTag(kFirstFieldTag + row);
    made->setPlaceholder(placeholder);
    made->setText(text);
    made->setFont(platform::Font::systemFont(16));
    made->setTextColor(QXData::readStr("444444"));
    made->setTextAlignment(platform::TextAlignment::Center);
    box->addSubview(made);
    const double boxWidth = boxFrame.width();
    // The video and certificate photo rows also open a picker, so they must be tested before
    // opensPicker to get their own arrow.
    if (row == kVideo || row == kCertificatePhoto)
        box->addSubview(QXMakeView::image(Rect(boxWidth - 30, 12.5, 15, 15), "next_profile_off"));
    else if (opensPicker)
        box->addSubview(QXMakeView::image(Rect(boxWidth - 30, 15.67, 10, 8.67), "countries_down"));
    else if (row == kEmail)
        box->addSubview(QXMakeView::image(Rect(boxWidth - 28.67, 10.33, 18.67, 19.33), "email_icon"));
    if (labelled)
        scrollView_->addSubview(formLabel(Rect(20, y, 50, 40), row == kTeachingAge ? "教龄" : "身份", 16, "444444"));
    scrollView_->addSubview(box);
    // shuaxinScroll moves the certificate rows through this entry; without it they would stay at
    // the position they were made with.
    boxes_[row] = box;
    return made;
}

// Adds the personal rows, whose places never change because nothing above them varies in height.
void QXJiaoLianInfoViewController::addRows(double W)
{
    auto text = [this](const char* key) { return profileText(dataDic_, key); };
    // A row's place follows from its enum value: value 0 gives 110 and value 5 gives 360.
    // Reordering the enum therefore reorders the form.
    auto y = [](Row row) { return 110 + 50.0 * static_cast<int>(row); };
    addRow(kName, y(kName), "真实姓名", text("name"));
    scrollOnEdit_.add(*addRow(kNickname, y(kNickname), "昵称", text("nickname")), 50);
    addRow(kBirthday, y(kBirthday), "生日", text("birthday"));

    // Sex is chosen with marks instead of a text field, so this line is built by hand and not by
    // addRow.
    auto sexLine = std::make_shared<platform::View>(Rect(10, y(kSex), W - 20, 40));
    sexLine->addSubview(formLabel(Rect(10, 10, 50, 20), "性别", 16, "444444"));
    // The marks count from 0 while the profile's codes are 1 and 2: code 2 marks option 1, "女".
    // With a code other than these, SIZE_MAX matches neither option and none starts out marked.
    sexMarks_ = QXOptionMarks::create(Rect(0, 0, W - 20, 40), {{"男", 100}, {"女", 200}},
                                      sex_ == 1 || sex_ == 2 ? size_t(sex_ - 1) : SIZE_MAX, kSexMarkTag, kSexButtonTag);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    sexMarks_->onChoose = [weakSelf](size_t option) {
        if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock())) {
            self->dotap();
            // The way back from option to code: option 0 is stored as 1, option 1 as 2.
            self->sex_ = static_cast<int>(option) + 1;
        }
    };
    sexLine->addSubview(sexMarks_);
    scrollView_->addSubview(sexLine);
    boxes_[kSex] = sexLine;

    addRow(kSchooling, y(kSchooling), "学历", chooseDic_.nameForValue(QXConfigChoices::kSchooling, schooling_));
    scrollOnEdit_.add(*addRow(kSchool, y(kSchool), "院校", text("school")), 250);
    scrollOnEdit_.add(*addRow(kProfessional, y(kProfessional), "专业", text("professional")), 300);
    addRow(kTeachingAge, y(kTeachingAge), "选择教龄", chooseDic_.nameForValue(QXConfigChoices::kTeachingAge, First_));
    addRow(kIdentity, y(kIdentity), "选择身份", chooseDic_.nameForValue(QXConfigChoices::kIdentity, identity_));
    scrollOnEdit_.add(*addRow(kUnit, y(kUnit), "单位", text("unit")), 450);
    addRow(kPhone, y(kPhone), "移动电话", text("phone"));
    scrollOnEdit_.add(*addRow(kEmail, y(kEmail), "电子邮件", text("email")), 550);
}

void QXJiaoLianInfoViewController::addSummary(double W)
{
    // The summary can use fixed positions like the rows above it. Only what follows the video row
    // depends on the poster.
    scrollView_->addSubview(QXFormParts::band(Rect(0, 715, W, 20), "总结", QXData::readStr("878787"), 12));
    scrollView_->addSubview(formLabel(Rect(10, 740, 100, 20), "自我介绍", 16, "444444"));
    signView_ = std::make_shared<platform::TextView>(Rect(10, 765, W - 20, 80));
    signView_->layer().cornerRadius = 3;
    signView_->layer().borderWidth = 0.5;
    signView_->layer().borderColor = QXData::readStr("CCCCCC");
    signView_->setFont(platform::Font::systemFont(16));
    signView_->setTextColor(QXData::readStr("444444"));
    signView_->setText(profileText(dataDic_, "sign"));
    // Makes textViewDidBeginEditing run for this view, the one text view of the form.
    signView_->setDelegate(std::dynamic_pointer_cast<platform::TextViewDelegate>(shared_from_this()));
    scrollView_->addSubview(signView_);
}

// Creates the review rows, the poster and the certificate block. The three certificate rows are
// made at 0 and get their real place from shuaxinScroll, since it depends on whether a poster is
// shown.
void QXJiaoLianInfoViewController::addReview(double W)
{
    scrollView_->addSubview(QXFormParts::band(Rect(0, 860, W, 20), "审核材料", QXData::readStr("878787"), 12));
    addRow(kVideo, kReviewTop, "教练视频", "");
    addRow(kCertificateType, 0, "证件类型", chooseDic_.nameForValue(QXConfigChoices::kCertificateTypes, certificateId_));
    scrollOnEdit_.add(*addRow(kCertificateNum, 0, "证件号码", profileText(dataDic_, "certificateNum")), 1000);
    addRow(kCertificatePhoto, 0, "证件照片", "");

    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Placed right under the video row for good; shuaxinScroll only shows or hides it and sets its
    // picture.
    posterV_ = QXProfileForm::posterView(Rect(10, 950, 100, 100), [weakSelf] {
        if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock()))
            self->boF();
    });
    scrollView_->addSubview(posterV_);
    certificateBlock_ = QXProfileForm::certificateBlock(W, certificateV_);
    platform::ImageCache::setImageWithURL(*certificateV_, profileText(dataDic_, "certificateUrl"), platform::Image::named("qx_bj"));
    scrollView_->addSubview(certificateBlock_);
}

// Creates the bar, add button and card of one entry list, with index 1 for experiences and 2 for
// results. Vertical places are left at 0, and the card without height, for placeEntries to set.
void QXJiaoLianInfoViewController::addEntryList(EntryList& list, const std::string& barTitle, const std::string& addTitle,
                                                int deleteTag, int index)
{
    const double W = platform::Screen::main().bounds().width();
    list.bar = QXFormParts::band(Rect(0, 0, W, 20), barTitle, QXData::readStr("878787"), 12);
    scrollView_->addSubview(list.bar);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto add = stripButton(Rect(10, 0, W - 20, 40), addTitle, [weakSelf, index] {
        if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock()))
            index == 1 ? self->addJl() : self->addCg();
    });
    // Only the upper corners of the button are rounded and only the lower ones of the card, so the
    // two read as one block when placeEntries puts them edge to edge.
    add->layer().cornerRadius = 3;
    add->layer().maskedCorners = platform::Layer::MinXMinY | platform::Layer::MaxXMinY;
    add->setClipsToBounds(true);
    list.addButton = add;
    scrollView_->addSubview(add);

    list.card = std::make_shared<platform::View>(Rect(10, 0, W - 20, 0));
    list.card->setBackgroundColor(platform::Color::whiteColor());
    list.card->layer().cornerRadius = 3;
    list.card->layer().maskedCorners = platform::Layer::MinXMaxY | platform::Layer::MaxXMaxY;
    list.card->layer().borderWidth = 0.5;
    list.card->layer().borderColor = QXData::readStr("CCCCCC");
    // The slots reach further down than the card when the list is not full, so the card has to
    // clip them.
    list.card->setClipsToBounds(true);
    scrollView_->addSubview(list.card);
    EntryList* listPointer = &list;
    // The slots are made once, up to the limit, and later only refilled, shown or hidden. Slot k
    // therefore always stands for entry k, and its delete button can carry k for good.
    for (size_t k = 0; k < kMostEntries; ++k) {
        auto slot = std::make_shared<platform::View>(Rect(0, 60.0 * double(k), W - 20, 60));
        // placeEntries reads these two labels as the slot's first and second subviews, name then
        // content, so they must be added in this order and before the button.
        slot->addSubview(QXMakeView::label(Rect(10, 10, W - 90, 20), 16, QXData::readStr("444444")));
        slot->addSubview(QXMakeView::label(Rect(10, 30, W - 90, 20), 12, QXData::readStr("888888")));
        auto remove = std::make_shared<platform::Button>(Rect(W - 70, 5, 40, 20));
        remove->setTag(deleteTag + static_cast<int>(k));
        remove->setTitle("删除");
        remove->titleLabel()->setFont(platform::Font::systemFont(12));
        remove->setTitleColor(QXData::readStr("888888"));
        remove->setTitleColor(QXData::readStr("AAAAAA"), platform::ControlStateHighlighted);
        // The list is a member of the screen, which outlives its slots' buttons while it lives.
        remove->addTarget(nullptr, [weakSelf, listPointer, k](platform::Control&) {
            if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock()))
                self->deleteEntry(*listPointer, k);
        }, platform::TouchUpInside);
        slot->addSubview(remove);
        list.card->addSubview(slot);
        list.slots[k] = slot;
    }
}

void QXJiaoLianInfoViewController::addLabelsSection(double W)
{
    labelsSection_ = std::make_shared<platform::View>(Rect(0, 0, W, kLabelsSectionHeight));
    labelsSection_->addSubview(QXFormParts::band(Rect(0, 0, W, 20), "技能标签", QXData::readStr("878787"), 12));
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    labelsSection_->addSubview(QXProfileForm::labelsCard(Rect(10, 35, W - 20, 80), 35, [weakSelf] {
        if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock()))
            self->chakanBiaoQian();
    }));
    // A second way to baocun besides the header button. While isLog_ is set the header button
    // leaves without saving, so this is then the button that saves.
    labelsSection_->addSubview(QXProfileForm::saveButton(Rect(10, 160, W - 20, 40), [weakSelf] {
        if (auto self = std::static_pointer_cast<QXJiaoLianInfoViewController>(weakSelf.lock()))
            self->baocun();
    }));
    scrollView_->addSubview(labelsSection_);
}

// Lays out what can move, from the certificate rows down, and fills the poster and the entry
// slots. It has to run after each change of shiP_, jiaoXArr_ or chengGArr_, or the form and its
// scrolling height no longer match them.
void QXJiaoLianInfoViewController::shuaxinScroll()
{
    const double W = platform::Screen::main().bounds().width();
    // The poster of a video taken here, else the server's, grey while it loads.
    const std::string posterUrl = profileText(dataDic_, "videoImg");
    const bool poster = shiP_ || !posterUrl.empty();
    posterV_->setHidden(!poster);
    if (shiP_)
        posterV_->setImage(shiP_);
    else if (poster)
        platform::ImageCache::setImageWithURL(*posterV_, posterUrl, QXData::colorImage(QXData::readStr("CCCCCC")));
    const double shift = poster ? kPosterShift : 0;
    // The order decides the place: without a poster the rows lie at 950, 1000 and 1050, with one
    // at 1060, 1110 and 1160.
    const std::array<Row, 3> moved{kCertificateType, kCertificateNum, kCertificatePhoto};
    for (size_t i = 0; i < moved.size(); ++i)
        boxes_[moved[i]]->setFrame(Rect(10, kReviewTop + 50 * double(i + 1) + shift, W - 20, 40));
    certificateBlock_->setFrame(Rect(0, 1100 + shift, W, 100));
    // Set before labelsTop() is called below, as that works from this value.
    experienceTop_ = 1215 + shift;

    const double C = experienceTop_;
    const double nE = double(jiaoXArr_.size());
    placeEntries(experiences_, C);
    // An entry list takes 75 points down to its card, 60 for each entry and a gap of 15. With no
    // poster and two experiences, the results start at 1215 + 90 + 120 = 1425.
    placeEntries(results_, C + 90 + 60 * nE);
    labelsSection_->setFrame(Rect(0, labelsTop(), W, kLabelsSectionHeight));
    // With no poster, two experiences and one result, the labels start at 1575 and the content is
    // 1805 high.
    scrollView_->setContentSize({W, labelsTop() + kLabelsSectionHeight});
}

double QXJiaoLianInfoViewController::labelsTop() const
{
    // 180 is the fixed 90 of both entry lists together, and each entry of either adds 60: 1215
    // with three entries in all gives 1575.
    return experienceTop_ + 180 + 60 * double(jiaoXArr_.size() + chengGArr_.size());
}

// Places one entry list from top down and refills its slots from the matching array.
void QXJiaoLianInfoViewController::placeEntries(EntryList& list, double top)
{
    const double W = platform::Screen::main().bounds().width();
    // list.entries is a pointer to a member, so the same code serves jiaoXArr_ and chengGArr_ and
    // reads the screen's current array.
    const Json& entries = this->*list.entries;
    list.bar->setFrame(Rect(0, top, W, 20));
    list.addButton->setFrame(Rect(10, top + 35, W - 20, 40));
    list.card->setFrame(Rect(10, top + 75, W - 20, 60 * double(entries.size())));
    for (size_t k = 0; k < kMostEntries; ++k) {
        const auto& slot = list.slots[k];
        slot->setHidden(k >= entries.size());
        // Slots past the last entry are hidden and keep their old text, which is overwritten when
        // they come into use again.
        if (k >= entries.size())
            continue;
        const auto& labels = slot->subviews();
        // The casts are unchecked and rely on the order in which addEntryList added the subviews.
        static_cast<platform::Label&>(*labels[0]).setText(profileText(entries[k], "name"));
        static_cast<platform::Label&>(*labels[1]).setText(profileText(entries[k], "content"));
    }
}

void QXJiaoLianInfoViewController::addJl()
{
    // The limit is tested before the entry screen opens, so the user is told before typing
    // anything. A list has no more slots than this to show its entries in.
    if (jiaoXArr_.size() >= kMostEntries) {
        platform::Toast::show("最多只能添加五条经历！", view().get());
        return;
    }
    addEntry(1);
}

void QXJiaoLianInfoViewController::addCg()
{
    if (chengGArr_.size() >= kMostEntries) {
        platform::Toast::show("最多只能添加五条成果！", view().get());
        return;
    }
    addEntry(2);
}

void QXJiaoLianInfoViewController::addEntry(int index)
{
    dotap();
    if (!navigationController())
        return;
    // The entry screen answers through titleTextContentAndIndex; the index tells there which list
    // the entry belongs to.
    auto entry = std::make_shared<QXAddContentViewController>();
    entry->setDelegate(std::dynamic_pointer_cast<QXAddContentViewControllerDelegate>(shared_from_this()));
    entry->setTitStr(index == 1 ? "添加经历" : "添加成果");
    entry->setIndex(index);
    navigationController()->pushViewController(entry, true);
}

// Takes a finished entry and puts it at the end of its list, on this screen only; the server gets
// it with the next baocun. An index other than 1 or 2 is ignored.
void QXJiaoLianInfoViewController::titleTextContentAndIndex(const std::string& title, const std::string& content, int index)
{
    if (index != 1 && index != 2)
        return;
    (index == 1 ? jiaoXArr_ : chengGArr_).push_back(Json{{"name", title}, {"content", content}, {"id", "1"}});
    if (scrollView_)
        shuaxinScroll();
}

// Removes the entry shown in the slot. Later entries move up by one, so the following layout shows
// them one slot higher: with three entries, deleting slot 0 leaves slots 0 and 1 in use. A slot
// past the end does nothing.
void QXJiaoLianInfoViewController::deleteEntry(EntryList& list, size_t slot)
{
    Json& entries = this->*list.entries;
    if (slot >= entries.size())
        return;
    entries.erase(slot);
    shuaxinScroll();
}

void QXJiaoLianInfoViewController::chakanBiaoQian()
{
    dotap();
    if (!navigationController())
        return;
    auto labels = QXLabelViewController::create();
    labels->setDelegate(std::dynamic_pointer_cast<QXLabelViewControllerDelegate>(shared_from_this()));
    // Hands over the labels held now, so the choice made last is marked even if the profile has
    // not been loaded again.
    labels->setSelectedArr(labelsArr_);
    navigationController()->pushViewController(labels, true);
}

// Only remembers the labels for the next visit to the label screen; baocun does not send them.
void QXJiaoLianInfoViewController::setLabel(const std::vector<std::string>& labels) { labelsArr_ = labels; }

// Sends each picker row to its source. The numbers 1 to 4 given to the choosers are the indexes
// chooseToTag expects, so the two must change together. The date is answered in selectDate, and
// the video and photo rows go on to a sheet.
void QXJiaoLianInfoViewController::openPicker(Row row)
{
    switch (row) {
    case kBirthday:
        QXSelectDate::share()->addVto(std::dynamic_pointer_cast<QXSelectDateDelegate>(shared_from_this()));
        break;
    case kSchooling: chooseDic_.openChooser(*this, QXConfigChoices::kSchooling, 1); break;
    case kTeachingAge: chooseDic_.openChooser(*this, QXConfigChoices::kTeachingAge, 2); break;
    case kIdentity: chooseDic_.openChooser(*this, QXConfigChoices::kIdentity, 3); break;
    case kCertificateType: chooseDic_.openChooser(*this, QXConfigChoices::kCertificateTypes, 4); break;
    case kVideo: chooseVideo(); break;
    case kCertificatePhoto: chooseImage(kCertificateSlot); break;
    default: break;
    }
}

void QXJiaoLianInfoViewController::chooseImage(Slot slot)
{
    dotap();
    // The sheet and the picker do not say what the picture is for, so the slot is noted here and
    // read again when the picker finishes.
    xuanZ_ = slot;
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                          kImageSheet);
}

void QXJiaoLianInfoViewController::chooseVideo()
{
    dotap();
    QXChoose::share()->addTitleAndToIndex({"拍摄", "相册选取"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                          kVideoSheet);
}

// Handles both sheets, told apart by the tag they were opened with. The choices count from 1 in
// the order of the titles, and the two sheets differ: 1 is the library for pictures but recording
// for videos.
void QXJiaoLianInfoViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    if (choose.tag() == kImageSheet) {
        if (tag == 1)
            QXPickerOpening::photoLibrary(*this, true);
        else if (tag == 2)
            QXPickerOpening::camera(*this, true);
    } else if (choose.tag() == kVideoSheet && (tag == 1 || tag == 2)) {
        // Noted only once a source is chosen, so opening the video sheet and leaving it does not
        // change the slot.
        xuanZ_ = kVideoSlot;
        if (tag == 1)
            QXVideoSource::record(*this);
        else
            QXVideoSource::pickMovie(*this);
    }
}

// Takes the result of the library or the camera, and xuanZ_ decides what it is used as. The picker
// is closed here in each case but a movie that was turned down.
void QXJiaoLianInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                      const platform::ImagePickerMediaInfo& info)
{
    if (xuanZ_ == kVideoSlot) {
        const auto movie = QXVideoSource::acceptPicked(picker, info);
        const bool isMovie = info.mediaType == platform::kUTTypeMovie || info.mediaType == platform::kUTTypeVideo;
        // A movie out of bounds has closed the picker already.
        if (!movie && isMovie)
            return;
        if (movie)
            takeVideo(movie->path, movie->seconds);
    } else if (xuanZ_ == kHeadSlot || xuanZ_ == kCertificateSlot) {
        // The cropped picture is preferred and the original used when there is none. Without a
        // usable image nothing is uploaded, but the picker still closes.
        if (auto image = QXData::fixOrientation(info.editedImage ? info.editedImage : info.originalImage))
            uploadPicture(static_cast<Slot>(xuanZ_), image);
    }
    picker.dismissViewControllerAnimated(true);
}

void QXJiaoLianInfoViewController::sendVideoPathAndzTime(const std::string& path, int seconds) { takeVideo(path, seconds); }

// Uploads the head or certificate picture by itself, apart from baocun. Each of the two has its
// own upload member, so one does not replace the other's.
void QXJiaoLianInfoViewController::uploadPicture(Slot slot, const std::shared_ptr<platform::Image>& image)
{
    const bool head = slot == kHeadSlot;
    (head ? headImg_ : zhengjian_) = image;
    // The picture shown changes only once the server has it.
    (head ? headUpload_ : certificateUpload_) = QXProfileForm::uploadPicture(
        *this, head ? "headUrl" : "certificateUrl", *image, [head, image](QXScreen& screen) {
            // The closure holds the image itself, so it shows the picture this upload sent even if
            // headImg_ or zhengjian_ has been given another since.
            auto& self = static_cast<QXJiaoLianInfoViewController&>(screen);
            (head ? self.headImgV_ : self.certificateV_)->setImage(image);
            // The head picture is part of the user's own data, which is fetched again; the
            // certificate needs no such step.
            if (head)
                QXData::getUserInfo();
        });
}

// Shows a new video's poster at once and starts its upload, without waiting for baocun. Both the
// recorder and the picker end here.
void QXJiaoLianInfoViewController::takeVideo(const std::string& path, int seconds)
{
    // While another upload runs the helper says so, and the video shown stays the one the server has.
    auto helper = QXUploadVideo::upload();
    if (!helper)
        return;
    // Set only after the helper is there. From now on boF plays this file instead of the server's
    // video.
    videoPath_ = path;
    // The poster is asked for at a tenth of the length; dividing by 10.0 keeps the fraction, so 15
    // seconds give 1.5 and not 1. If none comes back, shuaxinScroll falls back to the server's
    // poster.
    shiP_ = QXVideoSource::poster(path, seconds / 10.0);
    if (scrollView_)
        shuaxinScroll();
    QXUploadVideo::Fields fields;
    // A video whose poster cannot be taken goes without one.
    if (shiP_)
        fields.emplace_back("videoImg", shiP_);
    fields.emplace_back("accessToken", profileToken());
    helper->updatePathAndUrls(videoPath_, fields, QXServer::url("/wapi/user/updateUserInfo"));
}

// Plays the coach's video from the first source that exists: the file taken here, then the
// profile's "videoVu", then its "videoUrl". With none of them nothing opens.
void QXJiaoLianInfoViewController::boF()
{
    if (!videoPath_.empty()) {
        QXPlay::addSuper()->play(videoPath_);
        return;
    }
    auto player = std::make_shared<QXLookVideoViewController>();
    const std::string uv = profileText(dataDic_, "videoVu");
    const std::string url = profileText(dataDic_, "videoUrl");
    if (!uv.empty()) {
        player->setType(1);
        player->setUv(uv);
    } else if (!url.empty()) {
        player->setType(2);
        player->setOneUrl(url);
    } else {
        return;
    }
    presentViewController(player, false);
}

void QXJiaoLianInfoViewController::selectDate(const std::string& date)
{
    // The field is the only place the birthday is kept; baocun reads it from there.
    if (auto birthday = field(kBirthday))
        birthday->setText(date);
}

// Takes a choice from one of the four choosers, shows its name and keeps its code. Any index
// outside 1 to 4 is ignored.
void QXJiaoLianInfoViewController::chooseToTag(const Json& dic, int index)
{
    // This list and the array of codes below must stay in the same order: index 2 writes to the
    // teaching age field and to First_.
    static constexpr std::array<Row, 4> kRows{kSchooling, kTeachingAge, kIdentity, kCertificateType};
    if (index < 1 || index > 4)
        return;
    if (auto shown = field(kRows[size_t(index - 1)]))
        shown->setText(platform::stringValue(platform::valueForKey(dic, "name")));
    const int value = platform::intValue(platform::valueForKey(dic, "value"));
    std::array<int*, 4> kept{&schooling_, &First_, &identity_, &certificateId_};
    *kept[size_t(index - 1)] = value;
}

void QXJiaoLianInfoViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    // Works from the fields registered in addRows and addReview; the name row, for one, is not
    // among them.
    scrollOnEdit_.didBeginEditing(textField);
}

void QXJiaoLianInfoViewController::textViewDidBeginEditing(platform::TextView&)
{
    if (scrollView_)
        scrollView_->setContentOffset({0, 600});
}

// Receives the buttons told apart by tag: the one with tag 1, the agreement bar's and the
// header's. The buttons inside the form call their methods through closures instead.
void QXJiaoLianInfoViewController::onClick(platform::Button& sender)
{
    dotap();
    switch (sender.tag()) {
    case 1:
        leave();
        break;
    case kCheckToggleTag:
        checkBox_->setSelected(!checkBox_->isSelected());
        break;
    case kAgreementTag:
        QXAgreementBar::openAgreement(*this);
        break;
    case kHeaderButtonTag:
        if (!isLog_)
            baocun();
        else if (navigationController())
            navigationController()->popToRootViewControllerAnimated(true);
        break;
    default:
        break;
    }
}

// Collects the changed values and sends them in one post. It stops early when there is no form,
// the agreement is not ticked or an earlier save still runs. The test for scrollView_ also covers
// the fields below, which are used without a null test.
void QXJiaoLianInfoViewController::baocun()
{
    dotap();
    // Without both loads there is no profile to compare with, nor a form to read.
    if (!scrollView_)
        return;
    if (!isAgreed()) {
        platform::Toast::show("先同意协议在提交！", view().get());
        return;
    }
    if (save_ && save_->isRunning())
        return;
    // Kept in a member so that the next tap can ask whether this save is still running.
    save_ = QXFormPost::create("/wapi/user/updateUserInfo");
    QXFormPost& post = *save_;
    post.add("accessToken", profileToken());
    // Only what differs from the profile as loaded goes out; a key the profile lacks always does.
    auto sendText = [&](const char* key, const std::string& text) {
        // Null is tested apart from the text: an empty field goes out when the key is missing from
        // the profile, but not when the profile holds an empty text.
        const Json& loaded = platform::valueForKey(dataDic_, key);
        if (loaded.is_null() || platform::stringValue(loaded) != text)
            post.add(key, text);
    };
    // Unlike texts, a missing code does not force sending. addScrollV read the member with the
    // same intValue call, so an untouched code compares equal.
    auto sendCode = [&](const char* key, int value) {
        if (value != platform::intValue(platform::valueForKey(dataDic_, key)))
            post.add(key, static_cast<long long>(value));
    };
    // Compares whole lists, order and contents. Adding an entry and deleting it again sends
    // nothing, while emptying a list that had entries sends the empty list.
    auto sendList = [&](const char* key, const Json& list) {
        if (list != profileList(dataDic_, key))
            post.addList(key, list);
    };
    sendText("name", field(kName)->text());
    sendText("nickname", field(kNickname)->text());
    sendText("birthday", field(kBirthday)->text());
    // Goes out with every save, without being compared with the profile.
    post.add("sex", static_cast<long long>(sex_));
    sendCode("schooling", schooling_);
    sendText("school", field(kSchool)->text());
    sendText("professional", field(kProfessional)->text());
    sendCode("First", First_);
    sendCode("identity", identity_);
    sendText("unit", field(kUnit)->text());
    // The field is locked, so its text is the loaded one and goes out only when the profile has no
    // "phone".
    sendText("phone", field(kPhone)->text());
    sendText("email", field(kEmail)->text());
    sendText("sign", signView_->text());
    sendCode("certificateId", certificateId_);
    sendText("certificateNum", field(kCertificateNum)->text());
    sendList("experience", jiaoXArr_);
    sendList("results", chengGArr_);

    QXProfileForm::sendUnderOverlay(*this, post, "保存失败！", false, [](QXScreen&) { QXData::getUserInfo(); });
}

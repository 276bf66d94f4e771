/*
 * Builds and runs an editable profile form. Opening the screen sends two requests in a row: the
 * first fetches the choice lists, and its success starts the second, which fetches the profile and
 * then builds the form. Until then scrollView_ is null, and field() and baocun check it before
 * touching any row. dataDic_ keeps the profile as loaded and is the baseline that decides what a
 * save sends. Text rows keep their state in their fields, found by tag, while sex, schooling and
 * identity live as codes in members. Photo upload and save share one endpoint and one pair of
 * callbacks, told apart through save_.
 */
#include "account/QXGeRenInfoViewController.h"

#include "account/QXLabelViewController.h"
#include "common/QXAgreementBar.h"
#include "common/QXChoose.h"
#include "common/QXData.h"
#include "common/QXPickerOpening.h"
#include "common/QXSelectDate.h"
#include "common/QXWebViewController.h"
#include "common/QXXzViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace {

// The rows that are plain text, with the profile key each one starts from and is saved under.
struct TextRow {
    int tag;
    const char* key;
};

// The colour is a hex string that QXData::readStr turns into a colour, so callers pass text such
// as "444444" and not a colour object.
std::shared_ptr<platform::Label> label(platform::Rect frame, const std::string& text, const std::string& colour, double size)
{
    auto made = std::make_shared<platform::Label>(frame);
    made->setText(text);
    made->setTextColor(QXData::readStr(colour));
    made->setFont(platform::Font::systemFont(size));
    return made;
}

std::shared_ptr<platform::ImageView> picture(platform::Rect frame, const std::string& name)
{
    auto made = std::make_shared<platform::ImageView>(frame);
    made->setImage(platform::Image::named(name));
    return made;
}

// Gives the text rows, the introduction box and the skill label box the same thin grey rounded
// border, so a change here restyles all of them.
void outline(platform::View& view)
{
    view.layer().cornerRadius = 3;
    view.layer().borderWidth = 0.5;
    view.layer().borderColor = QXData::readStr("CCCCCC");
}

// The token is read from the user defaults on each call and not cached, so each request carries
// the one stored at the moment it is built.
std::string accessToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

// The "name" of the last list item whose "value" is the code, or nothing.
std::string nameForValue(const platform::Json& list, int value)
{
    std::string found;
    if (!list.is_array())
        return found;
    for (const auto& item : list) {
        if (platform::intValue(platform::valueForKey(item, "value")) == value)
            found = platform::stringValue(platform::valueForKey(item, "name"));
    }
    return found;
}

} // namespace

// isLog_ has to be set before this runs, because the title and the header button are chosen here
// once and are not updated later. The agreement bar comes before the download so that checkBox_
// exists by the time a save can be tapped. The header button is also on screen before the form is,
// which is why baocun checks for the form itself.
void QXGeRenInfoViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(isLog_ ? "资料填写" : "个人资料");
    labelsArr_.clear();
    tieNav();
    addD();
    downData();
    addTapGestureRecognizer();
}

// Makes a button that calls a member function directly, so it needs no tag and no case in onClick.
// The caller adds the title, the images and the superview.
std::shared_ptr<platform::Button> QXGeRenInfoViewController::actionButton(platform::Rect frame,
                                                                          void (QXGeRenInfoViewController::*action)())
{
    // The handler holds the controller weakly. The controller's view holds the button and the
    // button holds the handler, so a strong pointer here would close a cycle and keep the screen
    // alive for good.
    auto button = std::make_shared<platform::Button>(frame);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf, action](platform::Control&) {
        if (auto self = std::dynamic_pointer_cast<QXGeRenInfoViewController>(weakSelf.lock()))
            ((*self).*action)();
    }, platform::TouchUpInside);
    return button;
}

void QXGeRenInfoViewController::tieNav()
{
    const double W = platform::Screen::main().bounds().width();
    // Both variants end at the right edge of the screen; the onboarding one is 80 points wide
    // instead of 60 because its title is longer.
    auto button = std::make_shared<platform::Button>(isLog_ ? platform::Rect(W - 80, 20, 80, 44) : platform::Rect(W - 60, 20, 60, 44));
    button->setTag(kHeaderButtonTag);
    button->setTitle(isLog_ ? "下次再说" : "保存");
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    button->setTitleColor(QXData::readStr("198985"));
    button->setTitleColor(QXData::readBStr("198985"), platform::ControlStateHighlighted);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(button);
}

void QXGeRenInfoViewController::addD()
{
    // The toggle and agreement tags handed over here are the ones onClick answers to. The box
    // itself has a tag that onClick ignores, and its state is read through checkBox_.
    checkBox_ = QXAgreementBar::add(*this, kCheckBoxTag, kCheckToggleTag, kAgreementTag);
}

// Fetches the choice lists first because the form needs them: the schooling and identity rows turn
// the profile's codes into names by looking them up in chooseDic_.
void QXGeRenInfoViewController::downData()
{
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    // The block holds the controller strongly, so the screen object still exists when the reply
    // comes, even if the user has already left it.
    auto self = std::static_pointer_cast<QXGeRenInfoViewController>(shared_from_this());
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/config/index"), std::nullopt);
    request->setBlock([self](const std::string& data, float) {
        const QXReply reply = QXReply::decode(data);
        // On failure the chain ends here: the progress display is removed, the message is shown
        // and the screen stays open without a form. On success the display is left up, and
        // loadProfile takes it down when the second reply arrives.
        if (!reply.ok()) {
            platform::ProgressHUD::hideHUDForView(self->view().get(), true);
            platform::Toast::show(reply.message, self->view().get());
            return;
        }
        // A reply whose data is not an object is kept as an empty object, so the lookups by key
        // below still have an object to work on.
        self->chooseDic_ = reply.data.is_object() ? reply.data : platform::Json::object();
        platform::log(QXServer::logText(self->chooseDic_));
        self->loadProfile();
    });
}

void QXGeRenInfoViewController::loadProfile()
{
    auto self = std::static_pointer_cast<QXGeRenInfoViewController>(shared_from_this());
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/user/detuserInfo"),
                                                               QXQuery().add("accessToken", accessToken()).str());
    request->setBlock([self](const std::string& data, float) {
        // This removes the display that downData put up. It comes before the check of the reply,
        // so success and failure both clear it.
        platform::ProgressHUD::hideHUDForView(self->view().get(), true);
        const QXReply reply = QXReply::decode(data);
        platform::log(reply.logText);
        if (!reply.ok()) {
            // The message goes on the window and not on this view, because leave() takes the view
            // away right after it.
            self->toastOnWindow(reply.message);
            self->leave();
            return;
        }
        self->dataDic_ = reply.data.is_object() ? reply.data : platform::Json::object();
        self->addScrollV();
    });
}

// Onboarding returns to the root of the navigation stack, skipping the screens that led here;
// otherwise only this screen is popped. Without a navigation controller nothing happens.
void QXGeRenInfoViewController::leave()
{
    if (!navigationController())
        return;
    if (isLog_)
        navigationController()->popToRootViewControllerAnimated(true);
    else
        navigationController()->popViewControllerAnimated(true);
}

// Gives null before the form is built, and also when the tag belongs to a view that is not a text
// field, such as a row box. The pointer is borrowed from the form and should not be kept, since
// addScrollV replaces the whole form.
platform::TextField* QXGeRenInfoViewController::field(int tag)
{
    if (!scrollView_)
        return nullptr;
    return dynamic_cast<platform::TextField*>(scrollView_->viewWithTag(tag).get());
}

// Fills the form from dataDic_ and chooseDic_, so both must be loaded first. Positions are fixed:
// rows are 40 points high and start 50 apart, from 110 for row 0 to 610 for row 10. Moving a row
// also means adjusting the scroll offsets in textFieldDidBeginEditing.
void QXGeRenInfoViewController::addScrollV()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // An earlier form is taken out first; otherwise two forms would lie on top of each other with
    // the same tags.
    if (scrollView_)
        scrollView_->removeFromSuperview();
    labelsArr_.clear();
    for (const auto& name : platform::valueForKey(dataDic_, "labels"))
        labelsArr_.push_back(platform::stringValue(name));

    // The form starts 64 points down and stops 40 points above the bottom edge. On a screen 568
    // high it is 464 high and ends at 528.
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, W, screen.height() - 104));
    // The content height follows from the last item: the save button ends at 960 + 40 = 1000,
    // which leaves a margin of 20.
    scrollView_->setContentSize({W, 1020});
    view()->addSubview(scrollView_);

    auto text = [&](const char* key) { return platform::stringValue(platform::valueForKey(dataDic_, key)); };
    // The codes are read before the rows are made, because rows 4 and 7 show the names found for
    // them. They are also what a save sends; the names in the fields are display only.
    schooling_ = platform::intValue(platform::valueForKey(dataDic_, "schooling"));
    identity_ = platform::intValue(platform::valueForKey(dataDic_, "identity"));

    addHeadBlock(W);
    addRow(0, 110, "真实姓名", text("name"));
    addRow(1, 160, "昵称", text("nickname"));
    addRow(2, 210, "生日", text("birthday"));
    // The icon goes into the box that addRow has just tagged, so this lookup has to follow the
    // addRow call for the same index.
    scrollView_->viewWithTag(kFirstBoxTag + 2)->addSubview(picture(platform::Rect(W - 48, 10, 20, 20), "58_date_70x70"));
    // Sex takes index 3 but has no text field, so there is no field with tag 123 and textOf(3)
    // would have nothing to read.
    addSexRow(260);
    addRow(4, 310, "学历", nameForValue(platform::valueForKey(chooseDic_, "user_schooling"), schooling_));
    scrollView_->viewWithTag(kFirstBoxTag + 4)->addSubview(picture(platform::Rect(W - 40, 15.67, 10, 8.67), "countries_down"));
    addRow(5, 360, "学校", text("school"));
    addRow(6, 410, "专业", text("professional"));
    addRow(7, 460, "选择身份", nameForValue(platform::valueForKey(chooseDic_, "user_identity"), identity_));
    auto identityBox = scrollView_->viewWithTag(kFirstBoxTag + 7);
    // This row is narrowed to make room for the caption on its left. The box still ends at W - 10
    // like the others: 70 + W - 80. Inside it the field ends at 20 + W - 120 = W - 100, exactly
    // where the arrow starts.
    identityBox->setFrame(platform::Rect(70, 460, W - 80, 40));
    field(kFirstFieldTag + 7)->setFrame(platform::Rect(20, 0, W - 120, 40));
    identityBox->addSubview(picture(platform::Rect(W - 100, 15.67, 10, 8.67), "countries_down"));
    scrollView_->addSubview(label(platform::Rect(20, 460, 50, 40), "身份", "444444", 16));
    addRow(8, 510, "单位", text("unit"));
    addRow(9, 560, "移动电话", text("phone"));
    // The phone number changes only through its own verified screen.
    field(kFirstFieldTag + 9)->setUserInteractionEnabled(false);
    field(kFirstFieldTag + 9)->setTextColor(QXData::readStr("777777"));
    addRow(10, 610, "电子邮件", text("email"));
    scrollView_->viewWithTag(kFirstBoxTag + 10)->addSubview(picture(platform::Rect(W - 48.67, 10.33, 18.67, 19.33), "email_icon"));
    addSummary(W);
    addLabelsBox(W);

    auto save = actionButton(platform::Rect(10, 960, W - 20, 40), &QXGeRenInfoViewController::baocun);
    save->setBackgroundImage(platform::Image::named("log_but"));
    save->setTitle("保存");
    save->titleLabel()->setFont(platform::Font::systemFont(18));
    save->setTitleColor(platform::Color::whiteColor());
    save->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    scrollView_->addSubview(save);
}

void QXGeRenInfoViewController::addHeadBlock(double W)
{
    auto block = std::make_shared<platform::View>(platform::Rect(0, 0, W, 100));
    block->setBackgroundColor(platform::Color::whiteColor());
    auto line = std::make_shared<platform::View>(platform::Rect(0, 99.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    block->addSubview(line);
    // The coloured ring is a separate 62 point circle behind the 60 point photo, offset by one
    // point, so a rim one point wide shows around the photo's own white border.
    auto ring = std::make_shared<platform::View>(platform::Rect(15, 15, 62, 62));
    ring->layer().cornerRadius = 31;
    ring->layer().borderWidth = 1;
    ring->layer().borderColor = QXData::readStr("24C3BE");
    block->addSubview(ring);
    headImgV_ = std::make_shared<platform::ImageView>(platform::Rect(16, 16, 60, 60));
    headImgV_->layer().cornerRadius = 30;
    headImgV_->layer().borderWidth = 1;
    headImgV_->layer().borderColor = platform::Color::whiteColor();
    headImgV_->setClipsToBounds(true);
    platform::ImageCache::setImageWithURL(*headImgV_, platform::stringValue(platform::valueForKey(dataDic_, "headUrl")),
                                          platform::Image::named("qx_head"));
    block->addSubview(headImgV_);
    block->addSubview(label(platform::Rect(95, 30, 200, 20), "更改头像", "555555", 16));
    block->addSubview(label(platform::Rect(95, 50, 200, 15), "建议大小500X500像素，1MB以内", "666666", 12));
    block->addSubview(picture(platform::Rect(W - 30, 42.5, 15, 15), "next_profile_off"));
    // The button covers the whole block and is added last, so a tap anywhere on the block reaches
    // it. It is clear at rest and darkens the block while pressed.
    auto button = actionButton(platform::Rect(0, 0, W, 100), &QXGeRenInfoViewController::chooseHead);
    button->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    button->setBackgroundImage(QXData::colorImage(platform::Color::rgb(0, 0, 0, 0.15)), platform::ControlStateHighlighted);
    block->addSubview(button);
    scrollView_->addSubview(block);
}

// Adds one outlined box with a centred text field. The index fixes both tags: row 5 gets box 105
// and field 125. The editing callbacks and baocun find their row from the same index, so
// renumbering a row means changing them too.
void QXGeRenInfoViewController::addRow(int index, double y, const std::string& placeholder, const std::string& value)
{
    const double W = platform::Screen::main().bounds().width();
    auto box = std::make_shared<platform::View>(platform::Rect(10, y, W - 20, 40));
    box->setBackgroundColor(platform::Color::whiteColor());
    outline(*box);
    box->setTag(kFirstBoxTag + index);
    auto text = std::make_shared<platform::TextField>(platform::Rect(20, 0, W - 60, 40));
    text->setPlaceholder(placeholder);
    text->setText(value);
    text->setFont(platform::Font::systemFont(16));
    text->setTextColor(QXData::readStr("444444"));
    text->setTextAlignment(platform::TextAlignment::Center);
    text->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
    text->setTag(kFirstFieldTag + index);
    box->addSubview(text);
    scrollView_->addSubview(box);
}

// Adds two choices, each a small dot, a caption and a clear button over both. Choice j has dot 140
// + j and button 142 + j, and sexTapped relies on that distance of 2 to get from a button to its
// dot.
void QXGeRenInfoViewController::addSexRow(double y)
{
    const double W = platform::Screen::main().bounds().width();
    auto box = std::make_shared<platform::View>(platform::Rect(10, y, W - 20, 40));
    box->setTag(kFirstBoxTag + 3);
    box->addSubview(label(platform::Rect(10, 10, 50, 20), "性别", "444444", 16));
    const char* names[] = {"男", "女"};
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (int j = 0; j < 2; ++j) {
        const double x = 100 + 100 * j;
        auto dot = std::make_shared<platform::View>(platform::Rect(x, 16, 8, 8));
        dot->setBackgroundColor(platform::Color::clear());
        dot->layer().cornerRadius = 4;
        dot->layer().borderWidth = 0.5;
        dot->layer().borderColor = QXData::readStr("777777");
        dot->setTag(kSexDotTag + j);
        box->addSubview(dot);
        box->addSubview(label(platform::Rect(x + 12, 10, 40, 20), names[j], "444444", 16));
        auto button = std::make_shared<platform::Button>(platform::Rect(x, 0, 60, 40));
        button->setTag(kSexButtonTag + j);
        button->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::dynamic_pointer_cast<QXGeRenInfoViewController>(weakSelf.lock()))
                self->sexTapped(sender.tag());
        }, platform::TouchUpInside);
        box->addSubview(button);
    }
    // The row has to be in the scroll view before the stored choice is applied, because sexTapped
    // finds the dots by searching scrollView_.
    scrollView_->addSubview(box);
    // A stored 2 is passed on as button tag 142 + 2 - 1 = 143, which lights dot 141. Any other
    // value than 1 or 2 lights no dot.
    const int loaded = platform::intValue(platform::valueForKey(dataDic_, "sex"));
    if (loaded == 1 || loaded == 2)
        sexTapped(kSexButtonTag + loaded - 1);
    // Keeps the loaded code even when it matches neither choice, so saving without touching this
    // row sends back the number that was loaded.
    sex_ = loaded;
}

// Adds the two grey section bars and the introduction text. The second bar belongs to the label
// box that addLabelsBox places below it, at 845.
void QXGeRenInfoViewController::addSummary(double W)
{
    for (auto [y, title] : {std::pair{665.0, "总结"}, std::pair{810.0, "技能标签"}}) {
        auto bar = std::make_shared<platform::View>(platform::Rect(0, y, W, 20));
        bar->setBackgroundColor(QXData::readStr("878787"));
        bar->addSubview(label(platform::Rect(10, 0, 120, 20), title, "FFFFFF", 12));
        scrollView_->addSubview(bar);
    }
    scrollView_->addSubview(label(platform::Rect(10, 690, 100, 20), "自我介绍", "444444", 16));
    signView_ = std::make_shared<platform::TextView>(platform::Rect(10, 715, W - 20, 80));
    outline(*signView_);
    signView_->setFont(platform::Font::systemFont(16));
    signView_->setTextColor(QXData::readStr("444444"));
    signView_->setText(platform::stringValue(platform::valueForKey(dataDic_, "sign")));
    signView_->setDelegate(std::dynamic_pointer_cast<platform::TextViewDelegate>(shared_from_this()));
    scrollView_->addSubview(signView_);
}

void QXGeRenInfoViewController::addLabelsBox(double W)
{
    auto box = std::make_shared<platform::View>(platform::Rect(10, 845, W - 20, 80));
    box->setBackgroundColor(platform::Color::whiteColor());
    outline(*box);
    auto band = label(platform::Rect(0, 0, W - 20, 40), "┼添加新的技能标签", "FFFFFF", 16);
    band->setBackgroundColor(QXData::readStr("24C3BE"));
    band->setTextAlignment(platform::TextAlignment::Center);
    box->addSubview(band);
    box->addSubview(label(platform::Rect(10, 40, 120, 40), "已添加的标签", "444444", 16));
    box->addSubview(picture(platform::Rect(W - 40, 52.5, 15, 15), "next_profile_off"));
    // The button spans both halves of the box, so the coloured band and the line of added labels
    // open the same label screen.
    box->addSubview(actionButton(platform::Rect(0, 0, W - 20, 80), &QXGeRenInfoViewController::chakanBiaoQian));
    scrollView_->addSubview(box);
}

void QXGeRenInfoViewController::dotap() { view()->endEditing(true); }

// Handles the controls that are wired by tag. The buttons made with actionButton call their
// methods directly and do not come through here.
void QXGeRenInfoViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        leave();
        break;
    case kCheckToggleTag:
        checkBox_->setSelected(!checkBox_->isSelected());
        break;
    case kHeaderButtonTag:
        // In onboarding this button skips the form: it goes to the root and sends nothing, even if
        // fields were edited. Otherwise it does the same as the save button at the end of the
        // form.
        if (isLog_) {
            if (navigationController())
                navigationController()->popToRootViewControllerAnimated(true);
        } else {
            baocun();
        }
        break;
    case kAgreementTag: QXAgreementBar::openAgreement(*this); break;
    default:
        break;
    }
}

// Returning false keeps the keyboard away. Rows 2, 4 and 7 open a chooser instead, so their text
// comes from selectDate or chooseToTag and not from typing. The keyboard is closed first because
// another row may still be in edit.
bool QXGeRenInfoViewController::textFieldShouldBeginEditing(platform::TextField& textField)
{
    switch (textField.tag() - kFirstFieldTag) {
    case 2:
        dotap();
        QXSelectDate::share()->addVto(std::dynamic_pointer_cast<QXSelectDateDelegate>(shared_from_this()));
        return false;
    case 4:
        dotap();
        pushPicker("选择学历", 1, "user_schooling");
        return false;
    case 7:
        dotap();
        pushPicker("选择身份", 2, "user_identity");
        return false;
    case 9:
        return false;
    default:
        return true;
    }
}

// The index is the caller's own mark: 1 for schooling, 2 for identity. chooseToTag branches on the
// same numbers, so both places have to agree. The list argument is a key in chooseDic_.
void QXGeRenInfoViewController::pushPicker(const std::string& title, int index, const char* list)
{
    auto picker = QXXzViewController::create();
    picker->setTitStr(title);
    picker->setIndex(index);
    picker->setDelegate(std::dynamic_pointer_cast<QXXzViewControllerDelegate>(shared_from_this()));
    const platform::Json& rows = platform::valueForKey(chooseDic_, list);
    // If the list is absent or not an array, the picker gets an empty array and still opens, with
    // no rows.
    picker->setDataArr(rows.is_array() ? rows : platform::Json::array());
    if (navigationController())
        navigationController()->pushViewController(picker, true);
}

// Scrolls the edited row up to leave space for the keyboard. Each offset is the row's y minus 110,
// so the row lands 110 points below the top of the form: row 5 at 360 gives 250, row 10 at 610
// gives 500.
void QXGeRenInfoViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    // A negative offset means no scrolling; row 0 stays where it is.
    double offset = -1;
    switch (textField.tag() - kFirstFieldTag) {
    case 1: offset = 50; break;
    case 5: offset = 250; break;
    case 6: offset = 300; break;
    case 8: offset = 400; break;
    case 10: offset = 500; break;
    default: break;
    }
    if (offset >= 0 && scrollView_)
        scrollView_->setContentOffset({0, offset}, true);
}

void QXGeRenInfoViewController::textViewDidBeginEditing(platform::TextView&)
{
    // The introduction box starts at 715, so this offset puts it 115 points below the top, close
    // to where the edited rows land.
    if (scrollView_)
        scrollView_->setContentOffset({0, 600});
}

// The date lives only in the field. baocun reads it from there and compares it with the loaded
// birthday.
void QXGeRenInfoViewController::selectDate(const std::string& date)
{
    if (auto birthday = field(kFirstFieldTag + 2))
        birthday->setText(date);
}

// Takes the picked item apart: the name goes into the field for the user to see, the value into
// the member that baocun sends. Both must change together, or the form would show one choice and
// save another. An index other than 1 or 2 is ignored.
void QXGeRenInfoViewController::chooseToTag(const platform::Json& dic, int index)
{
    const std::string name = platform::stringValue(platform::valueForKey(dic, "name"));
    const int value = platform::intValue(platform::valueForKey(dic, "value"));
    if (index == 1) {
        if (auto text = field(kFirstFieldTag + 4))
            text->setText(name);
        schooling_ = value;
    } else if (index == 2) {
        if (auto text = field(kFirstFieldTag + 7))
            text->setText(name);
        identity_ = value;
    }
}

// Replaces the whole selection. The new list is handed back to the label screen the next time it
// is opened.
void QXGeRenInfoViewController::setLabel(const std::vector<std::string>& labels) { labelsArr_ = labels; }

// Clears both dots before lighting one, so at most one is lit. Button 142 lights dot 140 and
// stores 1; button 143 lights dot 141 and stores 2. It needs the form, as it searches scrollView_
// without checking it.
void QXGeRenInfoViewController::sexTapped(int buttonTag)
{
    for (int j = 0; j < 2; ++j) {
        if (auto dot = scrollView_->viewWithTag(kSexDotTag + j))
            dot->setBackgroundColor(platform::Color::clear());
    }
    if (auto dot = scrollView_->viewWithTag(buttonTag - 2))
        dot->setBackgroundColor(QXData::readStr("24C3BE"));
    sex_ = buttonTag == kSexButtonTag ? 1 : 2;
}

void QXGeRenInfoViewController::chakanBiaoQian()
{
    auto labels = QXLabelViewController::create();
    labels->setDelegate(std::dynamic_pointer_cast<QXLabelViewControllerDelegate>(shared_from_this()));
    labels->setSelectedArr(labelsArr_);
    if (navigationController())
        navigationController()->pushViewController(labels, true);
}

void QXGeRenInfoViewController::chooseHead()
{
    dotap();
    xuanZe();
}

void QXGeRenInfoViewController::xuanZe()
{
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"},
                                          std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kPhotoChooserTag);
}

void QXGeRenInfoViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // The chooser is a shared object, so its tag is checked to make sure the answer belongs to the
    // photo question asked in xuanZe.
    if (choose.tag() != kPhotoChooserTag)
        return;
    // Answers count from 1 in the order of the titles given in xuanZe: 1 is the album and 2 the
    // camera. Changing that order means changing these branches; other numbers do nothing.
    if (tag == 1)
        photo();
    else if (tag == 2)
        camera();
}

void QXGeRenInfoViewController::photo()
{
    QXPickerOpening::photoLibrary(*this, true);
}

void QXGeRenInfoViewController::camera()
{
    QXPickerOpening::camera(*this, true);
}

// Uploads the picked photo at once, apart from the save. The photo in the form does not change
// yet; requestFinished swaps it in after the server accepts it, so a failed upload leaves the old
// one showing.
void QXGeRenInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info)
{
    // The edited picture is preferred and the original is the fallback. If neither gives an image,
    // nothing is sent and the picker just closes.
    auto image = QXData::fixOrientation(info.editedImage ? info.editedImage : info.originalImage);
    if (image) {
        headImg_ = image;
        auto request = platform::FormDataRequest::requestWithURL(QXServer::url("/wapi/user/updateUserInfo"));
        request->addPostValue("accessToken", accessToken());
        request->addPostValue("headUrl", " ");
        request->addData(image->jpegData(0.5), "headUrl.jpeg", "image/jpeg", "headUrl");
        request->setDelegate(std::dynamic_pointer_cast<platform::FormDataRequestDelegate>(shared_from_this()));
        upload_ = request;
        request->startAsynchronous();
    }
    picker.dismissViewControllerAnimated(true);
}

// Sends the form. The keyboard is closed first, and the request is built only after the checks, so
// a refused tap leaves neither a progress display nor a request behind.
void QXGeRenInfoViewController::baocun()
{
    dotap();
    if (checkBox_->isSelected()) {
        platform::Toast::show("先同意协议再点击提交！", view().get());
        return;
    }
    // A second tap while the save is on its way would send it twice.
    if (!save_.expired() || !scrollView_)
        return;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = platform::FormDataRequest::requestWithURL(QXServer::url("/wapi/user/updateUserInfo"));
    request->addPostValue("accessToken", accessToken());
    // Only what differs from the profile as loaded goes out; a key the profile lacks always does.
    auto sendIfChanged = [&](const char* key, const std::string& text) {
        // For example, a loaded nickname "Li" with "Li" still in the field is left out, while
        // "Lin" is sent. If the profile has no such key, the text is sent even when it is empty.
        const platform::Json& loaded = platform::valueForKey(dataDic_, key);
        if (loaded.is_null() || platform::stringValue(loaded) != text)
            request->addPostValue(key, text);
    };
    // Reads the field without a null check. That depends on the scrollView_ test above and on the
    // index being a text row.
    auto textOf = [&](int index) { return field(kFirstFieldTag + index)->text(); };
    auto sendCode = [&](const char* key, int value) {
        // Both sides went through intValue, the member when the form was built and the profile
        // here, so a choice the user did not touch compares equal and is not sent.
        if (value != platform::intValue(platform::valueForKey(dataDic_, key)))
            request->addPostValue(key, std::to_string(value));
    };
    sendIfChanged("name", textOf(0));
    sendIfChanged("nickname", textOf(1));
    sendIfChanged("birthday", textOf(2));
    request->addPostValue("sex", std::to_string(sex_));
    sendCode("schooling", schooling_);
    sendIfChanged("school", textOf(5));
    sendIfChanged("professional", textOf(6));
    sendCode("identity", identity_);
    sendIfChanged("unit", textOf(8));
    // The phone field cannot be edited, so it normally equals the loaded value and goes out only
    // when the profile has no phone key.
    sendIfChanged("phone", textOf(9));
    sendIfChanged("email", textOf(10));
    sendIfChanged("sign", signView_->text());
    request->setDelegate(std::dynamic_pointer_cast<platform::FormDataRequestDelegate>(shared_from_this()));
    // Set before the request starts, so that the callbacks can recognise it and a further tap is
    // refused from here on.
    save_ = request;
    request->startAsynchronous();
}

// Serves both the save and the photo upload. A request that is not the one in save_ is taken to be
// the upload. If no save is under way, the lock gives null, which cannot equal the address of a
// request.
void QXGeRenInfoViewController::requestFinished(platform::FormDataRequest& request)
{
    const QXReply reply = QXReply::decode(request.responseData());
    if (&request == save_.lock().get()) {
        // Clearing save_ is what lets the next save through. It happens whether or not the server
        // accepted the data, so a refused save can be corrected and sent again.
        save_.reset();
        platform::ProgressHUD::hideHUDForView(view().get(), true);
        if (reply.ok())
            QXData::getUserInfo();
    } else if (reply.ok()) {
        headImgV_->setImage(headImg_);
        QXData::getUserInfo();
    }
    // The server's message is shown for both kinds of request, on success as well as on refusal.
    platform::Toast::show(reply.message, view().get());
}

// Only a failed save has a progress display to remove, since the upload puts none up. The fields
// keep what was typed, so the user can tap save again.
void QXGeRenInfoViewController::requestFailed(platform::FormDataRequest& request)
{
    if (&request == save_.lock().get()) {
        save_.reset();
        platform::ProgressHUD::hideHUDForView(view().get(), true);
        platform::Toast::show("保存失败！", view().get());
    } else {
        platform::Toast::show("上传失败！", view().get());
    }
}

/*
 * Runs the form that adds a video course or, when isEn_ is set, edits the one in dataDic_.
 * viewDidLoad() builds the controls, sets the defaults and then lets fillFromDataDic() override
 * them. Taps arrive in onClick() by tag; the choosers it opens answer through delegate methods
 * that update a member and its text together. Changes to the lists or radio buttons end in ssss(),
 * which places everything below the price panel anew. baocun() checks the form with refusal(),
 * sends the members and fields, and requestFinished() or requestFailed() ends the submission.
 */
#include "course/video/QXAddVideoViewController.h"

#include "common/QXChoose.h"
#include "common/QXClassificationCourseViewController.h"
#include "common/QXData.h"
#include "common/QXDtXzViewController.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "common/QXPickerOpening.h"
#include "common/QXXzViewController.h"
#include "course/video/QXCourseFormParts.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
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
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cctype>

namespace {

using platform::Json;

// onClick() switches on these tags, so they must differ from one another and from kSubmitTag and
// the back button's 1. The free and add-row tags start runs, 41 to 44 and 61 to 63, which must
// stay unbroken because onClick() calculates with the distance from the first.
constexpr int kFormCoverTag = 11;
constexpr int kFormCategoryTag = 21;
constexpr int kFormLevelTag = 22;
constexpr int kFormSerialTag = 23;
// The radioChoice choices: free, charged, trial on, trial off.
constexpr int kFormFreeTag = 41;
constexpr int kFormAddRowTag = 61;

// The hint above ends at 455 + 30 + 15 = 500. The starting heights in ssss() are written as plain
// numbers and depend on this value.
constexpr double kFormPricePanelTop = 500;

// Parsed at the first call and kept, so the reference stays valid. The ids are text here and
// become numbers through intValue() when a choice is stored.
const Json& levelEntries()
{
    static const Json entries = Json::parse(R"([{"name":"初级","id":"1"},{"name":"中级","id":"2"},{"name":"高级","id":"3"}])");
    return entries;
}

// "0" is a real choice here, so 0 must not be read as "nothing chosen".
const Json& serialEntries()
{
    static const Json entries = Json::parse(R"([{"name":"连载","id":"1"},{"name":"非连载","id":"0"}])");
    return entries;
}

const Json& trialEntries()
{
    // The ids are seconds, the value that is later sent as timeProved.
    static const Json entries = Json::parse(R"([{"name":"10秒","id":"10"},{"name":"半分钟","id":"30"},)"
                                            R"({"name":"一分钟","id":"60"},{"name":"二分钟","id":"120"},)"
                                            R"({"name":"五分钟","id":"300"}])");
    return entries;
}

const Json& entriesOf(QXAddVideoViewController::Choice choice)
{
    switch (choice) {
    case QXAddVideoViewController::Level: return levelEntries();
    case QXAddVideoViewController::Serial: return serialEntries();
    // Covers Trial, the remaining choice that openChooser() is called with.
    default: return trialEntries();
    }
}

// The entry's name whose "id" is the value, or empty text.
std::string entryNameOf(const Json& entries, int value)
{
    // With the levels, 2 gives "中级" and 4 gives empty text. fillFromDataDic() takes empty text as
    // an unknown value and keeps the default.
    for (const Json& entry : entries) {
        if (platform::intValue(entry["id"]) == value)
            return platform::stringValue(entry["name"]);
    }
    return {};
}

// What differs between the three add rows. The limit is also the number of entry views
// tieAddRows() builds in advance.
struct FormList {
    const char* addText;
    size_t limit;
    const char* fullToast;
    const char* title;
    const char* path;
};

// Entry k belongs to List(k + 1), to lists_[k], panels_[k] and addRows_[k], and to the k-th of the
// keys "label", "target" and "adapt". Reordering it means reordering those as well.
const FormList kFormLists[] = {
    {"添加课程标签", QXAddVideoViewController::kLabelLimit, "最多添加8个标签！", "选择标签", "/wapi/videoCourse/label"},
    {"添加课程目标", QXAddVideoViewController::kListLimit, "最多添加5条目标数据！", "选择目标", "/wapi/videoCourse/target"},
    {"添加课程适应人群", QXAddVideoViewController::kListLimit, "最多添加5条适应人群数据！", "选择适应人群", "/wapi/videoCourse/adapt"},
};

// A price the server can take: digits, and at most two after a point, above zero.
bool isPriceText(const std::string& text)
{
    // Without a point find() gives npos, and substr() then takes the whole text. "12.5" splits
    // into "12" and "5"; in "1.2.3" the second point stays in the fraction and fails the digit
    // test.
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // all_of() is true for an empty part, hence the separate empty checks below. The unsigned char
    // keeps bytes of non-ASCII text in the range isdigit() accepts.
    auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    // Refuses ".5" for its empty whole part, "12." for its empty fraction and "1.234" for its
    // third decimal.
    if (whole.empty() || !digits(whole) || !digits(fraction) || (point != std::string::npos && (fraction.empty() || fraction.size() > 2)))
        return false;
    // Reached with well-formed text; this turns away "0" and "0.00".
    return QXMoney::fromText(text).cents() > 0;
}

// A radioChoice choice: its dot and its text, one button.
std::shared_ptr<platform::Button> radioChoice(platform::Rect frame, const std::string& title, int tag,
                                               std::shared_ptr<platform::View>& dot)
{
    // The dot goes back through the reference parameter, because showRadio() recolours it later;
    // the caller needs the button just to place it and attach the action.
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    dot = std::make_shared<platform::View>(platform::Rect(0, (frame.height() - 8) / 2, 8, 8));
    dot->layer().cornerRadius = 4;
    // The dot and the label let touches through, so a tap on either counts as a tap on the button.
    dot->setUserInteractionEnabled(false);
    button->addSubview(dot);
    auto label = QXMakeView::label(platform::Rect(14, 0, frame.width() - 14, frame.height()), 15, QXData::readStr("444444"));
    label->setText(title);
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    return button;
}

bool isBlankText(const std::string& text) { return platform::trimWhitespaceAndNewlines(text).empty(); }

// A list the row carries, as an array or as the JSON text the form sends.
Json carriedList(const Json& value)
{
    // baocun() sends the lists as JSON text, so a row may hold them in that form. Text that does
    // not parse, or a value of another type, becomes an empty list.
    if (value.is_array())
        return value;
    if (value.is_string())
        return platform::parseJson(value.get<std::string>()).value_or(Json::array());
    return Json::array();
}

} // namespace

void QXAddVideoViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(isEn_ ? "编辑视频课程" : "添加视频课程");
    platform::log("dataDic: " + QXServer::logText(dataDic_));
    tieNav();
    tieUI();
    addTapGestureRecognizer();
    // These need the dots, panels and rows from tieUI(), and both call ssss(). The trial is
    // switched on although the course is free, so its row is there as soon as "收费" is tapped.
    sex(0);
    sexs_1(1);
    // Comes last, so that the row's values replace the defaults.
    if (isEn_)
        fillFromDataDic();
}

void QXAddVideoViewController::tieNav()
{
    addNavRightButton("提交", kSubmitTag);
}

void QXAddVideoViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, W, screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);

    auto coverRow = QXCourseFormParts::coverRow(*scrollView_, 10, "课程图片", thumbnail_);
    thumbnail_->setImage(platform::Image::named("qx_bj"));
    // An empty button over the whole row, added after the row's content, makes all of it tappable.
    auto coverButton = std::make_shared<platform::Button>(coverRow->bounds());
    coverButton->setTag(kFormCoverTag);
    coverButton->addTarget(this, onClickAction(), platform::TouchUpInside);
    coverRow->addSubview(coverButton);

    QXCourseFormParts::sectionBar(*scrollView_, 80, "基本信息");
    // The blocks down to the charge line have fixed places: three rows at 120, 170 and 220, the
    // title at 270, the introduction at 320 and the charge line at 455.
    tieChooserRows(120);
    // shared_from_this() needs the screen to be owned by a shared_ptr already, so this cannot move
    // into a constructor.
    auto self = std::dynamic_pointer_cast<QXAddVideoViewController>(shared_from_this());
    nameField_ = QXCourseFormParts::titleBox(*scrollView_, 270, "课程标题", self);
    nameField_->setTag(kNameTag);
    contentTextView_ = QXCourseFormParts::introduction(*scrollView_, 320, "课程简介", self);
    contentTextView_->setTag(kContentTag);
    tieCharge(455);
    tiePricePanel();
    // Creates the rows without their final places; viewDidLoad() reaches ssss() through sex()
    // afterwards.
    tieAddRows();
}

void QXAddVideoViewController::tieChooserRows(double y)
{
    const double W = platform::Screen::main().bounds().width();
    // The texts are just what is shown. baocun() sends courseLevel_ and courseSerial_, so a
    // changed default must be changed in both places.
    const struct {
        int tag;
        const char* caption;
        const char* value;
    } rows[] = {{kFormCategoryTag, "课程分类：", ""}, {kFormLevelTag, "课程级别：", "初级"}, {kFormSerialTag, "连载状态：", "连载"}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto box = QXMakeView::box(platform::Rect(10, y + 50 * double(i), W - 20, 40));
        auto caption = QXMakeView::label(platform::Rect(10, 0, 90, 40), 15, QXData::readStr("444444"));
        caption->setText(rows[i].caption);
        box->addSubview(caption);
        // Row 0 becomes categoryLabel_, row 1 choiceLabels_[0] and row 2 choiceLabels_[1], the
        // order chosenText() relies on when it indexes by choice - 1.
        auto value = QXMakeView::label(platform::Rect(100, 0, W - 130, 40), 15, QXData::readStr("777777"),
                                       platform::TextAlignment::Right);
        value->setText(rows[i].value);
        box->addSubview(value);
        (i == 0 ? categoryLabel_ : choiceLabels_[i - 1]) = value;
        // Lies over both labels, so a tap anywhere in the box opens the chooser.
        auto button = std::make_shared<platform::Button>(box->bounds());
        button->setTag(rows[i].tag);
        button->addTarget(this, onClickAction(), platform::TouchUpInside);
        box->addSubview(button);
        scrollView_->addSubview(box);
    }
}

void QXAddVideoViewController::tieCharge(double y)
{
    const double W = platform::Screen::main().bounds().width();
    auto caption = QXMakeView::label(platform::Rect(10, y, 80, 30), 15, QXData::readStr("444444"));
    caption->setText("课时购买");
    scrollView_->addSubview(caption);
    const char* titles[] = {"免费", "收费"};
    // "免费" gets tag 41 and dot 0, "收费" tag 42 and dot 1.
    for (int i = 0; i < 2; ++i) {
        auto button = radioChoice(platform::Rect(100 + 80 * i, y, 70, 30), titles[i], kFormFreeTag + i, radioDots_[size_t(i)]);
        button->addTarget(this, onClickAction(), platform::TouchUpInside);
        scrollView_->addSubview(button);
    }
    auto hint = QXMakeView::label(platform::Rect(10, y + 30, W - 20, 15), 12, QXData::readStr("999999"));
    hint->setText("默认为免费课程");
    scrollView_->addSubview(hint);
}

void QXAddVideoViewController::tiePricePanel()
{
    const double W = platform::Screen::main().bounds().width();
    auto self = std::dynamic_pointer_cast<QXAddVideoViewController>(shared_from_this());
    // Price, trial question and trial length are children of this panel, so sex() shows or hides
    // them together.
    pricePanel_ = std::make_shared<platform::View>(platform::Rect(0, kFormPricePanelTop, W, 150));
    scrollView_->addSubview(pricePanel_);

    auto priceBox = QXMakeView::box(platform::Rect(10, 0, W - 20, 40));
    auto priceCaption = QXMakeView::label(platform::Rect(10, 0, 80, 40), 15, QXData::readStr("444444"));
    priceCaption->setText("价格设置");
    priceBox->addSubview(priceCaption);
    priceField_ = std::make_shared<platform::TextField>(platform::Rect(90, 0, W - 150, 40));
    priceField_->setPlaceholder("0.00");
    priceField_->setFont(platform::Font::systemFont(15));
    priceField_->setTextColor(QXData::readStr("444444"));
    priceField_->setTextAlignment(platform::TextAlignment::Center);
    priceField_->setDelegate(self);
    priceField_->setTag(kPriceTag);
    priceBox->addSubview(priceField_);
    auto unit = QXMakeView::label(platform::Rect(W - 55, 0, 25, 40), 15, QXData::readStr("444444"));
    unit->setText("元");
    priceBox->addSubview(unit);
    pricePanel_->addSubview(priceBox);

    auto trialCaption = QXMakeView::label(platform::Rect(10, 50, 110, 40), 15, QXData::readStr("444444"));
    trialCaption->setText("是否开启试看");
    pricePanel_->addSubview(trialCaption);
    const char* titles[] = {"是", "否"};
    // Continues the numbering of the charge pair: "是" gets tag 43 and dot 2, "否" tag 44 and dot 3.
    for (int i = 0; i < 2; ++i) {
        auto button = radioChoice(platform::Rect(130 + 70 * i, 50, 60, 40), titles[i], kFormFreeTag + 2 + i, radioDots_[size_t(2 + i)]);
        button->addTarget(this, onClickAction(), platform::TouchUpInside);
        pricePanel_->addSubview(button);
    }

    // Kept as a member because sexs_1() hides it separately, while the question above stays.
    trialRow_ = QXMakeView::box(platform::Rect(10, 110, W - 20, 40));
    auto trialTitle = QXMakeView::label(platform::Rect(10, 0, 80, 40), 15, QXData::readStr("444444"));
    trialTitle->setText("试看时长");
    trialRow_->addSubview(trialTitle);
    trialField_ = std::make_shared<platform::TextField>(platform::Rect(90, 0, W - 130, 40));
    trialField_->setPlaceholder("设置时长");
    // Shows the name for the stored seconds, such as "半分钟" for 30; a value outside the list leaves
    // the placeholder.
    trialField_->setText(entryNameOf(trialEntries(), timeProved_));
    trialField_->setFont(platform::Font::systemFont(15));
    trialField_->setTextColor(QXData::readStr("444444"));
    trialField_->setTextAlignment(platform::TextAlignment::Center);
    // The delegate refuses editing for this field and opens the chooser instead, so it acts as a
    // button.
    trialField_->setDelegate(self);
    trialRow_->addSubview(trialField_);
    pricePanel_->addSubview(trialRow_);
}

void QXAddVideoViewController::tieAddRows()
{
    const double W = platform::Screen::main().bounds().width();
    std::weak_ptr<QXAddVideoViewController> weakSelf = std::dynamic_pointer_cast<QXAddVideoViewController>(shared_from_this());
    // Builds each list's row, its panel and as many entry views as its limit allows, once. Adding
    // or removing an entry later creates no views: layOutPanel() fills the first ones and hides
    // the rest.
    for (size_t k = 0; k < std::size(kFormLists); ++k) {
        const List list = List(k + 1);
        // The y of 0 is provisional; ssss() sets the real one.
        auto row = std::make_shared<platform::Button>(platform::Rect(10, 0, W - 20, 40));
        row->setTag(kFormAddRowTag + int(k));
        row->setBackgroundImage(QXData::colorImage(platform::Color::whiteColor()), platform::ControlStateNormal);
        row->setBackgroundImage(QXData::colorImage(QXData::readStr("EEEEEE")), platform::ControlStateHighlighted);
        row->layer().cornerRadius = 3;
        row->layer().borderWidth = 0.5;
        row->layer().borderColor = QXData::readStr("CCCCCC");
        row->setClipsToBounds(true);
        auto text = QXMakeView::label(platform::Rect(10, 0, W - 70, 40), 15, QXData::readStr("444444"));
        text->setText(kFormLists[k].addText);
        text->setUserInteractionEnabled(false);
        row->addSubview(text);
        auto plus = QXMakeView::label(platform::Rect(W - 60, 0, 30, 40), 22, QXData::readStr("24C3BE"), platform::TextAlignment::Right);
        plus->setText("+");
        plus->setUserInteractionEnabled(false);
        row->addSubview(plus);
        row->addTarget(this, onClickAction(), platform::TouchUpInside);
        scrollView_->addSubview(row);
        addRows_[k] = row;

        auto panel = std::make_shared<platform::View>(platform::Rect(0, 0, W, 0));
        panel->setClipsToBounds(true);
        scrollView_->addSubview(panel);
        panels_[k] = panel;
        // The caption is a label and not a button, so layOutPanel() skips it when it counts the
        // tag buttons.
        if (list == Labels) {
            auto caption = QXMakeView::label(platform::Rect(10, 5, W - 20, 20), 12, QXData::readStr("999999"));
            caption->setText("点击标签删除");
            panel->addSubview(caption);
        }
        for (size_t i = 0; i < kFormLists[k].limit; ++i) {
            // Captures the place i and not an entry. When entry 1 of three is removed, the third
            // moves to index 1 and is shown in place 1, so the action still fits what the user
            // sees. The pointer is weak because the screen owns the buttons that hold the action.
            auto remove = [weakSelf, list, i](platform::Control&) {
                if (auto self = weakSelf.lock())
                    self->removeEntry(list, i);
            };
            if (list == Labels) {
                // Has no width until layOutPanel() gives it a cell of the grid.
                auto label = std::make_shared<platform::Button>(platform::Rect(0, 0, 0, 25));
                label->titleLabel()->setFont(platform::Font::systemFont(14));
                label->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
                label->setTitleColor(QXData::readBStr("24C3BE"), platform::ControlStateHighlighted);
                label->layer().cornerRadius = 3;
                label->layer().borderWidth = 0.5;
                label->layer().borderColor = QXData::readStr("24C3BE");
                label->addTarget(this, remove, platform::TouchUpInside);
                panel->addSubview(label);
                continue;
            }
            auto entry = std::make_shared<platform::View>(platform::Rect(0, 40 * double(i), W, 40));
            entry->setBackgroundColor(platform::Color::whiteColor());
            // Must remain the first subview: layOutPanel() writes the name into
            // subviews().front().
            entry->addSubview(QXMakeView::label(platform::Rect(10, 0, W - 80, 40), 15, QXData::readStr("444444")));
            auto button = std::make_shared<platform::Button>(platform::Rect(W - 60, 0, 50, 40));
            button->setTitle("删除");
            button->titleLabel()->setFont(platform::Font::systemFont(14));
            button->setTitleColor(QXData::readStr("777777"), platform::ControlStateNormal);
            button->setTitleColor(QXData::readBStr("777777"), platform::ControlStateHighlighted);
            button->addTarget(this, remove, platform::TouchUpInside);
            entry->addSubview(button);
            auto line = std::make_shared<platform::View>(platform::Rect(0, 39.5, W, 0.5));
            line->setBackgroundColor(QXData::readStr("CCCCCC"));
            entry->addSubview(line);
            panel->addSubview(entry);
        }
    }
}

void QXAddVideoViewController::fillFromDataDic()
{
    using platform::valueForKey;
    nameField_->setText(platform::stringValue(valueForKey(dataDic_, "name")));
    contentTextView_->setText(platform::stringValue(valueForKey(dataDic_, "content")));
    // An unknown level leaves both the number and the text at their defaults, so they cannot
    // disagree.
    if (const std::string level = entryNameOf(levelEntries(), platform::intValue(valueForKey(dataDic_, "level"))); !level.empty()) {
        courseLevel_ = platform::intValue(valueForKey(dataDic_, "level"));
        choiceLabels_[0]->setText(level);
    }
    // Without the key the category id is left alone, and refusal() goes on asking for one while it
    // is -1.
    if (dataDic_.contains("courseType")) {
        classificationCourseId_ = platform::intValue(dataDic_["courseType"]);
        categoryLabel_->setText(platform::stringValue(valueForKey(dataDic_, "courseTypeName")));
    }
    // Tested for presence because 0 means "非连载" and must be told apart from a row that says
    // nothing.
    if (dataDic_.contains("courseSerial")) {
        if (const std::string serial = entryNameOf(serialEntries(), platform::intValue(dataDic_["courseSerial"])); !serial.empty()) {
            courseSerial_ = platform::intValue(dataDic_["courseSerial"]);
            choiceLabels_[1]->setText(serial);
        }
    }
    if (const std::string trial = entryNameOf(trialEntries(), platform::intValue(valueForKey(dataDic_, "timeProved"))); !trial.empty()) {
        timeProved_ = platform::intValue(dataDic_["timeProved"]);
        trialField_->setText(trial);
    }
    const char* keys[] = {"label", "target", "adapt"};
    for (size_t k = 0; k < lists_.size(); ++k) {
        Json entries = carriedList(valueForKey(dataDic_, keys[k]));
        // Nine labels would be cut to eight, the number of buttons built for them; the first ones
        // are kept.
        if (entries.size() > kFormLists[k].limit)
            entries.erase(entries.begin() + std::ptrdiff_t(kFormLists[k].limit), entries.end());
        lists_[k] = std::move(entries);
    }
    const bool charged = platform::boolValue(valueForKey(dataDic_, "isCharge"));
    if (charged)
        priceField_->setText(QXMoney::fromJson(valueForKey(dataDic_, "price")).text());
    // Kept besides the picture on show, because cover() uses it to find the image to send when no
    // new one has been picked.
    coverUrl_ = platform::stringValue(valueForKey(dataDic_, "imgUrl"));
    if (!coverUrl_.empty())
        platform::ImageCache::setImageWithURL(*thumbnail_, coverUrl_, platform::Image::named("qx_bj"));
    // The flag is read as isExperience and sent as isProved. Both calls come after the lists are
    // filled, since they lay the panels out through ssss().
    sexs_1(platform::boolValue(valueForKey(dataDic_, "isExperience")) ? 1 : 0);
    sex(charged ? 1 : 0);
}

// Takes the pair starting at dot first, 0 for the charge and 2 for the trial. For i = 1 and
// firstChosen false the comparison is true, so the second dot is filled and the first gets a bare
// outline.
void QXAddVideoViewController::showRadio(int first, bool firstChosen)
{
    for (int i = 0; i < 2; ++i) {
        auto& dot = radioDots_[size_t(first + i)];
        const bool chosen = (i == 0) == firstChosen;
        dot->setBackgroundColor(chosen ? QXData::readStr("24C3BE") : platform::Color::clear());
        dot->layer().borderWidth = chosen ? 0 : 1;
        dot->layer().borderColor = QXData::readStr("777777");
    }
}

void QXAddVideoViewController::sex(int charged)
{
    isCharge_ = charged ? 1 : 0;
    // "免费" comes first in its pair, hence the negation; in sexs_1() the first choice is "是" and
    // the flag goes in as it is.
    showRadio(0, !isCharge_);
    pricePanel_->setHidden(!isCharge_);
    ssss();
}

void QXAddVideoViewController::sexs_1(int proved)
{
    isProved_ = proved ? 1 : 0;
    showRadio(2, isProved_);
    // Hides the row within the panel. A free course hides the panel as a whole and leaves
    // isProved_ unchanged for a switch back to charged.
    trialRow_->setHidden(!isProved_);
    ssss();
}

// Stacks the three add rows and their panels from the top down, each starting where the one before
// ended. Must run after every change to lists_, isCharge_ or isProved_, otherwise views keep old
// places or old names.
void QXAddVideoViewController::ssss()
{
    const double W = platform::Screen::main().bounds().width();
    // The free form starts 20 points below the hint's end at 500. With the trial row the panel
    // ends at 650, so 670; without it the trial question ends at 590, so 630.
    double y = !isCharge_ ? 520 : (isProved_ ? 670 : 630);
    for (size_t k = 0; k < addRows_.size(); ++k) {
        // The labels' panel brings its own gap of 10, the targets' does not, so it is added before
        // the audiences. A free form with empty lists has rows at 520, 570 and 620 and a content
        // height of 700.
        if (k == 2)
            y += 10;
        addRows_[k]->setFrame(platform::Rect(10, y, W - 20, 40));
        y = layOutPanel(List(k + 1), y);
    }
    scrollView_->setContentSize(platform::Size{W, y + 40});
}

// Fills one list's panel, hides the unused views and returns the y for what follows; y is the top
// of the list's 40-point add row.
double QXAddVideoViewController::layOutPanel(List list, double y)
{
    const double W = platform::Screen::main().bounds().width();
    const Json& entries = lists_[list - 1];
    const size_t n = entries.size();
    auto& panel = panels_[list - 1];
    panel->setHidden(n == 0);
    if (list == Labels) {
        // Four columns: 80 is two margins of 10 and three gaps of 20, so a width of 320 gives 60
        // for a label.
        const double b = (W - 80) / 4;
        size_t i = 0;
        for (const auto& child : panel->subviews()) {
            auto button = std::dynamic_pointer_cast<platform::Button>(child);
            if (!button)
                continue;
            button->setHidden(i >= n);
            if (i < n) {
                button->setTitle(platform::stringValue(platform::valueForKey(entries[i], "name")));
                // Label 5 goes to column 1, row 1: x = 80 + 10 = 90 and y = 35 + 30 = 65, below
                // the caption.
                button->setFrame(platform::Rect(double(i % 4) * (b + 20) + 10, double(i / 4) * 35 + 30, b, 25));
            }
            ++i;
        }
        if (n == 0)
            return y + 50;
        // Five labels make two rows: 1 * 40 + 60 = 100, with the last row ending at 90. n is at
        // least 1 here; with 0 the unsigned n - 1 would wrap round, which the return above
        // prevents.
        const double height = double((n - 1) / 4) * 40 + 60;
        panel->setFrame(platform::Rect(0, y + 40, W, height));
        return y + 40 + height + 10;
    }
    y += 40;
    size_t i = 0;
    for (const auto& entry : panel->subviews()) {
        // Views beyond the entries are hidden but keep their old text until they are used again.
        entry->setHidden(i >= n);
        if (i < n) {
            if (auto name = std::dynamic_pointer_cast<platform::Label>(entry->subviews().front()))
                name->setText(platform::stringValue(platform::valueForKey(entries[i], "name")));
        }
        ++i;
    }
    if (n == 0)
        return y;
    panel->setFrame(platform::Rect(0, y, W, 40 * double(n)));
    return y + 40 * double(n);
}

void QXAddVideoViewController::removeEntry(List list, size_t index)
{
    Json& entries = lists_[list - 1];
    // Ignores a place that has no entry.
    if (index >= entries.size())
        return;
    entries.erase(entries.begin() + std::ptrdiff_t(index));
    ssss();
}

std::string QXAddVideoViewController::chosenText(Choice choice) const
{
    // The trial length lives in a text field, the other two choices in labels.
    return choice == Trial ? trialField_->text() : choiceLabels_[choice - 1]->text();
}

std::string QXAddVideoViewController::categoryText() const { return categoryLabel_->text(); }

// Handles the tags itself without passing others to the base class, so a new button needs its own
// case here.
void QXAddVideoViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        dotap();
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kSubmitTag: baocun(); break;
    case kFormCoverTag: chooseHead(); break;
    case kFormCategoryTag: {
        dotap();
        auto chooser = QXClassificationCourseViewController::create();
        // The chosen category comes back through getClassificationCourse().
        chooser->setDelegate(std::dynamic_pointer_cast<QXClassificationCourseViewControllerDelegate>(shared_from_this()));
        if (auto navigation = navigationController())
            navigation->pushViewController(chooser, true);
        break;
    }
    case kFormLevelTag: openChooser(Level); break;
    case kFormSerialTag: openChooser(Serial); break;
    case kFormFreeTag:
    // 41 gives 0, free, and 42 gives 1, charged.
    case kFormFreeTag + 1: sex(sender.tag() - kFormFreeTag); break;
    case kFormFreeTag + 2:
    // The trial pair runs the other way: 43, "是", must give 1 and 44 must give 0.
    case kFormFreeTag + 3: sexs_1(sender.tag() == kFormFreeTag + 2 ? 1 : 0); break;
    case kFormAddRowTag:
    case kFormAddRowTag + 1:
    // Tags 61, 62 and 63 become 1, 2 and 3, the List values.
    case kFormAddRowTag + 2: openList(List(sender.tag() - kFormAddRowTag + 1)); break;
    default: break;
    }
}

void QXAddVideoViewController::dotap()
{
    // Closes the keyboard whichever field has it. The trial field is left out because it refuses
    // editing; the null checks cover a call before the fields are built.
    for (const auto& field : {nameField_, priceField_}) {
        if (field)
            field->resignFirstResponder();
    }
    if (contentTextView_)
        contentTextView_->resignFirstResponder();
}

void QXAddVideoViewController::chooseHead()
{
    dotap();
    // imagePickerControllerDidFinishPickingMediaWithInfo() passes on whether this is 1 when it
    // hands the picture to takeCover().
    imgNum_ = 1;
    QXChoose::share()->addTitleAndToIndex({"相册照片", "拍照"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                          kPhotoSheet);
}

void QXAddVideoViewController::openChooser(Choice choice)
{
    dotap();
    auto chooser = QXXzViewController::create();
    chooser->setDelegate(std::dynamic_pointer_cast<QXXzViewControllerDelegate>(shared_from_this()));
    // The choice travels as the index and comes back in chooseToTag(), which uses it to tell what
    // was chosen.
    chooser->setIndex(choice);
    chooser->setDataArr(entriesOf(choice));
    if (auto navigation = navigationController())
        navigation->pushViewController(chooser, true);
}

void QXAddVideoViewController::openList(List list)
{
    dotap();
    const FormList& kind = kFormLists[list - 1];
    // A full list is refused before the chooser opens, with the list's own message.
    if (lists_[list - 1].size() >= kind.limit) {
        platform::Toast::show(kind.fullToast, view().get());
        return;
    }
    auto chooser = QXDtXzViewController::create();
    chooser->setTitStr(kind.title);
    chooser->setIndex(list);
    chooser->setUrl(QXServer::url(kind.path));
    // Gives the chooser the entries already taken; a new one comes back through getDicToIndex()
    // with the same index.
    chooser->setDArr(lists_[list - 1]);
    chooser->setDelegate(std::dynamic_pointer_cast<QXDtXzViewControllerDelegate>(shared_from_this()));
    if (auto navigation = navigationController())
        navigation->pushViewController(chooser, true);
}

void QXAddVideoViewController::focus(double offset)
{
    platform::View::animate(0.2, [this, offset] { scrollView_->setContentOffset(platform::Point{0, offset}); });
}

bool QXAddVideoViewController::textFieldShouldBeginEditing(platform::TextField& textField)
{
    if (&textField != trialField_.get())
        return true;
    // Returning false keeps the keyboard away, and the chooser takes its place.
    openChooser(Trial);
    return false;
}

void QXAddVideoViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    if (&textField == nameField_.get())
        focus(70 + 50 * type_);
    else if (&textField == priceField_.get())
        focus(355 + 50 * type_);
}

void QXAddVideoViewController::textViewDidBeginEditing(platform::TextView&) { focus(155 + 50 * type_); }

void QXAddVideoViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // The sheet is a shared object, so an answer under another tag is not meant for the cover.
    if (choose.tag() != kPhotoSheet)
        return;
    // The numbers follow the order of the titles in chooseHead(): 1 is the album, 2 the camera.
    if (tag == 1)
        QXPickerOpening::photoLibrary(*this, true);
    else if (tag == 2)
        QXPickerOpening::camera(*this, true);
}

void QXAddVideoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                  const platform::ImagePickerMediaInfo& info)
{
    QXCourseFormParts::takeCover(picker, info, imgNum_ == 1, headImage_, *thumbnail_);
}

void QXAddVideoViewController::getClassificationCourse(const platform::Json& row)
{
    categoryLabel_->setText(platform::stringValue(platform::valueForKey(row, "name")));
    // Replaces the -1 for which refusal() asks for a category.
    classificationCourseId_ = platform::intValue(platform::valueForKey(row, "id"));
}

void QXAddVideoViewController::chooseToTag(const platform::Json& dic, int index)
{
    const std::string name = platform::stringValue(platform::valueForKey(dic, "name"));
    const int value = platform::intValue(platform::valueForKey(dic, "id"));
    // The name and the number of a choice are set together, since one is shown and the other is
    // sent.
    switch (index) {
    case Level:
        choiceLabels_[0]->setText(name);
        courseLevel_ = value;
        break;
    case Serial:
        choiceLabels_[1]->setText(name);
        courseSerial_ = value;
        break;
    case Trial:
        trialField_->setText(name);
        timeProved_ = value;
        break;
    default: break;
    }
}

void QXAddVideoViewController::getDicToIndex(const platform::Json& dic, int index)
{
    // The range is tested first, because index 0 would make size_t(index - 1) huge. The limit is
    // tested again here, so a chooser that delivers more than one entry cannot outgrow the views
    // built for the list.
    if (index < Labels || index > Audiences || lists_[size_t(index - 1)].size() >= kFormLists[index - 1].limit)
        return;
    lists_[size_t(index - 1)].push_back(dic);
    ssss();
}

std::shared_ptr<platform::Image> QXAddVideoViewController::cover() const
{
    // A newly picked image comes before the row's own. Null with an empty address means there is
    // no cover at all.
    if (headImage_ || coverUrl_.empty())
        return headImage_;
    // The row's own cover, once it has been downloaded.
    auto& cache = platform::ImageCache::sharedImageCache();
    if (auto image = cache.imageFromMemoryCacheForKey(coverUrl_))
        return image;
    // Null while the download has not reached the cache, so submitting is refused until then.
    return cache.imageFromDiskCacheForKey(coverUrl_);
}

// Returns the message for the first thing missing, in this fixed order, or empty text when the
// form can be sent. The price counts just for a charged course.
std::string QXAddVideoViewController::refusal() const
{
    if (classificationCourseId_ == -1)
        return "请选择课程分类！";
    if (!cover())
        return "请选择课程封面！";
    if (isBlankText(nameField_->text()))
        return "请输入课程标题！";
    if (isBlankText(contentTextView_->text()))
        return "请输入课程简介！";
    if (isCharge_ && !isPriceText(priceField_->text()))
        return "请输入正确的课程价格！";
    return {};
}

void QXAddVideoViewController::baocun()
{
    dotap();
    // A second "提交" while the form is on its way would publish the course twice.
    if (!pending_.expired())
        return;
    // Passing this check also means that cover() has an image, which the upload below
    // dereferences.
    if (const std::string missing = refusal(); !missing.empty()) {
        platform::Toast::show(missing, view().get());
        return;
    }
    // Shown after the checks, so a refused form is not left covered; both request callbacks take
    // it down.
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = platform::FormDataRequest::requestWithURL(QXServer::url("/wapi/videoCourse/addCourse"));
    request->addPostValue("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
    request->addPostValue("courseType", std::to_string(classificationCourseId_));
    request->addPostValue("courseLevel", std::to_string(courseLevel_));
    request->addPostValue("courseSerial", std::to_string(courseSerial_));
    request->addPostValue("courseName", nameField_->text());
    request->addPostValue("content", contentTextView_->text());
    const char* keys[] = {"label", "target", "adapt"};
    // Line breaks are removed so each list goes out as one line of JSON, a form carriedList() can
    // read back.
    for (size_t k = 0; k < lists_.size(); ++k)
        request->addPostValue(keys[k], platform::replaceAll(platform::toJsonString(lists_[k]), "\n", ""));
    request->addPostValue("isCharge", std::to_string(isCharge_));
    // A free course sends neither price nor trial, and a charged one without trial sends no
    // length, whatever the hidden fields still hold.
    if (isCharge_) {
        request->addPostValue("price", priceField_->text());
        request->addPostValue("isProved", std::to_string(isProved_));
        if (isProved_)
            request->addPostValue("timeProved", std::to_string(timeProved_));
    }
    // The id tells the server which course is edited; a new course goes without it.
    if (isEn_)
        request->addPostValue("courseId", platform::stringValue(platform::valueForKey(dataDic_, "id")));
    request->addPostValue("img", " ");
    request->addData(cover()->jpegData(0.5), "img.jpeg", "image/jpeg", "img");
    request->setDelegate(std::dynamic_pointer_cast<platform::FormDataRequestDelegate>(shared_from_this()));
    // Set before the start, so a second tap already finds it. The pointer is weak: it does not
    // keep the request alive, and it expires by itself once the request is gone.
    pending_ = request;
    request->startAsynchronous();
}

void QXAddVideoViewController::requestFinished(platform::FormDataRequest& request)
{
    // Reset by hand because the request still exists during this callback; otherwise a submission
    // from here on would still count as a second one.
    pending_.reset();
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    const QXReply reply = QXReply::decode(request.responseData());
    // Shown on the window, so the message does not depend on this view, which is popped on
    // success. After a refusal by the server the form stays with its contents.
    toastOnWindow(reply.message);
    if (reply.ok() && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXAddVideoViewController::requestFailed(platform::FormDataRequest&)
{
    // Frees the form for another try; nothing entered is lost.
    pending_.reset();
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    platform::Toast::show("提交失败！", view().get());
}

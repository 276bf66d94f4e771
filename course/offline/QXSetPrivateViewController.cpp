/*
 * Loads a coach's appointment terms, lets them be edited in a form and posts them back as a whole.
 * The form exists only after a good reply: downData fetches, termsDidArrive fills dataDic_ and
 * kongXian_, tieForm builds the views and layoutItems shows the free times. kongXian_ is the
 * working list of free times, and a change to it must be followed by layoutItems, which copies it
 * into a fixed set of row views. Prices and the note live in their fields until save reads them.
 * Additions and deletions stay on the device until then.
 */
#include "course/offline/QXSetPrivateViewController.h"

#include "common/QXData.h"
#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "common/QXFormPost.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "course/offline/QXPrivateTimeViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace {

using platform::Rect;

constexpr double kFirstItemY = 330;
constexpr double kItemHeight = 40;

std::string coachToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

} // namespace

void QXSetPrivateViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("私人预约设置");
    addNavRightButton("保存", kSaveTag);
    addTapGestureRecognizer();
    // No form is there until the reply arrives, which is why save and layoutItems test scrollView_
    // first.
    downData();
}

// The reply is handled even when the coach has left: a failure still says so.
void QXSetPrivateViewController::downData()
{
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    // A weak pointer lets the screen be released while the request is running; the block then
    // finds no self and touches no view.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/private/Appointment"),
                                                QXQuery().add("accessToken", coachToken()).str())
        ->setBlock([weakSelf](const std::string& data, float) {
            auto self = std::static_pointer_cast<QXSetPrivateViewController>(weakSelf.lock());
            const QXReply reply = QXReply::decode(data);
            if (!reply.ok())
                platform::Toast::show("数据加载出错！");
            if (self)
                self->termsDidArrive(reply);
        });
}

void QXSetPrivateViewController::termsDidArrive(const QXReply& reply)
{
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    if (!reply.ok()) {
        QXFormParts::popIfOnTop(*this);
        return;
    }
    // Anything but an object is replaced by an empty one, so the lookups below and in tieForm have
    // an object to work on.
    dataDic_ = reply.data.is_object() ? reply.data : platform::Json::object();
    // Emptied first so that the list holds just the items of this reply, and stays empty when
    // "times" is missing or not an array.
    kongXian_.clear();
    const platform::Json& times = platform::valueForKey(dataDic_, "times");
    if (times.is_array()) {
        for (const platform::Json& item : times)
            kongXian_.push_back(platform::stringValue(item));
    }
    tieForm();
    layoutItems();
}

void QXSetPrivateViewController::tieForm()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 64));
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setContentSize(platform::Size{W, screen.height() - 60});
    view()->addSubview(scrollView_);
    scrollOnEdit_ = QXScrollOnEdit(scrollView_, 0.3);

    scrollView_->addSubview(QXFormParts::band(Rect(0, 0, W, 25), "收费标准", QXData::readStr("999999"), 14));
    tiePrice(35, "一对一", kOneToOneTag, platform::valueForKey(dataDic_, "oneToOne"));
    tiePrice(85, "一对二", kTwoToTwoTag, platform::valueForKey(dataDic_, "twoToTwo"));
    scrollView_->addSubview(QXFormParts::band(Rect(0, 135, W, 25), "设置内容", QXData::readStr("999999"), 14));

    auto noteName = QXMakeView::label(Rect(10, 170, 100, 20), 15, QXData::readStr("555555"));
    noteName->setText("个人说明");
    scrollView_->addSubview(noteName);
    noteView_ = std::make_shared<platform::TextView>(Rect(10, 195, W - 20, 80));
    noteView_->setFont(platform::Font::systemFont(15));
    noteView_->setTextColor(QXData::readStr("444444"));
    noteView_->setText(platform::stringValue(platform::valueForKey(dataDic_, "content")));
    noteView_->setDelegate(std::dynamic_pointer_cast<QXSetPrivateViewController>(shared_from_this()));
    scrollView_->addSubview(noteView_);
    // Registers the note with the helper that textViewDidBeginEditing calls; scrollOnEdit_ was
    // replaced above for the new scroll view, so this has to come after that.
    scrollOnEdit_.add(*noteView_, 140);

    auto addBox = QXMakeView::box(Rect(10, 290, W - 20, 40));
    scrollView_->addSubview(addBox);
    auto addName = QXMakeView::label(Rect(10, 0, 200, 40), 15, QXData::readStr("444444"));
    addName->setText("添加空闲时间");
    addBox->addSubview(addName);
    addBox->addSubview(QXMakeView::image(Rect(W - 50, 12.5, 15, 15), "next_profile_off"));
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Covers the whole box and is added last, so it lies over the name and the arrow and a tap
    // anywhere in the box reaches it.
    auto add = QXFormParts::rowButton(Rect(0, 0, W - 20, 40), [weakSelf] {
        if (auto self = std::static_pointer_cast<QXSetPrivateViewController>(weakSelf.lock()))
            self->addTime();
    });
    add->setTag(kAddTag);
    addBox->addSubview(add);
    tieItems();
}

// The loaded value as it came, a number as its shortest text; nothing for a missing one.
void QXSetPrivateViewController::tiePrice(double y, const std::string& name, int tag, const platform::Json& value)
{
    const double W = scrollView_->frame().width();
    auto label = QXMakeView::label(Rect(10, y, 80, 40), 15, QXData::readStr("555555"));
    label->setText(name);
    scrollView_->addSubview(label);
    auto field = QXFormParts::boxedField(*scrollView_, Rect(100, y, W - 110, 40), Rect(10, 0, W - 130, 40), 15, "444444", "0.00");
    // The tag also decides below which member keeps the field: kOneToOneTag gives oneField_,
    // another tag twoField_, and save reads the prices through these two.
    field->setTag(tag);
    field->setText(platform::stringValue(value));
    (tag == kOneToOneTag ? oneField_ : twoField_) = field;
}

// Builds kMaxItems rows once, each a label, a line and a delete button at the same offset from
// their three base tags, so layoutItems can find them later. The third row, with i = 2, starts at
// 330 + 40 * 2 = 410 and its line ends at 450, where a fourth would begin.
void QXSetPrivateViewController::tieItems()
{
    const double W = scrollView_->frame().width();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (size_t i = 0; i < kMaxItems; ++i) {
        const double y = kFirstItemY + kItemHeight * double(i);
        const int offset = static_cast<int>(i);
        auto item = QXMakeView::label(Rect(10, y, W - 80, kItemHeight), 15, QXData::readStr("444444"));
        item->setNumberOfLines(0);
        item->setTag(kFirstItemTag + offset);
        scrollView_->addSubview(item);
        auto line = std::make_shared<platform::View>(Rect(0, y + kItemHeight - 0.5, W, 0.5));
        line->setBackgroundColor(QXData::readStr("CCCCCC"));
        line->setTag(kFirstLineTag + offset);
        scrollView_->addSubview(line);
        auto remove = std::make_shared<platform::Button>(Rect(W - 60, y, 60, kItemHeight));
        remove->setTag(kFirstDeleteTag + offset);
        remove->setTitle("删除");
        remove->titleLabel()->setFont(platform::Font::systemFont(15));
        remove->setTitleColor(QXData::readStr("24C3BE"));
        remove->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
        // The button keeps its position, not its item: a shown row i holds kongXian_[i] after each
        // layoutItems, so the index still fits after earlier deletions.
        remove->addTarget(this, [weakSelf, i](platform::Control&) {
            if (auto self = std::static_pointer_cast<QXSetPrivateViewController>(weakSelf.lock()))
                self->deleteItem(i);
        }, platform::TouchUpInside);
        scrollView_->addSubview(remove);
    }
}

void QXSetPrivateViewController::layoutItems()
{
    if (!scrollView_)
        return;
    for (size_t i = 0; i < kMaxItems; ++i) {
        const int offset = static_cast<int>(i);
        // With two items, rows 0 and 1 are shown and the rest hidden; a hidden label keeps its old
        // text, which is replaced when its row is shown again.
        const bool shown = i < kongXian_.size();
        for (int tag : {kFirstItemTag, kFirstLineTag, kFirstDeleteTag})
            scrollView_->viewWithTag(tag + offset)->setHidden(!shown);
        if (shown)
            std::static_pointer_cast<platform::Label>(scrollView_->viewWithTag(kFirstItemTag + offset))->setText(kongXian_[i]);
    }
    const double n = double(kongXian_.size());
    const platform::Size content = scrollView_->contentSize();
    const double height = kFirstItemY + kItemHeight * n > content.height ? 350 + kItemHeight * n
                                                                          : scrollView_->frame().height() + 1;
    scrollView_->setContentSize(platform::Size{content.width, height});
}

void QXSetPrivateViewController::addTime()
{
    // Checked before the page opens, so that no time is composed which would have no row to show
    // it.
    if (kongXian_.size() >= kMaxItems) {
        toast("空闲时间最多添加五项");
        return;
    }
    auto item = std::make_shared<QXPrivateTimeViewController>();
    // The page reports back through getTimeStr before it pops, so the new item is in place when
    // this form reappears.
    item->setDelegate(std::dynamic_pointer_cast<QXSetPrivateViewController>(shared_from_this()));
    if (navigationController())
        navigationController()->pushViewController(item, true);
}

void QXSetPrivateViewController::getTimeStr(const std::string& item)
{
    kongXian_.push_back(item);
    layoutItems();
}

// Later items move up by one: removing index 1 from A, B, C leaves A, C, so row 1 then shows C and
// row 2 is hidden. An index past the end changes nothing.
void QXSetPrivateViewController::deleteItem(size_t index)
{
    if (index >= kongXian_.size())
        return;
    kongXian_.erase(kongXian_.begin() + static_cast<long>(index));
    layoutItems();
}

void QXSetPrivateViewController::textViewDidBeginEditing(platform::TextView& textView)
{
    scrollOnEdit_.didBeginEditing(textView);
}

void QXSetPrivateViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kSaveTag: save(); break;
    default: break;
    }
}

void QXSetPrivateViewController::save()
{
    dotap();
    // Without a form there is nothing to read, and while saving_ is set a second tap is ignored,
    // so one save is under way at a time.
    if (!scrollView_ || saving_)
        return;
    // Decimal text rounded to cents ("12.5元" is 12.50); text without a number reads 0.
    const QXMoney one = QXMoney::fromCents(QXMoney::fromText(oneField_->text()).cents());
    const QXMoney two = QXMoney::fromCents(QXMoney::fromText(twoField_->text()).cents());
    // One price may be 0 but neither may be negative: 12.50 with 0 passes, 0 with 0 fails, and -1
    // with 5 fails.
    const std::string failure = QXFormChecks::firstFailure({
        {one.cents() >= 0 && two.cents() >= 0 && (one.cents() > 0 || two.cents() > 0), "请至少输入一种价格！"},
        {!noteView_->text().empty(), "请填写个人说明在点击提交"},
    });
    if (!failure.empty()) {
        toast(failure);
        return;
    }
    // Set only after the checks have passed, since the reply block is what clears it; setting it
    // before the early return would leave save blocked.
    saving_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    platform::Json times = platform::Json::array();
    for (const std::string& item : kongXian_)
        times.push_back(item);
    const std::string query = QXQuery()
                                  .add("accessToken", coachToken())
                                  .add("oneToOne", one.format("%.2f"))
                                  .add("twoToTwo", two.format("%.2f"))
                                  .add("content", noteView_->text())
                                  .add("times", QXFormPost::jsonList(times))
                                  .str();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/private/updateAppointment"), query)
        ->setBlock([weakSelf](const std::string& data, float) {
            // The message shows even when the coach has left; only a screen still on top closes.
            const QXReply reply = QXReply::decode(data);
            platform::Toast::show(reply.message);
            auto self = std::static_pointer_cast<QXSetPrivateViewController>(weakSelf.lock());
            if (!self)
                return;
            // Cleared whatever the reply says, so after a failure the form stays with its input
            // and can be sent again.
            self->saving_ = false;
            platform::ProgressHUD::hideHUDForView(self->view().get(), true);
            if (reply.ok())
                QXFormParts::popIfOnTop(*self);
        });
}

void QXSetPrivateViewController::toast(const std::string& text) { platform::Toast::show(text, view().get()); }

/*
 * Fetches the interest catalogue, lays it out as groups of round buttons and passes the chosen
 * interest to the question step. viewDidLoad() clears the state and calls downData(); the reply
 * reaches catalogueDidArrive(), which fills dataArr_ and has tieUI() build the buttons from it.
 * num1_ and num2_ index the chosen group and item in dataArr_: onBut() sets them from a button's
 * tag and onClick() looks the item up again, so dataArr_ and the buttons must stay in the same
 * order.
 */
#include "course/plan/QXChooseInterestViewController.h"

#include "common/QXData.h"
#include "course/plan/QXAnswerViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNoItem = -1;

// Group 1, item 2 gives 10210, which onBut() takes apart as 10210 / 10000 = 1 and 210 / 100 = 2.
// Group 0, item 0 gives 10, also the tag of the next button; the two do not meet because interest
// buttons call onBut() directly and are looked up inside scrollView_.
int itemTag(int group, int item) { return 10000 * group + 100 * item + 10; }

} // namespace

void QXChooseInterestViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("兴趣");
    view()->setBackgroundColor(platform::Color::whiteColor());
    dataArr_ = platform::Json::array();
    num1_ = 0;
    num2_ = 0;
    downData();
}

void QXChooseInterestViewController::downData()
{
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    // The reply may come after the screen has gone; the weak pointer then locks to nothing and the
    // reply is dropped.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/privateCustom/Interest"), std::nullopt)
        ->setBlock([weakSelf](const std::string& data, float) {
            if (auto self = std::dynamic_pointer_cast<QXChooseInterestViewController>(weakSelf.lock()))
                self->catalogueDidArrive(data);
        });
}

void QXChooseInterestViewController::catalogueDidArrive(const std::string& body)
{
    // Taken down before the checks, so that a failed reply does not leave the indicator on the
    // screen.
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    const QXReply reply = QXReply::decode(body);
    platform::logDetail(platform::toJsonString(reply.data));
    if (!reply.ok() || !reply.data.is_object())
        return;
    // A group the server leaves out is shown empty.
    dataArr_ = platform::Json::array();
    // The order matters: onClick() takes index 0 for the martial arts, which decides the set of
    // questions.
    const std::pair<const char*, const char*> groups[] = {{"武术", "one"}, {"搏击防身", "two"}, {"健身养生", "there"}};
    for (const auto& [name, key] : groups) {
        const platform::Json& items = platform::valueForKey(reply.data, key);
        dataArr_.push_back({{"name", name}, {"info", items.is_array() ? items : platform::Json::array()}});
    }
    tieUI();
}

void QXChooseInterestViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // 113 is the 64 points above the list plus the 49 of the next button below it.
    scrollView_ = addScrollView(platform::Rect(0, 64, W, screen.height() - 113));

    // Three buttons fill a row: 90 is two margins of 15 and two gaps of 30, so a width of 375
    // gives sides of 95.
    const double side = (W - 90) / 3;
    double top = 0;
    for (int group = 0; group < static_cast<int>(dataArr_.size()); ++group)
        top = tieGroup(group, top, side);
    scrollView_->setContentSize(platform::Size(0, top));

    // With nothing to choose there is nothing to go on with.
    const int first = firstItemTag();
    if (first == kNoItem)
        return;
    addNextButton("下一步 >");
    // Choosing through onBut() keeps the red button and num1_/num2_ in agreement from the start.
    if (auto button = std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithTag(*scrollView_, first)))
        onBut(*button);
}

// Returns the y at which the next group starts. With top 0, side 95 and four items there are two
// rows, so 45 + 2 * 115 = 275; a group without items takes 45.
double QXChooseInterestViewController::tieGroup(int group, double top, double side)
{
    const double W = scrollView_->frame().width();
    const platform::Json& entry = dataArr_[static_cast<size_t>(group)];

    auto strip = std::make_shared<platform::View>(platform::Rect(0, top, W, 25));
    strip->setBackgroundColor(platform::Color::rgb255(140, 140, 140));
    auto name = std::make_shared<platform::Label>(platform::Rect(15, 0, 120, 25));
    name->setText(platform::stringValue(platform::valueForKey(entry, "name")));
    name->setTextColor(platform::Color::whiteColor());
    name->setFont(platform::Font::systemFont(14));
    strip->addSubview(name);
    scrollView_->addSubview(strip);

    const platform::Json& items = platform::valueForKey(entry, "info");
    // Item 99 of group 0 has tag 9910; item 100 would get 10010, the tag of group 1's first item.
    const int count = std::min(static_cast<int>(items.size()), kMaxItems);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (int item = 0; item < count; ++item) {
        auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
        button->setFrame(platform::Rect(15 + (item % 3) * (side + 30), top + 45 + (item / 3) * (side + 20), side, side));
        button->layer().cornerRadius = side / 2;
        button->setClipsToBounds(true);
        button->setTitle(platform::stringValue(platform::valueForKey(items[static_cast<size_t>(item)], "name")));
        button->titleLabel()->setNumberOfLines(0);
        button->setTitleColor(platform::Color::rgb255(103, 103, 103));
        button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateSelected);
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb255(226, 226, 226)));
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb255(233, 35, 51)), platform::ControlStateSelected);
        button->setTag(itemTag(group, item));
        button->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::dynamic_pointer_cast<QXChooseInterestViewController>(weakSelf.lock()))
                self->onBut(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        scrollView_->addSubview(button);
    }
    // Dividing by 3.0 keeps the fraction for ceil(); 4 / 3 in integers would already be 1 and lose
    // the second row.
    return top + 45 + std::ceil(count / 3.0) * (side + 20);
}

int QXChooseInterestViewController::firstItemTag() const
{
    for (size_t group = 0; group < dataArr_.size(); ++group) {
        if (!platform::valueForKey(dataArr_[group], "info").empty())
            return itemTag(static_cast<int>(group), 0);
    }
    return kNoItem;
}

void QXChooseInterestViewController::onBut(platform::Button& sender)
{
    // Clearing comes before marking the sender, so tapping the chosen button again leaves it
    // chosen. The group strips are plain views and the cast skips them.
    for (const auto& view : scrollView_->subviews()) {
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view))
            button->setSelected(false);
    }
    num1_ = static_cast<int>(sender.tag() / 10000);
    num2_ = static_cast<int>(sender.tag() % 10000 / 100);
    sender.setSelected(true);
}

void QXChooseInterestViewController::onClick(platform::Button& sender)
{
    if (sender.tag() != 10) {
        QXPlanScreen::onClick(sender);
        return;
    }
    const platform::Json& items = platform::valueForKey(platform::valueAtIndex(dataArr_, static_cast<size_t>(num1_)), "info");
    const platform::Json& item = platform::valueAtIndex(items, static_cast<size_t>(num2_));
    platform::logDetail(platform::toJsonString(item));
    // Set before pushNext(), which copies the values as they stand at that moment.
    setInterests(platform::stringValue(platform::valueForKey(item, "name")));
    setInteresId(platform::stringValue(platform::valueForKey(item, "id")));
    setIsWs(num1_ == 0);
    pushNext(std::make_shared<QXAnswerViewController>());
}

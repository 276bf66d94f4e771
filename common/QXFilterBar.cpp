/*
 * Builds a strip of three filter columns and turns their current values into the query of a paged
 * list. A Kind supplies the labels, type codes and starting values; tieList creates the table
 * first, then the bar over it, and links the two through weak pointers. A tap presents the
 * column's chooser, whose delegate call ends in pick, which updates label and value and then fires
 * onPick. The table's reload then reads the new values back through query, so they must be stored
 * before onPick runs.
 */
#include "common/QXFilterBar.h"

#include "common/QXCategoryViewController.h"
#include "common/QXClassificationViewController.h"
#include "common/QXData.h"
#include "app/QXScreen.h"
#include "common/QXMakeView.h"
#include "common/QXPagedList.h"
#include "common/QXScreeningViewController.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

// Each base plus the column (0 to 2) gives a view's tag. chooseBu subtracts kButtonTag to get the
// column back, so 31 means column 1.
constexpr int kValueTag = 10;
constexpr int kArrowTag = 20;
constexpr int kButtonTag = 30;

// Fills Kind by position, so the order of its fields in the header matters. One code serves all
// three choosers, and the empty last member leaves every value on all.
QXFilterBar::Kind popular(const std::string& noun, const std::string& code, const std::string& path)
{
    return {"热门" + noun, path, noun + "分类", {"所有", "所有", "所有" + noun},
            {noun + "筛选", noun + "类别", noun + "分类"}, {code, code, code}, {}};
}

} // namespace

QXFilterBar::Kind QXFilterBar::hotCourses(int leibie)
{
    Kind kind = popular("课程", "1", "/wapi/hot/course");
    // Label and value change together, so the first request already filters: leibie 1 shows 线上 and
    // sends category 1.
    if (leibie != 0) {
        kind.defaults[1] = leibie == 1 ? "线上" : "线下";
        kind.values[1] = leibie == 1 ? "1" : "2";
    }
    return kind;
}

QXFilterBar::Kind QXFilterBar::myCourses()
{
    Kind kind = popular("课程", "1", "/wapi/me/myCourse");
    kind.title = "我的课程";
    // Labels only: the values behind them start on all.
    kind.defaults = {"热门", "线上", "所有课程"};
    return kind;
}

QXFilterBar::Kind QXFilterBar::popularCoaches() { return popular("教练", "2", "/wapi/hot/coach"); }

QXFilterBar::Kind QXFilterBar::popularVenues() { return popular("场馆", "3", "/wapi/hot/venues"); }

QXFilterBar::Kind QXFilterBar::popularActivities() { return popular("活动", "4", "/wapi/hot/activity"); }

QXFilterBar::Kind QXFilterBar::popularEvents()
{
    Kind kind = popular("赛事", "4", "/wapi/hot/event");
    kind.defaults = {"热门", "线上", "所有赛事"};
    // Events have classes of their own; their screening and categories are the activities'.
    kind.typeCodes[2] = "5";
    return kind;
}

// The order matters: the columns need a bar already owned by a shared pointer, and setImgF reads
// the labels that tieColumns creates.
std::shared_ptr<QXFilterBar> QXFilterBar::chooseV(platform::ViewController& screen, Kind kind)
{
    const double W = platform::Screen::main().bounds().width();
    auto bar = std::make_shared<QXFilterBar>(platform::Rect(0, 64, W, kHeight), std::move(kind));
    bar->screen_ = screen.weak_from_this();
    bar->tieColumns();
    screen.view()->addSubview(bar);
    bar->setImgF();
    return bar;
}

QXFilterBar::Listing QXFilterBar::tieList(QXScreen& screen, Kind kind)
{
    const platform::Rect bounds = platform::Screen::main().bounds();
    // Read before kind is moved into chooseV below.
    const std::string url = QXServer::url(kind.path);
    // The table has to exist before the bar to lie under it, yet its request needs the bar's
    // values. This shared slot is captured empty and filled once the bar is built; it is weak, so
    // the list does not keep the bar alive.
    auto holder = std::make_shared<std::weak_ptr<QXFilterBar>>();
    auto list = QXPagedList::create(screen, platform::Rect(0, kBottom, bounds.width(), bounds.height() - kBottom), url,
                                    [holder](const QXPage::Request& request) {
                                        auto bar = holder->lock();
                                        // Token and filter values are read anew for each request,
                                        // so a later page or reload uses what is current then.
                                        return QXQuery()
                                                   .add("accessToken", platform::UserDefaults::standardUserDefaults()
                                                                           .stringForKey("accessToken"))
                                                   .str() +
                                               "&" + QXPage::pageQuery(request) + "&" + (bar ? bar->query() : std::string());
                                    });
    auto bar = chooseV(screen, std::move(kind));
    *holder = bar;
    // Held weakly, so the bar's callback does not keep the list alive; once the list has gone, a
    // pick just changes the bar.
    std::weak_ptr<QXPagedList> weakList = list;
    bar->onPick = [weakList](int, const platform::Json&) {
        if (auto list = weakList.lock())
            list->reloadFromTop();
    };
    return {bar, list};
}

QXFilterBar::QXFilterBar(platform::Rect frame, Kind kind)
    : platform::View(frame), kind_(std::move(kind)), values_(kind_.values)
{
    setBackgroundColor(QXData::readStr("198985"));
}

// Subviews know their bar only once a shared pointer owns it, so they are added after construction.
void QXFilterBar::tieColumns()
{
    const double W = frame().width();
    for (double x : {W / 3, 2 * W / 3}) {
        auto separator = std::make_shared<platform::View>(platform::Rect(x, 0, 0.5, kHeight));
        separator->setBackgroundColor(platform::Color::rgb255(22, 107, 102));
        addSubview(separator);
    }
    for (int column = 0; column < 3; ++column)
        tieColumn(column);
}

// On a 375-point strip a column is 125 wide: column 1 starts at 125, and its labels at 140 with a
// width of 95. The button is added last, so it lies over the labels and arrow and takes taps
// anywhere in the column.
void QXFilterBar::tieColumn(int column)
{
    const double W = frame().width();
    const double x = column * W / 3;
    static const std::array<std::string, 2> kTitles = {"筛选", "类别"};

    auto title = QXMakeView::label(platform::Rect(x + 15, 6, W / 3 - 30, 15), 14, QXData::readStr("24C3BE"));
    title->setText(column < 2 ? kTitles[column] : kind_.column3Title);
    addSubview(title);

    auto value = QXMakeView::label(platform::Rect(x + 15, 23, W / 3 - 30, 15), 14, platform::Color::whiteColor());
    value->setText(kind_.defaults[column]);
    value->setTag(kValueTag + column);
    addSubview(value);
    valueLabels_[column] = value;

    // The 60-point offset holds until setImgF moves the arrow behind the text.
    auto arrow = QXMakeView::image(platform::Rect(x + 60, 25.5, 10, 10), "down_jiantou");
    arrow->setTag(kArrowTag + column);
    addSubview(arrow);
    arrows_[column] = arrow;

    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame(platform::Rect(x, 0, W / 3, kHeight));
    button->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    button->setBackgroundImage(QXData::colorImage(platform::Color::white(0, 0.15)), platform::ControlStateHighlighted);
    button->setTag(kButtonTag + column);
    button->addTarget(this, [this](platform::Control& sender) {
        if (auto* tapped = dynamic_cast<platform::Button*>(&sender))
            chooseBu(*tapped);
    }, platform::TouchUpInside);
    addSubview(button);
}

std::string QXFilterBar::query() const
{
    return QXQuery().add("type", typeStr()).add("category", categoryStr()).add("screening", screeningStr()).str();
}

// Must run after every change of a value text. A text 56 points wide in column 0 gives a label
// from 15 to 71 and an arrow at 76.
void QXFilterBar::setImgF()
{
    for (int column = 0; column < 3; ++column) {
        const double w = labelW(valueLabels_[column]->text());
        const platform::Rect value = valueLabels_[column]->frame();
        valueLabels_[column]->setFrame(platform::Rect(value.x(), value.y(), w, 15));
        const platform::Rect arrow = arrows_[column]->frame();
        arrows_[column]->setFrame(platform::Rect(value.x() + w + 5, arrow.y(), 10, 10));
    }
}

double QXFilterBar::labelW(const std::string& text)
{
    const double W = platform::Screen::main().bounds().width();
    // The cap keeps the arrow inside its column: at 375 points it is 90, so the arrow ends at 15 +
    // 90 + 5 + 10 = 120, short of the separator at 125.
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), W / 3 - 35);
}

std::shared_ptr<platform::ViewController> QXFilterBar::chooser(int column)
{
    switch (column) {
    case 0: return makeChooser<QXScreeningViewController, QXScreeningViewControllerDelegate>(column);
    case 1: return makeChooser<QXCategoryViewController, QXCategoryViewControllerDelegate>(column);
    case 2: return makeChooser<QXClassificationViewController, QXClassificationViewControllerDelegate>(column);
    // A column outside 0 to 2 gives null, which chooseBu takes as nothing to present.
    default: return nullptr;
    }
}

template <class List, class Delegate>
std::shared_ptr<platform::ViewController> QXFilterBar::makeChooser(int column)
{
    auto list = List::create();
    // The cast goes down to QXFilterBar first because the view class and the delegate interface
    // are unrelated bases; only the bar's own type leads from one to the other.
    list->setDelegate(std::static_pointer_cast<Delegate>(std::static_pointer_cast<QXFilterBar>(shared_from_this())));
    list->setTitStr(kind_.chooserTitles[column]);
    list->setIdStr(kind_.typeCodes[column]);
    return list;
}

void QXFilterBar::chooseBu(platform::Button& sender)
{
    auto screen = screen_.lock();
    auto list = chooser(static_cast<int>(sender.tag()) - kButtonTag);
    if (screen && list)
        screen->presentViewController(list, true);
}

void QXFilterBar::getScreening(const platform::Json& row) { pick(0, row); }

void QXFilterBar::getCategory(const platform::Json& row) { pick(1, row); }

void QXFilterBar::getClassification(const platform::Json& row) { pick(2, row); }

// Runs for all three delegate calls. The text is set before setImgF, which measures it, and the
// value before onPick, whose reload builds its query from values_. Picking a row with id 7 in
// column 1 makes the next request carry category=7.
void QXFilterBar::pick(int column, const platform::Json& row)
{
    valueLabels_[column]->setText(platform::stringValue(platform::valueForKey(row, "name")));
    setImgF();
    values_[column] = platform::stringValue(platform::valueForKey(row, "id"));
    if (onPick)
        onPick(column, row);
}

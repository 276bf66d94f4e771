/*
 * Loads one event and shows it as a scrolling page with a live count-down and a fixed bar that
 * leads to signing up. The answer passes from downData() through detailsDidArrive() into dataDic_,
 * from which tieUI() builds the whole page. The answer and the screen's appearance can come in
 * either order, so showing_ and scrollView_ tell each side whether the other has happened, and the
 * later one starts the timer. The count-down label is found by its tag and not kept as a field.
 */
#include "activity/QXEventDetailsViewController.h"

#include "activity/QXTakePartViewController.h"
#include "common/CircleProgressView.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXShare.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

using platform::Json;
using platform::Rect;
using QXDetailsPage::line;
using QXDetailsPage::panel;
using QXDetailsPage::text;
using QXMakeView::image;
using QXMakeView::label;

constexpr const char* kEventTheme = "24C3BE";
constexpr double kPictureHeight = 200;
constexpr double kSummaryHeight = 80;
// The picture's 200 and the summary's 80 points end at 280, which leaves a gap of 5. tieUI()
// ignores the bottom that tieSummary() returns, so a change to either height has to be carried
// over here.
constexpr double kTextsTop = 285;

std::string eventToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

} // namespace

// The timer's block holds the screen weakly, so the screen can be destroyed while the timer is
// still scheduled. Invalidating it here ends it at once instead of at its next tick.
QXEventDetailsViewController::~QXEventDetailsViewController()
{
    if (timer_)
        timer_->invalidate();
}

void QXEventDetailsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("赛事详情");
    QXDetailsPage::addShareButton(*this);
    dataDic_ = Json::object();
    downData();
}

void QXEventDetailsViewController::viewDidAppear(bool animated)
{
    QXLogViewController::viewDidAppear(animated);
    showing_ = true;
    // On the first appearance the answer may not be here yet; tieSummary() then starts the timer
    // when it builds the label. On a return to a built page the text is brought up to date at
    // once, without waiting a second for the first tick.
    if (scrollView_) {
        lookMore();
        startTimer();
    }
}

void QXEventDetailsViewController::viewWillDisappear(bool animated)
{
    QXLogViewController::viewWillDisappear(animated);
    showing_ = false;
    stopTimer();
}

void QXEventDetailsViewController::downData()
{
    auto request = HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/details/eventDetails"), QXQuery().add("accessToken", eventToken()).add("eventId", eventId_).str());
    // An answer that arrives after the screen has gone is dropped, because the block does not keep
    // the screen alive.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::static_pointer_cast<QXEventDetailsViewController>(weakSelf.lock()))
            self->detailsDidArrive(data);
    });
}

// Built also while another screen covers this one; only the top of the stack closes.
void QXEventDetailsViewController::detailsDidArrive(const std::string& body)
{
    // A page that is no JSON at all is no answer about the event either.
    if (!platform::parseJson(body)) {
        QXDetailsPage::closeAfter(*this, "访问出错！");
        return;
    }
    auto details = QXDetailsPage::detailsOf(*this, body);
    // Without details the stored data and the page stay untouched.
    if (!details)
        return;
    dataDic_ = std::move(*details);
    tieUI();
}

// Rebuilds everything from dataDic_. The new scroll view has to be in place before the blocks are
// tied, since they add themselves to scrollView_, and isJiaru_ has to be read before tieD() picks
// the bar's title from it.
void QXEventDetailsViewController::tieUI()
{
    isJiaru_ = platform::boolValue(platform::valueForKey(dataDic_, "isJr"));
    scrollView_ = QXDetailsPage::replacePage(*this, scrollView_);
    const double W = QXMakeView::screenWidth();
    auto picture = std::make_shared<platform::ImageView>(Rect(0, 0, W, kPictureHeight));
    picture->setBackgroundColor(platform::Color::blackColor());
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    platform::ImageCache::setImageWithURL(*picture, text(dataDic_, "img"), platform::Image::named("qx_bj"));
    scrollView_->addSubview(picture);
    tieSummary(kPictureHeight);
    const double end = tieTexts(kTextsTop);
    scrollView_->setContentSize(platform::Size{0, end + 10});
    tieD();
}

double QXEventDetailsViewController::tieSummary(double y)
{
    const double W = QXMakeView::screenWidth();
    auto block = panel(Rect(0, y, W, kSummaryHeight));
    // The name ends at W - 90, 25 points short of the ring's area at W - 65.
    block->addSubview(QXMakeView::textLabel(Rect(15, 15, W - 105, 15), 15, QXData::readStr(kEventTheme), text(dataDic_, "name")));
    block->addSubview(image(Rect(15, 38, 11.2, 10.4), "calendar_icon"));
    // Created empty: lookMore() looks the label up by this tag and writes the text.
    auto countdown = QXMakeView::textLabel(Rect(29, 33, W - W / 3 - 35, 20), 10, QXData::readStr("777777"), "");
    countdown->setTag(kCountdownTag);
    block->addSubview(countdown);
    block->addSubview(image(Rect(15, 57, 9.6, 10), "awards_icon"));
    block->addSubview(QXMakeView::textLabel(Rect(27, 52, W - W / 3 - 35, 20), 10, QXData::readStr("777777"),
                                 platform::format("奖项公布：%@", platform::valueForKey(dataDic_, "awards_Announced_time"))));

    auto area = std::make_shared<platform::View>(Rect(W - 65, 15, 50, 50));
    area->setBackgroundColor(platform::Color::clear());
    auto ring = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
    // The ring gets a fixed 0 of 1, so its state does not follow the number of entrants shown
    // inside it.
    ring->setTimeLimit(1);
    ring->setElapsedTime(0);
    area->addSubview(ring);
    auto count = label(Rect(0, 12, 50, 16), 16, platform::Color::blackColor(), platform::TextAlignment::Center);
    count->setText(platform::format("%@", platform::valueForKey(dataDic_, "participate_number")));
    area->addSubview(count);
    area->addSubview(QXMakeView::textLabel(Rect(0, 28, 50, 7), 7, QXData::readStr("777777"), "参与人数", platform::TextAlignment::Center));
    block->addSubview(area);
    block->addSubview(line(Rect(0, kSummaryHeight - 0.5, W, 0.5)));
    scrollView_->addSubview(block);

    // This must come after the block joins the page, because lookMore() searches from view() down
    // and returns without writing if it finds no label. While the screen is covered no timer
    // starts here; viewDidAppear() does that later.
    lookMore();
    if (showing_)
        startTimer();
    return y + kSummaryHeight;
}

// Stacks the three headed texts and returns the bottom edge of their block. The block starts with
// no height, as that is known only once the texts are measured, and gets its frame after the loop.
double QXEventDetailsViewController::tieTexts(double y)
{
    const double W = QXMakeView::screenWidth();
    auto block = panel(Rect(0, y, W, 0));
    block->addSubview(line(Rect(0, 0, W, 0.5)));
    double top = 15;
    double bottom = top;
    for (auto [heading, key] : {std::pair{"赛事简介", "introduction"}, {"如何参赛", "how_compete"}, {"拍摄注意事项", "attention"}}) {
        block->addSubview(QXMakeView::textLabel(Rect(15, top, 120, 20), 15, QXData::readStr(kEventTheme), heading));
        const std::string body = platform::format("%@", platform::valueForKey(dataDic_, key));
        const double height = QXDetailsPage::labelH(body);
        auto content = QXMakeView::textLabel(Rect(15, top + 25, W - 30, height), 14, QXData::readStr("666666"), body);
        content->setNumberOfLines(0);
        block->addSubview(content);
        // A first text 40 points high has its heading at 15, runs from 40 to 80 and puts the next
        // heading at 90.
        bottom = top + 25 + height;
        top = bottom + 10;
    }
    const double height = bottom + 10;
    block->setFrame(Rect(0, y, W, height));
    block->addSubview(line(Rect(0, height - 0.5, W, 0.5)));
    scrollView_->addSubview(block);
    return y + height;
}

void QXEventDetailsViewController::tieD()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // The bar belongs to view() and not to the scroll view, so replacing the page does not remove
    // it. Without this step each rebuild would stack another bar on the last.
    if (auto old = view()->viewWithTag(kBottomBarTag))
        old->removeFromSuperview();
    auto bar = std::make_shared<platform::View>(Rect(0, screen.height() - QXDetailsPage::kBar, W, QXDetailsPage::kBar));
    bar->setTag(kBottomBarTag);
    bar->setBackgroundColor(QXData::readStr(kEventTheme));
    bar->addSubview(line(Rect(0, 0, W, 2), "198985"));
    auto title = label(Rect(0, 15, W, 19), 13, platform::Color::whiteColor(), platform::TextAlignment::Center);
    title->setText(isJiaru_ ? "继续参加" : "现在加入");
    bar->addSubview(title);
    // Covers the whole bar and is added after the title, so a tap anywhere on the bar counts; the
    // translucent black image darkens the bar while it is pressed.
    auto join = std::make_shared<platform::Button>(Rect(0, 0, W, QXDetailsPage::kBar));
    join->setTag(kJoinTag);
    join->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)), platform::ControlStateHighlighted);
    join->addTarget(this, onClickAction(), platform::TouchUpInside);
    bar->addSubview(join);
    view()->addSubview(bar);
}

// Splits the seconds into days, hours and minutes and drops the rest: 93784 gives 1 day, 2 hours
// and 3 minutes, while 59 reads as all zeros. Negative input counts as zero.
std::string QXEventDetailsViewController::countdownText(std::int64_t secondsLeft)
{
    const std::int64_t s = std::max<std::int64_t>(secondsLeft, 0);
    return platform::format("结束倒计时：%lld天%lld时%lld分", static_cast<long long>(s / 86400),
                            static_cast<long long>(s % 86400 / 3600), static_cast<long long>(s % 3600 / 60));
}

void QXEventDetailsViewController::lookMore()
{
    auto countdown = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kCountdownTag));
    if (!countdown)
        return;
    // endTime is compared with the run loop's clock, so both have to be seconds from the same
    // starting point. The fraction is cut off, so 0.6 seconds left already counts as the end.
    const double left = static_cast<double>(platform::longLongValue(platform::valueForKey(dataDic_, "endTime"))) -
                        platform::RunLoop::main().now();
    const auto secondsLeft = static_cast<std::int64_t>(std::trunc(left));
    countdown->setText(countdownText(secondsLeft));
    if (secondsLeft <= 0)
        stopTimer();
}

void QXEventDetailsViewController::startTimer()
{
    // Ends a timer that may still run, so that a rebuild or a second appearance never leaves two
    // ticking.
    stopTimer();
    // Nothing left to count: the label already reads zero.
    if (platform::longLongValue(platform::valueForKey(dataDic_, "endTime")) <= platform::RunLoop::main().now())
        return;
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    timer_ = platform::RunLoop::main().scheduleTimer(1.0, true, [weakSelf](platform::Timer& timer) {
        // The weak pointer was taken from this class, which is why the static cast holds. Once the
        // screen has gone, the timer ends itself.
        if (auto self = std::static_pointer_cast<QXEventDetailsViewController>(weakSelf.lock()))
            self->lookMore();
        else
            timer.invalidate();
    });
}

void QXEventDetailsViewController::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    // Cleared as well as invalidated, since timer() reports a running count-down by being
    // non-null.
    timer_.reset();
}

void QXEventDetailsViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kShareTag: QXShare::shareApp(); break;
    case kJoinTag:
        // The token is read anew at each tap, so a change in the stored login takes effect without
        // reloading the page.
        if (eventToken().empty()) {
            login();
        } else {
            auto form = std::make_shared<QXTakePartViewController>();
            form->setEventId(eventId_);
            QXDetailsPage::push(*this, form);
        }
        break;
    default: break;
    }
}

void QXEventDetailsViewController::login() { QXDetailsPage::login(*this); }

/*
 * Loads one offline course from the server and shows it as a scrolling page. viewDidLoad starts
 * downData; its answer goes through detailsDidArrive into dataDic_, and tieUI builds the page from
 * that. The tie methods stack sections downwards: each takes the y where it starts and returns the
 * y where the next may begin. A posted comment runs the same path again and rebuilds the page.
 * Parts not peculiar to offline courses are delegated to QXDetailsPage.
 */
#include "course/offline/QXOfflineDetailsViewController.h"

#include "common/CircleProgressView.h"
#include "common/QXAddressNameViewController.h"
#include "common/QXCourseLevel.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXShare.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

using platform::Json;
using platform::Rect;
using platform::valueForKey;
using QXDetailsPage::line;
using QXDetailsPage::panel;
using QXDetailsPage::text;
using QXMakeView::image;
using QXMakeView::label;

constexpr const char* kTheme = "24C3BE";
constexpr double kCoverHeight = 200;
constexpr double kPlaceHeight = 40;
constexpr double kInfoHeight = 100;
constexpr double kLessonHeight = 50;

std::string userDefault(const std::string& key) { return platform::UserDefaults::standardUserDefaults().stringForKey(key); }

// Money stays the decimal text the server sent ("%@" of "price"); a course that charges nothing
// shows "免费" whatever its price says.
std::string priceText(const Json& details)
{
    return platform::boolValue(valueForKey(details, "isCharge")) ? platform::format("%@元", valueForKey(details, "price"))
                                                                  : std::string("免费");
}

// A short date range shows whole; a long one as its first day and "起".
std::string dayText(const std::string& timeDay)
{
    // One date has 10 units and stays whole; "2016-05-02到2016-05-15" has 21 and becomes
    // "2016-05-02起". The length is in UTF-16 units, where "到" counts as one, not in the three
    // bytes it takes in UTF-8.
    if (platform::utf16Length(timeDay) < 12)
        return timeDay;
    return platform::split(timeDay, "到").front() + "起";
}

} // namespace

void QXOfflineDetailsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("线下课程详情");
    QXDetailsPage::addShareButton(*this);
    // An empty object stands in until the first answer arrives. Until then the page has no
    // sections and no bar, as tieUI runs just from detailsDidArrive.
    dataDic_ = Json::object();
    // Made before the request, ahead of the bar whose join button uses it.
    balancePay_ = QXDetailsPage::balancePay(*this);
    downData();
}

void QXOfflineDetailsViewController::downData()
{
    // The token is read from the user defaults at each call, so a reload after a login sends the
    // token stored by then.
    auto request = HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/details/detOfflineCourse"),
        QXQuery().add("accessToken", userDefault("accessToken")).add("courseId", courseId_).str());
    // The answer can come after the screen has closed. A weak pointer lets the screen go in the
    // meantime, and the answer is then dropped; a strong one would keep the closed screen alive
    // until the request let go of its block.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::static_pointer_cast<QXOfflineDetailsViewController>(weakSelf.lock()))
            self->detailsDidArrive(data);
    });
}

// Handled also while another screen covers this one; only the top of the stack closes.
void QXOfflineDetailsViewController::detailsDidArrive(const std::string& body)
{
    // With no details to use, dataDic_ is left as it was, and so is a page already built from it.
    auto details = QXDetailsPage::detailsOf(*this, body);
    if (!details)
        return;
    dataDic_ = std::move(*details);
    setTitle(titleFor(text(dataDic_, "name")));
    tieUI();
}

std::string QXOfflineDetailsViewController::titleFor(const std::string& name) { return QXDetailsPage::titleFor(name, 12); }

// Runs again after each successful load, which is why the old scroll view is handed over to be
// replaced. isJiaru_ and lessons_ must be set before the sections are built: the cover, the info
// block, the ring and the lesson list read the lessons, and the ring, lessons, reviews and bar
// read whether the user has joined.
void QXOfflineDetailsViewController::tieUI()
{
    isJiaru_ = platform::boolValue(valueForKey(dataDic_, "isbaoming"));
    scrollView_ = QXDetailsPage::replacePage(*this, scrollView_);
    lessons_ = QXData::calculationOfClassDayWeekTime(text(dataDic_, "timeDay"), text(dataDic_, "week"), text(dataDic_, "time"));

    // Worked through for 9 lessons: the cover ends at 200, the place strip at 240, the info block
    // at 340 and the lessons at 790, so the coach section starts at 795.
    double y = tieCover(0);
    y = tiePlace(y);
    y = tieInfo(y);
    y = tieLessons(y);
    y = tieCoach(y + 5);
    y = tieReviews(y + 10);
    // The content width of 0 leaves nothing to scroll sideways; the 30 points keep the last
    // section off the foot of the page.
    scrollView_->setContentSize(platform::Size{0, y + 30});
    tieD();
}

double QXOfflineDetailsViewController::tieCover(double y)
{
    const double W = QXMakeView::screenWidth();
    auto cover = std::make_shared<platform::ImageView>(Rect(0, y, W, kCoverHeight));
    cover->setBackgroundColor(platform::Color::blackColor());
    cover->setContentMode(platform::ContentMode::ScaleAspectFill);
    cover->setClipsToBounds(true);
    platform::ImageCache::setImageWithURL(*cover, text(dataDic_, "imgUrl"), platform::Image::named("qx_bj"));
    scrollView_->addSubview(cover);

    const bool charged = platform::boolValue(valueForKey(dataDic_, "isCharge"));
    // The badge is wider for a price than for the two characters of "免费". It lies in the cover, 10
    // points above its lower edge, as does the lesson total on the right.
    auto badge = label(Rect(20, 170, charged ? 80 : 40, 20), 11, platform::Color::whiteColor(), platform::TextAlignment::Center);
    badge->setText(priceText(dataDic_));
    badge->setBackgroundColor(QXData::readStr(kTheme));
    badge->layer().cornerRadius = 3;
    badge->setClipsToBounds(true);
    cover->addSubview(badge);

    auto count = label(Rect(W - 120, 170, 100, 20), 11, platform::Color::whiteColor(), platform::TextAlignment::Right);
    count->setText(platform::format("总共%lu节课", lessons_.size()));
    cover->addSubview(count);
    return y + kCoverHeight;
}

double QXOfflineDetailsViewController::tiePlace(double y)
{
    const double W = QXMakeView::screenWidth();
    // The strip gets its own action, so a tap on it goes straight to lookWap; onClick has no case
    // for kMapTag.
    scrollView_->addSubview(QXDetailsPage::placeStrip(Rect(0, y, W, kPlaceHeight), Rect(27, 0, 200, kPlaceHeight),
                                                      text(dataDic_, "address"), kMapTag,
                                                      QXDetailsPage::action(*this, &QXOfflineDetailsViewController::lookWap)));
    return y + kPlaceHeight;
}

double QXOfflineDetailsViewController::tieInfo(double y)
{
    const double W = QXMakeView::screenWidth();
    auto block = panel(Rect(0, y, W, kInfoHeight));
    scrollView_->addSubview(block);
    block->addSubview(line(Rect(0, kInfoHeight - 0.5, W, 0.5)));

    // The same width as the name in the course list: 115.5 points on a 375-point screen.
    block->addSubview(QXMakeView::textLabel(Rect(15, 10, W - W / 3 - 134.5, 20), 14, QXData::readStr(kTheme), text(dataDic_, "name")));

    block->addSubview(image(Rect(15, 37, 10, 10), "calendar_icon"));
    block->addSubview(QXMakeView::textLabel(Rect(29, 35, 85, 14), 9, QXData::readStr("777777"), dayText(text(dataDic_, "timeDay"))));
    block->addSubview(image(Rect(115, 37, 10, 10), "time_icon"));
    block->addSubview(QXMakeView::textLabel(Rect(128, 35, 100, 14), 9, QXData::readStr("777777"), text(dataDic_, "time")));

    const int level = platform::intValue(valueForKey(dataDic_, "level"));
    // Word and picture come from the same level number, so they cannot disagree.
    block->addSubview(QXMakeView::textLabel(Rect(15, 50, 25, 20), 10, QXData::readStr("888888"), QXCourseLevel::word(level)));
    block->addSubview(image(Rect(40, 55, 25.5, 10.125), QXCourseLevel::imageName(level)));
    block->addSubview(image(Rect(80, 55, 8, 10), "attend_ppl"));
    block->addSubview(QXMakeView::textLabel(Rect(90, 50, W - 170, 20), 10, QXData::readStr("888888"),
                                platform::format("还剩%@个名额", valueForKey(dataDic_, "peopreNum"))));

    block->addSubview(image(Rect(15, 80, 9, 10), "duraion_icon"));
    // The duration is shown as the server words it, whereas the list row works its minutes out
    // from the two times.
    block->addSubview(QXMakeView::textLabel(Rect(27, 78, 45, 14), 10, QXData::readStr("888888"), text(dataDic_, "longTime")));
    block->addSubview(image(Rect(75, 80, 10, 10), "course_number_icon"));
    block->addSubview(QXMakeView::textLabel(Rect(88, 78, 80, 14), 10, QXData::readStr("888888"), platform::format("%lu个课时", lessons_.size())));

    tieRing(*block);
    return y + kInfoHeight;
}

// Joined: the lessons done of all, "3/9" with the done part in red. Not joined: how many take
// part, on an empty ring.
void QXOfflineDetailsViewController::tieRing(platform::View& block)
{
    auto box = std::make_shared<platform::View>(Rect(QXMakeView::screenWidth() - 65, 25, 50, 50));
    block.addSubview(box);
    auto ring = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
    // With a limit of 1 the elapsed time is simply the filled share of the ring, from 0 for empty
    // to 1 for full.
    ring->setTimeLimit(1);
    box->addSubview(ring);
    auto caption = label(Rect(0, 28, 50, 10), 7, QXData::readStr("777777"), platform::TextAlignment::Center);
    box->addSubview(caption);
    auto figure = label(Rect(0, 12, 50, 18), 16, QXData::readStr("777777"), platform::TextAlignment::Center);
    box->addSubview(figure);

    if (!isJiaru_) {
        caption->setText("参与人数");
        figure->setText(text(dataDic_, "participants"));
        ring->setElapsedTime(0);
        return;
    }
    caption->setText("完成度");
    // The done count is printed as sent and turned into a number just for the ring; the total is
    // the length of lessons_, the same figure the cover and the info block show.
    const Json& done = valueForKey(dataDic_, "comClassNum");
    const std::string shown = platform::format("%@/%lu", done, lessons_.size());
    const size_t slash = shown.find('/');
    // The slash goes with the second piece: "3/9" splits into a red "3" and a grey "/9". The
    // format always puts a slash in, so the search finds one.
    figure->setAttributedText(platform::AttributedText{{
        {shown.substr(0, slash), platform::Color::redColor(), std::nullopt},
        {shown.substr(slash), QXData::readStr("777777"), std::nullopt},
    }});
    // 3 of 9 lessons fill a third of the ring. A schedule that gives no lessons leaves it empty
    // instead of dividing by zero.
    ring->setElapsedTime(lessons_.empty() ? 0 : platform::doubleValue(done) / static_cast<double>(lessons_.size()));
}

// Row i starts at y + 50 * i and is labelled i + 1, so the first reads "第1课时". With no lessons
// nothing is added and y comes back unchanged, which moves the coach section up.
double QXOfflineDetailsViewController::tieLessons(double y)
{
    const double W = QXMakeView::screenWidth();
    for (size_t i = 0; i < lessons_.size(); ++i) {
        auto row = panel(Rect(0, y + kLessonHeight * i, W, kLessonHeight));
        scrollView_->addSubview(row);
        row->addSubview(line(Rect(0, kLessonHeight - 0.5, W, 0.5)));
        // The lesson numbers take the theme colour once the user has joined and stay grey before
        // that.
        row->addSubview(QXMakeView::textLabel(Rect(10, 0, 100, kLessonHeight), 15, QXData::readStr(isJiaru_ ? kTheme : "555555"),
                                  platform::format("第%d课时", static_cast<int>(i + 1))));
        auto lesson = label(Rect(W - 160, 0, 150, kLessonHeight), 12, QXData::readStr("666666"), platform::TextAlignment::Right);
        lesson->setNumberOfLines(0);
        lesson->setText(lessons_[i]);
        row->addSubview(lesson);
    }
    return y + kLessonHeight * lessons_.size();
}

double QXOfflineDetailsViewController::tieCoach(double y)
{
    const std::string rate = platform::format("%@%%", valueForKey(dataDic_, "coachgreatRate"));
    // The name and rate widths are measured here because the shared section is laid out from them.
    // The 27 points are the same ones the list row adds to the width of its praise rate to place
    // the thumb.
    return QXDetailsPage::tiePublisher(*scrollView_, y, dataDic_,
                                       {labelW(text(dataDic_, "coachName")), rate, 14, labelW1(rate) + 27});
}

double QXOfflineDetailsViewController::tieReviews(double y)
{
    return QXDetailsPage::tieReviews(*scrollView_, y, dataDic_, isJiaru_,
                                     QXDetailsPage::action(*this, &QXOfflineDetailsViewController::addComm),
                                     QXDetailsPage::action(*this, &QXOfflineDetailsViewController::lookMore));
}

// The bar is given the screen itself, while the sections above are given scrollView_ or add to it.
void QXOfflineDetailsViewController::tieD() { QXDetailsPage::tieBar(*this, isJiaru_, "咨询教练", 30, "加入课程"); }

void QXOfflineDetailsViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kChatTag: chat(); break;
    case kShareTag: QXShare::shareApp(); break;
    case kJoinTag:
        // The course and coach ids come from the loaded details, which are there by the time the
        // bar with this button is built.
        balancePay_->join({0, text(dataDic_, "id"), text(dataDic_, "coachId"), "不能加入自己的课程！"});
        break;
    default: break;
    }
}

void QXOfflineDetailsViewController::chat()
{
    QXDetailsPage::chat(*this, text(dataDic_, "coachId"), text(dataDic_, "coachName"), text(dataDic_, "coachHeadUrl"),
                        platform::intValue(valueForKey(dataDic_, "coachUserType")));
}

void QXOfflineDetailsViewController::lookWap()
{
    const std::string address = text(dataDic_, "address");
    // Without an address there is nothing to look up, so a message appears and no map opens.
    if (address.empty()) {
        platform::Toast::show("很奇怪，我们这边并不知道上课地址！", view().get());
        return;
    }
    // Address and title are set before the push, so the map screen has both when it loads.
    auto map = std::make_shared<QXAddressNameViewController>();
    map->setAddressName(address);
    map->setTitStr("上课位置");
    QXDetailsPage::push(*this, map);
}

void QXOfflineDetailsViewController::lookMore() { QXDetailsPage::lookMore(*this, courseId_); }

void QXOfflineDetailsViewController::addComm() { QXDetailsPage::addComm(*this, courseId_); }

// Fetches the whole course again instead of adding the comment to the page, so the reviews shown
// come from the server.
void QXOfflineDetailsViewController::CommentSuccess() { downData(); }

void QXOfflineDetailsViewController::login() { QXDetailsPage::login(*this); }

double QXOfflineDetailsViewController::labelH(const std::string& text) { return QXDetailsPage::labelH(text); }

double QXOfflineDetailsViewController::labelW(const std::string& text)
{
    // Keeps the coach's name within the left half: at most 162.5 points on a 375-point screen.
    return QXDetailsPage::textWidth(text, 14, QXMakeView::screenWidth() / 2 - 25);
}

// The same measure as labelW with a fixed cap of 100 points, used for the praise rate.
double QXOfflineDetailsViewController::labelW1(const std::string& text) { return QXDetailsPage::textWidth(text, 14, 100); }

std::string QXOfflineDetailsViewController::time(const std::string& seconds) { return QXDetailsPage::time(seconds); }

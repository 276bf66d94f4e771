/*
 * Loads one course and builds its page from top to bottom, each section taking the y where it
 * starts and returning the y where the next may begin. The answer travels from downData through
 * detailsDidArrive into dataDic_, and tieUI draws from there. Taps read the same dataDic_, so they
 * act on the last answer that was stored. The flag isJiaru_ is taken from it before any section is
 * drawn and later decides whether a lesson tap plays. The course id must be set before the view
 * loads.
 */
#include "course/video/QXCourseDetailsViewController.h"

#include "common/CircleProgressView.h"
#include "common/QXCourseLevel.h"
#include "common/QXData.h"
#include "common/QXDetailsPage.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "common/QXShare.h"
#include "course/video/QXLookVideoViewController.h"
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
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::Json;
using platform::Rect;
using platform::valueForKey;
using QXDetailsPage::line;
using QXDetailsPage::listOf;
using QXDetailsPage::panel;
using QXDetailsPage::text;
using QXMakeView::image;
using QXMakeView::label;

constexpr const char* kTheme = "24C3BE";
constexpr double kCoverHeight = 200;
constexpr double kFactsHeight = 80;
constexpr double kLessonHeight = 50;

std::string userDefault(const std::string& key) { return platform::UserDefaults::standardUserDefaults().stringForKey(key); }

// A price shows as the server wrote it; free when its value is exactly 0.
std::string priceText(const Json& price)
{
    return QXMoney::fromJson(price) == QXMoney() ? std::string("免费") : platform::format("%@元", price);
}

std::string lessonLength(int seconds)
{
    // Whole minutes only, with the rest dropped: 59 gives 59秒, 60 gives 1分钟 and 119 still gives
    // 1分钟.
    return seconds < 60 ? platform::format("%d秒", seconds) : platform::format("%d分钟", seconds / 60);
}

bool isWebUrl(const std::string& url)
{
    const std::string lower = platform::lowercase(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

} // namespace

void QXCourseDetailsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("课程详情");
    tieNav();
    dataDic_ = Json::object();
    // Created before the request, because the join tap in onClick uses it without checking for
    // null.
    balancePay_ = QXDetailsPage::balancePay(*this);
    downData();
}

void QXCourseDetailsViewController::tieNav() { QXDetailsPage::addShareButton(*this); }

void QXCourseDetailsViewController::downData()
{
    auto request = HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/details/detCourse"),
        QXQuery().add("accessToken", userDefault("accessToken")).add("courseId", courseId_).str());
    // The request may outlive the screen. With a weak pointer a late answer finds nothing and is
    // dropped instead of reaching a destroyed controller.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::static_pointer_cast<QXCourseDetailsViewController>(weakSelf.lock()))
            self->detailsDidArrive(data);
    });
}

// Handled also while another screen covers this one; only the top of the stack closes.
void QXCourseDetailsViewController::detailsDidArrive(const std::string& body)
{
    // Without details, dataDic_ is not replaced and the page is not rebuilt here. Otherwise the
    // answer must be stored before tieUI, since the sections read their values from dataDic_.
    if (auto details = QXDetailsPage::detailsOf(*this, body)) {
        dataDic_ = std::move(*details);
        tieUI();
    }
}

void QXCourseDetailsViewController::tieUI()
{
    // Comes first, because the ring, the lesson rows, the reviews and the bottom bar all depend on
    // it.
    isJiaru_ = platform::boolValue(valueForKey(dataDic_, "isbaoming"));
    // The sections add their views to scrollView_, so the new page has to be in place before the
    // first of them runs.
    scrollView_ = QXDetailsPage::replacePage(*this, scrollView_);
    // With three lessons the cover ends at 200, the facts at 280 and the lessons at 430, so the
    // coach's card starts at 435.
    double y = tieCover(0);
    y = tieFacts(y);
    y = tieLessons(y);
    y = tieCoach(y + 5);
    y = tieReviews(y + 10);
    // The width of 0 leaves the page without sideways scrolling. The height adds 50 free points
    // below the reviews.
    scrollView_->setContentSize(platform::Size{0, y + 40 + 10});
    tieD();
}

double QXCourseDetailsViewController::tieCover(double y)
{
    const double W = QXMakeView::screenWidth();
    auto cover = std::make_shared<platform::ImageView>(Rect(0, y, W, kCoverHeight));
    // share() finds the cover again by this tag, so no field has to point to a view that each
    // rebuild replaces.
    cover->setTag(kCoverTag);
    cover->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill can scale the picture beyond its frame, and without clipping it would spill over
    // the neighbouring section.
    cover->setClipsToBounds(true);
    platform::ImageCache::setImageWithURL(*cover, text(dataDic_, "imgUrl"), platform::Image::named("qx_bj"));
    scrollView_->addSubview(cover);

    const std::string price = priceText(valueForKey(dataDic_, "price"));
    // Measured at the badge's own font size, 11; change both together. A text 30.2 points wide is
    // rounded up to 31 and gives a badge of 43, with 6 points free on each side.
    const double priceWidth = std::ceil(platform::TextMeasure::current().width(price, platform::Font::systemFont(11))) + 12;
    // A subview of the cover, so its place is relative to the cover and y is not added. It runs
    // from 172 to 190, 10 points above the bottom edge.
    auto badge = label(Rect(10, kCoverHeight - 28, priceWidth, 18), 11, platform::Color::whiteColor(),
                       platform::TextAlignment::Center);
    badge->setText(price);
    badge->setBackgroundColor(QXData::readStr(kTheme));
    badge->layer().cornerRadius = 3;
    badge->setClipsToBounds(true);
    cover->addSubview(badge);

    auto lessons = label(Rect(W - 160, kCoverHeight - 28, 150, 18), 13, platform::Color::whiteColor(),
                         platform::TextAlignment::Right);
    lessons->setText(platform::format("总共%@节课", valueForKey(dataDic_, "videoNum")));
    cover->addSubview(lessons);
    return y + kCoverHeight;
}

double QXCourseDetailsViewController::tieFacts(double y)
{
    const double W = QXMakeView::screenWidth();
    const platform::Color grey = QXData::readStr("888888");
    auto band = panel(Rect(0, y, W, kFactsHeight));
    scrollView_->addSubview(band);

    // Ends at W - 95, clear of the ring's caption, which begins at W - 85. A wider name would run
    // into it.
    auto name = label(Rect(15, 10, W - 110, 20), 15, QXData::readStr(kTheme));
    name->setText(text(dataDic_, "name"));
    band->addSubview(name);

    const int levelCode = platform::intValue(valueForKey(dataDic_, "level"));
    auto level = label(Rect(15, 33, 30, 20), 12, grey);
    level->setText(QXCourseLevel::word(levelCode));
    band->addSubview(level);
    band->addSubview(image(Rect(43, 37.6, 27.2, 10.8), QXCourseLevel::imageName(levelCode)));

    band->addSubview(image(Rect(15, 56, 13.5, 15.5), "duraion_icon"));
    auto length = label(Rect(34, 54, 80, 20), 12, grey);
    length->setText(text(dataDic_, "longTime"));
    band->addSubview(length);
    band->addSubview(image(Rect(120, 59, 18.5, 11), "video_icon"));
    auto videos = label(Rect(143, 54, 80, 20), 12, grey);
    videos->setText(platform::format("%@个视频", valueForKey(dataDic_, "videoNum")));
    band->addSubview(videos);

    tieRing(*band, W);
    return y + kFactsHeight;
}

// Joined: how many lessons are done, "3/12" with the done part in red. Not joined: how many take
// part, on an empty ring.
void QXCourseDetailsViewController::tieRing(platform::View& band, double W)
{
    // The ring and the number share this frame, and the number is added later so that it lies on
    // top. The caption is centred on the same axis, W - 45.
    const Rect frame(W - 70, 6, 50, 50);
    auto ring = CircleProgressView::initWithFrame(frame);
    // With a limit of 1 the elapsed time is simply the done fraction, from 0 for empty to 1 for
    // full.
    ring->setTimeLimit(1);
    band.addSubview(ring);
    auto value = label(frame, 12, QXData::readStr("777777"), platform::TextAlignment::Center);
    band.addSubview(value);
    auto caption = label(Rect(W - 85, 58, 80, 16), 11, QXData::readStr("777777"), platform::TextAlignment::Center);
    band.addSubview(caption);

    if (!isJiaru_) {
        caption->setText("参与人数");
        value->setText(text(dataDic_, "participants"));
        ring->setElapsedTime(0);
        return;
    }
    caption->setText("完成度");
    const std::string done = platform::format("%@/%@", valueForKey(dataDic_, "comClassNum"), valueForKey(dataDic_, "classNum"));
    // The format above puts in a slash itself, so the search cannot fail. "3/12" splits into a red
    // "3" and a grey "/12".
    const size_t slash = done.find('/');
    value->setAttributedText(platform::AttributedText{{
        {done.substr(0, slash), platform::Color::redColor(), std::nullopt},
        {done.substr(slash), QXData::readStr("777777"), std::nullopt},
    }});
    const int total = platform::intValue(valueForKey(dataDic_, "classNum"));
    // A text that does not split into exactly two parts fills the ring. A total of 0 leaves it
    // empty and keeps the last branch from dividing by zero. Otherwise 3 of 12 gives 0.25.
    if (platform::split(done, "/").size() != 2)
        ring->setElapsedTime(1);
    else if (total == 0)
        ring->setElapsedTime(0);
    else
        ring->setElapsedTime(platform::floatValue(valueForKey(dataDic_, "comClassNum")) /
                             platform::floatValue(valueForKey(dataDic_, "classNum")));
}

double QXCourseDetailsViewController::tieLessons(double y)
{
    const double W = QXMakeView::screenWidth();
    const Json& lessons = listOf(dataDic_, "classS");
    // Rows are placed by index: with y at 280 the third one starts at 380. An empty list draws
    // nothing and returns y unchanged, so the next section moves up.
    for (size_t i = 0; i < lessons.size(); ++i) {
        auto row = panel(Rect(0, y + kLessonHeight * i, W, kLessonHeight));
        scrollView_->addSubview(row);
        auto name = label(Rect(15, 0, W - 120, kLessonHeight), 15, QXData::readStr(isJiaru_ ? kTheme : "555555"));
        name->setText(platform::format("%d、%@", static_cast<int>(i + 1), valueForKey(lessons[i], "className")));
        row->addSubview(name);
        auto length = label(Rect(W - 105, 0, 90, kLessonHeight), 13, QXData::readStr("999999"), platform::TextAlignment::Right);
        length->setText(lessonLength(platform::intValue(valueForKey(lessons[i], "times"))));
        row->addSubview(length);
        row->addSubview(line(Rect(15, kLessonHeight - 0.5, W - 15, 0.5)));

        // Spans the whole row and is added last, so it lies above the labels and takes the taps.
        auto button = std::make_shared<platform::Button>(Rect(0, 0, W, kLessonHeight));
        // The tag carries the index counted from 0, while the name shows it counted from 1. boF
        // subtracts the same base to find the lesson, so the rows must keep the order of "classS".
        button->setTag(kFirstLessonTag + static_cast<int>(i));
        button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                                   platform::ControlStateHighlighted);
        // The page holds the button and the controller holds the page, so a strong pointer in the
        // handler would keep all three alive.
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        button->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::static_pointer_cast<QXCourseDetailsViewController>(weakSelf.lock()))
                self->boF(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        row->addSubview(button);
    }
    return y + kLessonHeight * lessons.size();
}

double QXCourseDetailsViewController::tieCoach(double y)
{
    // Rounded to a whole percent, so 97.6 shows as 98%. The same text is measured for its width
    // below, which keeps the two in step.
    const std::string rate = platform::format("%.0f%%", platform::doubleValue(valueForKey(dataDic_, "coachgreatRate")));
    return QXDetailsPage::tiePublisher(*scrollView_, y, dataDic_,
                                       {labelW(text(dataDic_, "coachName")), rate, 22, labelW1(rate) + 30});
}

double QXCourseDetailsViewController::tieReviews(double y)
{
    return QXDetailsPage::tieReviews(*scrollView_, y, dataDic_, isJiaru_,
                                     QXDetailsPage::action(*this, &QXCourseDetailsViewController::addComm),
                                     QXDetailsPage::action(*this, &QXCourseDetailsViewController::lookMore));
}

void QXCourseDetailsViewController::tieD() { QXDetailsPage::tieBar(*this, isJiaru_, "咨询教练", 30, "加入课程"); }

void QXCourseDetailsViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kChatTag: chat(); break;
    case kShareTag: share(); break;
    case kJoinTag:
        // The owner's user id goes along with the message for users who try to join their own
        // course.
        balancePay_->join({0, text(dataDic_, "id"), text(dataDic_, "userId"), "不能加入自己的课程！"});
        break;
    default: break;
    }
}

void QXCourseDetailsViewController::chat()
{
    QXDetailsPage::chat(*this, text(dataDic_, "userId"), text(dataDic_, "coachName"), text(dataDic_, "coachHeadUrl"),
                        platform::intValue(valueForKey(dataDic_, "userType")));
}

void QXCourseDetailsViewController::share()
{
    // Before the first answer there is no scroll view, and then the share goes out without a
    // picture. Otherwise it takes the image the cover holds at that moment, which may still be the
    // placeholder.
    auto cover = std::dynamic_pointer_cast<platform::ImageView>(scrollView_ ? scrollView_->viewWithTag(kCoverTag) : nullptr);
    QXShare::share()->addVCourseTitleContentImgUrlViewController(text(dataDic_, "name"), text(dataDic_, "courseContent"),
                                                                cover ? cover->image() : nullptr,
                                                                text(dataDic_, "shareUrl"), shared_from_this());
}

void QXCourseDetailsViewController::boF(platform::Button& sender)
{
    // Rows can be tapped whether or not the user has joined, so the check sits here, ahead of both
    // the watch record and the playing.
    if (!isJiaru_) {
        platform::Toast::show("您还没有加入课程！", view().get());
        return;
    }
    // Tag 203 gives index 3. The lower bound matters because a negative difference would turn into
    // a huge size_t.
    const Json& lesson = platform::valueAtIndex(listOf(dataDic_, "classS"), static_cast<size_t>(std::max(0, sender.tag() - kFirstLessonTag)));
    // The watch is recorded on the tap, before anything plays; its answer is not read.
    HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/me/myWatch"),
        QXQuery().add("accessToken", userDefault("accessToken")).add("classId", text(lesson, "classId")).str());
    play(lesson);
}

void QXCourseDetailsViewController::play(const Json& lesson)
{
    // Lessons with this flag play directly by their "videoVu" as type 1. The others first ask
    // their own address for the play URLs and then play as type 2.
    if (platform::boolValue(valueForKey(lesson, "isLS"))) {
        auto player = std::make_shared<QXLookVideoViewController>();
        player->setType(1);
        player->setUv(text(lesson, "videoVu"));
        presentViewController(player, false);
        return;
    }
    const std::string url = text(lesson, "videoDataApiUrl");
    // The address comes from the course data, so anything but http or https is turned down before
    // a request is made. A missing address ends here as well.
    if (!isWebUrl(url)) {
        platform::Toast::show("访问出错！", view().get());
        return;
    }
    // Sent without parameters, so the access token does not go to this address.
    auto request = HttpRequestClass::initWithURlStringAndParam(url, std::nullopt);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        auto self = std::static_pointer_cast<QXCourseDetailsViewController>(weakSelf.lock());
        // Unlike the details, this answer is also dropped when isLiKai() is true, because it would
        // present a player.
        if (self && !self->isLiKai())
            self->playUrlsDidArrive(data);
    });
}

// A plain array of {"src"}, lowest quality first; the first three play, and only web addresses.
void QXCourseDetailsViewController::playUrlsDidArrive(const std::string& body)
{
    // A body that cannot be parsed becomes a null value, which is no array. The loop is then
    // skipped and the empty first slot leads to the error message.
    const Json sources = platform::parseJson(body).value_or(Json());
    // Each address keeps the slot of its index. If the second is not a web address, its slot stays
    // empty and the third does not move up.
    std::vector<std::string> urls(3);
    for (size_t i = 0; i < urls.size() && sources.is_array(); ++i) {
        const std::string src = text(platform::valueAtIndex(sources, i), "src");
        if (isWebUrl(src))
            urls[i] = src;
    }
    // Only the first address is required. The second and third may reach the player empty.
    if (urls[0].empty()) {
        platform::Toast::show("访问出错！", view().get());
        return;
    }
    auto player = std::make_shared<QXLookVideoViewController>();
    player->setType(2);
    player->setOneUrl(urls[0]);
    player->setTwoUrl(urls[1]);
    player->setThreeUrl(urls[2]);
    presentViewController(player, false);
}

// This and addComm go by courseId_, the id the details were requested with, whereas joining uses
// the "id" from the answer.
void QXCourseDetailsViewController::lookMore() { QXDetailsPage::lookMore(*this, courseId_); }

void QXCourseDetailsViewController::addComm() { QXDetailsPage::addComm(*this, courseId_); }

// Loads everything again, because the reviews are drawn only from dataDic_ and a new one has to
// come back with the server's answer.
void QXCourseDetailsViewController::CommentSuccess() { downData(); }

void QXCourseDetailsViewController::login() { QXDetailsPage::login(*this); }

double QXCourseDetailsViewController::labelH(const std::string& text) { return QXDetailsPage::labelH(text); }

double QXCourseDetailsViewController::labelW(const std::string& text)
{
    // On a screen 375 points wide the limit is 375 / 3 - 25 = 100.
    return QXDetailsPage::textWidth(text, 14, QXMakeView::screenWidth() / 3 - 25);
}

double QXCourseDetailsViewController::labelW1(const std::string& text) { return QXDetailsPage::textWidth(text, 22, 100); }

std::string QXCourseDetailsViewController::time(const std::string& seconds) { return QXDetailsPage::time(seconds); }

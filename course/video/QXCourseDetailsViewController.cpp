#include "course/video/QXCourseDetailsViewController.h"

#include "account/QXLoginViewController.h"
#include "chat/ChatViewController.h"
#include "common/CircleProgressView.h"
#include "common/QXCourseLevel.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "common/QXShare.h"
#include "course/video/QXLookVideoViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "social/QXCommentsToViewController.h"
#include "social/QXCourseCommentsViewController.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::Json;
using platform::Rect;
using platform::valueForKey;
using QXMakeView::image;
using QXMakeView::label;

constexpr const char* kTheme = "24C3BE";
constexpr double kHeader = 64;
constexpr double kBar = 49;
constexpr double kCoverHeight = 200;
constexpr double kFactsHeight = 80;
constexpr double kLessonHeight = 50;
constexpr double kReviewHeight = 110;

double screenWidth() { return platform::Screen::main().bounds().width(); }

std::string userDefault(const std::string& key) { return platform::UserDefaults::standardUserDefaults().stringForKey(key); }

std::string text(const Json& dic, const char* key) { return platform::stringValue(valueForKey(dic, key)); }

// Lists that are no arrays show nothing.
const Json& listOf(const Json& dic, const char* key)
{
    static const Json empty = Json::array();
    const Json& value = valueForKey(dic, key);
    return value.is_array() ? value : empty;
}

// A price shows as the server wrote it; free when its value is exactly 0.
std::string priceText(const Json& price)
{
    return QXMoney::fromJson(price) == QXMoney() ? std::string("免费") : platform::format("%@元", price);
}

std::string lessonLength(int seconds)
{
    return seconds < 60 ? platform::format("%d秒", seconds) : platform::format("%d分钟", seconds / 60);
}

bool isWebUrl(const std::string& url)
{
    const std::string lower = platform::lowercase(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

std::shared_ptr<platform::View> panel(Rect frame)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(platform::Color::whiteColor());
    return view;
}

std::shared_ptr<platform::View> line(Rect frame)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(QXData::readStr("DDDDDD"));
    return view;
}

// The round head picture and the name beside it, as the coach card and each review start; the
// name's width, for what follows it.
double tieHeadAndName(platform::View& parent, const std::string& headUrl, const std::string& name, double border)
{
    auto head = std::make_shared<platform::ImageView>(Rect(15, 15, 40, 40));
    head->setContentMode(platform::ContentMode::ScaleAspectFill);
    head->setClipsToBounds(true);
    head->layer().cornerRadius = 20;
    head->layer().borderWidth = border;
    head->layer().borderColor = QXData::readStr(kTheme);
    platform::ImageCache::setImageWithURL(*head, headUrl, platform::Image::named("qx_head"));
    parent.addSubview(head);

    const double width = QXCourseDetailsViewController::labelW(name);
    auto nameLabel = label(Rect(65, 15, width, 20), 14, QXData::readStr("333333"));
    nameLabel->setText(name);
    parent.addSubview(nameLabel);
    return width;
}

// Four to a row, each a quarter of the width less the gaps, rows 30 points apart; what follows
// the grid starts 30 points a row plus 10 below its top.
double tieLabels(platform::View& card, double top, const Json& labels)
{
    const double W = screenWidth();
    const double width = (W - 60) / 4;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto tag = label(Rect(15 + (i % 4) * (width + 10), top + 30 * static_cast<double>(i / 4), width, 20), 12,
                         QXData::readStr("777777"), platform::TextAlignment::Center);
        tag->setText(platform::stringValue(labels[i]));
        tag->layer().borderWidth = 0.9;
        tag->layer().borderColor = QXData::readStr("CCCCCC");
        tag->layer().cornerRadius = 3;
        card.addSubview(tag);
    }
    return top + 30 * std::ceil(labels.size() / 4.0) + 10;
}

} // namespace

void QXCourseDetailsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("课程详情");
    tieNav();
    dataDic_ = Json::object();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto self = [weakSelf] { return std::static_pointer_cast<QXCourseDetailsViewController>(weakSelf.lock()); };
    balancePay_ = QXBalancePay::create(
        std::static_pointer_cast<QXScreen>(shared_from_this()),
        [self] {
            if (auto screen = self())
                screen->login();
        },
        [self] {
            if (auto screen = self())
                screen->downData();
        });
    downData();
}

void QXCourseDetailsViewController::tieNav()
{
    auto shareButton = std::make_shared<platform::Button>(Rect(screenWidth() - 44, 20, 44, 44));
    shareButton->setTag(kShareTag);
    shareButton->setBackgroundImage(platform::Image::named("10_topnavi_share_170x170_off"));
    shareButton->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(shareButton);
}

void QXCourseDetailsViewController::downData()
{
    auto request = HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/details/detCourse"),
        QXQuery().add("accessToken", userDefault("accessToken")).add("courseId", courseId_).str());
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::static_pointer_cast<QXCourseDetailsViewController>(weakSelf.lock()))
            self->detailsDidArrive(data);
    });
}

// Handled also while another screen covers this one; only the top of the stack closes.
void QXCourseDetailsViewController::detailsDidArrive(const std::string& body)
{
    const QXReply reply = QXReply::decode(body);
    platform::log(reply.logText);
    if (!reply.ok()) {
        closeAfter(reply.message);
        return;
    }
    dataDic_ = reply.data.is_object() ? reply.data : Json::object();
    if (dataDic_.empty()) {
        closeAfter("访问出错！");
        return;
    }
    tieUI();
}

void QXCourseDetailsViewController::closeAfter(const std::string& message)
{
    // The message outlives the screen it closes.
    toastOnWindow(message);
    auto navigation = navigationController();
    if (navigation && navigation->topViewController() == shared_from_this())
        navigation->popViewControllerAnimated(true);
}

void QXCourseDetailsViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    // A reload leaves the reader where they were.
    const platform::Point offset = scrollView_ ? scrollView_->contentOffset() : platform::Point{};
    isJiaru_ = platform::boolValue(valueForKey(dataDic_, "isbaoming"));
    if (scrollView_)
        scrollView_->removeFromSuperview();
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, kHeader, screen.width(), screen.height() - kHeader - kBar));
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // A rebuilt page goes under the header, so a toast or overlay already showing stays on top.
    view()->insertSubviewBelowSubview(scrollView_, *navView());

    double y = tieCover(0);
    y = tieFacts(y);
    y = tieLessons(y);
    y = tieCoach(y + 5);
    y = tieReviews(y + 10);
    scrollView_->setContentSize(platform::Size{0, y + 40 + 10});
    scrollView_->setContentOffset(offset);
    tieD();
}

double QXCourseDetailsViewController::tieCover(double y)
{
    const double W = screenWidth();
    auto cover = std::make_shared<platform::ImageView>(Rect(0, y, W, kCoverHeight));
    cover->setTag(kCoverTag);
    cover->setContentMode(platform::ContentMode::ScaleAspectFill);
    cover->setClipsToBounds(true);
    platform::ImageCache::setImageWithURL(*cover, text(dataDic_, "imgUrl"), platform::Image::named("qx_bj"));
    scrollView_->addSubview(cover);

    const std::string price = priceText(valueForKey(dataDic_, "price"));
    const double priceWidth = std::ceil(platform::TextMeasure::current().width(price, platform::Font::systemFont(11))) + 12;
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
    const double W = screenWidth();
    const platform::Color grey = QXData::readStr("888888");
    auto band = panel(Rect(0, y, W, kFactsHeight));
    scrollView_->addSubview(band);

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
    const Rect frame(W - 70, 6, 50, 50);
    auto ring = CircleProgressView::initWithFrame(frame);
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
    const size_t slash = done.find('/');
    value->setAttributedText(platform::AttributedText{{
        {done.substr(0, slash), platform::Color::redColor(), std::nullopt},
        {done.substr(slash), QXData::readStr("777777"), std::nullopt},
    }});
    const int total = platform::intValue(valueForKey(dataDic_, "classNum"));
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
    const double W = screenWidth();
    const Json& lessons = listOf(dataDic_, "classS");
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

        auto button = std::make_shared<platform::Button>(Rect(0, 0, W, kLessonHeight));
        button->setTag(kFirstLessonTag + static_cast<int>(i));
        button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                                   platform::ControlStateHighlighted);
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
    const double W = screenWidth();
    auto card = panel(Rect(0, y, W, 0));
    scrollView_->addSubview(card);

    const double nameWidth = tieHeadAndName(*card, text(dataDic_, "coachHeadUrl"), text(dataDic_, "coachName"), 1);

    const bool coach = platform::intValue(valueForKey(dataDic_, "userType")) == 1;
    double subtitleX = 65;
    if (coach) {
        card->addSubview(image(Rect(65 + nameWidth + 5, 18, 14, 14), "coach_icon"));
    } else {
        card->addSubview(image(Rect(65, 39, 10, 13), "hot_location"));
        subtitleX = 79;
    }
    auto subtitle = label(Rect(subtitleX, 37, W - 120 - subtitleX, 18), 12, QXData::readStr("777777"));
    subtitle->setText(text(dataDic_, coach ? "coachContent" : "coachAddress"));
    card->addSubview(subtitle);

    const std::string rate = platform::format("%.0f%%", platform::doubleValue(valueForKey(dataDic_, "coachgreatRate")));
    auto rateLabel = label(Rect(W - 115, 12, 100, 26), 22, platform::Color::redColor(), platform::TextAlignment::Right);
    rateLabel->setText(rate);
    card->addSubview(rateLabel);
    card->addSubview(image(Rect(W - 30 - labelW1(rate), 19, 12, 12), "vote_like_icon"));
    auto votes = label(Rect(W - 115, 38, 100, 16), 11, QXData::readStr("555555"), platform::TextAlignment::Right);
    votes->setText(platform::format("%@人投票", valueForKey(dataDic_, "coachpeopreNum")));
    card->addSubview(votes);

    card->addSubview(line(Rect(15, 65, W - 15, 0.5)));
    double bottom = tieIntroduction(*card, 75, "教练简介", valueForKey(dataDic_, "coachContent"), listOf(dataDic_, "coachLabel"));
    bottom = tieIntroduction(*card, bottom, "课程简介", valueForKey(dataDic_, "courseContent"), listOf(dataDic_, "courseLabel"));
    card->setFrame(Rect(0, y, W, bottom));
    return y + bottom;
}

// A heading, the text in full, then its labels; returns where the next part starts.
double QXCourseDetailsViewController::tieIntroduction(platform::View& card, double y, const std::string& heading,
                                                      const Json& content, const Json& labels)
{
    const double W = screenWidth();
    auto title = label(Rect(15, y, W - 30, 20), 15, QXData::readStr("333333"));
    title->setText(heading);
    card.addSubview(title);

    const std::string body = platform::stringValue(content);
    const double height = labelH(body);
    auto text = label(Rect(15, y + 25, W - 30, height), 14, QXData::readStr("555555"));
    text->setNumberOfLines(0);
    text->setText(body);
    card.addSubview(text);
    return tieLabels(card, y + 25 + height + 10, labels);
}

double QXCourseDetailsViewController::tieReviews(double y)
{
    const double W = screenWidth();
    auto head = panel(Rect(0, y, W, 40));
    scrollView_->addSubview(head);
    auto title = label(Rect(15, 0, 70, 40), 15, QXData::readStr("333333"));
    title->setText("学员评论");
    head->addSubview(title);
    auto count = label(Rect(85, 0, 80, 40), 13, QXData::readStr("999999"));
    count->setText(platform::format("%@条", valueForKey(dataDic_, "commentsNum")));
    head->addSubview(count);

    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto headButton = [&](Rect frame, const std::string& picture, void (QXCourseDetailsViewController::*action)()) {
        auto button = std::make_shared<platform::Button>(frame);
        button->setBackgroundImage(platform::Image::named(picture));
        button->addTarget(this, [weakSelf, action](platform::Control&) {
            if (auto self = std::static_pointer_cast<QXCourseDetailsViewController>(weakSelf.lock()))
                (self.get()->*action)();
        }, platform::TouchUpInside);
        head->addSubview(button);
    };
    if (isJiaru_) {
        headButton(Rect(W - 75, 10, 60, 20), "33_add_comments_240x80_off", &QXCourseDetailsViewController::addComm);
        headButton(Rect(W - 125, 10, 40, 20), "11_more_160x80_off", &QXCourseDetailsViewController::lookMore);
    } else {
        headButton(Rect(W - 55, 10, 40, 20), "11_more_160x80_off", &QXCourseDetailsViewController::lookMore);
    }

    const Json& comments = listOf(dataDic_, "comments");
    for (size_t i = 0; i < comments.size(); ++i) {
        const Json& comment = comments[i];
        auto block = panel(Rect(0, y + 40 + kReviewHeight * i, W, kReviewHeight));
        scrollView_->addSubview(block);
        block->addSubview(line(Rect(15, 0, W - 15, 0.5)));
        const double nameWidth = tieHeadAndName(*block, text(comment, "userHeadUrl"), text(comment, "userName"), 0);
        if (platform::intValue(valueForKey(comment, "userType")) == 1)
            block->addSubview(image(Rect(65 + nameWidth + 5, 18, 14, 14), "coach_icon"));
        auto when = label(Rect(65, 36, 200, 16), 11, QXData::readStr("999999"));
        when->setText(time(text(comment, "time")));
        block->addSubview(when);
        auto content = label(Rect(65, 56, W - 80, 45), 12, QXData::readStr("555555"));
        content->setNumberOfLines(0);
        content->setText(text(comment, "content"));
        const double fits = content->sizeThatFits(platform::Size{W - 80, 0}).height;
        content->setFrame(Rect(65, 56, W - 80, std::min(45.0, fits)));
        block->addSubview(content);
    }
    return y + 40 + kReviewHeight * comments.size();
}

void QXCourseDetailsViewController::tieD()
{
    if (auto old = view()->viewWithTag(kBottomBarTag))
        old->removeFromSuperview();
    const platform::Rect screen = platform::Screen::main().bounds();
    auto bar = std::make_shared<platform::View>(Rect(0, screen.height() - kBar, screen.width(), kBar));
    bar->setTag(kBottomBarTag);
    bar->setBackgroundColor(QXData::readStr(kTheme));
    auto top = std::make_shared<platform::View>(Rect(0, 0, screen.width(), 2));
    top->setBackgroundColor(QXData::readStr("198985"));
    bar->addSubview(top);
    view()->insertSubviewBelowSubview(bar, *navView());

    const double W = screen.width();
    if (isJiaru_) {
        bar->addSubview(barButton(Rect(0, 2, W, kBar - 2), kChatTag, true, "咨询教练"));
        return;
    }
    bar->addSubview(barButton(Rect(0, 2, W / 2, kBar - 2), kChatTag, true, "咨询教练"));
    auto divider = std::make_shared<platform::View>(Rect(W / 2, 12, 0.5, kBar - 22));
    divider->setBackgroundColor(platform::Color::whiteColor());
    bar->addSubview(divider);
    bar->addSubview(barButton(Rect(W / 2 + 0.5, 2, W / 2 - 0.5, kBar - 2), kJoinTag, false, "加入课程"));
}

std::shared_ptr<platform::Button> QXCourseDetailsViewController::barButton(Rect frame, int tag, bool withImage,
                                                                          const std::string& title)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    if (withImage)
        button->setImage(platform::Image::named("34_ask_coach_60x60"));
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(16));
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    button->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    return button;
}

void QXCourseDetailsViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        break;
    case kChatTag: chat(); break;
    case kShareTag: share(); break;
    case kJoinTag:
        balancePay_->join({0, text(dataDic_, "id"), text(dataDic_, "userId"), "不能加入自己的课程！"});
        break;
    default: break;
    }
}

void QXCourseDetailsViewController::chat()
{
    if (userDefault("accessToken").empty()) {
        login();
        return;
    }
    const std::string partner = text(dataDic_, "userId");
    if (partner == userDefault("userId")) {
        platform::Toast::show("不能给自己发消息！", view().get());
        return;
    }
    auto chat = ChatViewController::initWithChatterConversationType(partner, 0);
    chat->setTitStr(text(dataDic_, "coachName"));
    chat->setHeadUrl(text(dataDic_, "coachHeadUrl"));
    chat->setUserId(partner);
    chat->setType(platform::intValue(valueForKey(dataDic_, "userType")));
    push(chat);
}

void QXCourseDetailsViewController::share()
{
    auto cover = std::dynamic_pointer_cast<platform::ImageView>(scrollView_ ? scrollView_->viewWithTag(kCoverTag) : nullptr);
    QXShare::share()->addVCourseTitleContentImgUrlViewController(text(dataDic_, "name"), text(dataDic_, "courseContent"),
                                                                cover ? cover->image() : nullptr,
                                                                text(dataDic_, "shareUrl"), shared_from_this());
}

void QXCourseDetailsViewController::boF(platform::Button& sender)
{
    if (!isJiaru_) {
        platform::Toast::show("您还没有加入课程！", view().get());
        return;
    }
    const Json& lesson = platform::valueAtIndex(listOf(dataDic_, "classS"), static_cast<size_t>(std::max(0, sender.tag() - kFirstLessonTag)));
    // The watch is recorded on the tap, before anything plays; its answer is not read.
    HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/me/myWatch"),
        QXQuery().add("accessToken", userDefault("accessToken")).add("classId", text(lesson, "classId")).str());
    play(lesson);
}

void QXCourseDetailsViewController::play(const Json& lesson)
{
    if (platform::boolValue(valueForKey(lesson, "isLS"))) {
        auto player = std::make_shared<QXLookVideoViewController>();
        player->setType(1);
        player->setUv(text(lesson, "videoVu"));
        presentViewController(player, false);
        return;
    }
    const std::string url = text(lesson, "videoDataApiUrl");
    if (!isWebUrl(url)) {
        platform::Toast::show("访问出错！", view().get());
        return;
    }
    auto request = HttpRequestClass::initWithURlStringAndParam(url, std::nullopt);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        auto self = std::static_pointer_cast<QXCourseDetailsViewController>(weakSelf.lock());
        if (self && !self->isLiKai())
            self->playUrlsDidArrive(data);
    });
}

// A plain array of {"src"}, lowest quality first; the first three play, and only web addresses.
void QXCourseDetailsViewController::playUrlsDidArrive(const std::string& body)
{
    const Json sources = platform::parseJson(body).value_or(Json());
    std::vector<std::string> urls(3);
    for (size_t i = 0; i < urls.size() && sources.is_array(); ++i) {
        const std::string src = text(platform::valueAtIndex(sources, i), "src");
        if (isWebUrl(src))
            urls[i] = src;
    }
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

void QXCourseDetailsViewController::lookMore()
{
    auto list = std::make_shared<QXCommentsToViewController>();
    list->setCourseId(courseId_);
    list->setIsCourse(true);
    list->setTitStr("所有评论");
    push(list);
}

void QXCourseDetailsViewController::addComm()
{
    auto form = std::make_shared<QXCourseCommentsViewController>();
    form->setCourseId(courseId_);
    form->setDelegate(std::dynamic_pointer_cast<QXCourseCommentsViewControllerDelegate>(shared_from_this()));
    push(form);
}

void QXCourseDetailsViewController::CommentSuccess() { downData(); }

void QXCourseDetailsViewController::login()
{
    auto login = std::make_shared<QXLoginViewController>();
    login->setFhController(shared_from_this());
    push(login);
}

void QXCourseDetailsViewController::push(const std::shared_ptr<platform::ViewController>& screen)
{
    if (navigationController())
        navigationController()->pushViewController(screen, true);
}

double QXCourseDetailsViewController::labelH(const std::string& text)
{
    if (text.empty())
        return 0;
    return platform::TextMeasure::current().boundingSize(text, platform::Font::systemFont(14), screenWidth() - 30).height + 5;
}

double QXCourseDetailsViewController::labelW(const std::string& text)
{
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), screenWidth() / 3 - 25);
}

double QXCourseDetailsViewController::labelW1(const std::string& text)
{
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(22)), 100.0);
}

std::string QXCourseDetailsViewController::time(const std::string& seconds)
{
    return platform::DateFormatter("yyyy-MM-dd HH:mm").format(platform::doubleValue(std::string_view(seconds)));
}

/*
 * Supplies the shared parts of a details screen, from the server's reply to the views and the
 * screens opened from them. detailsOf turns a body into the details object or closes the screen,
 * and replacePage gives a fresh scroll view to fill. The tie functions for the publisher and the
 * reviews take a top y and return the bottom they reached, so a caller stacks blocks by passing
 * one result to the next. tieBar then fixes the buttons at the foot of the screen. Nothing is
 * remembered here between calls; the screen passed in holds the views.
 */
#include "common/QXDetailsPage.h"

#include "account/QXLoginViewController.h"
#include "chat/ChatViewController.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "social/QXCommentsToViewController.h"
#include "social/QXCourseCommentsViewController.h"

#include <algorithm>
#include <cmath>

namespace QXDetailsPage {

namespace {

using platform::Json;
using platform::Rect;
using QXMakeView::image;
using QXMakeView::label;

constexpr const char* kTheme = "24C3BE";
constexpr double kReviewHeight = 110;

// The action is moved into the button's own closure with no target object, so whatever it captures
// lives as long as the button's handler. An empty action leaves a button that does nothing.
std::shared_ptr<platform::Button> imageButton(Rect frame, const std::string& picture, std::function<void()> action)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundImage(platform::Image::named(picture));
    button->addTarget(nullptr, [action = std::move(action)](platform::Control&) {
        if (action)
            action();
    }, platform::TouchUpInside);
    return button;
}

// Lays one review into the block's own coordinates, filling exactly kReviewHeight from y: head at
// 10 to 50, text at 55 to 100, dividing line at 109.5. Longer texts wrap but get no more than
// those 45 points, because tieReviews sizes its block by a fixed height per review.
void tieReview(platform::View& block, double y, const Json& comment)
{
    const double W = QXMakeView::screenWidth();
    block.addSubview(headImage(Rect(15, y + 10, 40, 40), text(comment, "userHeadUrl")));
    const std::string name = text(comment, "userName");
    // The cap keeps a long name from pushing the coach icon off the screen: at a width of 320 the
    // name gets at most 135 points, so the icon starts no further right than 205.
    const double nameWidth = textWidth(name, 14, W / 2 - 25);
    auto nameLabel = label(Rect(65, y + 15, nameWidth, 17), 14, QXData::readStr(kTheme));
    nameLabel->setText(name);
    block.addSubview(nameLabel);
    if (platform::intValue(platform::valueForKey(comment, "userType")) == 1)
        block.addSubview(image(Rect(65 + nameWidth + 5, y + 16.5, 14, 14), "coach_icon"));
    auto when = label(Rect(65, y + 32, 200, 15), 10, QXData::readStr("888888"));
    when->setText(time(text(comment, "time")));
    block.addSubview(when);
    auto content = label(Rect(15, y + 55, W - 30, 45), 12, QXData::readStr("666666"));
    content->setNumberOfLines(0);
    content->setText(text(comment, "content"));
    block.addSubview(content);
    block.addSubview(line(Rect(0, y + kReviewHeight - 0.5, W, 0.5)));
}

// Goes through the screen's common click action, the same one the share button uses, so the tag is
// what tells the buttons apart.
std::shared_ptr<platform::Button> barButton(QXScreen& screen, Rect frame, int tag)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    button->addTarget(&screen, screen.onClickAction(), platform::TouchUpInside);
    return button;
}

} // namespace

std::string text(const Json& details, const char* key) { return platform::stringValue(platform::valueForKey(details, key)); }

// The result refers into details or to the shared empty array, so details must outlive it. A
// missing key or a value of another type reads as an empty list, which lets callers loop and take
// the size without checking.
const Json& listOf(const Json& details, const char* key)
{
    static const Json empty = Json::array();
    const Json& value = platform::valueForKey(details, key);
    return value.is_array() ? value : empty;
}

// An empty result means the user has been told and closeAfter has run, so the caller should just
// stop. A reply that succeeded but carries no object, or an empty one, counts as a failure too,
// with a message of its own.
std::optional<Json> detailsOf(QXScreen& screen, const std::string& body)
{
    const QXReply reply = QXReply::decode(body);
    platform::logDetail(reply.logText);
    if (!reply.ok()) {
        closeAfter(screen, reply.message);
        return std::nullopt;
    }
    if (!reply.data.is_object() || reply.data.empty()) {
        closeAfter(screen, "访问出错！");
        return std::nullopt;
    }
    return reply.data;
}

void closeAfter(QXScreen& screen, const std::string& message)
{
    // Shown on the window because the screen's own view leaves with the pop below.
    screen.toastOnWindow(message);
    auto navigation = screen.navigationController();
    // Replies arrive late: if another screen has been pushed on top meanwhile, popping would close
    // that one instead. The comparison needs the screen to be owned by a shared_ptr.
    if (navigation && navigation->topViewController() == screen.shared_from_this())
        navigation->popViewControllerAnimated(true);
}

std::shared_ptr<platform::ScrollView> replacePage(QXScreen& screen, const std::shared_ptr<platform::ScrollView>& old)
{
    const platform::Rect bounds = platform::Screen::main().bounds();
    // Read before the old page goes, so a reload keeps the reader's place; a first load starts at
    // the top.
    const platform::Point offset = old ? old->contentOffset() : platform::Point{};
    if (old)
        old->removeFromSuperview();
    auto page = std::make_shared<platform::ScrollView>(Rect(0, kHeader, bounds.width(), bounds.height() - kHeader - kBar));
    page->setShowsVerticalScrollIndicator(false);
    page->setShowsHorizontalScrollIndicator(false);
    page->setContentOffset(offset);
    // Kept under the navigation view, so the header stays in front of the scrolling content.
    screen.view()->insertSubviewBelowSubview(page, *screen.navView());
    return page;
}

void addShareButton(QXScreen& screen)
{
    auto shareButton = std::make_shared<platform::Button>(Rect(QXMakeView::screenWidth() - 44, 20, 44, 44));
    shareButton->setTag(kShareTag);
    shareButton->setBackgroundImage(platform::Image::named("10_topnavi_share_170x170_off"));
    shareButton->addTarget(&screen, screen.onClickAction(), platform::TouchUpInside);
    screen.navView()->addSubview(shareButton);
}

std::shared_ptr<platform::View> panel(Rect frame)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(platform::Color::whiteColor());
    return view;
}

std::shared_ptr<platform::View> line(Rect frame, const std::string& color)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(QXData::readStr(color));
    return view;
}

// Sized for a strip 40 points high: the 25 point map button at 7.5 then sits in the middle. The
// address frame is in the strip's coordinates and should end before the button, which starts 40
// points from the right edge.
std::shared_ptr<platform::View> placeStrip(Rect frame, Rect addressFrame, const std::string& address, int mapTag,
                                           std::function<void()> openMap)
{
    auto strip = panel(frame);
    strip->addSubview(line(Rect(0, frame.height() - 0.5, frame.width(), 0.5)));
    strip->addSubview(QXMakeView::image(Rect(15, 14, 8, 12), "hot_location"));
    strip->addSubview(QXMakeView::textLabel(addressFrame, 10, QXData::readStr("666666").withAlpha(0.5), address));
    auto map = std::make_shared<platform::Button>(Rect(frame.width() - 40, 7.5, 25, 25));
    map->setTag(mapTag);
    map->setBackgroundImage(platform::Image::named("35_map_icon_50x50"));
    map->addTarget(nullptr, [openMap = std::move(openMap)](platform::Control&) { openMap(); }, platform::TouchUpInside);
    strip->addSubview(map);
    return strip;
}

std::shared_ptr<platform::ImageView> headImage(Rect frame, const std::string& url)
{
    auto head = std::make_shared<platform::ImageView>(frame);
    head->setContentMode(platform::ContentMode::ScaleAspectFill);
    head->setClipsToBounds(true);
    // Half the width makes a circle only for a square frame, such as 40 by 40 with radius 20. The
    // clipping above is what cuts the picture to that shape.
    head->layer().cornerRadius = frame.width() / 2;
    head->layer().borderWidth = 1;
    head->layer().borderColor = QXData::readStr(kTheme).withAlpha(0.5);
    platform::ImageCache::setImageWithURL(*head, url, platform::Image::named("qx_head"));
    return head;
}

double tieChips(platform::View& parent, double top, const Json& labels)
{
    // The 60 points are two margins of 15 and three gaps of 10. At a screen width of 320 a chip is
    // 65 wide and the columns start at 15, 90, 165 and 240.
    const double width = (QXMakeView::screenWidth() - 60) / 4;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto chip = label(Rect(15 + (i % 4) * (width + 10), top + 30 * static_cast<double>(i / 4), width, 20), 12,
                          QXData::readStr("666666"), platform::TextAlignment::Center);
        chip->setText(platform::stringValue(labels[i]));
        chip->layer().borderWidth = 0.9;
        chip->layer().borderColor = QXData::readStr("CCCCCC");
        chip->layer().cornerRadius = 3;
        parent.addSubview(chip);
    }
    // Rounds up to whole rows and adds a gap of 10. Five labels take two rows and give top + 70;
    // no labels still give top + 10.
    return top + 30 * std::ceil(labels.size() / 4.0) + 10;
}

// Stacks heading, wrapped text and chips, and returns the y for whatever follows. With an empty
// text and no labels it still takes 45 points: 25 for the heading, no text height, and two gaps of
// 10.
double tieIntroduction(platform::View& card, double y, const std::string& heading, const Json& content, const Json& labels)
{
    const double W = QXMakeView::screenWidth();
    auto title = label(Rect(15, y, 120, 20), 15, QXData::readStr(kTheme));
    title->setText(heading);
    card.addSubview(title);

    const std::string body = platform::stringValue(content);
    // labelH measures with the font size and width used by the label below; change them together
    // or the text is cut off or leaves a hole.
    const double height = labelH(body);
    auto text = label(Rect(15, y + 25, W - 30, height), 14, QXData::readStr("666666"));
    text->setNumberOfLines(0);
    text->setText(body);
    card.addSubview(text);
    return tieChips(card, y + 25 + height + 10, labels);
}

double tiePublisher(platform::View& page, double y, const Json& details, const PublisherLook& look)
{
    const double W = QXMakeView::screenWidth();
    // The height is unknown until both introductions are laid out, so the card starts at zero and
    // gets its real frame near the end. With both introductions empty the card is 150 high: 60,
    // then 105, then 150.
    auto card = panel(Rect(0, y, W, 0));
    page.addSubview(card);

    card->addSubview(headImage(Rect(15, 10, 40, 40), text(details, "coachHeadUrl")));
    auto name = label(Rect(65, 10, look.nameWidth, 20), 14, QXData::readStr(kTheme));
    name->setText(text(details, "coachName"));
    card->addSubview(name);
    // A coach gets the badge after the name and the introduction as subtitle. Anyone else gets the
    // location icon and the address, moved right to 77 to clear the icon.
    const bool coach = platform::intValue(platform::valueForKey(details, "userType")) == 1;
    double subtitleX = 65;
    if (coach) {
        card->addSubview(image(Rect(65 + look.nameWidth + 5, 13, 14, 14), "coach_icon"));
    } else {
        card->addSubview(image(Rect(65, 34, 8, 10), "hot_location"));
        subtitleX = 77;
    }
    auto subtitle = label(Rect(subtitleX, 30, W - 100 - subtitleX, 15), 10, QXData::readStr("666666").withAlpha(0.5));
    subtitle->setText(text(details, coach ? "coachContent" : "coachAddress"));
    card->addSubview(subtitle);

    // The rate stands on the votes, both right-aligned 15 points from the edge.
    const double rateHeight = look.rateSize + 4;
    // The rate's box ends at y 30, where the votes begin, whatever its font size: size 20 gives a
    // height of 24 and a top of 6. The icon is centred on the same box.
    auto rate = label(Rect(W - 115, 30 - rateHeight, 100, rateHeight), look.rateSize, platform::Color::redColor(),
                      platform::TextAlignment::Right);
    rate->setText(look.rate);
    card->addSubview(rate);
    card->addSubview(image(Rect(W - look.iconFromRight, 30 - rateHeight / 2 - 5, 10, 10), "vote_like_icon"));
    auto votes = label(Rect(W - 115, 30, 100, 15), 11, QXData::readStr("555555"), platform::TextAlignment::Right);
    votes->setText(platform::format("%@人投票", platform::valueForKey(details, "coachpeopreNum")));
    card->addSubview(votes);

    double bottom = tieIntroduction(*card, 60, "教练简介", platform::valueForKey(details, "coachContent"),
                                    listOf(details, "coachLabel"));
    bottom = tieIntroduction(*card, bottom, "课程简介", platform::valueForKey(details, "courseContent"),
                             listOf(details, "courseLabel"));
    card->setFrame(Rect(0, y, W, bottom));
    card->addSubview(line(Rect(0, 0, W, 0.5)));
    card->addSubview(line(Rect(0, bottom - 0.5, W, 0.5)));
    return y + bottom;
}

double tieReviews(platform::View& page, double y, const Json& details, bool joined, std::function<void()> addComm,
                  std::function<void()> lookMore)
{
    const double W = QXMakeView::screenWidth();
    const Json& comments = listOf(details, "comments");
    // The height follows the reviews actually in the list, 40 for the header and 110 for each:
    // three reviews make 370. The count in the header is the server's commentsNum, which may
    // differ from the number listed.
    auto block = panel(Rect(0, y, W, 40 + kReviewHeight * comments.size()));
    page.addSubview(block);
    block->addSubview(line(Rect(0, 0, W, 0.5)));
    block->addSubview(line(Rect(0, 39.5, W, 0.5)));

    auto title = label(Rect(15, 0, 100, 40), 15, QXData::readStr(kTheme));
    title->setText("学员评论");
    block->addSubview(title);
    auto count = label(Rect(80, 0, 80, 40), 15, QXData::readStr("777777"));
    count->setText(platform::format("%@条", platform::valueForKey(details, "commentsNum")));
    block->addSubview(count);

    const double writeWidth = 81.375;
    // Without the write button, the "more" button takes the right edge. For someone who joined it
    // moves left to leave 10 points between them: at a width of 320 it starts at 153.625 instead
    // of 245. addComm is used only in that case.
    double moreX = W - 15 - 60;
    if (joined) {
        block->addSubview(imageButton(Rect(W - 15 - writeWidth, 8.75, writeWidth, 22.5), "33_add_comments_240x80_off",
                                      std::move(addComm)));
        moreX = W - 15 - writeWidth - 10 - 60;
    }
    block->addSubview(imageButton(Rect(moreX, 5, 60, 30), "11_more_160x80_off", std::move(lookMore)));

    for (size_t i = 0; i < comments.size(); ++i)
        tieReview(*block, 40 + kReviewHeight * i, comments[i]);
    return y + block->frame().height();
}

// May be called again when the joined state changes: the previous bar is found by its tag and
// removed first, otherwise bars would pile up. Someone who joined gets the ask button across the
// full width and no join button.
void tieBar(QXScreen& screen, bool joined, const std::string& askTitle, double askInset, const std::string& joinTitle)
{
    if (auto old = screen.view()->viewWithTag(kBottomBarTag))
        old->removeFromSuperview();
    const platform::Rect bounds = platform::Screen::main().bounds();
    const double W = bounds.width();
    auto bar = std::make_shared<platform::View>(Rect(0, bounds.height() - kBar, W, kBar));
    bar->setTag(kBottomBarTag);
    bar->setBackgroundColor(QXData::readStr(kTheme));
    bar->addSubview(line(Rect(0, 0, W, 2), "198985"));
    screen.view()->insertSubviewBelowSubview(bar, *screen.navView());

    const double askWidth = joined ? W : W / 2;
    auto ask = barButton(screen, Rect(0, 0, askWidth, kBar), kChatTag);
    const double middle = askWidth / 2;
    // askInset is how far left of the button's middle the icon starts, with the text right after
    // it, so it should suit the length of askTitle. On a half-width button at 320 the middle is
    // 80, and an inset of 40 puts the icon at 40 and the text at 55.
    auto icon = image(Rect(middle - askInset, 17, 15, 15), "34_ask_coach_60x60");
    // The icon and the label lie on top of the button; with interaction on, they could take the
    // touch meant for it.
    icon->setUserInteractionEnabled(false);
    ask->addSubview(icon);
    auto askLabel = label(Rect(middle - askInset + 15, 15, 150, 19), 13, platform::Color::whiteColor());
    askLabel->setText(askTitle);
    askLabel->setUserInteractionEnabled(false);
    ask->addSubview(askLabel);
    bar->addSubview(ask);
    if (joined)
        return;

    bar->addSubview(line(Rect(W / 2, 10, 0.5, 29), "198985"));
    auto join = barButton(screen, Rect(W / 2, 0, W / 2, kBar), kJoinTag);
    join->setTitle(joinTitle);
    join->titleLabel()->setFont(platform::Font::systemFont(13));
    join->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    bar->addSubview(join);
}

// Height of a wrapped text at size 14 within the 15 point margins, plus 5 points of slack. An
// empty text gives 0 without the slack, so it leaves no gap in the layout.
double labelH(const std::string& text)
{
    if (text.empty())
        return 0;
    return platform::TextMeasure::current().boundingSize(text, platform::Font::systemFont(14), QXMakeView::screenWidth() - 30).height + 5;
}

double textWidth(const std::string& text, double fontSize, double most)
{
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(fontSize)), most);
}

// Converts the server's number, sent as text, into a date and time down to the minute.
std::string time(const std::string& seconds)
{
    return platform::DateFormatter("yyyy-MM-dd HH:mm").format(platform::doubleValue(std::string_view(seconds)));
}

// The limit counts UTF-16 units, so many emoji count as two. With most 8, keep 7 and tail "...", a
// plain name of eight characters stays whole and one of nine becomes its first seven plus the
// tail. The cut goes through composed::prefix, not a byte substring, which could split a character
// in UTF-8 text.
std::string titleFor(const std::string& name, size_t most, size_t keep, const std::string& tail)
{
    if (platform::utf16Length(name) <= most)
        return name;
    return platform::composed::prefix(name, keep) + tail;
}

// Does nothing when the screen is no longer in a navigation controller, for example after it was
// closed.
void push(QXScreen& screen, const std::shared_ptr<platform::ViewController>& next)
{
    if (auto navigation = screen.navigationController())
        navigation->pushViewController(next, true);
}

void login(QXScreen& screen)
{
    auto login = std::make_shared<QXLoginViewController>();
    login->setFhController(screen.shared_from_this());
    push(screen, login);
}

// Checks the access token first, so a visitor is sent to the login screen before the partner is
// compared with the stored userId. The chat is not opened afterwards from here; the user has to
// ask again.
void chat(QXScreen& screen, const std::string& partner, const std::string& title, const std::string& headUrl, int type)
{
    if (platform::UserDefaults::standardUserDefaults().stringForKey("accessToken").empty()) {
        login(screen);
        return;
    }
    if (partner == platform::UserDefaults::standardUserDefaults().stringForKey("userId")) {
        platform::Toast::show("不能给自己发消息！", screen.view().get());
        return;
    }
    push(screen, ChatViewController::withPartner(partner, title, headUrl, type));
}

void lookMore(QXScreen& screen, const std::string& courseId)
{
    auto list = std::make_shared<QXCommentsToViewController>();
    list->setCourseId(courseId);
    list->setIsCourse(true);
    list->setTitStr("所有评论");
    push(screen, list);
}

void addComm(QXScreen& screen, const std::string& courseId)
{
    auto form = std::make_shared<QXCourseCommentsViewController>();
    form->setCourseId(courseId);
    // The cast gives null when the screen does not implement the form's delegate, and the form
    // then opens without one. A screen that wants to hear about a new comment must derive from
    // that delegate.
    form->setDelegate(std::dynamic_pointer_cast<QXCourseCommentsViewControllerDelegate>(screen.shared_from_this()));
    push(screen, form);
}

} // namespace QXDetailsPage
